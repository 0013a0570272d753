#!/usr/bin/env python3
"""Draws the game's icon, a stunt car leaping off a ramp under a summer sky, as one SVG and as
PNG files of the desktop's sizes, from one list of shapes so that both show the same picture.

Writes desktop/icons/stuntcar.svg and desktop/icons/stuntcar-N.png (N = 16 ... 512), and the
64-pixel one again as content/icons/stuntcar-64.png, the window's icon. Every number is fixed
and zlib's output is deterministic, so a run rewrites the same bytes.

Run with the system's Python (it needs numpy): /usr/bin/python3 tools/icongen/make_icons.py
With --check it writes nothing and fails when a checked-in file differs from what it draws.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

import numpy as np

ROOT = Path(__file__).resolve().parents[2]
DESKTOP = ROOT / "desktop" / "icons"
CONTENT = ROOT / "content" / "icons"
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
VIEW = 512.0  # the SVG's view box and the units of every shape below
SUPERSAMPLE = 4

SKY_TOP = (0x1F, 0x6F, 0xD8)
SKY_BOTTOM = (0x8E, 0xD3, 0xFF)


def rotate(points, centre, degrees):
    a = math.radians(degrees)
    cx, cy = centre
    return [(cx + (x - cx) * math.cos(a) - (y - cy) * math.sin(a),
             cy + (x - cx) * math.sin(a) + (y - cy) * math.cos(a)) for x, y in points]


def rounded_square(inset, radius, steps=12):
    """The icon's tile: a square with round corners, as a polygon."""
    lo, hi = inset + radius, VIEW - inset - radius
    corners = ((hi, hi, 0), (lo, hi, 90), (lo, lo, 180), (hi, lo, 270))
    points = []
    for cx, cy, start in corners:
        for i in range(steps + 1):
            a = math.radians(start + 90 * i / steps)
            points.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return points


def shapes():
    """The picture, back to front: (kind, geometry, colour) with colours as RGB bytes."""
    tile = rounded_square(16, 92)
    car_centre = (300, 178)
    tilt = -18  # the car's nose up as it leaves the ramp, degrees (SVG's y points down)
    body = rotate([(200, 190), (214, 160), (262, 152), (292, 118), (358, 116), (392, 150),
                   (408, 158), (410, 190)], car_centre, tilt)
    window = rotate([(270, 152), (298, 126), (330, 125), (330, 152)], car_centre, tilt)
    window2 = rotate([(340, 125), (356, 126), (380, 152), (340, 152)], car_centre, tilt)
    stripe = rotate([(206, 172), (404, 172), (406, 180), (203, 180)], car_centre, tilt)
    wheels = rotate([(240, 194), (372, 194)], car_centre, tilt)
    items = [
        ("sky", tile, None),
        ("circle", (392, 112, 48), (0xFF, 0xD6, 0x4A)),
        ("poly", [(16, 372), (140, 330), (250, 350), (380, 316), (496, 340), (496, 496),
                  (16, 496)], (0x4C, 0xB8, 0x5C)),
        ("poly", [(40, 420), (236, 292), (260, 300), (260, 420)], (0xF2, 0x8C, 0x28)),
        ("poly", [(40, 420), (236, 292), (240, 304), (60, 420)], (0xFF, 0xF1, 0xD0)),
        ("poly", [(16, 412), (496, 412), (496, 496), (16, 496)], (0x3A, 0x3F, 0x4A)),
        ("poly", [(60, 448), (140, 448), (140, 458), (60, 458)], (0xF5, 0xF5, 0xF0)),
        ("poly", [(220, 448), (300, 448), (300, 458), (220, 458)], (0xF5, 0xF5, 0xF0)),
        ("poly", [(380, 448), (460, 448), (460, 458), (380, 458)], (0xF5, 0xF5, 0xF0)),
        ("poly", [(120, 226), (190, 214), (192, 222), (122, 234)], (0xFF, 0xFF, 0xFF)),
        ("poly", [(100, 262), (186, 246), (188, 254), (102, 270)], (0xFF, 0xFF, 0xFF)),
        ("poly", body, (0xE5, 0x3B, 0x2C)),
        ("poly", stripe, (0xFF, 0xD6, 0x4A)),
        ("poly", window, (0xC8, 0xEC, 0xFF)),
        ("poly", window2, (0xC8, 0xEC, 0xFF)),
    ]
    for x, y in wheels:
        items.append(("circle", (x, y, 30), (0x22, 0x22, 0x28)))
        items.append(("circle", (x, y, 13), (0xC8, 0xC8, 0xD0)))
    return tile, items


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def number(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def svg():
    tile, items = shapes()
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" '
           'viewBox="0 0 512 512">',
           '<defs><linearGradient id="sky" x1="0" y1="16" x2="0" y2="496" '
           'gradientUnits="userSpaceOnUse">'
           f'<stop offset="0" stop-color="{hex_colour(SKY_TOP)}"/>'
           f'<stop offset="1" stop-color="{hex_colour(SKY_BOTTOM)}"/></linearGradient>'
           '<clipPath id="tile"><polygon points="'
           + " ".join(f"{number(x)},{number(y)}" for x, y in tile) + '"/></clipPath></defs>',
           '<g clip-path="url(#tile)">']
    for kind, geometry, colour in items:
        if kind == "sky":
            points = " ".join(f"{number(x)},{number(y)}" for x, y in geometry)
            out.append(f'<polygon points="{points}" fill="url(#sky)"/>')
        elif kind == "poly":
            points = " ".join(f"{number(x)},{number(y)}" for x, y in geometry)
            out.append(f'<polygon points="{points}" fill="{hex_colour(colour)}"/>')
        else:
            x, y, r = geometry
            out.append(f'<circle cx="{number(x)}" cy="{number(y)}" r="{number(r)}" '
                       f'fill="{hex_colour(colour)}"/>')
    out.append("</g></svg>")
    return "\n".join(out) + "\n"


def polygon_mask(points, xs, ys):
    """Even-odd inside test of every sample point (xs, ys) against the polygon."""
    inside = np.zeros(xs.shape, dtype=bool)
    n = len(points)
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        if y0 == y1:
            continue
        crosses = (ys >= min(y0, y1)) & (ys < max(y0, y1))
        at = x0 + (ys - y0) * (x1 - x0) / (y1 - y0)
        inside ^= crosses & (xs < at)
    return inside


def raster(size):
    """RGBA bytes of the picture at `size` pixels, rows from the top, edges antialiased."""
    tile, items = shapes()
    n = size * SUPERSAMPLE
    centres = (np.arange(n) + 0.5) * (VIEW / n)
    xs, ys = np.meshgrid(centres, centres)
    colour = np.zeros((n, n, 3))
    clip = polygon_mask(tile, xs, ys)
    for kind, geometry, rgb in items:
        if kind == "sky":
            t = np.clip((ys - 16) / 480, 0, 1)[..., None]
            colour = np.where(clip[..., None],
                              np.array(SKY_TOP) * (1 - t) + np.array(SKY_BOTTOM) * t, colour)
            continue
        if kind == "poly":
            mask = polygon_mask(geometry, xs, ys)
        else:
            x, y, r = geometry
            mask = (xs - x) ** 2 + (ys - y) ** 2 < r * r
        colour = np.where((mask & clip)[..., None], np.array(rgb, dtype=float), colour)
    alpha = clip.astype(float)
    # Premultiplied, averaged over each pixel's samples, then back to straight alpha.
    premultiplied = np.concatenate([colour * alpha[..., None], alpha[..., None]], axis=2)
    pixels = premultiplied.reshape(size, SUPERSAMPLE, size, SUPERSAMPLE, 4).mean(axis=(1, 3))
    a = pixels[..., 3:4]
    rgb = np.where(a > 0, pixels[..., :3] / np.maximum(a, 1e-9), 0)
    out = np.concatenate([rgb, a * 255], axis=2)
    return np.clip(np.round(out), 0, 255).astype(np.uint8)


def png(pixels):
    height, width, _ = pixels.shape
    rows = b"".join(b"\x00" + pixels[y].tobytes() for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def files():
    """Every file the tool writes, with its bytes."""
    out = {DESKTOP / "stuntcar.svg": svg().encode()}
    for size in SIZES:
        out[DESKTOP / f"stuntcar-{size}.png"] = png(raster(size))
    out[CONTENT / "stuntcar-64.png"] = out[DESKTOP / "stuntcar-64.png"]
    return out


def main(argv):
    drawn = files()
    if "--check" in argv:
        stale = [str(p.relative_to(ROOT)) for p, data in drawn.items()
                 if not p.exists() or p.read_bytes() != data]
        for name in stale:
            print(f"icongen: {name} differs from what the tool draws", file=sys.stderr)
        return 1 if stale else 0
    for path, data in drawn.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
