"""Checks on written level templates: what the game relies on and what every level set must
contain. Each check returns readable problems; an empty list means the levels are fine."""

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
# About 60 to 250 objects a level: the level scene loads every template when it starts.
OBJECTS = (50, 250)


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
    for number, root in enumerate(levels, start=1):
        problems += check_level(number, root)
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
