"""Distant scenery of each world: a few large, plain shapes far off both sides of the road,
drawn and nothing else (no colliders), so they cost a handful of draws and no physics."""

import math

from geometry import add, heading, length, scale, sub
from scene import Node
from track import material

# How far off the road scenery stands (metres), and how many pieces a level gets.
NEAR, FAR = 110.0, 260.0
PIECES = 12


def _mesh(node, mesh, mat, **fields):
    node.component("MeshRenderer", mesh=mesh, materials=[material(mat)], **fields)
    return node


def _islet(parent, name, at, rng):
    root = parent.add(Node(name, at))
    r = rng.uniform(14, 36)
    _mesh(root, "cylinder", "scenery", radius=r, height=3, segments=20)
    top = root.add(Node("Top", (0, 2.5, 0), scale=(1, 0.35, 1)))
    _mesh(top, "sphere", "scenery2", radius=r * 0.6, segments=12)


def _hill(parent, name, at, rng):
    r = rng.uniform(40, 80)
    node = parent.add(Node(name, at, scale=(1, rng.uniform(0.35, 0.6), 1)))
    _mesh(node, "sphere", rng.choice(("scenery", "scenery2")), radius=r, segments=16)


def _mesa(parent, name, at, rng):
    """A flat-topped butte, or now and then a low dune of the desert floor."""
    if rng.random() < 0.35:
        node = parent.add(Node(name, at, scale=(1.6, rng.uniform(0.12, 0.2), 1)))
        _mesh(node, "sphere", "scenery", radius=rng.uniform(40, 70), segments=14)
        return
    h = rng.uniform(30, 70)
    node = parent.add(Node(name, add(at, (0, h / 2, 0))))
    _mesh(node, "cylinder", rng.choice(("scenery", "scenery2")), radius=rng.uniform(18, 40),
          height=h, segments=10)


def _crane(parent, name, at, rng):
    root = parent.add(Node(name, at, (0, rng.uniform(0, 180), 0)))
    h = rng.uniform(40, 60)
    _mesh(root.add(Node("Tower", (0, h / 2, 0))), "box", "scenery", size=[3, h, 3])
    _mesh(root.add(Node("Jib", (12, h, 0))), "box", "scenery", size=[40, 2, 2])
    for i in range(3):
        box = root.add(Node(f"Container{i + 1}", (rng.uniform(-20, 20), 1.5 + 3 * i,
                                                  rng.uniform(8, 20))))
        _mesh(box, "box", rng.choice(("scenery", "scenery2")), size=[12, 3, 3])


def _tower(parent, name, at, rng):
    h = rng.uniform(60, 160)
    w = rng.uniform(12, 24)
    root = parent.add(Node(name, add(at, (0, h / 2, 0))))
    # Lit windows: eight a tile, a tile a few floors high.
    _mesh(root, "box", "windows", size=[w, h, w], tile=rng.choice((16.0, 20.0, 24.0)))
    _mesh(root.add(Node("Neon", (0, h / 2 - 2, 0))), "box", "scenery2",
          size=[w + 0.6, 1.2, w + 0.6])


# A cube turned onto a corner (these Euler angles put one corner straight up): half of it
# above the ground reads as a sharp peak or a cone, for one draw.
CORNER_UP = 35.264, 45.0


def _spire(parent, name, at, width, height, mat, yaw):
    """A peak `width` across its cube and about `height` high over `at`: the cube is
    stretched up by its parent."""
    stretch = height / (width * 0.866)
    root = parent.add(Node(name, at, scale=(1, stretch, 1)))
    _mesh(root.add(Node("Rock", (0, 0, 0), (CORNER_UP[0], yaw, CORNER_UP[1]))), "box", mat,
          size=[width, width, width], tile=width / 3)
    return root


def _peak(parent, name, at, rng):
    w = rng.uniform(60, 110)
    _spire(parent, name, at, w, w * rng.uniform(0.7, 1.2), rng.choice(("scenery", "scenery2")),
           rng.uniform(0, 90))


def _trees(parent, name, at, rng):
    root = parent.add(Node(name, at))
    for i in range(4):
        r = rng.uniform(8, 16)
        spot = (rng.uniform(-25, 25), r * 0.8, rng.uniform(-25, 25))
        _mesh(root.add(Node(f"Crown{i + 1}", spot)), "sphere",
              "scenery2" if i % 3 else "scenery", radius=r, segments=10)


def _volcano(parent, name, at, rng):
    h = rng.uniform(60, 110)
    root = _spire(parent, name, at, 140, h, "scenery", rng.uniform(0, 90))
    # The glowing crater, just under the tip (in the stretched parent's units).
    top = h / root.scale[1] - 12
    _mesh(root.add(Node("Glow", (0, top, 0))), "cylinder", "scenery2", radius=14, height=6,
          segments=12)


def _rock(parent, name, at, rng):
    """A sheer sea stack, some with a light tower on top."""
    w = rng.uniform(25, 45)
    h = w * rng.uniform(0.8, 1.6)
    root = _spire(parent, name, at, w, h, "scenery", rng.uniform(0, 90))
    if rng.random() < 0.3:
        _mesh(root.add(Node("Light", (0, h / root.scale[1] - 4, 0))), "cylinder", "scenery2",
              radius=3, height=26 / root.scale[1])


def _module(parent, name, at, rng):
    root = parent.add(Node(name, add(at, (0, rng.uniform(20, 60), 0)), (0, rng.uniform(0, 90), 0)))
    _mesh(root, "cylinder", "windows", radius=rng.uniform(6, 10), height=rng.uniform(20, 40),
          segments=12)
    _mesh(root.add(Node("Panel", (0, 0, 0))), "box", "solar", size=[60, 0.5, 8], tile=8.0)


KINDS = {"islets": _islet, "hills": _hill, "mesas": _mesa, "cranes": _crane, "towers": _tower,
         "peaks": _peak, "jungle": _trees, "volcano": _volcano, "stormsea": _rock,
         "station": _module}


def dress(lvl, world, rng):
    """Far shapes of `world`'s kind beside the route, standing on the water's level."""
    route = lvl.track.route
    floor = lvl.track.low_point - 20.0
    place = KINDS[world.scenery]
    for i in range(PIECES):
        k = int(len(route) * (i + 0.5) / PIECES)
        a, b = route[max(0, k - 1)], route[min(len(route) - 1, k + 1)]
        d = sub(b, a)
        yaw = math.degrees(math.atan2(d[0], d[2])) if length(d) > 1e-6 else 0.0
        side = 1 if i % 2 else -1
        at = add(route[k], scale(heading(yaw)[1], side * rng.uniform(NEAR, FAR)))
        place(lvl.scenery, lvl.scenery.unique_name("Far"), (at[0], floor, at[2]), rng)
    if world.scenery == "station":
        planet = lvl.scenery.add(Node("Planet", (route[-1][0] * 0.5, floor - 900,
                                                 route[-1][2] * 0.5 + 600)))
        _mesh(planet, "sphere", "water", radius=800, segments=32)
