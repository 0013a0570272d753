#!/usr/bin/env python3
"""Writes the small UI pictures of the menu and the level scene into content/textures/ as PNG
files: stars, the level lock, the on-screen pedals and arrows.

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


def lock(x, y):
    """A padlock: a shackle arc over a rounded body with a keyhole."""
    cx = 31.5
    in_body = 10 <= x <= 53 and 30 <= y <= 58 and not (
        (x < 13 or x > 50) and (y < 33 or y > 55))
    keyhole = math.hypot(x - cx, y - 41) <= 4 or (abs(x - cx) <= 1.5 and 41 <= y <= 50)
    ring = 12 <= math.hypot(x - cx, y - 30) <= 17 and y <= 30
    if in_body and not keyhole:
        return (235, 190, 60, 255)
    if ring:
        return (200, 205, 215, 255)
    return (0, 0, 0, 0)


def arrow(pointing_left):
    """A solid triangle with a dark rim, pointing left or right."""
    def pixel(x, y):
        u = (63 - x) if pointing_left else x
        half = 26 - abs(y - 31.5)
        inside = 8 <= u <= 56 and (u - 8) <= half * 48 / 26 and half > 0
        rim = inside and ((u - 8) > (half - 3) * 48 / 26 or u <= 10)
        if not inside:
            return (0, 0, 0, 0)
        return (40, 40, 50, 230) if rim else (255, 255, 255, 235)
    return pixel


def pedal(stripes_across):
    """A pedal plate with a rim and grip stripes (across for the brake, along for the gas)."""
    def pixel(x, y):
        if not (6 <= x <= 57 and 2 <= y <= 61):
            return (0, 0, 0, 0)
        if x <= 8 or x >= 55 or y <= 4 or y >= 59:
            return (40, 40, 50, 235)
        grip = (y % 10 < 4) if stripes_across else (x % 10 < 4)
        return (70, 70, 80, 235) if grip else (215, 215, 225, 235)
    return pixel


def wheel(x, y):
    """A steering wheel: a rim, a hub and three spokes."""
    dx, dy = x - 63.5, y - 63.5
    r = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(dy, dx)) % 360
    spoke = any(abs(angle - a) < 7 or abs(angle - a) > 353 for a in (0, 90, 180)) and r < 52
    if 48 <= r <= 60:
        return (45, 45, 55, 235)
    if r <= 14 or spoke:
        return (200, 200, 210, 235)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    png("ui_wheel", 128, 128, wheel)
    png("ui_lock", 64, 64, lock)
    png("ui_arrow_left", 64, 64, arrow(True))
    png("ui_arrow_right", 64, 64, arrow(False))
    png("ui_pedal_gas", 64, 64, pedal(False))
    png("ui_pedal_brake", 64, 64, pedal(True))
    png("ui_star", 64, 64, star((255, 206, 38)))
    png("ui_star_empty", 64, 64, star((90, 90, 100)))
    png("ui_white", 4, 4, lambda x, y: (255, 255, 255, 255))
