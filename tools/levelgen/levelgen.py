#!/usr/bin/env python3
"""Writes the level templates (content/levels/level<N>.json) and their materials and
textures from the descriptions in levels.py, and checks what it wrote.

    python3 tools/levelgen/levelgen.py            # write everything, then check it
    python3 tools/levelgen/levelgen.py --check    # check the files as they are
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import assets  # noqa: E402
import checks  # noqa: E402
import levels  # noqa: E402
from scene import dumps  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))


def level_path(content, number):
    return os.path.join(content, "levels", f"level{number}.json")


def write(content):
    assets.write(content)
    for number, describe in enumerate(levels.LEVELS, start=1):
        root = describe().build()
        with open(level_path(content, number), "w") as out:
            out.write(dumps(root))


def load(content):
    out = []
    for number in range(1, len(levels.LEVELS) + 1):
        with open(level_path(content, number)) as f:
            out.append(json.load(f))
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=CONTENT, help="content folder to write into")
    parser.add_argument("--check", action="store_true", help="only check the written files")
    parser.add_argument("--stats", action="store_true",
                        help="print what the levels of each world ask of the player")
    args = parser.parse_args(argv)
    if not args.check and not args.stats:
        write(args.content)
    written = load(args.content)
    if args.stats:
        print("\n".join(checks.world_table(written)))
        return 0
    problems = checks.check(written)
    for line in checks.summary(written):
        print(line)
    for problem in problems:
        print("problem:", problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
