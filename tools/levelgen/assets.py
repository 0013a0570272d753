"""The levels' materials and the few small textures they use, written as content files."""

import json
import os
import struct
import zlib

from worlds import THEMED, WORLDS

MATERIALS = {
    "road": {"color": [0.5, 0.51, 0.55, 1], "texture": "textures/level_road.png"},
    "ramp": {"color": [0.95, 0.62, 0.12, 1], "texture": "textures/level_stripes.png"},
    "loop": {"color": [0.2, 0.55, 0.9, 1], "texture": "textures/level_stripes.png"},
    "deck": {"color": [0.55, 0.4, 0.25, 1]},
    "pillar": {"color": [0.6, 0.6, 0.62, 1]},
    "rail": {"color": [0.9, 0.9, 0.92, 1]},
    "obstacle": {"color": [0.85, 0.15, 0.12, 1]},
    "blade": {"color": [0.75, 0.75, 0.8, 1]},
    "coin": {"color": [1.0, 0.82, 0.1, 1]},
    "gate": {"color": [0.95, 0.95, 0.95, 1], "texture": "textures/level_checker.png"},
    "arch": {"color": [0.15, 0.15, 0.18, 1]},
    "flag": {"color": [0.2, 0.85, 0.35, 1]},
    "water": {"color": [0.25, 0.5, 0.85, 1], "texture": "textures/level_water.png"},
    "conveyor": {"color": [0.45, 0.45, 0.5, 1], "texture": "textures/level_conveyor.png"},
    "plane": {"color": [0.9, 0.9, 0.85, 1]},
    "ball": {"color": [0.2, 0.7, 0.95, 1]},
    "crate": {"color": [0.7, 0.5, 0.25, 1]},
    "cable": {"color": [0.35, 0.25, 0.15, 1]},
    "grass": {"color": [0.3, 0.6, 0.3, 1]},
    "scenery": {"color": [0.86, 0.78, 0.55, 1]},
    "scenery2": {"color": [0.35, 0.62, 0.3, 1]},
}

SIZE = 32


def _road(x, y):
    edge = x < 2 or x >= SIZE - 2
    dash = 15 <= x <= 16 and (y // 8) % 2 == 0
    if edge or dash:
        return (235, 235, 235)
    shade = 70 + ((x * 7 + y * 13) % 9)
    return (shade, shade, shade + 4)


def _stripes(x, y):
    return (250, 250, 250) if ((x + y) // 8) % 2 == 0 else (40, 40, 40)


def _checker(x, y):
    return (250, 250, 250) if ((x // 8) + (y // 8)) % 2 == 0 else (20, 20, 20)


def _water(x, y):
    wave = (x * 3 + (y % 8) * 5) % 16
    return (60 + wave * 3, 120 + wave * 4, 200 + wave * 3)


def _conveyor(x, y):
    ridge = y % 8 < 2
    return (180, 180, 60) if ridge else (70, 70, 78)


TEXTURES = {
    "road": _road,
    "stripes": _stripes,
    "checker": _checker,
    "water": _water,
    "conveyor": _conveyor,
}


def png(pixel):
    """A SIZE x SIZE RGB PNG of pixel(x, y), rows from the top."""
    raw = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write(content_dir):
    """Writes every level material and texture; returns the paths written."""
    written = []
    for name, fields in MATERIALS.items():
        path = os.path.join(content_dir, "materials", f"level_{name}.json")
        written.append(_write(path, (json.dumps(fields) + "\n").encode()))
    for world in WORLDS[1:]:
        for name in THEMED:
            fields = {**MATERIALS[name], "color": world.palette[name]}
            path = os.path.join(content_dir, "materials", f"level_{world.key}_{name}.json")
            written.append(_write(path, (json.dumps(fields) + "\n").encode()))
    for name, pixel in TEXTURES.items():
        path = os.path.join(content_dir, "textures", f"level_{name}.png")
        written.append(_write(path, png(pixel)))
    return written


def _write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)
    return path
