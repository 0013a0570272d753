"""Triangle meshes grouped by material, and the shapes cars are made of: lofts of chamfered
sections (bodies, cabins), chamfered boxes (bumpers, lights, spoilers) and lathes (wheels).

Faces are oriented by a point inside the shape: each face turns so its normal points away
from it, which keeps every part's triangles facing out without bookkeeping of corner order.
"""

import math


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def unit(v):
    length = math.sqrt(dot(v, v))
    return (v[0] / length, v[1] / length, v[2] / length)


def centre(points):
    n = len(points)
    return tuple(sum(p[a] for p in points) / n for a in range(3))


class Mesh:
    """Triangles by material name: positions, normals and indices of each."""

    def __init__(self):
        self.parts = {}

    def part(self, material):
        return self.parts.setdefault(material, ([], [], []))

    def face(self, material, points, inside, normals=None):
        """A flat triangle or quad (or a curved one with `normals` per corner), facing away
        from the point `inside`."""
        if len(points) == 4:
            n = cross(sub(points[2], points[0]), sub(points[3], points[1]))
        else:
            n = cross(sub(points[1], points[0]), sub(points[2], points[0]))
        if dot(n, n) < 1e-14:
            return
        if dot(n, sub(centre(points), inside)) < 0:
            points = points[::-1]
            normals = normals[::-1] if normals else None
            n = (-n[0], -n[1], -n[2])
        n = unit(n)
        positions, corner_normals, indices = self.part(material)
        first = len(positions)
        positions.extend(points)
        corner_normals.extend(normals or [n] * len(points))
        for k in range(1, len(points) - 1):
            indices.extend((first, first + k, first + k + 1))

    def triangles(self):
        return sum(len(i) // 3 for _, _, i in self.parts.values())


def chamfered_ring(half_width, bottom, top, top_chamfer, bottom_chamfer, top_half_width=None):
    """Eight corners of a chamfered section in x, y, going round."""
    w = half_width
    t = top_half_width if top_half_width is not None else w - top_chamfer
    c = min(top_chamfer, (top - bottom) * 0.45)
    b = min(bottom_chamfer, (top - bottom) * 0.45)
    return [(w - b, bottom), (w, bottom + b), (w, top - c), (t, top),
            (-t, top), (-w, top - c), (-w, bottom + b), (-(w - b), bottom)]


def loft(mesh, sections, material_of, cap_material=None):
    """Joins rings of equal corner counts along z. `sections` holds (z, ring) from the rear to
    the front; `material_of(normal)` names the material of each side face by its direction.
    Both ends are closed with caps."""
    centres = [(sum(x for x, _ in r) / len(r), sum(y for _, y in r) / len(r), z)
               for z, r in sections]
    for s in range(len(sections) - 1):
        (z0, r0), (z1, r1) = sections[s], sections[s + 1]
        inside = tuple((a + b) / 2 for a, b in zip(centres[s], centres[s + 1]))
        for i in range(len(r0)):
            j = (i + 1) % len(r0)
            quad = [(r0[i][0], r0[i][1], z0), (r0[j][0], r0[j][1], z0),
                    (r1[j][0], r1[j][1], z1), (r1[i][0], r1[i][1], z1)]
            n = cross(sub(quad[2], quad[0]), sub(quad[3], quad[1]))
            if dot(n, n) < 1e-14:
                continue
            if dot(n, sub(centre(quad), inside)) < 0:
                n = (-n[0], -n[1], -n[2])
            mesh.face(material_of(unit(n)), quad, inside)
    for end, neighbour in ((0, 1), (len(sections) - 1, len(sections) - 2)):
        z, ring = sections[end]
        points = [(x, y, z) for x, y in ring]
        material = cap_material or material_of((0.0, 0.0, 1.0 if end else -1.0))
        mesh.face(material, points, centres[neighbour])


def box(mesh, material, low, high, chamfer=0.0):
    """An axis-aligned box from corner `low` to `high`, its edges along z chamfered."""
    x0, y0, z0 = low
    x1, y1, z1 = high
    if chamfer <= 0:
        ring = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    else:
        half = (x1 - x0) / 2
        mid = (x0 + x1) / 2
        ring = [(x + mid, y) for x, y in chamfered_ring(half, y0, y1, chamfer, chamfer)]
    loft(mesh, [(z0, ring), (z1, ring)], lambda n: material)


def lathe(mesh, profile, segments, material_of, phase=0.0):
    """A solid turned about the x axis. `profile` holds (x, radius) points from the axle on one
    side round to the axle on the other; `material_of(index)` names each profile segment's
    material. Corners share normals round the axle, so the solid shades round."""
    for k in range(len(profile) - 1):
        (xa, ra), (xb, rb) = profile[k], profile[k + 1]
        dx, dr = xb - xa, rb - ra
        out2 = (-dr, dx)  # outward, for a profile that runs as described
        length = math.hypot(*out2)
        if length < 1e-9:
            continue
        nx, nr = out2[0] / length, out2[1] / length
        for s in range(segments):
            a0 = phase + 2 * math.pi * s / segments
            a1 = phase + 2 * math.pi * (s + 1) / segments
            pts, nrm = [], []
            for (x, r), a in (((xa, ra), a0), ((xa, ra), a1), ((xb, rb), a1), ((xb, rb), a0)):
                pts.append((x, r * math.cos(a), r * math.sin(a)))
            for a in (a0, a1, a1, a0):
                nrm.append((nx, nr * math.cos(a), nr * math.sin(a)))
            if ra < 1e-9:
                pts, nrm = pts[1:], nrm[1:]
            elif rb < 1e-9:
                pts, nrm = pts[:3], nrm[:3]
            mid = centre(pts)
            inside = (mid[0] - nx, mid[1] - nr * math.cos((a0 + a1) / 2) * 1.0,
                      mid[2] - nr * math.sin((a0 + a1) / 2))
            mesh.face(material_of(k), pts, inside, nrm)
