"""Runs level templates with the headless runner (the `stuntcar` program).

- `autopilot`: the game's level scene with the game's autopilot driving, sampled until the
  level is complete.
- `prepare` and `run_file`: a small test scene of its own for a level (the level, car 1 at the
  start point, a chase camera), for the stand-in driver in pilot.py. Component types the build
  does not know yet are left out of the copy it drives, so the track can be tried before every
  part of the game exists.

Test scenes live in a scratch folder: a content tree that links to the real one and adds the
test scene and the trimmed level copy.
"""

import json
import os
import re
import subprocess

UNKNOWN = re.compile(r"unknown component '([A-Za-z_]+)'")


def run_file(binary, tree, work, script, extra=()):
    """Runs a script over content folder `tree`; returns (exit code, transcript lines, error)."""
    path = os.path.join(work, "script.json")
    _write_json(path, script)
    proc = subprocess.run([binary, "--headless", "--script", path, "--content", tree, *extra],
                          capture_output=True, text=True)
    lines = [json.loads(line) for line in proc.stdout.splitlines() if line.startswith("{")]
    return proc.returncode, lines, proc.stderr.strip()


def autopilot(binary, work, content, number, car=1, timeout=240.0, sample=0.1):
    """Runs level `number` with car `car` in the level scene with the game's autopilot;
    returns (clean, report). A run is clean when the level is completed and the car never
    failed (no obstacle touched, nothing fallen into) nor was put back at a save point."""
    samples = int(timeout / sample)
    steps = [{"autodrive": True}] + [{"seconds": sample}, {"snapshot": True}] * samples
    _, lines, err = run_file(binary, content, work, {"steps": steps},
                             ["--level", str(number), "--car", str(car)])
    failed = put_back = 0
    last = None
    for line in lines:
        if "state" not in line:
            continue
        values = line["state"]["values"]
        failed += bool(values.get("CarHandler.Infaill"))
        position = values.get("player.position")
        if last and position and position[2] < last[2] - 3:
            put_back += 1
        last = position
        if values.get("GameController.isLevelComplete"):
            coins = values.get("GameController.collectedCoins")
            note = f"complete at {line['time']:.1f}s, {coins} coins"
            if failed or put_back:
                note += f", but failed in {failed} samples and was put back {put_back} times"
            return not failed and not put_back, note
    where = last and [round(c) for c in last]
    return False, f"not complete after {timeout:.0f}s, car at {where} {err}".strip()


def prepare(binary, work, content, level_file):
    """Writes a test scene for a level file, leaving out component types the build does not
    know; returns (content tree, scene name, level, left-out types)."""
    tree = _content_tree(work, content)
    with open(level_file) as f:
        level = json.load(f)
    name = "drivetest_" + os.path.splitext(os.path.basename(level_file))[0]
    left_out = set()
    while True:
        _write_json(os.path.join(tree, "levels", name + ".json"), strip(level, left_out))
        _write_json(os.path.join(tree, "scenes", name + ".json"), _test_scene(name, level))
        code, _, err = run_file(binary, tree, work, {"scene": name, "steps": [{"frames": 1}]})
        missing = UNKNOWN.search(err)
        if code == 2 and missing and missing.group(1) not in left_out:
            left_out.add(missing.group(1))
            continue
        if code:
            raise RuntimeError(err)
        return tree, name, level, left_out


def strip(obj, types):
    """A copy of a prefab object without components of the given types. The finish gate
    loses its collider too: with no level controller in the scene the car's rules never lift
    it."""
    out = {k: v for k, v in obj.items() if k not in ("components", "children")}
    gone = set(types) | ({"BoxCollider"} if obj["name"] == "FinishGate" else set())
    comps = [c for c in obj.get("components", []) if c["type"] not in gone]
    if comps:
        out["components"] = comps
    if obj.get("children"):
        out["children"] = [strip(c, types) for c in obj["children"]]
    return out


def find(obj, path):
    """The descendant of a prefab object at a path of names."""
    node = obj
    for name in path.split("/"):
        node = next(c for c in node["children"] if c["name"] == name)
    return node


def _test_scene(prefab_name, level):
    start = find(level, "StartPoint")
    position, rotation = start.get("position", [0, 0, 0]), start.get("rotation", [0, 0, 0])
    return {"objects": [
        {"name": "Level", "prefab": f"levels/{prefab_name}"},
        {"name": "Car", "prefab": "cars/car1", "position": position, "rotation": rotation},
        {"name": "ChaseCamera", "position": [position[0], position[1] + 3, position[2] - 7],
         "components": [{"type": "Camera", "fieldOfView": 60},
                        {"type": "VehicleCamera", "target": "Car"}]},
    ]}


def _content_tree(work, content):
    """A content folder under `work` that sees everything in `content`, with scenes and levels
    folders of its own for the test copies."""
    tree = os.path.join(work, "content")
    for sub in ("levels", "scenes"):
        os.makedirs(os.path.join(tree, sub), exist_ok=True)
    for entry in os.listdir(content):
        link = os.path.join(tree, entry)
        if entry not in ("levels", "scenes") and not os.path.lexists(link):
            os.symlink(os.path.join(content, entry), link)
    for sub in ("levels", "scenes"):
        for entry in os.listdir(os.path.join(content, sub)):
            link = os.path.join(tree, sub, entry)
            if not os.path.lexists(link):
                os.symlink(os.path.join(content, sub, entry), link)
    return tree


def _write_json(path, obj):
    with open(path, "w") as out:
        json.dump(obj, out)
