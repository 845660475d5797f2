#!/usr/bin/env python3
"""Fails when an #include of the source tree runs against its layers.

The layers, bottom up: state and platform; catalogue, view and controls (the core); the backends,
each on platform, state and backends/common; the driver on everything. A system library's headers
stand only in the backend that is built on it.

usage: check_layers.py SRC_FOLDER
"""
import pathlib
import re
import sys

# What each folder may include, besides itself.
ALLOWED = {
    "state": set(),
    "platform": {"state"},
    "catalogue": {"state"},
    "view": {"state", "platform", "catalogue"},
    "controls": {"state", "platform"},
    "backends/common": {"state", "platform"},
    "backends/*": {"state", "platform", "backends/common"},
    "driver": {"*"},
}

# System headers that only one backend may include.
SYSTEM_HEADERS = {
    r"SDL2?[/.]": "backends/window",
    r"n?curses(w)?[/.]|ncursesw/|term\.h": "backends/terminal",
    r"png\.h|gif_lib\.h": "backends/offscreen",
    r"emscripten[/.]": "backends/browser",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def folder_of(relative: pathlib.PurePosixPath) -> str:
    parts = relative.parts
    return "/".join(parts[:2]) if parts[0] == "backends" else parts[0]


def rule_for(folder: str) -> set:
    if folder in ALLOWED:
        return ALLOWED[folder]
    if folder.startswith("backends/"):
        return ALLOWED["backends/*"]
    return None


def problems_in(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if path.suffix not in {".h", ".cpp", ".inc"}:
            continue
        relative = pathlib.PurePosixPath(path.relative_to(src).as_posix())
        if len(relative.parts) < 2:
            continue
        folder = folder_of(relative)
        allowed = rule_for(folder)
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            kind, name = match.groups()
            where = f"{relative}:{line}"
            if kind == '"':
                target = pathlib.PurePosixPath(name)
                if len(target.parts) < 2:
                    continue  # a file beside it, such as a generated table
                included = folder_of(target)
                if allowed is None:
                    yield f"{where}: {folder}/ is in no layer"
                elif included != folder and "*" not in allowed and included not in allowed:
                    yield f"{where}: {folder}/ may not include {name}"
            else:
                for pattern, owner in SYSTEM_HEADERS.items():
                    if re.match(pattern, name) and folder != owner:
                        yield f"{where}: <{name}> belongs in {owner}/ alone"


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = list(problems_in(pathlib.Path(sys.argv[1])))
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
