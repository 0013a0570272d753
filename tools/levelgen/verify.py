#!/usr/bin/env python3
"""Drives the written levels to see that a car gets through them.

    python3 tools/levelgen/verify.py --binary BUILD/app/stuntcar [--levels 1-12] [--cars 1]
    python3 tools/levelgen/verify.py --binary BUILD/app/stuntcar --test-scene

By default each level runs in the game's level scene with the game's autopilot; it passes when
GameController.isLevelComplete turns true and the car never failed nor was put back at a save
point on the way. With --test-scene each level is driven in a test scene of its own (the level,
car 1, a chase camera) by the stand-in driver in pilot.py, with component types the build does
not know yet left out; it passes when the car gets past the finish volume without falling. That
tries the track alone, before the level scene or the game's parts exist.
"""

import argparse
import multiprocessing
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import drivetest  # noqa: E402
import pilot  # noqa: E402
from levelgen import CONTENT, level_path  # noqa: E402
import levels  # noqa: E402


def numbers(text):
    out = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        out += range(int(lo), int(hi or lo) + 1)
    return out


def finish_z(level):
    return drivetest.find(level, "Volumes/FinishVolume")["position"][2]


def abyss_y(level):
    return drivetest.find(level, "Volumes/Abyss")["position"][1]


def drive_one(binary, work, content, number, seconds, log):
    tree, scene, level, left_out = drivetest.prepare(binary, work, content,
                                                     level_path(content, number))
    lvl = levels.LEVELS[number - 1]()
    route = pilot.Route(lvl.track.route, lvl.track.speeds, lvl.track.ups)
    history = pilot.drive(binary, tree, work, scene, route, seconds, log=log)
    goal, floor = finish_z(level), abyss_y(level) + 3
    for time, values in history:
        p = values.get("player.position")
        if p and p[1] < floor:
            return False, f"fell at {time:.1f}s near z={p[2]:.0f}", left_out
        if p and p[2] > goal + 3:
            return True, f"past the finish at {time:.1f}s", left_out
    last = history[-1][1].get("player.position")
    return False, f"not through after {seconds:.0f}s, at {last}", left_out


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True, help="the stuntcar program")
    parser.add_argument("--content", default=CONTENT)
    parser.add_argument("--levels", default=f"1-{len(levels.LEVELS)}")
    parser.add_argument("--seconds", type=float, default=90.0)
    parser.add_argument("--cars", default="1", help="car numbers for the autopilot, e.g. 1,5")
    parser.add_argument("--test-scene", action="store_true")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args(argv)
    cars = [1] if args.test_scene else numbers(args.cars)
    jobs = [(args, n, car) for car in cars for n in numbers(args.levels)]
    with multiprocessing.Pool(min(len(jobs), os.cpu_count() or 1)) as pool:
        results = pool.map(_verify, jobs)
    for line in results:
        print(line)
    return 1 if any("FAILED" in line for line in results) else 0


def _verify(job):
    args, number, car = job
    with tempfile.TemporaryDirectory(prefix="levelgen-") as work:
        if args.test_scene:
            log = print if args.verbose else None
            done, note, left_out = drive_one(args.binary, work, args.content, number,
                                             args.seconds, log)
        else:
            done, note = drivetest.autopilot(args.binary, work, args.content, number, car,
                                             args.seconds)
            left_out = set()
    extra = f" (without {', '.join(sorted(left_out))})" if left_out else ""
    return f"level{number} car{car}: {'ok' if done else 'FAILED'} - {note}{extra}"


if __name__ == "__main__":
    sys.exit(main())
