"""The road: a cursor that walks along the track and lays box pieces under it.

The cursor stands on the centre line of the road surface with a heading (degrees, 0 = +Z).
Every piece starts where the previous one ended, so a level reads as a list of pieces. Each
piece also extends the autopilot route (points at car height, with optional speed limits).
"""

import math

from geometry import Pose, add, heading, scale, sub, vec
from scene import Node

THICKNESS = 1.0
# Height of the car's origin over the road when it rests on its wheels, plus a little.
CAR_HEIGHT = 0.6
ROUTE_HEIGHT = 0.5
ROUTE_SPACING = 30.0
# Near a loop's bottom its track is low enough to hit a car on the road in or out (a car and
# some room above it: LOOP_HEADROOM); there it keeps LOOP_MARGIN from the other road.
LOOP_HEADROOM = 2.2
LOOP_MARGIN = 0.3
# How far each loop piece reaches past its corners, under its neighbours.
LOOP_OVERLAP = 0.5
# The road out of a loop starts this far back under the loop, and runs this far beyond it.
LOOP_TUCK = 3.0
LOOP_EXIT = 10.0
# Entry speed for a loop: fast enough to stay on the track at the top, slow enough that the
# suspension does not bottom out at the bottom (units per second).
LOOP_SPEED = 22.0
# The kerbs on a loop's edges: width and height over its running surface.
LOOP_KERB = 0.4


def material(name):
    return f"materials/level_{name}.json"


def render_box(node, size, mat, tile=None):
    """Draws a box of `size` with material `mat` (the box is a renderer's default shape),
    its picture repeating every `tile` units if given (else once per its width)."""
    fields = {"tile": tile} if tile else {}
    node.component("MeshRenderer", size=list(size), materials=[material(mat)], **fields)
    return node


def box(parent, name, pose, size, mat, collider=True, tag=None, center=None):
    """A box with a renderer (and a solid collider unless told otherwise) at a pose; with no
    material it is not drawn (something else draws over it)."""
    node = parent.add(Node(name, pose.position, pose.euler_angles(), tag=tag))
    if collider:
        fields = {"size": list(size)}
        if center is not None:
            fields["center"] = list(center)
        node.component("BoxCollider", **fields)
    return render_box(node, size, mat) if mat else node


class Track:
    def __init__(self, parent, width=8.0):
        self.node = parent
        self.position = vec()
        self.yaw = 0.0
        self.bank = 0.0
        self.width = width
        # Sideways offset of the route from the centre line (to pass obstacles on one side).
        self.lane = 0.0
        self.route = []
        self.speeds = []
        # The road's up direction at each route point (inward in a loop).
        self.ups = []
        self.low_point = 0.0
        # Each straight piece's pose, length and width: where rails may go.
        self.straights = []

    # -- cursor -----------------------------------------------------------------------------

    def frame(self, yaw=None):
        return heading(self.yaw if yaw is None else yaw)

    def ahead(self, forward=0.0, right=0.0, up=0.0):
        """A point relative to the cursor, along its heading."""
        fwd, rgt = self.frame()
        return add(add(self.position, scale(fwd, forward)), add(scale(rgt, right), vec(0, up, 0)))

    def pose(self, forward=0.0, right=0.0, up=0.0, euler=(0, 0, 0)):
        x, y, z = euler
        return Pose.euler(self.ahead(forward, right, up), (x, self.yaw + y, z))

    def waypoint(self, point=None):
        """A route point over `point` on the road (the cursor if none), in the current lane."""
        p = self.position if point is None else point
        _, rgt = self.frame()
        self.route.append(add(add(p, scale(rgt, self.lane)), vec(0, ROUTE_HEIGHT, 0)))
        self.speeds.append(0.0)
        self.ups.append((0.0, 1.0, 0.0))
        self.low_point = min(self.low_point, p[1])

    def limit(self, speed):
        """Speed limit at the cursor (the route point laid there last)."""
        self.speeds[-1] = float(speed)

    def advance(self, length, rise=0.0):
        """Moves the cursor on along its heading, laying route points on the way."""
        start = self.position
        self.position = self.ahead(length, 0, rise)
        steps = max(1, int(length // ROUTE_SPACING))
        for i in range(1, steps + 1):
            t = i / steps
            self.waypoint(add(start, scale(sub(self.position, start), t)))

    def name(self, stem):
        return self.node.unique_name(stem)

    # -- pieces -----------------------------------------------------------------------------

    def straight(self, length, width=None, mat="road", stem="Road", lanes=None):
        """A flat box of road. `lanes`: stretches of (length, lane) along it, each with the
        route that far to the side."""
        width = width or self.width
        pose = self.slab_pose(length, 0.0)
        node = box(self.node, self.name(stem), pose, (width, THICKNESS, length), mat)
        if mat == "road":
            self.straights.append((pose, length, width))
        for stretch, lane in lanes or [(length, self.lane)]:
            self.lane = lane
            self.advance(stretch)
        self.lane = 0.0
        return node

    def slab_pose(self, length, rise, bank=None):
        """Pose of a box whose top face runs from the cursor over `length` while rising."""
        bank = self.bank if bank is None else bank
        pitch = -math.degrees(math.atan2(rise, length))
        centre_top = self.ahead(length / 2, 0, rise / 2)
        top = Pose.euler(centre_top, (pitch, self.yaw, bank))
        return top.then(Pose((0, -THICKNESS / 2, 0)))

    def slope(self, length, rise, width=None, mat="ramp", stem="Ramp"):
        """One straight sloped box: rises (or falls) by `rise` over `length` on the ground."""
        width = width or self.width
        surface = math.hypot(length, rise)
        pose = self.slab_pose(length, rise)
        node = box(self.node, self.name(stem), pose, (width, THICKNESS, surface + 0.02), mat)
        self.advance(length, rise)
        return node

    def curve(self, length, rise, shape, pieces=4, width=None, mat="ramp", stem="Ramp"):
        """A ramp of a few sloped boxes following height = rise * shape(t), t from 0 to 1."""
        base = self.position[1]
        nodes = []
        for i in range(pieces):
            t0, t1 = i / pieces, (i + 1) / pieces
            step = rise * (shape(t1) - shape(t0))
            nodes.append(self.slope(length / pieces, step, width, mat, stem))
        self.position = (self.position[0], base + rise, self.position[2])
        return nodes

    def ramp(self, length, rise, **kw):
        """Starts and ends flat: a smooth climb (or descent) between two levels of road."""
        return self.curve(length, rise, lambda t: (1 - math.cos(math.pi * t)) / 2, **kw)

    def kicker(self, length, rise, **kw):
        """Starts flat and ends steepest: a take-off ramp."""
        return self.curve(length, rise, lambda t: t * t, **kw)

    def gap(self, length, drop=0.0):
        """Open air; the road goes on `drop` lower."""
        self.position = self.ahead(length, 0, -drop)
        self.waypoint()

    def banked(self, length, bank, pieces=3, width=None, mat="road", stem="Bank"):
        """A straight whose roll eases from the current bank to `bank` degrees."""
        start = self.bank
        nodes = []
        for i in range(pieces):
            self.bank = start + (bank - start) * (i + 0.5) / pieces
            nodes.append(self.straight(length / pieces, width, mat, stem))
        self.bank = bank
        return nodes

    def turn(self, degrees, radius, bank=0.0, pieces=None, width=None, mat="road", stem="Turn"):
        """An arc to the right (positive degrees) or left; banked up on its outer side."""
        width = width or self.width
        pieces = pieces or max(3, int(abs(degrees) // 10))
        side = 1.0 if degrees > 0 else -1.0
        step = degrees / pieces
        _, rgt = self.frame()
        centre = add(self.position, scale(rgt, side * radius))
        y = self.position[1]
        # Long enough to close the outer edge; the overlap on the inner edge is harmless.
        seg = 2 * (radius + width / 2) * math.tan(math.radians(abs(step)) / 2) + 0.05

        def on_arc(yaw):
            at = sub(centre, scale(heading(yaw)[1], side * radius))
            return (at[0], y, at[2])

        nodes = []
        start = self.yaw
        for i in range(pieces):
            mid = start + step * (i + 0.5)
            top = Pose.euler(on_arc(mid), (0, mid, -side * bank))
            pose = top.then(Pose((0, -THICKNESS / 2, 0)))
            nodes.append(box(self.node, self.name(stem), pose, (width, THICKNESS, seg), mat))
            self.yaw = start + step * (i + 1)
            self.position = on_arc(self.yaw)
            self.waypoint()
        return nodes

    def loop(self, radius, shift=7.0, pieces=30, width=6.0, mat="loop", stem="Loop"):
        """A full vertical loop whose way out lies `shift` to the right of its way in (road
        `width` wide both ways). Where the loop is low enough to hit a car on the road in or
        out, the part the car climbs on stops LOOP_MARGIN short of the road out, and the part
        it comes down on LOOP_MARGIN short of the road in, so a car anywhere on either road
        clears the other; higher up the track spans both, so a car drifting across at any rate
        stays on it."""
        if shift < width + 2 * LOOP_MARGIN:
            raise ValueError("a loop's roads in and out must not overlap")
        _, rgt = self.frame()
        entry = self.position
        self.limit(LOOP_SPEED)
        centre = add(entry, vec(0, radius, 0))
        step = 360.0 / pieces
        # Each piece reaches LOOP_OVERLAP past its corners, under its neighbours: the ends stay
        # buried even where the car, pressed into the track, sinks into it a little.
        seg = 2 * radius * math.tan(math.radians(step) / 2) + 2 * LOOP_OVERLAP
        left, right = -width / 2, shift + width / 2
        nodes = []
        wide = []
        for i in range(pieces):
            theta = step * (i + 0.5)
            lo, hi = left, right
            narrow = self._lowest(centre, radius, theta, seg) - entry[1] < LOOP_HEADROOM
            if narrow:
                if theta < 180:
                    hi = shift - width / 2 - LOOP_MARGIN
                else:
                    lo = width / 2 + LOOP_MARGIN
            else:
                wide.append(i)
            # The narrow pieces are drawn as bands of two shades; one curved surface draws
            # over all the wide ones.
            shade = None if not narrow else (mat if i % 2 == 0 else mat + "2")
            pose = self._loop_pose(centre, radius, theta, (lo + hi) / 2)
            nodes.append(box(self.node, self.name(stem), pose, (hi - lo, THICKNESS, seg), shade))
        if wide:
            self._loop_surface(centre, radius, step * wide[0], step * (wide[-1] + 1),
                               (left + right) / 2, right - left, len(wide))
        for i in range(1, pieces + 1):
            theta = step * i
            surface = self._loop_pose(centre, radius, theta, shift * theta / 360.0, True)
            inward = self._loop_inward(theta)
            self.route.append(add(surface.position, scale(inward, ROUTE_HEIGHT)))
            self.speeds.append(0.0)
            self.ups.append(inward)
        # The road out starts under the loop's last pieces: a road end level with the track
        # would leave an edge that the car, pressed hard into the bottom, catches on.
        self.position = add(add(entry, scale(rgt, shift)), scale(self.frame()[0], -LOOP_TUCK))
        self.straight(LOOP_TUCK + LOOP_EXIT, width)
        return nodes

    def _loop_surface(self, centre, radius, start, end, offset, width, segments):
        """The running surface of a loop from `start` to `end` degrees as one curved mesh,
        with a red and white kerb standing on either edge (drawn only: the pieces under it
        hold the car)."""
        fwd, rgt = self.frame()
        at = add(centre, scale(rgt, offset))
        node = self.node.add(Node(self.name("Ring"), at, (-start, self.yaw, 0)))
        node.component("MeshRenderer", mesh="loopSegment", radius=radius, arc=end - start,
                       width=width, thickness=THICKNESS, segments=segments,
                       materials=[material("loopring")])
        for side, name in ((-1, "KerbLeft"), (1, "KerbRight")):
            kerb = node.add(Node(name, (side * (width / 2 - LOOP_KERB / 2), 0, 0)))
            kerb.component("MeshRenderer", mesh="loopSegment", radius=radius - LOOP_KERB,
                           arc=end - start, width=LOOP_KERB, thickness=LOOP_KERB,
                           segments=segments, tile=3.0, materials=[material("kerb")])
        return node

    def _lowest(self, centre, radius, theta, seg):
        """Height of the lowest corner of the loop piece at `theta`."""
        pose = self._loop_pose(centre, radius, theta, 0.0)
        return min(pose.point((0, sy * THICKNESS / 2, sz * seg / 2))[1]
                   for sy in (-1, 1) for sz in (-1, 1))

    def _loop_inward(self, theta):
        fwd, _ = self.frame()
        t = math.radians(theta)
        return add(scale(fwd, -math.sin(t)), vec(0, math.cos(t), 0))

    def _loop_pose(self, centre, radius, theta, offset, at_surface=False):
        fwd, rgt = self.frame()
        t = math.radians(theta)
        around = add(scale(fwd, radius * math.sin(t)), vec(0, -radius * math.cos(t), 0))
        point = add(add(centre, around), scale(rgt, offset))
        surface = Pose.euler(point, (-theta, self.yaw, 0))
        return surface if at_surface else surface.then(Pose((0, -THICKNESS / 2, 0)))
