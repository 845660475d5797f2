# The web build (make web: CMake with emscripten's toolchain file): the viewer as WebAssembly in a
# page, and the core's unit tables run under node. The desktop displays and the recorder need system
# libraries the web does not have.
set(QUENDARILUMEN_WINDOW OFF CACHE BOOL "" FORCE)
set(QUENDARILUMEN_TERMINAL OFF CACHE BOOL "" FORCE)
set(QUENDARILUMEN_BENCHMARKS OFF CACHE BOOL "" FORCE)
# The break request is an exception, thrown through the whole frame loop. Clearing a page is one
# memory.fill, and a real to integer one instruction (the code already keeps every value in range);
# every current browser has both.
add_compile_options(-fexceptions -mbulk-memory -mnontrapping-fptoint)
add_link_options(-fexceptions)
# Programs built here (the font compiler, the tests) run under node; the toolchain's default flags
# for it are refused by current node, and node's own fetch would try to load the .wasm as a URL.
find_program(QUENDARILUMEN_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENDARILUMEN_NODE} --no-experimental-fetch)
# The linker's JavaScript tools need Debian's node modules, which a node from elsewhere does not search.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
