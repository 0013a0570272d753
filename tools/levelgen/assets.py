"""The levels' materials and the textures they use, written as content files.

Most textures are grey and take their colour from the material (so a world's palette recolours
them); the road and the ground of each world are coloured pictures of their own, because a
kerb's two colours or a lava crust's glow cannot come from one tint. Every picture tiles
seamlessly: pattern periods divide the picture's size.
"""

import json
import math
import os
import struct
import zlib

from worlds import THEMED, WORLDS

WHITE = [1, 1, 1, 1]

MATERIALS = {
    "road": {"color": WHITE, "texture": "textures/level_road.png"},
    "ramp": {"color": [0.95, 0.62, 0.12, 1], "texture": "textures/level_chevrons.png"},
    "loop": {"color": [0.2, 0.55, 0.9, 1], "texture": "textures/level_loop.png"},
    "loop2": {"color": [0.14, 0.39, 0.63, 1], "texture": "textures/level_loop.png"},
    "loopring": {"color": [0.2, 0.55, 0.9, 1], "texture": "textures/level_loopbands.png"},
    "kerb": {"color": WHITE, "texture": "textures/level_finishpost.png"},
    "deck": {"color": [0.55, 0.4, 0.25, 1], "texture": "textures/level_planks.png"},
    "pillar": {"color": [0.6, 0.6, 0.62, 1], "texture": "textures/level_concrete.png"},
    "rail": {"color": [0.9, 0.9, 0.92, 1], "texture": "textures/level_barrier.png"},
    "obstacle": {"color": [0.85, 0.15, 0.12, 1], "texture": "textures/level_hazard.png"},
    "blade": {"color": [0.75, 0.75, 0.8, 1], "texture": "textures/level_hazard.png"},
    # Brighter than white can make it: a coin stands on edge, lit mostly by the ambient light.
    "coin": {"color": [1.5, 1.2, 0.25, 1], "texture": "textures/level_coin.png"},
    "gate": {"color": WHITE, "texture": "textures/level_checker.png"},
    "banner": {"color": WHITE, "texture": "textures/level_checker.png"},
    "arch": {"color": [0.15, 0.15, 0.18, 1]},
    "finishpost": {"color": WHITE, "texture": "textures/level_finishpost.png"},
    "flag": {"color": WHITE, "texture": "textures/level_flag.png"},
    "savepost": {"color": [0.2, 0.85, 0.4, 1], "texture": "textures/level_bands.png"},
    "water": {"color": WHITE, "texture": "textures/level_water.png"},
    "planet": {"color": [0.35, 0.55, 0.95, 1], "texture": "textures/level_bands.png"},
    "conveyor": {"color": [0.45, 0.45, 0.5, 1], "texture": "textures/level_conveyor.png"},
    "plane": {"color": [0.9, 0.9, 0.85, 1]},
    "ball": {"color": [0.2, 0.7, 0.95, 1]},
    "crate": {"color": [0.7, 0.5, 0.25, 1], "texture": "textures/level_planks.png"},
    "cable": {"color": [0.35, 0.25, 0.15, 1]},
    "grass": {"color": [0.3, 0.6, 0.3, 1]},
    "scenery": {"color": [0.86, 0.78, 0.55, 1], "texture": "textures/level_strata.png"},
    "scenery2": {"color": [0.35, 0.62, 0.3, 1], "texture": "textures/level_mottle.png"},
    "windows": {"color": WHITE, "texture": "textures/level_windows.png"},
    "solar": {"color": [0.35, 0.5, 0.95, 1], "texture": "textures/level_panels.png"},
}

# Materials whose picture is the world's own (textures/level_<world>_<name>.png); their colour
# stays white, the picture carries it.
OWN_PICTURE = ("road", "water")

# Materials drawn in a shade of another themed one: the loop's second band.
SHADES = {"loop2": ("loop", 0.7), "loopring": ("loop", 1.0)}

# Each world's kerb colours (two blocks that alternate) and the kind of ground under its
# levels.
LOOKS = {
    "sea": {"kerb": ((200, 30, 30), (240, 240, 240)), "ground": "sea"},
    "hills": {"kerb": ((205, 40, 30), (240, 235, 225)), "ground": "lake"},
    "canyon": {"kerb": ((215, 110, 30), (240, 230, 210)), "ground": "sand"},
    "harbour": {"kerb": ((230, 190, 30), (30, 30, 34)), "ground": "harbour"},
    "city": {"kerb": ((230, 40, 190), (40, 220, 230)), "ground": "city"},
    "ice": {"kerb": ((40, 110, 220), (245, 248, 255)), "ground": "ice"},
    "jungle": {"kerb": ((60, 160, 50), (235, 215, 60)), "ground": "river"},
    "volcano": {"kerb": ((240, 120, 20), (25, 22, 22)), "ground": "lava"},
    "storm": {"kerb": ((235, 205, 40), (35, 38, 44)), "ground": "storm"},
    "station": {"kerb": ((40, 220, 150), (50, 54, 64)), "ground": "deck"},
}


# -- noise ----------------------------------------------------------------------------------

def _hash(x, y, seed=0):
    """A repeatable pseudo-random value in [0, 1) for an integer lattice point."""
    n = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65536.0


def _noise(u, v, cells, seed=0):
    """Smooth value noise over `cells` lattice cells per picture, wrapping at its edges."""
    x, y = u * cells, v * cells
    x0, y0 = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - x0, y - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def at(i, j):
        return _hash((x0 + i) % cells, (y0 + j) % cells, seed)

    top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx
    bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx
    return top + (bottom - top) * fy


def _grain(u, v, size, seed=0):
    """Per-pixel noise in [-1, 1]."""
    return _hash(int(u * size), int(v * size), seed + 17) * 2 - 1


def _clamp(c):
    return tuple(max(0, min(255, int(round(x)))) for x in c)


def _mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def _grey(level):
    return (level, level, level)


# -- shared pictures (grey, tinted by their material) ----------------------------------------

def _chevrons(u, v):
    """Arrow heads pointing along +v (up the ramp), edged with dark strips."""
    if u < 0.04 or u > 0.96:
        return _grey(50)
    phase = (v + abs(u - 0.5) * 0.9) % 0.5
    shade = 45 if phase < 0.18 else 235
    return _grey(shade + _grain(u, v, 128) * 8)


def _loop(u, v):
    """The loop's running surface: dark rails along both edges with a white line inside them;
    the bands come from its pieces alternating two materials."""
    edge = min(u, 1 - u)
    if edge < 0.04:
        return _grey(60 + 40 * (edge / 0.04))
    if edge < 0.055:
        return _grey(255)
    return _grey(215 + _grain(u, v, 128) * 10 + (_noise(u, v, 8) - 0.5) * 16)


def _loopbands(u, v):
    """The loop's curved surface: the same rails and lines, with bands across it."""
    shade = _loop(u, v)[0]
    if min(u, 1 - u) >= 0.055 and int(v * 4) % 2:
        shade *= 0.7
    return _grey(shade)


def _concrete(u, v):
    """Cast concrete in lifts: a joint line every tile, darker edges that round the corners."""
    edge = min(u, 1 - u)
    shade = 200 + (_noise(u, v, 8, 3) - 0.5) * 30 + _grain(u, v, 64) * 8
    if edge < 0.08:
        shade -= 40 * (1 - edge / 0.08)
    if v % 1.0 < 0.04:
        shade -= 70
    return _grey(shade)


def _barrier(u, v):
    """A crash barrier seen from the side: one post per tile, a bright ribbed beam along the
    top. The rail's height is a third of its tile, so the pattern repeats three times up."""
    h = (v * 3) % 1.0
    if u < 0.08:
        return _grey(110 if 0.02 < u < 0.06 else 70)
    if 0.45 < h < 0.95:
        rib = 40 if 0.66 < h < 0.74 else 0
        return _grey(250 - rib - (h - 0.45) * 40)
    return _grey(45 + (_noise(u, v, 4) - 0.5) * 10)


def _hazard(u, v):
    return _grey(250 if ((u + v) * 4) % 1.0 < 0.5 else 110)


def _coin(u, v):
    """A coin face (the picture's middle on the flat ends): a bright rim, a recessed field, a
    raised star and a diagonal glint that flashes as the coin turns."""
    dx, dy = u - 0.5, v - 0.5
    r = math.hypot(dx, dy) * 2
    glint = max(0.0, 1 - abs(dx + dy) * 7) * 60
    if r > 0.86:
        return _grey(min(255, 255 - (r - 0.86) * 200 + glint))
    if r > 0.76:
        return _grey(150 + glint)
    angle = math.atan2(dy, dx)
    star = 0.35 + 0.18 * math.cos(5 * angle)
    if r < star:
        return _grey(min(255, 245 + glint))
    return _grey(185 + glint)


def _checker(u, v):
    """Sixteen squares across: a finish banner's width."""
    return _grey(250 if (int(u * 16) + int(v * 16)) % 2 == 0 else 25)


def _finishpost(u, v):
    return (225, 30, 30) if int(v * 4) % 2 == 0 else (245, 245, 245)


def _bands(u, v):
    return _grey(250 if int(v * 4) % 2 == 0 else 150)


def _flag(u, v):
    """A save point's banner: green, white edges, white arrow heads along the road."""
    if v < 0.08 or v > 0.92:
        return (245, 245, 245)
    phase = (u * 6 + abs(v - 0.5) * 1.2) % 1.0
    if phase < 0.16:
        return (245, 245, 245)
    return (20, 175 + int(_noise(u, v, 4) * 30), 60)


def _planks(u, v):
    """Boards along the deck with seams between them and a little grain."""
    board = int(u * 8)
    shade = 185 + (_hash(board, int(v * 2 + _hash(board, 0) * 2), 5) - 0.5) * 50
    shade += math.sin((u * 8 % 1) * 20 + _noise(u, v, 16) * 6) * 6
    if (u * 8) % 1.0 < 0.08:
        shade = 70
    return _grey(shade)


def _conveyor(u, v):
    ridge = (v * 4) % 1.0 < 0.25
    return (180, 180, 60) if ridge else (70, 70, 78)


def _strata(u, v):
    """Far rock and land: wavering horizontal layers, light enough to take any tint."""
    layer = math.sin((v * 6 + _noise(u, v, 4, 9) * 0.8) * 2 * math.pi)
    return _grey(215 + layer * 22 + _grain(u, v, 64) * 6)


def _mottle(u, v):
    return _grey(200 + (_noise(u, v, 8, 4) - 0.5) * 70 + (_noise(u, v, 32, 5) - 0.5) * 30)


def _panels(u, v):
    """Solar panels: cells in a frame."""
    fu, fv = (u * 4) % 1.0, (v * 4) % 1.0
    return _grey(250 if fu < 0.08 or fv < 0.08 else 120 + _hash(int(u * 4), int(v * 4), 19) * 40)


def _windows(u, v):
    """A night facade: a grid of windows, most lit warm or cool, on dark walls."""
    col, row = int(u * 8), int(v * 8)
    fu, fv = (u * 8) % 1.0, (v * 8) % 1.0
    if not (0.2 < fu < 0.8 and 0.25 < fv < 0.8):
        return (22, 24, 36)
    lit = _hash(col, row, 11)
    if lit < 0.3:
        return (35, 40, 60)
    if lit < 0.75:
        return (255, 220, 140)
    return (140, 230, 255)


SHARED = {
    "chevrons": (_chevrons, 64),
    "loop": (_loop, 64),
    "loopbands": (_loopbands, 64),
    "concrete": (_concrete, 32),
    "barrier": (_barrier, 48),
    "hazard": (_hazard, 32),
    "coin": (_coin, 64),
    "checker": (_checker, 64),
    "finishpost": (_finishpost, 32),
    "bands": (_bands, 32),
    "flag": (_flag, 64),
    "planks": (_planks, 64),
    "conveyor": (_conveyor, 32),
    "strata": (_strata, 64),
    "mottle": (_mottle, 32),
    "panels": (_panels, 32),
    "windows": (_windows, 64),
}


# -- each world's own pictures ---------------------------------------------------------------

ROAD_SIZE = 128


def _road(world):
    """Asphalt in the world's road tone with grain and patches, kerb blocks in the world's two
    colours on both edges, a white edge line inside them and a dashed centre line (one dash a
    tile: a road's width)."""
    tone = tuple(30 + c * 110 for c in world.palette["road"][:3])
    kerb = LOOKS[world.key]["kerb"]

    def pixel(u, v):
        edge = min(u, 1 - u)
        if edge < 0.06:
            # Blocks a sixth of a tile long, the inner third of each a shade darker (its
            # bevel down to the asphalt).
            block = kerb[int(v * 6) % 2]
            shade = 0.8 if edge > 0.045 else 1.0
            return _clamp(c * shade + _grain(u, v, ROAD_SIZE) * 6 for c in block)
        if 0.075 < edge < 0.092 or (abs(u - 0.5) < 0.011 and v % 1.0 < 0.5):
            return _clamp(235 + _grain(u, v, ROAD_SIZE) * 10 for _ in range(3))
        patch = (_noise(u, v, 6, 2) - 0.5) * 16
        wear = -8 * math.exp(-((edge - 0.28) / 0.05) ** 2)
        speck = 14 if _hash(int(u * ROAD_SIZE), int(v * ROAD_SIZE), 23) > 0.93 else 0
        grain = _grain(u, v, ROAD_SIZE) * 9
        return _clamp(c + patch + wear + speck + grain for c in tone)
    return pixel


GROUND_SIZE = 64


def _waves(deep, light, foam=0.0, seed=0):
    """Water: rolling swell, small ripples and, with `foam`, white crests."""
    def pixel(u, v):
        swell = math.sin((v * 4 + _noise(u, v, 4, seed) * 1.5) * 2 * math.pi) * 0.5 + 0.5
        ripple = _noise(u, v, 16, seed + 1)
        t = swell * 0.6 + ripple * 0.4
        c = _mix(deep, light, t)
        if foam and t > 1 - foam:
            c = _mix(c, (235, 240, 245), (t - (1 - foam)) / foam)
        return _clamp(c)
    return pixel


def _sand(u, v):
    ripple = math.sin((v * 8 + _noise(u, v, 4, 6) * 2) * 2 * math.pi) * 0.5 + 0.5
    c = _mix((190, 140, 90), (235, 195, 140), ripple * 0.7 + _noise(u, v, 16, 7) * 0.3)
    return _clamp(x + _grain(u, v, GROUND_SIZE) * 6 for x in c)


def _ice(u, v):
    c = _mix((200, 220, 240), (250, 252, 255), _noise(u, v, 8, 8))
    crack = abs(_noise(u, v, 4, 9) - 0.5) < 0.015 or abs(_noise(u, v, 8, 10) - 0.5) < 0.01
    return _clamp(_mix(c, (120, 160, 200), 0.6) if crack else c)


def _lava(u, v):
    """Dark crust broken by glowing cracks."""
    heat = 1 - min(1.0, abs(_noise(u, v, 4, 12) - 0.5) * 14) * 0.8
    heat = max(heat, 1 - min(1.0, abs(_noise(u, v, 8, 13) - 0.5) * 18))
    crust = _mix((40, 25, 22), (70, 40, 30), _noise(u, v, 16, 14))
    return _clamp(_mix(crust, (255, 150, 30), max(0.0, heat - 0.25) / 0.75))


def _city(u, v):
    """Streets from far above at night: dark blocks, lit streets, specks of lights."""
    fu, fv = (u * 4) % 1.0, (v * 4) % 1.0
    if fu < 0.06 or fv < 0.06:
        lamp = _hash(int(u * 64), int(v * 64), 15) > 0.6
        return (250, 200, 110) if lamp else (70, 55, 50)
    block = _hash(int(u * 4), int(v * 4), 16)
    c = _mix((14, 14, 26), (34, 30, 52), block)
    if _hash(int(u * GROUND_SIZE), int(v * GROUND_SIZE), 17) > 0.97:
        c = (200, 220, 255) if block > 0.5 else (255, 120, 200)
    return _clamp(c)


def _deck(u, v):
    """A station's outer deck: dark plates, seams, rows of small lights."""
    fu, fv = (u * 4) % 1.0, (v * 4) % 1.0
    if fu < 0.04 or fv < 0.04:
        return (15, 16, 22)
    if 0.47 < fu < 0.53 and fv % 0.25 < 0.06:
        return (80, 240, 200)
    plate = _hash(int(u * 4), int(v * 4), 18)
    tone = _mix((40, 44, 54), (62, 66, 80), plate)
    return _clamp(c + _grain(u, v, GROUND_SIZE) * 3 for c in tone)


GROUNDS = {
    "sea": _waves((30, 80, 170), (80, 150, 225), foam=0.06),
    "lake": _waves((40, 70, 105), (120, 135, 160), foam=0.03, seed=2),
    "sand": _sand,
    "harbour": _waves((20, 40, 70), (60, 90, 120), seed=3),
    "city": _city,
    "ice": _ice,
    "river": _waves((40, 75, 55), (90, 120, 70), seed=4),
    "lava": _lava,
    "storm": _waves((25, 40, 50), (70, 90, 100), foam=0.12, seed=5),
    "deck": _deck,
}

# Metres a ground's picture covers: the size of its pattern from the road above (a city's
# streets lie far apart).
GROUND_TILES = {"city": 480.0}
GROUND_TILE = 240.0


def ground_tile(world):
    return GROUND_TILES.get(LOOKS[world.key]["ground"], GROUND_TILE)


def png(pixel, size):
    """A size x size RGB PNG of pixel(u, v), u from the left and v from the bottom (the way
    the renderer reads a texture), sampled at pixel centres."""
    def row(y):
        v = (size - 1 - y + 0.5) / size
        return b"\x00" + b"".join(bytes(_clamp(pixel((x + 0.5) / size, v))) for x in range(size))

    raw = b"".join(row(y) for y in range(size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def _colour(world, name):
    if name in SHADES:
        base, shade = SHADES[name]
        return [round(c * shade, 3) for c in world.palette[base][:3]] + [1]
    return world.palette[name]


def _picture_name(world, name):
    return f"level_{name}" if world.number == 1 else f"level_{world.key}_{name}"


def _world_pictures(world):
    return {"road": (_road(world), ROAD_SIZE),
            "water": (GROUNDS[LOOKS[world.key]["ground"]], GROUND_SIZE)}


def write(content_dir):
    """Writes every level material and texture; returns the paths written."""
    written = []
    for name, fields in MATERIALS.items():
        path = os.path.join(content_dir, "materials", f"level_{name}.json")
        written.append(_write(path, (json.dumps(fields) + "\n").encode()))
    for world in WORLDS[1:]:
        for name in THEMED:
            colour = WHITE if name in OWN_PICTURE else _colour(world, name)
            fields = {**MATERIALS[name], "color": colour}
            if name in OWN_PICTURE:
                fields["texture"] = f"textures/{_picture_name(world, name)}.png"
            path = os.path.join(content_dir, "materials", f"level_{world.key}_{name}.json")
            written.append(_write(path, (json.dumps(fields) + "\n").encode()))
    for name, (pixel, size) in SHARED.items():
        path = os.path.join(content_dir, "textures", f"level_{name}.png")
        written.append(_write(path, png(pixel, size)))
    for world in WORLDS:
        for name, (pixel, size) in _world_pictures(world).items():
            path = os.path.join(content_dir, "textures", f"{_picture_name(world, name)}.png")
            written.append(_write(path, png(pixel, size)))
    return written


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)
    return path
