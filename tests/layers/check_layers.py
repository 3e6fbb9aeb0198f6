#!/usr/bin/env python3
"""The layers stand on each other one way only: engine <- game <- driver <- tools and hosts.

Every quoted #include of a source file is resolved against the headers of the project's rooms; an
include that reaches a room its own room may not use is printed and the check fails. A host may
use the driver, the game and the engine; a tool the same, but no host; the driver no host or tool.
"""
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
ROOMS = ["engine", "Classes", "driver", "tools", "host"]
# What each room may include besides itself.
MAY_USE = {
    "engine": set(),
    "Classes": {"engine"},
    "driver": {"engine", "Classes"},
    "tools": {"engine", "Classes", "driver"},
    "host": {"engine", "Classes", "driver"},
}
SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def files_of(room):
    for base, _, names in os.walk(os.path.join(ROOT, room)):
        for name in names:
            if SOURCE.search(name):
                yield os.path.join(base, name)


def main():
    # Header name (as included) -> the rooms holding a header of that name.
    owners = {}
    for room in ROOMS:
        for path in files_of(room):
            rel = os.path.relpath(path, os.path.join(ROOT, room))
            for key in {os.path.basename(path), rel, rel.split(os.sep, 1)[-1]}:
                owners.setdefault(key, set()).add(room)
            if room == "engine" and "/include/" in path:
                owners.setdefault(path.split("/include/", 1)[1], set()).add(room)
    bad = []
    for room in ROOMS:
        for path in files_of(room):
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            local_dir = os.path.dirname(path)
            for name in INCLUDE.findall(text):
                if os.path.exists(os.path.join(local_dir, name)):
                    continue  # a file beside it: its own room
                rooms = owners.get(name, set()) or owners.get(os.path.basename(name), set())
                if not rooms or room in rooms or rooms & MAY_USE[room]:
                    continue
                bad.append(f"{os.path.relpath(path, ROOT)}: includes \"{name}\" of {', '.join(sorted(rooms))}")
    for line in bad:
        print(line)
    if bad:
        print(f"layers: {len(bad)} include(s) against the layering (engine <- Classes <- driver <- tools, host)")
        return 1
    print("layers: every include stands on a lower room")
    return 0


if __name__ == "__main__":
    sys.exit(main())
