"""Vectors and rotations in the engine's conventions.

Axes: +X right, +Y up, +Z forward. Euler angles are degrees and compose as the engine does:
R = Ry(y) * Rx(x) * Rz(z), so a negative X angle pitches the nose up and a positive Y angle
turns +Z toward +X.
"""

import math


def vec(x=0.0, y=0.0, z=0.0):
    return (float(x), float(y), float(z))


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def length(a):
    return math.sqrt(dot(a, a))


def _rx(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return ((1, 0, 0), (0, c, -s), (0, s, c))


def _ry(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return ((c, 0, s), (0, 1, 0), (-s, 0, c))


def _rz(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return ((c, -s, 0), (s, c, 0), (0, 0, 1))


def matmul(a, b):
    return tuple(tuple(sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3))
                 for r in range(3))


def transpose(m):
    return tuple(tuple(m[c][r] for c in range(3)) for r in range(3))


def apply(m, v):
    return tuple(m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2] for r in range(3))


def from_euler(euler):
    """Rotation matrix of Euler angles (x, y, z) in degrees."""
    x, y, z = euler
    return matmul(_ry(y), matmul(_rx(x), _rz(z)))


def to_euler(m):
    """Euler angles (x, y, z) in degrees of a rotation matrix, each in (-180, 180]."""
    sin_x = max(-1.0, min(1.0, -m[1][2]))
    x = math.asin(sin_x)
    if abs(sin_x) < 0.9999995:
        y = math.atan2(m[0][2], m[2][2])
        z = math.atan2(m[1][0], m[1][1])
    else:
        y = math.atan2(-m[2][0], m[0][0])
        z = 0.0
    return tuple(_tidy(math.degrees(a)) for a in (x, y, z))


def _tidy(deg):
    deg = (deg + 180.0) % 360.0 - 180.0
    return 180.0 if deg == -180.0 else deg


def heading(yaw):
    """Forward and right directions on the ground for a heading in degrees (0 = +Z)."""
    r = math.radians(yaw)
    return (math.sin(r), 0.0, math.cos(r)), (math.cos(r), 0.0, -math.sin(r))


class Pose:
    """A position and rotation; composes like a parent and child transform (no scale)."""

    def __init__(self, position=(0.0, 0.0, 0.0), rotation=None):
        self.position = vec(*position)
        self.rotation = rotation if rotation is not None else from_euler((0, 0, 0))

    @staticmethod
    def euler(position, euler):
        return Pose(position, from_euler(euler))

    def point(self, local):
        return add(self.position, apply(self.rotation, local))

    def then(self, child):
        """The world pose of `child` given in this pose's space."""
        return Pose(self.point(child.position), matmul(self.rotation, child.rotation))

    def relative(self, world):
        """`world` expressed in this pose's space."""
        inverse = transpose(self.rotation)
        return Pose(apply(inverse, sub(world.position, self.position)),
                    matmul(inverse, world.rotation))

    def euler_angles(self):
        return to_euler(self.rotation)
