"""One level template: the road (Track) plus its tagged volumes, props and finish.

Every helper places its thing relative to the track cursor (`forward` units ahead along the
heading, `right` units to the side, `up` above the road), so a level description reads in
driving order. Volumes are trigger boxes; the tags and field names are the ones the game's
components look for.
"""

import math

import effects
from geometry import Pose, add, heading, length, scale, sub, vec
from scene import Node
from worlds import material_name, world_of
from assets import LOOKS, ground_tile
from track import CAR_HEIGHT, LOOP_MARGIN, ROUTE_HEIGHT, THICKNESS, Track, box, material, render_box

ABYSS_DEPTH = 12.0
# Metres under the road where a catching fail volume lies: a fall of about a second.
CATCH_DEPTH = 6.0
START_PAD = 10.0
# Half the length of a car: where its middle stands when its nose meets a volume.
CAR_HALF_LENGTH = 2.1
# A rotating ramp's ride turns its pivot to this local X angle.
RAMP_ANGLE = -110.0
# A loop's miss volume: its bottom over the road in (above the roof of any car on the road)
# and its depth.
MISS_LOW = 2.0
MISS_DEPTH = 0.6
# Degrees a coin turns each frame, about the upright.
COIN_SPIN = 3.0
# Rails: drawn only (a car that leaves the road still falls), along straights at least
# RAIL_MIN long, the longest first, until they add RAIL_SHARE to the level's draws.
RAIL_HEIGHT, RAIL_WIDTH, RAIL_POSTS = 0.8, 0.25, 2.4
RAIL_MIN = 20.0
RAIL_SHARE = 0.08
# How far the ground's picture reaches past the level's sea bed, toward the horizon.
GROUND_REACH = 300.0
# Grounds that are water: their picture drifts.
WATERS = {"sea", "lake", "harbour", "river", "storm"}


def trigger(parent, name, pose, size, tag=None, center=None):
    node = parent.add(Node(name, pose.position, pose.euler_angles(), tag=tag))
    fields = {"size": list(size), "isTrigger": True}
    if center is not None:
        fields["center"] = list(center)
    node.component("BoxCollider", **fields)
    return node


def look_rotation(eye, target):
    """Euler angles that turn +Z from `eye` toward `target` (no roll)."""
    d = sub(target, eye)
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = -math.degrees(math.atan2(d[1], math.hypot(d[0], d[2])))
    return (pitch, yaw, 0.0)


class Level:
    def __init__(self, number, width=8.0):
        self.number = number
        self.root = Node(f"Level{number}")
        self.track = Track(self.root.add(Node("Track")), width)
        self.volumes = self.root.add(Node("Volumes"))
        self.props = self.root.add(Node("Props"))
        self.scenery = self.root.add(Node("Scenery"))
        # Road behind the start point, so the car starts with all four wheels on it.
        self.track.position = vec(0, 0, -START_PAD)
        self.track.straight(START_PAD, stem="StartPad")
        self.track.route, self.track.speeds, self.track.ups = [], [], []
        self.start = self.root.add(Node("StartPoint", (0, CAR_HEIGHT, 0)))
        self.track.waypoint()
        self.finished = False

    # -- placement --------------------------------------------------------------------------

    def at(self, forward=0.0, right=0.0, up=0.0, euler=(0, 0, 0)):
        return self.track.pose(forward, right, up, euler)

    # -- tagged volumes ---------------------------------------------------------------------

    def coins(self, count, spacing=6.0, forward=8.0, right=0.0, up=1.0, arc=0.0):
        """A row of coins along the road ahead; `arc` lifts the middle ones (over a jump)."""
        nodes = []
        for i in range(count):
            t = i / max(1, count - 1)
            pose = self.at(forward + i * spacing, right, up + arc * 4 * t * (1 - t))
            nodes.append(self._coin(pose.position, self.track.yaw))
        return nodes

    def mark(self):
        """Where the route stands now, for coins_since."""
        return len(self.track.route) - 1

    def coins_since(self, mark, count, up=0.5, trim=4.0):
        """Coins spread along the route laid since `mark` (on turns, where a straight row
        would leave the road), `trim` units in from either end."""
        pts = self.track.route[mark:]
        walked = [0.0]
        for a, b in zip(pts, pts[1:]):
            walked.append(walked[-1] + length(sub(b, a)))
        nodes = []
        for i in range(count):
            at = trim + (walked[-1] - 2 * trim) * i / max(1, count - 1)
            k = min(max(j for j in range(len(pts) - 1) if walked[j] <= at), len(pts) - 2)
            d = sub(pts[k + 1], pts[k])
            p = add(pts[k], scale(d, (at - walked[k]) / max(1e-9, walked[k + 1] - walked[k])))
            nodes.append(self._coin(add(p, vec(0, up, 0)), math.degrees(math.atan2(d[0], d[2]))))
        return nodes

    def _coin(self, position, yaw):
        """A coin volume standing on edge across the road; the coin in it spins about the
        upright (its volume's local Z)."""
        node = self.volumes.add(Node(self.volumes.unique_name("Coin"), position, (90, yaw, 0),
                                     tag="Coin"))
        node.component("BoxCollider", size=[1.6, 1.6, 1.6], isTrigger=True)
        face = node.add(Node("Face"))
        face.component("MeshRenderer", mesh="cylinder", radius=0.7, height=0.12, segments=18,
                       materials=[material("coin")])
        face.component("RotateObject", RotateOffset=[0, 0, COIN_SPIN])
        return node

    def savepoint(self, forward=4.0):
        """A save point at road height facing along the road; the car is put back here."""
        pose = self.at(forward)
        w = self.track.width
        node = trigger(self.volumes, self.volumes.unique_name("SavePoint"), pose,
                       (w, 4, 2), tag="savepoint", center=(0, 2, 0))
        for side, name in ((-1, "PostLeft"), (1, "PostRight")):
            post = node.add(Node(name, (side * (w / 2 + 0.5), 2.25, 0)))
            render_box(post, (0.3, 4.5, 0.3), "savepost", tile=2.25)
        flag = node.add(Node("Banner", (0, 3.9, 0)))
        render_box(flag, (w + 1.3, 1.0, 0.15), "flag")
        flag.component("SavePointAnimator")
        return node

    def slow_motion(self, forward, until):
        """Slow motion from `forward` until `until` units ahead of the cursor. The volume that
        ends it reaches from below the road to well above it, for a car landing or flying."""
        w = self.track.width + 4
        trigger(self.volumes, self.volumes.unique_name("SlowMotion"), self.at(forward),
                (w, 6, 1.5), tag="slowmotion", center=(0, 3, 0))
        trigger(self.volumes, self.volumes.unique_name("NormalMotion"), self.at(until),
                (w, 16, 1.5), tag="normalmotion", center=(0, 4, 0))

    def air(self, forward, span, up=0.0, height=10.0):
        """An "AirTrigger" volume filling the air over a gap."""
        return trigger(self.volumes, self.volumes.unique_name("AirVolume"),
                       self.at(forward + span / 2, 0, up), (self.track.width + 2, height, span),
                       tag="AirTrigger", center=(0, height / 2, 0))

    def abyss(self, margin=60.0):
        """A fail volume under the whole level, and water far below it. Call last."""
        lo, hi = self._extent()
        low = self.track.low_point - ABYSS_DEPTH
        size = (hi[0] - lo[0] + 2 * margin, 4.0, hi[2] - lo[2] + 2 * margin)
        centre = ((lo[0] + hi[0]) / 2, low, (lo[2] + hi[2]) / 2)
        trigger(self.volumes, "Abyss", Pose(centre), size, tag="Obstacle")
        water = self.scenery.add(Node("Water", (centre[0], low - 8, centre[2])))
        # A sea bed, so that whatever falls in comes to rest instead of falling for ever.
        water.component("BoxCollider", size=[size[0], 1, size[2]], center=[0, -1, 0])
        # The world's ground, drawn on past the sea bed toward the horizon.
        surface = water.add(Node("Surface"))
        reach = [size[0] + 2 * GROUND_REACH, 1, size[2] + 2 * GROUND_REACH]
        surface.component("MeshRenderer", mesh="plane", size=reach,
                          tile=ground_tile(world_of(self.number)),
                          materials=[material("water")])
        if LOOKS[world_of(self.number).key]["ground"] in WATERS:
            surface.component("RenderScroller", AnimationSpeed=0.02, front=True)
        self._catches()

    def _catches(self):
        """Fail volumes CATCH_DEPTH under each leg of the route, so that a car falling off
        the road fails within about a second, wherever the abyss lies; none where the abyss is
        nearly as near, nor in loops (there the road is not under the car)."""
        t = self.track
        floor = t.low_point - ABYSS_DEPTH + 2.0
        legs = zip(t.route, t.route[1:], t.ups, t.ups[1:])
        for a, b, up_a, up_b in legs:
            if min(up_a[1], up_b[1]) < 0.999:
                continue
            road = min(a[1], b[1]) - ROUTE_HEIGHT
            d = sub(b, a)
            flat = math.hypot(d[0], d[2])
            if road - CATCH_DEPTH <= floor or flat < 1.0:
                continue
            yaw = math.degrees(math.atan2(d[0], d[2]))
            centre = ((a[0] + b[0]) / 2, road - CATCH_DEPTH, (a[2] + b[2]) / 2)
            trigger(self.volumes, self.volumes.unique_name("Catch"),
                    Pose.euler(centre, (0, yaw, 0)), (t.width + 24, 3.0, flat + 4),
                    tag="Obstacle")

    def _extent(self):
        pts = self.track.route
        lo = [min(p[i] for p in pts) for i in range(3)]
        hi = [max(p[i] for p in pts) for i in range(3)]
        return lo, hi

    # -- obstacles --------------------------------------------------------------------------

    def block(self, forward, right, size=(2, 2, 2)):
        """A solid obstacle standing on the road."""
        pose = self.at(forward, right, size[1] / 2)
        return box(self.props, self.props.unique_name("Block"), pose, size, "obstacle",
                   tag="Obstacle")

    def spinner(self, forward, right, radius=3.0, speed=2.0, blades=2):
        """Blades spinning at car height about the vertical, at `speed` degrees per frame."""
        hub = self.props.add(Node(self.props.unique_name("Spinner"),
                                  self.at(forward, right, 0.9).position))
        hub.component("RotateObject", RotateOffset=[0, speed, 0])
        for i in range(blades):
            yaw = 180.0 * i / blades
            blade = hub.add(Node(f"Blade{i + 1}", (0, 0, 0), (0, yaw, 0), tag="Obstacle"))
            blade.component("BoxCollider", size=[2 * radius, 0.6, 0.5])
            render_box(blade, [2 * radius, 0.6, 0.5], "blade")
        post = hub.add(Node("Post", (0, -0.45, 0), tag="Obstacle"))
        post.component("BoxCollider", size=[0.6, 0.9, 0.6])
        post.component("MeshRenderer", mesh="cylinder", radius=0.3, height=0.9,
                       materials=[material("pillar")])
        return hub

    def fan(self, forward, right, radius=4.0, speed=-3.0, up=6.0):
        """A windmill beside the road: blades turning about the road's direction, starting a
        second after the level does."""
        hub = self.props.add(Node(self.props.unique_name("Fan"),
                                  self.at(forward, right, up).position, (0, self.track.yaw, 0)))
        hub.component("RotateObject", RotateOffset=[0, 0, speed], m_delay=1.0)
        for i in range(2):
            blade = hub.add(Node(f"Blade{i + 1}", (0, 0, 0), (0, 0, 90.0 * i), tag="Obstacle"))
            blade.component("BoxCollider", size=[2 * radius, 0.5, 0.4])
            render_box(blade, [2 * radius, 0.5, 0.4], "blade")
        mast = self.scenery.add(Node(self.scenery.unique_name("Mast"),
                                     self.at(forward + 0.6, right, up / 2 - 1).position))
        render_box(mast, [0.5, up + 2, 0.5], "pillar")
        return hub

    def hammer(self, forward, side=-1, reach=50.0, arm=5.5, up=6.5, period=1.4, delay=0.2,
               inset=1.0):
        """A hammer swinging across the road from one side (-1 left, 1 right), about the road's
        direction, between `reach` degrees outward and inward. Its pivot hangs from a gantry
        `inset` units in from that edge; the head sweeps past the middle of the road at car
        height, so the far side is the way through."""
        w = self.track.width
        pivot_at = self.at(forward, side * (w / 2 - inset), up)
        pivot = self.props.add(Node(self.props.unique_name("Hammer"), pivot_at.position,
                                    (0, self.track.yaw, side * reach)))
        # Its local Z angle swings to the other side; inward is toward -side.
        pivot.component("RotateObject", RotateOffset=[0, self.track.yaw, -side * reach],
                        m_Time=period, m_delay=delay, pingpong=True, eastype="easeInOutSine")
        rod = pivot.add(Node("Arm", (0, -arm / 2, 0), tag="Obstacle"))
        rod.component("BoxCollider", size=[0.3, arm, 0.3])
        render_box(rod, [0.3, arm, 0.3], "pillar")
        head = pivot.add(Node("Head", (0, -arm, 0), tag="Obstacle"))
        head.component("BoxCollider", size=[1.4, 1.4, 1.4])
        render_box(head, [1.4, 1.4, 1.4], "obstacle")
        edge = side * (w / 2 + 0.6)
        post = self.scenery.add(Node(self.scenery.unique_name("Gantry"),
                                     self.at(forward, edge, (up + 0.6) / 2).position))
        render_box(post, [0.4, up + 0.6, 0.4], "pillar")
        span = abs(edge - side * (w / 2 - inset)) + 0.4
        beam = self.scenery.add(Node(self.scenery.unique_name("Gantry"),
                                     self.at(forward, (edge + side * (w / 2 - inset)) / 2,
                                             up + 0.4).position, (0, self.track.yaw, 0)))
        render_box(beam, [span, 0.4, 0.4], "pillar")
        return pivot

    def pulser(self, forward, right, size=(1.5, 1.5, 1.5), key=(2.0, 1.6), period=0.8):
        """A block that pulses in width and height (only its X and Y scale change)."""
        pose = self.at(forward, right, size[1] / 2)
        node = box(self.props, self.props.unique_name("Pulser"), pose, size, "obstacle",
                   tag="Obstacle")
        node.component("ScaleObj", KeyValue=[key[0], key[1], 1], esaetype="easeInOutSine",
                       timeee=period)
        return node

    def piston(self, forward, right, size=(2.5, 1.5, 2.5), lift=2.5, period=1.0, delay=0.0):
        """A block rising and falling by `lift` from below the road's surface."""
        pose = self.at(forward, right, -size[1] / 2 - 0.05)
        node = box(self.props, self.props.unique_name("Piston"), pose, size, "obstacle",
                   tag="Obstacle")
        node.component("moveObj", ypos=lift, m_Time=period, m_delay=delay,
                       Eastyp="easeInOutSine", Looptyp="pingPong")
        return node

    def sweeper(self, forward, side=-1, size=(2, 1.2, 1.2), travel=3.0, period=1.2):
        """A block sliding to and fro along one edge of the road, to `travel` units in."""
        w = self.track.width
        start = self.at(forward, side * (w / 2 + size[0] / 2), size[1] / 2)
        node = box(self.props, self.props.unique_name("Sweeper"), start, size, "obstacle",
                   tag="Obstacle")
        target = self.at(forward, side * (w / 2 + size[0] / 2 - travel), size[1] / 2).position
        node.component("moveObj", PosOffset=list(target), m_Time=period, Looptyp="pingPong")
        return node

    # -- props ------------------------------------------------------------------------------

    def aeroplane(self, forward, right=14.0, fly_to=(40.0, 30.0, 120.0), seconds=5.0):
        """A parked aeroplane that takes off when the car drives by."""
        parked = self.at(forward + 10, right, 0.9)
        plane = self.props.add(Node(self.props.unique_name("Aeroplane"), parked.position,
                                    parked.euler_angles()))
        parts = (("Body", (0, 0, 0), [1.4, 1.2, 7]), ("Wings", (0, 0.2, 0.6), [9, 0.2, 1.6]),
                 ("Tail", (0, 0.9, -3), [3, 0.8, 0.8]))
        for name, pos, size in parts:
            part = plane.add(Node(name, pos))
            render_box(part, size, "plane")
        target = self.at(forward + fly_to[2], right + fly_to[0], fly_to[1])
        aim = look_rotation(parked.position, target.position)
        goal = self.props.add(Node(self.props.unique_name("FlightEnd"), target.position, aim))
        volume = trigger(self.props, self.props.unique_name("AeroplaneTrigger"),
                         self.at(forward), (self.track.width + 2, 4, 2), center=(0, 2, 0))
        volume.component("AeroplaneTrigger", movableObj=plane, initPos=goal, moveTime=seconds)
        self._pad(parked.position, (12, 0.5, 10))
        return volume

    def _pad(self, on, size):
        """A plain platform under something parked beside the road."""
        pose = Pose.euler((on[0], on[1] - 0.9 - size[1] / 2, on[2]), (0, self.track.yaw, 0))
        return box(self.scenery, self.scenery.unique_name("Pad"), pose, size, "deck")

    def ball_pile(self, forward, right=-9.0, rows=3):
        """Balls stacked beside the road, thrown up when the car passes."""
        base = self.at(forward + 6, right, 0.0)
        self._pad(add(base.position, vec(0, 0.9, 0)), (6, 0.5, 6))
        pile = self.props.add(Node(self.props.unique_name("BallPile"), base.position))
        balls = []
        for r in range(rows):
            for i in range(rows - r):
                x = (i - (rows - r - 1) / 2) * 1.05
                ball = pile.add(Node(f"Ball{len(balls) + 1}", (x, 0.5 + r * 0.9, 0)))
                ball.component("Rigidbody", mass=20, isKinematic=True)
                ball.component("BoxCollider", size=[0.9, 0.9, 0.9])
                ball.component("MeshRenderer", mesh="sphere", radius=0.5,
                               materials=[material("ball")])
                balls.append(ball)
        volume = trigger(self.props, self.props.unique_name("BallsTrigger"), self.at(forward),
                         (self.track.width + 2, 4, 2), center=(0, 2, 0))
        volume.component("BallsTrig", mrigid=balls)
        return volume

    def cable_wheels(self, forward, right=9.0, count=3, pinned=1):
        """Cable drums standing by the road, thrown up when the car passes; `pinned` of them
        are kinematic and stay put."""
        base = self.at(forward + 4, right, 0.0)
        self._pad(add(base.position, vec(0, 0.9, 0)), (4, 0.5, 3 * count + 2))
        drums = []
        for i in range(count):
            pos = self.at(forward + 4 + (i - (count - 1) / 2) * 3, right, 0.6)
            drum = self.props.add(Node(self.props.unique_name("CableDrum"), pos.position,
                                       (0, self.track.yaw, 0)))
            drum.component("Rigidbody", mass=60, isKinematic=i < pinned)
            drum.component("BoxCollider", size=[1.6, 1.2, 1.6])
            drum.component("MeshRenderer", mesh="cylinder", radius=0.8, height=1.2,
                           materials=[material("cable")])
            drums.append(drum)
        volume = trigger(self.props, self.props.unique_name("CableTrigger"), self.at(forward),
                         (self.track.width + 2, 4, 2), center=(0, 2, 0))
        volume.component("CableWheel", myBodies=drums)
        return volume

    def crate(self, forward, right):
        """A loose crate whose body is snapped onto its stand when the level starts."""
        self._pad(self.at(forward, right, 0.9).position, (3, 0.5, 3))
        stand_at = self.at(forward, right, 0.6)
        stand = self.props.add(Node(self.props.unique_name("CrateStand"), stand_at.position,
                                    stand_at.euler_angles()))
        body = stand.add(Node("Crate", (0, 0.35, 0)))
        body.component("Rigidbody", mass=40)
        body.component("BoxCollider", size=[1.2, 1.2, 1.2])
        render_box(body, [1.2, 1.2, 1.2], "crate")
        stand.component("myrigids", Mrigid=body)
        return stand

    def banner(self, forward=12.0):
        """A start banner over the road that hides itself a moment after the level starts."""
        w = self.track.width
        node = self.scenery.add(Node("StartBanner", self.at(forward, 0, 4.5).position,
                                     (0, self.track.yaw, 0)))
        render_box(node, [w, 1.2, 0.2], "flag")
        node.component("DisableIt")
        return node

    def conveyor(self, length, speed=0.6):
        """A stretch of road whose surface scrolls along it."""
        node = self.track.straight(length, mat="conveyor", stem="Conveyor")
        node.component("RenderScroller", AnimationSpeed=speed, front=True, backward=True)
        return node

    def far_shot(self, forward, eye, look, slow=False, fireworks=None, delay=None, depth=4.0,
                 views=False):
        """A far-shot volume: the camera cuts to a shot camera at `eye` looking at `look`
        (both given as (forward, right, up) from the cursor), which follows the car. `fireworks`:
        effect positions shown by the shot. `views`: the shot camera holds its place between
        named view poses (far, left, right) instead of following the car."""
        volume = trigger(self.volumes, self.volumes.unique_name("FarShot"), self.at(forward),
                         (self.track.width + 2, 5, depth), center=(0, 2.5, 0))
        eye_at = self.at(*eye).position
        look_at = self.at(*look).position
        cam = volume.add(Node("ShotCamera", _local(volume, eye_at),
                              _local_euler(volume, look_rotation(eye_at, look_at)),
                              active=False))
        cam.component("Camera", fieldOfView=55)
        if views:
            poses = {name: cam.add(Node(name, offset)) for name, offset in
                     (("FarView", (0, 6, -12)), ("LeftView", (-8, 0, 0)),
                      ("RightView", (8, 0, 0)))}
            cam.component("CameraRotControl", farViewPos=poses["FarView"],
                          leftViewPos=poses["LeftView"], rightviewpos=poses["RightView"])
        else:
            cam.component("CameraSeeIt")
        fields = {"camnum": 0, "cameras": [cam], "useSlowMotion": slow}
        if delay is not None:
            fields["normalTimeScaleDelay"] = delay
        if fireworks:
            parent = self.scenery.add(Node(self.scenery.unique_name("Fireworks")))
            for i, spot in enumerate(fireworks):
                effects.far_shot_firework(parent, f"Spark{i + 1}", self.at(*spot).position, i,
                                          world_of(self.number))
            fields["fireParticlesParent"] = parent
        volume.component("CameraFarControll", **fields)
        return volume

    # -- moving road ----------------------------------------------------------------------

    def jump(self, kick=14.0, rise=2.5, gap=10.0, drop=2.0, speed=0.0, coins=0):
        """A take-off ramp, open air with an "AirTrigger" volume, and the road `drop` lower."""
        t = self.track
        t.kicker(kick, rise)
        if speed:
            t.limit(speed)
        self.air(0, gap, up=-drop - 1, height=rise + drop + 8)
        if coins:
            self.coins(coins, spacing=gap / (coins + 1), forward=gap / (coins + 1), up=2.5,
                       arc=1.5)
        t.gap(gap, drop)

    def slider(self, length, travel=2.5, period=2.0, width=None):
        """A gap bridged by a deck sliding to and fro sideways; wide enough that the middle
        of the road always stays covered."""
        t = self.track
        width = width or t.width + 2 * travel
        self.air(0, length, up=-4, height=6)
        pose = t.pose(length / 2, -travel, -0.5)
        deck = box(self.props, self.props.unique_name("Slider"), pose,
                   (width, 1.0, length - 0.2), "deck")
        target = t.pose(length / 2, travel, -0.5).position
        deck.component("moveObj", PosOffset=list(target), m_Time=period, Looptyp="pingPong",
                       Eastyp="easeInOutSine")
        t.gap(length)
        return deck

    def slide_in(self, length, offset=12.0, seconds=3.0):
        """A gap whose bridge slides into place once, from `offset` to the side, as the
        level starts."""
        t = self.track
        pose = t.pose(length / 2, -offset, -0.5)
        deck = box(self.props, self.props.unique_name("SlideBridge"), pose,
                   (t.width, 1.0, length - 0.2), "deck")
        _, rgt = heading(t.yaw)
        deck.component("moveObj", FromPos=True, PosOffset=[rgt[0] * offset, 0, rgt[2] * offset],
                       m_Time=seconds)
        t.gap(length)
        return deck

    def lift_ramp(self, length=18.0, turn=60.0, gap=6.0, drop=2.0, speed=0.0):
        """A deck hinged at its near end that tilts up under the car as a rotating ramp: its
        pivot turns from local X angle RAMP_ANGLE + `turn` to RAMP_ANGLE in the ride. The car
        flies off its end over a gap onto road `drop` lower."""
        t = self.track
        # The ride holds the car still along world X and about world Y and Z: it works on a
        # road heading along +Z only.
        if abs(t.yaw) > 1e-6 or abs(t.bank) > 1e-6:
            raise ValueError("a rotating ramp needs a straight, flat road along +Z")
        start = t.pose()
        pivot = self.track.node.add(Node(self.track.node.unique_name("RampPivot"),
                                         start.position, (RAMP_ANGLE + turn, t.yaw, 0)))
        frame = Pose.euler(pivot.position, pivot.rotation)
        deck_world = t.slab_pose(length, 0.0)
        _child_box(pivot, "Deck", frame.relative(deck_world), (t.width, 1.0, length), "ramp")
        hinge_world = Pose.euler(start.position, (0, t.yaw, 90))
        hinge = pivot.add(Node("Hinge", frame.relative(hinge_world).position,
                               frame.relative(hinge_world).euler_angles()))
        hinge.component("MeshRenderer", mesh="cylinder", radius=0.6, height=t.width + 1,
                        materials=[material("pillar")])
        volume_world = t.pose(2.5, 0, 0)
        volume = pivot.add(Node("RampVolume", frame.relative(volume_world).position,
                                frame.relative(volume_world).euler_angles(),
                                tag="RotateCollider"))
        volume.component("BoxCollider", size=[t.width, 3, 1.5], center=[0, 1.5, 0],
                         isTrigger=True)
        if speed:
            t.limit(speed)
        t.advance(length)
        self.air(0, gap, up=-drop - 1, height=drop + 12)
        t.gap(gap, drop)
        return pivot

    def roll_lift(self, length=12.0, arm=10.0, turn=22.0):
        """The "CubeZ" ride: a deck on an arm, pivoted `arm` units to the left about the
        road's direction, that rolls up by `turn` degrees with the car held on it (the car
        stops dead on entry). The road goes on from the deck's raised end, banked as the deck
        ends up and easing back to flat."""
        t = self.track
        # The ride holds the car still along world Z and about world Y: it works on a road
        # heading along +Z only.
        if abs(t.yaw) > 1e-6 or abs(t.bank) > 1e-6:
            raise ValueError("a roll lift needs a straight, flat road along +Z")
        # The pivot's Y angle turns its own X axis onto the road's direction, so the ride (a
        # turn about that axis) rolls the deck up about the road.
        pivot_at = t.ahead(length / 2, -arm, 0)
        pivot = self.track.node.add(Node(self.track.node.unique_name("LiftPivot"), pivot_at,
                                         (RAMP_ANGLE + turn, t.yaw + 90, 0)))
        frame = Pose.euler(pivot.position, pivot.rotation)
        deck_world = t.slab_pose(length, 0.0)
        _child_box(pivot, "Deck", frame.relative(deck_world), (t.width, 1.0, length), "ramp")
        arm_world = Pose.euler(t.ahead(length / 2, -arm / 2, -0.5), (0, t.yaw, 0))
        _child_box(pivot, "Arm", frame.relative(arm_world), (arm, 0.6, 1.2), "pillar",
                   collider=False)
        volume_world = t.pose(length / 2 + 0.5, 0, 0)
        volume = pivot.add(Node("CubeZ", frame.relative(volume_world).position,
                                frame.relative(volume_world).euler_angles(),
                                tag="RotateCollider"))
        volume.component("BoxCollider", size=[t.width, 3, 1.0], center=[0, 1.5, 0],
                         isTrigger=True)
        t.advance(length / 2 + 0.5 - CAR_HALF_LENGTH)
        # Where the ride leaves the deck: its far end, rolled `turn` degrees about the pivot's
        # line.
        c, s = math.cos(math.radians(turn)), math.sin(math.radians(turn))
        fwd, rgt = t.frame()
        t.position = add(add(pivot_at, scale(fwd, length / 2)),
                         add(scale(rgt, arm * c), vec(0, arm * s, 0)))
        t.bank = turn
        t.waypoint()
        return pivot

    def loop(self, radius=9.0, shift=7.0, width=6.0):
        """A loop (Track.loop) with a fail volume where a car that came round without
        steering to the way out drops off the low end of its way down, over the road in:
        without it that car lands on the road in, under the loop, and stays there. The volume
        lies above a car driving in (MISS_LOW over the road) and below the way down."""
        t = self.track
        entry = t.pose()
        nodes = t.loop(radius, shift=shift, width=width)
        near, far = -radius * 0.8, 0.5
        left, right = -width / 2 - 0.5, width / 2 + LOOP_MARGIN
        at = entry.then(Pose(((left + right) / 2, MISS_LOW + MISS_DEPTH / 2, (near + far) / 2)))
        trigger(self.volumes, self.volumes.unique_name("LoopMiss"), at,
                (right - left, MISS_DEPTH, far - near), tag="Obstacle")
        return nodes

    # -- pillars and rails ------------------------------------------------------------------

    def pillars(self, every=30.0):
        """Pillars from the road down to the water under long stretches (scenery only)."""
        floor = self.track.low_point - ABYSS_DEPTH - 8
        walked, last = 0.0, None
        for p, up in zip(self.track.route, self.track.ups):
            if last is not None:
                walked += length(sub(p, last))
            last = p
            # Not under a loop: only where the road is upright.
            if walked < every or up[1] < 0.999:
                continue
            walked = 0.0
            top = p[1] - 0.5 - 1.0
            if top - floor < 2:
                continue
            node = self.scenery.add(Node(self.scenery.unique_name("Pillar"),
                                         (p[0], (top + floor) / 2, p[2])))
            render_box(node, (1.8, top - floor, 1.8), "pillar")

    def lamps(self, count, spacing=16.0, forward=8.0):
        """Lamp posts along both edges of the road (scenery only)."""
        w = self.track.width
        for i in range(count):
            for side in (-1, 1):
                post = self.scenery.add(Node(self.scenery.unique_name("Lamp"),
                                             self.at(forward + i * spacing, side * (w / 2 + 0.5),
                                                     2.0).position))
                render_box(post, [0.25, 4, 0.25], "pillar")

    def weave(self, stretches):
        """One straight made of stretches of (length, lane): along each the route keeps to
        that lane."""
        self.track.straight(sum(s for s, _ in stretches), lanes=stretches)

    # -- finish -----------------------------------------------------------------------------

    def finish(self, approach=40.0, runout=120.0):
        """The finish gate: a gate volume that lifts the barrier `approach` - 8 units before the
        car reaches it, the finish volume just past it with its hidden celebration (confetti
        and fireworks), and road beyond it to roll out on."""
        w = self.track.width
        gates = trigger(self.volumes, "GateVolume", self.at(8), (w + 2, 4, 2), tag="gates",
                        center=(0, 2, 0))
        barrier = box(self.props, "FinishGate", self.at(approach, 0, 1.6), (w, 3.2, 0.6), "gate")
        gates.component("finishHandler", finishParticles=barrier)
        for side, name in ((-1, "ArchLeft"), (1, "ArchRight")):
            post = box(self.scenery, name, self.at(approach, side * (w / 2 + 0.6), 3.5),
                       (1.0, 7, 1.0), None)
            render_box(post, (1.0, 7, 1.0), "finishpost", tile=3.5)
        # A chequered banner taller than the beam it hangs on.
        top = box(self.scenery, "ArchTop", self.at(approach, 0, 7.3), (w + 2.2, 1.0, 1.0), None)
        render_box(top, (w + 2.2, 2.0, 1.0), "banner")
        volume = trigger(self.volumes, "FinishVolume", self.at(approach + 4), (w + 2, 5, 2),
                         tag="Finish", center=(0, 2.5, 0))
        # The celebration goes on behind the complete page until the level is left.
        spot = self.at(approach + 4)
        effect = self.props.add(Node("FinishEffect", spot.position, spot.euler_angles(),
                                     active=False))
        effects.finish(effect, w, world_of(self.number))
        volume.component("finishHandler", finishParticles=effect)
        self.track.straight(approach + 10 + runout)
        box(self.scenery, "EndWall", self.at(0.5, 0, 2), (w + 4, 4, 1), "arch")
        self.finished = True

    # -- output -----------------------------------------------------------------------------

    def build(self):
        """The finished template's root (the handler and route go on last)."""
        if not self.finished:
            raise ValueError(f"Level{self.number} has no finish")
        self._dress(world_of(self.number))
        self._rails()
        self.root.component("LevelHandler", startPoint=self.start)
        route = {"points": [list(p) for p in self.track.route]}
        if any(self.track.speeds):
            route["speeds"] = list(self.track.speeds)
        self.root.component("AutopilotRoute", **route)
        return self.root


    def _rails(self):
        """Rails along both edges of the longest straights, within the draws they may add."""
        draws = sum(1 for node in self.root.walk() for c in node.components
                    if c["type"] == "MeshRenderer")
        allowed = int(draws * RAIL_SHARE) // 2
        straights = sorted((s for s in self.track.straights if s[1] >= RAIL_MIN),
                           key=lambda s: -s[1])
        for pose, length, width in straights[:allowed]:
            for side in (-1, 1):
                at = pose.then(Pose((side * (width / 2 + RAIL_WIDTH / 2),
                                     THICKNESS / 2 + RAIL_HEIGHT / 2, 0)))
                rail = self.scenery.add(Node(self.scenery.unique_name("Rail"), at.position,
                                             at.euler_angles()))
                render_box(rail, (RAIL_WIDTH, RAIL_HEIGHT, length), "rail", tile=RAIL_POSTS)

    def _dress(self, world):
        """Draws the level in its world's materials, under its sky."""
        self.root.component("Environment", **world.sky)
        shared = "materials/level_"
        for node in self.root.walk():
            for comp in node.components:
                mats = comp.get("materials")
                if comp["type"] == "MeshRenderer" and mats:
                    comp["materials"] = [material_name(world, m[len(shared):-len(".json")])
                                         if m.startswith(shared) else m for m in mats]


def _child_box(parent, name, local, size, mat, collider=True):
    node = parent.add(Node(name, local.position, local.euler_angles()))
    if collider:
        node.component("BoxCollider", size=list(size))
    render_box(node, list(size), mat)
    return node


def _local(node, world_point):
    """A world point in the space of `node` (a direct child of the root, no roll)."""
    pose = Pose.euler(node.position, node.rotation)
    return pose.relative(Pose(world_point)).position


def _local_euler(node, world_euler):
    pose = Pose.euler(node.position, node.rotation)
    return pose.relative(Pose.euler((0, 0, 0), world_euler)).euler_angles()
