#!/usr/bin/env python3
"""Writes the level scene's small UI pictures into content/textures/ as PNG files.

Run from anywhere: python3 tools/uiart/make_ui_art.py
"""
import math
import struct
import zlib
from pathlib import Path

OUT = Path(__file__).resolve().parents[2] / "content" / "textures"


def png(name, width, height, pixel):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / f"{name}.png").write_bytes(data + chunk(b"IEND", b""))


def inside_star(x, y, size):
    cx = cy = size / 2
    dx, dy = x + 0.5 - cx, cy - (y + 0.5)
    r = math.hypot(dx, dy)
    angle = math.atan2(dx, dy) % (2 * math.pi / 5)
    spoke = abs(angle - math.pi / 5) / (math.pi / 5)  # 1 at a point, 0 between points
    limit = size * (0.2 + 0.26 * spoke)
    return r <= limit


def star(colour):
    return lambda x, y: (*colour, 255) if inside_star(x, y, 64) else (0, 0, 0, 0)


if __name__ == "__main__":
    png("ui_star", 64, 64, star((255, 206, 38)))
    png("ui_star_empty", 64, 64, star((90, 90, 100)))
    png("ui_white", 4, 4, lambda x, y: (255, 255, 255, 255))
