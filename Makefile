# Wraps CMake: each target installs what it is missing (scripts/install-deps), configures and builds first.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings are errors in CI.
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS ?=
# The package groups scripts/install-deps adds to what building and running need; set per target.
DEPS ?=
# Set by make test: where the web build is, for the browser tests.
WEB_TESTS ?=
# A new build folder uses Ninja, which says nothing when there is nothing to do; one made before
# keeps its generator.
GENERATOR = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)
# No "Entering directory" lines from make inside make.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run test test-sanitize bench-build bench bench-displays clean install package

all: build

deps:
	@./scripts/install-deps $(DEPS)

configure: deps
	@cmake -S . -B $(BUILD) $(call GENERATOR,$(BUILD)) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DQUENDARILUMEN_WERROR=$(WERROR) $(WEB_TESTS) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The viewer on the bundled catalogue, which it reads from the current folder. Only the viewer is
# built, and only what building and running it needs is installed.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quendarilumen
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ] && [ ! -t 1 ]; then \
	  echo "make run: no graphical session and no terminal here, so the viewer has nowhere to show itself"; \
	else \
	  cd data && ../$(BUILD)/bin/quendarilumen; \
	fi

# The browser tests drive the web build's page, so make test installs its tools before configuring.
test: DEPS = test web
test: WEB_TESTS = -DQUENDARILUMEN_WEB_BUILD=$(abspath $(BUILD_WEB))
test: build web
	@./scripts/run-tests $(BUILD) -j $(JOBS)
	@./scripts/run-tests $(BUILD_WEB) -j $(JOBS)

# Every test once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: DEPS = test
test-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize $(call GENERATOR,$(BUILD)-sanitize) -DCMAKE_BUILD_TYPE=Debug \
	  -DQUENDARILUMEN_WERROR=$(WERROR) -DQUENDARILUMEN_SANITIZE=address,undefined $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ./scripts/run-tests $(BUILD)-sanitize -j $(JOBS)

bench-build: DEPS = bench
bench-build: deps
	@cmake -S . -B $(BUILD)-bench $(call GENERATOR,$(BUILD)-bench) -DCMAKE_BUILD_TYPE=Release \
	  -DQUENDARILUMEN_BENCHMARKS=ON -DQUENDARILUMEN_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)

# Benchmarks, with their ratios to the machine's floor; not part of make test.
bench: bench-build
	@cd $(BUILD)-bench && ./bin/quendarilumen_bench

# The window (under Xvfb) and the terminal (in tmux): CPU and frame rate over 10 s, with their targets.
bench-displays: bench-build
	@./bench/measure_displays.py --build $(BUILD)-bench

# Installs under PREFIX (default /usr/local); DESTDIR, when given, stages the tree under it.
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the build, in $(BUILD)/; prints its path.
package: DEPS = package
package: build
	@cd $(BUILD) && if cpack -G DEB >cpack.log 2>&1; then \
	  sed -n 's/^CPack: - package: \(.*\) generated\.$$/\1/p' cpack.log; \
	else \
	  cat cpack.log >&2; exit 1; \
	fi

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-bench

# The web page: the same program built to WebAssembly, in $(BUILD_WEB)/site/, with the core's unit
# tables built beside it to run under node.
BUILD_WEB ?= build-web
WEB_PORT ?= 8640

.PHONY: web web-serve web-bench

web:
	@./scripts/install-deps web
	@cmake -S . -B $(BUILD_WEB) $(call GENERATOR,$(BUILD_WEB)) -DCMAKE_BUILD_TYPE=Release -DQUENDARILUMEN_WERROR=$(WERROR) \
	  -DCMAKE_TOOLCHAIN_FILE=$$(em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake >/dev/null
	@cmake --build $(BUILD_WEB) -j $(JOBS)

# Serves the site on 127.0.0.1 and prints its address.
web-serve: web
	@node scripts/serve-site.mjs $(BUILD_WEB)/site $(WEB_PORT)

# The page's sizes, first frame, pace and idle CPU, and its frame beside the native one, in one run;
# not part of make test.
web-bench: DEPS = bench
web-bench: deps web
	@cmake -S . -B $(BUILD)-bench $(call GENERATOR,$(BUILD)-bench) -DCMAKE_BUILD_TYPE=Release \
	  -DQUENDARILUMEN_BENCHMARKS=ON -DQUENDARILUMEN_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS) --target quendarilumen_bench
	@mkdir -p $(BUILD_WEB)/harness && cp -p tests/browser/package*.json tests/browser/*.mjs $(BUILD_WEB)/harness/
	@cd $(BUILD_WEB)/harness && { [ node_modules/.installed -nt package-lock.json ] || \
	  { npm ci --no-audit --no-fund --loglevel=error && touch node_modules/.installed; }; }
	@node $(BUILD_WEB)/harness/web_bench.mjs --site $(BUILD_WEB)/site --source . \
	  --native-bench $(BUILD)-bench/bin/quendarilumen_bench --web-frame $(BUILD_WEB)/bin/quendarilumen_web_frame.js
