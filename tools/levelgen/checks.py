"""Checks on written level templates: what the game relies on and what every level set must
contain. Each check returns readable problems; an empty list means the levels are fine."""

import math

from geometry import Pose, add, length, scale, sub

TAGS = {"RotateCollider", "Finish", "Obstacle", "Coin", "slowmotion", "normalmotion",
        "savepoint", "gates", "AirTrigger"}
PROPS = {"moveObj", "RotateObject", "ScaleObj", "AeroplaneTrigger", "BallsTrig", "CableWheel",
         "DisableIt", "SavePointAnimator", "RenderScroller", "myrigids", "CameraFarControll",
         "finishHandler"}
# Trigger volumes by tag; "Obstacle" may be either a volume or a solid.
VOLUME_TAGS = TAGS - {"Obstacle"}
REFERENCES = {
    "LevelHandler": ["startPoint"],
    "finishHandler": ["finishParticles"],
    "AeroplaneTrigger": ["movableObj", "initPos"],
    "BallsTrig": ["mrigid"],
    "CableWheel": ["myBodies"],
    "myrigids": ["Mrigid"],
    "CameraFarControll": ["cameras", "fireParticlesParent"],
}
# Objects a level: the level scene builds only the template that is played, but every object
# costs a little in each frame (a coin's spinning face and the rails are drawn-only objects of
# their own).
OBJECTS = (50, 800)
# Metres between route points at most (a straight of under 60 m is one leg).
ROUTE_STEP = 60.0
# Metres of a cell of the grid the route's samples are sorted into.
CELL = 20.0
# How far a solid beside the route keeps from it: half a car's width and some, and its
# roof above the route point.
CAR_CLEARANCE = (0.9, 1.0, 0.5)
# Components that move their object (and its subtree) while the level is played.
MOVERS = {"moveObj", "RotateObject", "ScaleObj", "Rigidbody"}


def walk(obj, path=""):
    """Every object under `obj` (itself first) with its path from `obj`."""
    yield obj, path
    for child in obj.get("children", []):
        yield from walk(child, f"{path}/{child['name']}" if path else child["name"])


def resolve(root, path):
    if path == ".":
        return root
    node = root
    for name in path.split("/"):
        matches = [c for c in node.get("children", []) if c["name"] == name]
        if len(matches) != 1:
            return None
        node = matches[0]
    return node


def components(obj, type_name):
    return [c for c in obj.get("components", []) if c["type"] == type_name]


def trigger_box(obj):
    return any(c.get("isTrigger") for c in components(obj, "BoxCollider"))


def posed(obj, parent=None, moving=False):
    """Every object under `obj` with its world pose and whether anything moves it."""
    pose = (parent or Pose()).then(Pose.euler(obj.get("position", [0, 0, 0]),
                                              obj.get("rotation", [0, 0, 0])))
    moving = moving or any(c["type"] in MOVERS for c in obj.get("components", []))
    # A rotating ramp turns its pivot while the car rides it.
    moving = moving or any(c.get("tag") == "RotateCollider" for c in obj.get("children", []))
    yield obj, pose, moving
    for child in obj.get("children", []):
        yield from posed(child, pose, moving)


def boxes(root, solid):
    """(object, pose, collider, moving) for every box collider, solid or trigger."""
    for obj, pose, moving in posed(root):
        for c in components(obj, "BoxCollider"):
            if bool(c.get("isTrigger")) != solid:
                yield obj, pose, c, moving


def inside(pose, collider, point, grow=(0.0, 0.0, 0.0)):
    local = pose.relative(Pose(point)).position
    centre = collider.get("center", [0, 0, 0])
    return all(abs(local[i] - centre[i]) <= collider["size"][i] / 2 + grow[i] for i in range(3))


def _route(root):
    comps = components(root, "AutopilotRoute")
    return comps[0].get("points", []) if comps else []


def _route_samples(route, step=2.0):
    for a, b in zip(route, route[1:]):
        n = max(1, int(length(sub(b, a)) // step))
        for i in range(n):
            yield add(a, scale(sub(b, a), i / n))
    if route:
        yield tuple(route[-1])


def track_problems(root):
    """The finish lies on an unbroken route, every road piece has a fail volume below it, and
    no solid beside the road stands on the route."""
    route = _route(root)
    if len(route) < 2:
        return []
    problems = []
    for i, (a, b) in enumerate(zip(route, route[1:])):
        if length(sub(b, a)) > ROUTE_STEP:
            problems.append(f"route points {i} and {i + 1} lie {length(sub(b, a)):.0f} apart")
    finish = resolve(root, "Volumes/FinishVolume")
    if finish is None:
        problems.append("no finish volume")
    else:
        pose = Pose.euler(finish.get("position", [0, 0, 0]), finish.get("rotation", [0, 0, 0]))
        collider = components(finish, "BoxCollider")[0]
        if not any(inside(pose, collider, p, (0, 1, 0)) for p in _route_samples(route)):
            problems.append("the route does not reach the finish volume")
    fails = [(pose, c) for obj, pose, c, _ in boxes(root, solid=False)
             if obj.get("tag") == "Obstacle"]
    track = resolve(root, "Track")
    for obj, pose, c, _ in boxes(track, solid=True) if track else ():
        top = pose.point((0, c["size"][1] / 2, 0))
        if not any(_below(fp, fc, top) for fp, fc in fails):
            problems.append(f"no fail volume under '{obj['name']}'")
    problems += _solids_on_route(root, track, _to_finish(route, finish))
    return problems


def _to_finish(route, finish):
    """The route's samples up to the finish volume: what lies beyond is the run-out."""
    samples = list(_route_samples(route))
    if finish is None:
        return samples
    pose = Pose.euler(finish.get("position", [0, 0, 0]), finish.get("rotation", [0, 0, 0]))
    collider = components(finish, "BoxCollider")[0]
    for i, p in enumerate(samples):
        if inside(pose, collider, p, (0, 1, 0)):
            return samples[:i]
    return samples


def _solids_on_route(root, track, samples):
    """Solids that stand where the car drives, other than the road and what moves (moving
    hazards leave a side free and the route takes it; a gate opens as the car comes)."""
    grid = {}
    for p in samples:
        grid.setdefault((int(p[0] // CELL), int(p[2] // CELL)), []).append(p)
    opening = {id(resolve(root, f["finishParticles"])) for obj, _ in walk(root)
               for f in components(obj, "finishHandler") if f.get("finishParticles")}
    # The road, and a gate that opens as the car comes.
    skipped = {id(o) for o in _subtree(track)} | opening
    problems = []
    for obj, pose, c, moving in boxes(root, solid=True):
        if moving or id(obj) in skipped or obj.get("name") == "Water":
            continue
        reach = length(c["size"]) / 2 + length(CAR_CLEARANCE)
        centre = pose.point(c.get("center", [0, 0, 0]))
        near = [p for i in range(int((centre[0] - reach) // CELL), int((centre[0] + reach) // CELL) + 1)
                for k in range(int((centre[2] - reach) // CELL), int((centre[2] + reach) // CELL) + 1)
                for p in grid.get((i, k), ())]
        hit = next((p for p in near if inside(pose, c, p, CAR_CLEARANCE)), None)
        if hit is not None:
            problems.append(f"'{obj['name']}' stands on the route at "
                            f"{[round(x, 1) for x in hit]}")
    return problems


def _below(pose, collider, point):
    """Whether the fail volume lies under `point` (its footprint holds it, and it is lower)."""
    local = pose.relative(Pose(point)).position
    centre = collider.get("center", [0, 0, 0])
    size = collider["size"]
    return (abs(local[0] - centre[0]) <= size[0] / 2 and abs(local[2] - centre[2]) <= size[2] / 2
            and pose.point(centre)[1] < point[1])


def _subtree(node):
    return [o for o, _ in walk(node)] if node else []


def check_level(number, root):
    problems = []
    where = f"level{number}"

    def fail(text):
        problems.append(f"{where}: {text}")

    if root.get("name") != f"Level{number}":
        fail(f"root is named {root.get('name')!r}")
    nodes = list(walk(root))
    if not OBJECTS[0] <= len(nodes) <= OBJECTS[1]:
        fail(f"{len(nodes)} objects, want {OBJECTS[0]}..{OBJECTS[1]}")
    for obj, path in nodes:
        names = [c["name"] for c in obj.get("children", [])]
        if len(names) != len(set(names)):
            fail(f"children of '{path or '.'}' share names")
        for comp in obj.get("components", []):
            for field in REFERENCES.get(comp["type"], []):
                value = comp.get(field)
                for ref in value if isinstance(value, list) else [value]:
                    if ref is not None and resolve(root, ref) is None:
                        fail(f"{comp['type']}.{field} at '{path}' names missing '{ref}'")
        problems += [f"{where}: '{path}': {p}" for p in _object_rules(root, obj)]
    handler = components(root, "LevelHandler")
    if not handler or resolve(root, handler[0].get("startPoint", "")) is None:
        fail("no LevelHandler with a start point")
    route = components(root, "AutopilotRoute")
    if not route or len(route[0].get("points", [])) < 2:
        fail("no AutopilotRoute with points")
    elif len(route[0].get("speeds", [])) not in (0, len(route[0]["points"])):
        fail("route speeds do not match its points")
    if number >= 3 and not any(o.get("tag") == "savepoint" for o, _ in nodes):
        fail("no save point")
    problems += [f"{where}: {p}" for p in track_problems(root)]
    return problems


def _object_rules(root, obj):
    tag = obj.get("tag")
    if tag in VOLUME_TAGS and not trigger_box(obj):
        yield f"tag {tag} without a trigger box"
    if tag == "Obstacle" and not components(obj, "BoxCollider"):
        yield "obstacle without a box"
    if tag in ("Finish", "gates"):
        handlers = components(obj, "finishHandler")
        if not handlers:
            yield f"{tag} volume without a finishHandler"
        elif tag == "Finish":
            effect = resolve(root, handlers[0]["finishParticles"])
            if effect is not None and effect.get("active", True):
                yield "finish effect is not hidden"
    if tag == "savepoint":
        rot = obj.get("rotation", [0, 0, 0])
        if abs(rot[0]) > 1e-6 or abs(rot[2]) > 1e-6:
            yield "save point is not upright"
    for spin in components(obj, "RotateObject"):
        # With no delay a swing would also spin at RotateOffset degrees per frame.
        if spin.get("pingpong") and spin.get("m_delay", 0) <= 0:
            yield "swinging RotateObject without a delay"
    for far in components(obj, "CameraFarControll"):
        cams = far.get("cameras", [])
        if not 0 <= far.get("camnum", 0) < len(cams):
            yield "camnum outside cameras"
        for cam in (resolve(root, c) for c in cams):
            if cam is not None and (cam.get("active", True) or not components(cam, "Camera")):
                yield "shot camera is shown or has no Camera"
    for balls in components(obj, "BallsTrig"):
        for body in (resolve(root, b) for b in balls.get("mrigid", [])):
            rb = components(body, "Rigidbody") if body else []
            if not rb or not rb[0].get("isKinematic"):
                yield "ball is not a kinematic body"


def check(levels):
    problems = []
    layouts = {}
    for number, root in enumerate(levels, start=1):
        problems += check_level(number, root)
        layout = tuple(tuple(round(x) for x in p) for p in _route(root))
        if layout in layouts:
            problems.append(f"level{number} has the layout of level{layouts[layout]}")
        layouts.setdefault(layout, number)
    tags, types, names = set(), set(), set()
    slow_shot = fire_shot = False
    for root in levels:
        for obj, _ in walk(root):
            if obj.get("tag"):
                tags.add(obj["tag"])
            if obj.get("tag") == "RotateCollider":
                names.add(obj["name"])
            for comp in obj.get("components", []):
                types.add(comp["type"])
                if comp["type"] == "CameraFarControll":
                    slow_shot |= bool(comp.get("useSlowMotion"))
                    fire_shot |= "fireParticlesParent" in comp
    problems += [f"no level uses tag {t}" for t in sorted(TAGS - tags)]
    problems += [f"no level uses {t}" for t in sorted(PROPS - types)]
    if "CubeZ" not in names:
        problems.append('no rotating ramp volume is named "CubeZ"')
    if not slow_shot or not fire_shot:
        problems.append("far shots lack slow motion or effects")
    return problems


def summary(levels):
    lines = []
    for number, root in enumerate(levels, start=1):
        nodes = list(walk(root))
        route = components(root, "AutopilotRoute")[0]["points"]
        tags = sorted({o.get("tag") for o, _ in nodes if o.get("tag")})
        lines.append(f"level{number}: {len(nodes)} objects, route to z={route[-1][2]:.0f}, "
                     f"tags {' '.join(tags)}")
    return lines


def measures(root):
    """What a level asks of the player: metres of route, metres climbed on the road (not in
    loops), turns (arcs of 15 degrees or more), loops, gaps to jump, moving obstacles."""
    route = _route(root)
    metres = climbed = 0.0
    turns, turning, heading_was = 0, 0.0, None
    for a, b in zip(route, route[1:]):
        d = sub(b, a)
        flat = math.hypot(d[0], d[2])
        metres += length(d)
        if flat > abs(d[1]):
            climbed += max(0.0, d[1])
        if flat < 1.0:
            continue
        heading = math.degrees(math.atan2(d[0], d[2]))
        change = 0.0 if heading_was is None else (heading - heading_was + 180) % 360 - 180
        heading_was = heading
        if abs(change) > 1.0 and (turning == 0 or math.copysign(1, change) == math.copysign(1, turning)):
            turning += change
            continue
        turns += abs(turning) >= 15
        turning = change if abs(change) > 1.0 else 0.0
    turns += abs(turning) >= 15
    nodes = [o for o, _ in walk(root)]
    return {
        "metres": metres, "climb": climbed, "turns": turns,
        "loops": sum(o["name"].startswith("LoopMiss") for o in nodes),
        "jumps": sum(o.get("tag") == "AirTrigger" for o in nodes),
        "movers": sum(c["type"] in ("moveObj", "RotateObject", "ScaleObj")
                      for o in nodes for c in o.get("components", [])),
    }


def world_table(levels, per_world=18):
    """Per world: the mean of each measure over its levels (and the range of route metres)."""
    lines = ["world  levels    route m (min-max)    climb m  turns  loops  jumps  movers"]
    for start in range(0, len(levels), per_world):
        rows = [measures(root) for root in levels[start:start + per_world]]
        mean = {k: sum(r[k] for r in rows) / len(rows) for k in rows[0]}
        lo, hi = min(r["metres"] for r in rows), max(r["metres"] for r in rows)
        lines.append(f"{start // per_world + 1:>5}  {start + 1:>3}-{start + len(rows):<3}  "
                     f"{mean['metres']:>6.0f} ({lo:.0f}-{hi:.0f})  {mean['climb']:>9.0f}  "
                     f"{mean['turns']:>5.1f}  {mean['loops']:>5.1f}  {mean['jumps']:>5.1f}  "
                     f"{mean['movers']:>6.1f}")
    return lines
