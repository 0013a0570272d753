"""Lays a generated level from its description: a seeded walk over a grammar of sections.

A level is an opening straight, then sections drawn from the description's pool until the
route is as long as the description asks, a set piece in the middle where it names one, and the
finish. Every section starts and ends on flat, level road at the level's usual width, and
leaves the road heading within MAX_HEADING of +Z, so the track winds left and right, climbs and
falls, but never crosses itself. The rules the sections keep are the pieces' own (README):
room to land after a jump, a run-up before a loop or a jump, obstacles that leave one side of
the road free with the route on that side, a save point before the hard part.
"""

import random
from contextlib import contextmanager

import scenery
import setpieces
from level import Level

# Degrees either side of +Z the road may head.
MAX_HEADING = 80.0
# Road heights (metres from the start) the hills and climbs keep within.
LOWEST, HIGHEST = -12.0, 18.0
# Straight metres a car put back at a save point gets before the next jump, loop or ride.
RUN_UP = 60.0
# Straight metres after a landing: the fastest cars fly up to about 80 off a kicker.
LANDING = 100.0

# The fastest a narrow road is driven (m/s).
NARROW_SPEED = 24.0

# Section kinds that need a car at speed or ask something of the player: a save point comes
# before them once enough road has gone by since the last one.
HARD = {"jump", "loop", "lift_ramp", "roll_lift", "slider", "hammers", "spinners", "slow_jump",
        "far_jump", "pistons", "sweepers", "narrow", "pulsers", "banked"}


class Generator:
    def __init__(self, description):
        self.desc = description
        self.rng = random.Random(description.seed)
        self.lvl = Level(description.number, width=description.width)
        self.t = self.lvl.track
        self.last_save = 0.0
        self.drawn = []

    # -- measures ---------------------------------------------------------------------------

    def walked(self):
        """Metres of route laid so far."""
        pts = self.t.route
        return sum(((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2 + (b[2] - a[2]) ** 2) ** 0.5
                   for a, b in zip(pts, pts[1:]))

    def hardness(self, low, high):
        """A knob between `low` (easiest) and `high` (hardest) for this level, with noise."""
        d = min(1.0, max(0.0, self.desc.difficulty + self.rng.uniform(-0.08, 0.08)))
        return low + (high - low) * d

    # -- building blocks --------------------------------------------------------------------

    def straight(self, length, coins=None):
        if coins is None:
            coins = self.rng.random() < 0.5
        if coins and length >= 30:
            count = min(8, int(length // 10))
            self.lvl.coins(count, spacing=(length - 16) / max(1, count - 1), forward=8,
                           right=self.rng.choice((-2.0, 0.0, 2.0)) * min(1, self.t.width / 8))
        self.t.straight(length)

    def save_point(self, run_up=RUN_UP):
        """A save point and the straight after it, where a car put back there gets going."""
        self.lvl.savepoint(4)
        self.last_save = self.walked()
        self.straight(run_up)

    def due_for_save(self):
        if self.desc.number < 3:
            return False
        return self.walked() - self.last_save >= self.desc.save_every

    def turn_sign(self, degrees):
        """+1 (right) or -1 (left) for a turn of `degrees`, keeping within MAX_HEADING."""
        yaw = self.t.yaw
        right_ok = yaw + degrees <= MAX_HEADING
        left_ok = yaw - degrees >= -MAX_HEADING
        if right_ok and left_ok:
            # Lean back toward +Z the more, the further the road heads off it.
            toward = -1 if yaw > 0 else 1
            lean = 0.5 + 0.5 * abs(yaw) / MAX_HEADING
            return toward if self.rng.random() < lean else -toward
        return 1 if right_ok else -1

    def climb_room(self, rise):
        """`rise` or its opposite, whichever keeps the road within its heights."""
        y = self.t.position[1]
        if not LOWEST <= y + rise <= HIGHEST:
            return -rise
        return rise

    # -- the level --------------------------------------------------------------------------

    def build(self):
        d = self.desc
        self.lvl.banner()
        self.lvl.lamps(3, spacing=16)
        self.straight(50 + self.rng.uniform(0, 20), coins=True)
        if d.number >= 3:
            self.save_point(RUN_UP - 20)
        features = list(d.features)
        set_piece_at = d.length * self.rng.uniform(0.4, 0.6) if d.set_piece else None
        while self.walked() < d.length:
            if set_piece_at is not None and self.walked() >= set_piece_at:
                self.lay("set piece", lambda: setpieces.lay(d.set_piece, self))
                set_piece_at = None
                continue
            kind = features.pop(0) if features else self.pick()
            self.lay(kind, lambda k=kind: SECTIONS[k](self))
        if set_piece_at is not None:
            self.lay("set piece", lambda: setpieces.lay(d.set_piece, self))
        for kind in features:
            self.lay(kind, lambda k=kind: SECTIONS[k](self))
        self.straight(30, coins=True)
        self.lvl.finish()
        self.lvl.pillars(40)
        scenery.dress(self.lvl, d.world, self.rng)
        self.lvl.abyss()
        return self.lvl

    def lay(self, kind, section):
        if kind in HARD and self.due_for_save():
            self.save_point()
        section()
        self.drawn.append(kind)

    def pick(self):
        """A section kind from the pool, not the one just laid."""
        pool = [k for k in self.desc.pool if not self.drawn or k != self.drawn[-1]]
        return self.rng.choice(pool)


def generate(description):
    return Generator(description).build()


# -- sections ---------------------------------------------------------------------------------
# Each lays one piece of the grammar, from flat level road to flat level road.


@contextmanager
def road_width(g, width):
    """Lays what is inside on road `width` metres wide, then goes back to the usual width."""
    base = g.t.width
    g.t.width = width
    yield
    g.t.width = base


def straight(g):
    g.straight(60, coins=True)


def ramp_length(rise):
    """Metres over which a ramp rises by `rise` without throwing a car at about 30 m/s off its
    crest: the smooth ramp's sharpest bend there is (pi / length)^2 * rise / 2."""
    return 21.0 * abs(rise) ** 0.5


def hill(g):
    rise = g.climb_room(g.rng.uniform(2.0, 2.5 + 2 * g.desc.difficulty))
    g.t.ramp(ramp_length(rise), rise)
    g.straight(20 + 20 * g.rng.random())
    g.t.ramp(ramp_length(rise), -rise)
    g.straight(20)


def climb(g):
    rise = g.climb_room(g.rng.choice((1, -1)) * g.rng.uniform(3.0, 4.5))
    g.t.ramp(ramp_length(rise), rise)
    g.straight(30 + 20 * g.rng.random())


def limit_since(g, mark, speed):
    """A speed limit (m/s) on every route point laid since `mark`."""
    for i in range(mark, len(g.t.speeds)):
        g.t.speeds[i] = float(speed) if not g.t.speeds[i] else min(g.t.speeds[i], speed)


def curve(g, degrees, radius, bank, grip=9.0):
    """An arc whose route points carry the speed that holds a car on it with `grip` m/s^2
    to the side: the autopilot reads single pieces of a gentle arc as straight."""
    mark = len(g.t.speeds)
    g.t.turn(degrees, radius, bank=bank)
    limit_since(g, mark, round((grip * radius) ** 0.5, 1))


def jump(g, gap=None, coins=3):
    gap = gap or round(g.hardness(8, 18), 1)
    g.straight(max(40, RUN_UP - 10) + 10 * g.rng.random())
    g.lvl.jump(kick=14, rise=2.5, gap=gap, drop=round(g.rng.uniform(1.0, 2.0), 1), coins=coins)
    g.straight(LANDING, coins=True)


def turn(g):
    degrees = g.rng.uniform(25, 35 + 30 * g.desc.difficulty)
    radius = g.hardness(90, 50)
    curve(g, g.turn_sign(degrees) * degrees, radius, bank=g.rng.uniform(3, 6))
    g.straight(25)


def sbend(g):
    degrees = g.rng.uniform(20, 35)
    radius = g.hardness(80, 45)
    sign = g.turn_sign(degrees)
    mark = g.lvl.mark()
    curve(g, sign * degrees, radius, bank=5)
    g.t.straight(10 + 15 * g.rng.random())
    curve(g, -sign * degrees, radius, bank=5)
    g.lvl.coins_since(mark, 6)
    g.straight(25)


def banked(g):
    """A long curve banked for speed, the bank easing in and out over its ends."""
    degrees = g.rng.uniform(50, 75)
    radius = g.hardness(80, 55)
    bank = g.hardness(8, 16)
    sign = g.turn_sign(degrees)
    mark = g.lvl.mark()
    for share, lean in ((0.12, 1 / 3), (0.12, 2 / 3), (0.52, 1.0), (0.12, 2 / 3), (0.12, 1 / 3)):
        curve(g, sign * degrees * share, radius, bank=bank * lean, grip=10.0)
    g.lvl.coins_since(mark, 7)
    g.straight(30)


def slider(g):
    g.straight(40)
    g.lvl.slider(round(g.hardness(12, 16)), travel=round(g.hardness(2.5, 3.2), 1),
                 period=round(g.hardness(2.0, 1.5), 2))
    g.straight(40, coins=True)


def slide_in(g):
    g.straight(30)
    g.lvl.slide_in(16, offset=14, seconds=3.0)
    g.straight(40, coins=True)


def pulsers(g):
    w = g.t.width
    gap = round(g.hardness(18, 12))
    g.lvl.pulser(20, -(w / 2 + 0.7))
    g.lvl.pulser(20 + gap, w / 2 + 0.7)
    if g.desc.difficulty > 0.5:
        g.lvl.pulser(20 + 2 * gap, -(w / 2 + 0.7), key=(1.8, 1.4))
    g.straight(40 + 2 * gap)


def hammers(g):
    side = g.rng.choice((-1, 1))
    count = 2 + int(g.hardness(0, 2.4))
    spacing = round(g.hardness(20, 16))
    with road_width(g, 10):
        for i in range(count):
            g.lvl.hammer(20 + i * spacing, side=side, period=round(g.hardness(1.5, 1.2), 2))
        lane = -side * 2.5
        run = 20 + (count - 1) * spacing
        g.lvl.coins(count, spacing=spacing, forward=20, right=lane)
        g.lvl.weave([(12, lane), (run, lane), (14, 0)])
    g.straight(20)


def spinners(g):
    with road_width(g, 12):
        first = g.rng.choice((-3.0, 3.0))
        speed = round(g.hardness(2.5, 3.5), 1)
        g.lvl.spinner(24, first, radius=2.2, speed=speed)
        g.lvl.spinner(60, -first, radius=2.2, speed=-speed)
        g.lvl.weave([(12, -first), (24, -first), (12, first), (24, first), (10, 0)])
    g.straight(20)


def fan(g):
    side = g.rng.choice((-1, 1))
    g.lvl.fan(10, side * (g.t.width / 2 + 8), radius=4, up=8)
    g.straight(40, coins=True)


def loop(g):
    g.straight(RUN_UP + 10)
    with road_width(g, 6):
        g.t.straight(16)
        g.lvl.loop(9)
        g.t.straight(24)
    g.straight(40, coins=True)


def align(g):
    """Turns the road back onto +Z (the rotating ramps' rides work along +Z only)."""
    if abs(g.t.yaw) < 1e-6:
        return
    curve(g, -g.t.yaw, 70, bank=4)
    g.t.yaw = 0.0
    g.straight(20)


def lift_ramp(g):
    align(g)
    g.straight(RUN_UP)
    g.lvl.lift_ramp(length=18, turn=60, gap=round(g.hardness(6, 8)), drop=2.0, speed=16)
    g.straight(80, coins=True)


def roll_lift(g):
    align(g)
    g.straight(40)
    g.lvl.roll_lift(length=12, arm=10, turn=22)
    g.t.banked(36, 0.0, pieces=4)
    g.straight(40, coins=True)


def narrow(g):
    with road_width(g, round(g.hardness(6.0, 4.5), 1)):
        mark = len(g.t.speeds)
        g.straight(30)
        if g.rng.random() < 0.5:
            rise = g.climb_room(g.rng.uniform(1.5, 3.0))
            g.t.ramp(ramp_length(rise), rise)
            g.t.straight(20)
            g.t.ramp(ramp_length(rise), -rise)
        else:
            degrees = g.rng.uniform(15, 25)
            sign = g.turn_sign(degrees)
            curve(g, sign * degrees, 90, bank=3, grip=6.0)
            g.t.straight(15)
            curve(g, -sign * degrees, 90, bank=3, grip=6.0)
        g.straight(40, coins=True)
        # A narrow road leaves no room to run wide: at most this fast all along it.
        limit_since(g, mark, NARROW_SPEED)
    g.straight(20)


def slow_jump(g):
    gap = round(g.hardness(10, 16))
    g.straight(RUN_UP)
    g.lvl.slow_motion(-4, gap + 24)
    g.lvl.far_shot(-2, eye=(14, -16 if g.rng.random() < 0.5 else 16, 7), look=(18, 0, 2),
                   slow=True, fireworks=[(gap + 4, -8, 6), (gap + 8, 8, 7)])
    g.lvl.jump(kick=14, rise=2.5, gap=gap, drop=2.0, coins=3)
    g.straight(LANDING, coins=True)


def far_jump(g):
    gap = round(g.hardness(14, 18))
    g.straight(RUN_UP + 10)
    side = g.rng.choice((-1, 1))
    g.lvl.far_shot(-6, eye=(16, side * 16, 8), look=(20, 0, 2))
    g.lvl.jump(kick=14, rise=2.5, gap=gap, drop=1.5, coins=3)
    g.straight(LANDING, coins=True)


def plane(g):
    side = g.rng.choice((-1, 1))
    g.lvl.aeroplane(6, right=side * 16, fly_to=(side * 40, 30, 120))
    g.straight(60, coins=True)


def conveyor(g):
    g.lvl.conveyor(round(g.hardness(20, 40)))
    g.straight(30)


def balls(g):
    g.lvl.ball_pile(20, right=g.rng.choice((-1, 1)) * 10)
    g.straight(50, coins=True)


def cables(g):
    g.lvl.cable_wheels(18, right=g.rng.choice((-1, 1)) * 9)
    g.straight(50, coins=True)


def crates(g):
    side = g.rng.choice((-1, 1))
    g.lvl.crate(20, side * 7)
    g.lvl.crate(40, -side * 7)
    g.straight(50)


def pistons(g):
    with road_width(g, 10):
        side = g.rng.choice((-1, 1))
        period = round(g.hardness(1.0, 0.8), 2)
        g.lvl.piston(18, side * 1.0, period=period)
        g.lvl.piston(32, side * 1.0, period=period, delay=period / 2)
        g.lvl.weave([(10, -side * 2.5), (34, -side * 2.5), (10, 0)])
    g.straight(20)


def sweepers(g):
    with road_width(g, 10):
        side = g.rng.choice((-1, 1))
        g.lvl.sweeper(20, side=side, travel=5.0)
        g.lvl.sweeper(34, side=side, travel=5.0, period=round(g.hardness(1.2, 0.9), 2))
        g.lvl.weave([(8, 0), (10, -side * 2.5), (36, -side * 2.5), (10, 0)])
    g.straight(20)


def blocks(g):
    with road_width(g, 10):
        side = g.rng.choice((-1, 1))
        g.lvl.block(24, side * 2.5)
        g.lvl.block(50, -side * 2.5)
        g.lvl.weave([(12, -side * 2.5), (20, -side * 2.5), (12, side * 2.5), (20, side * 2.5),
                     (10, 0)])
    g.straight(20)


SECTIONS = {
    "hill": hill, "climb": climb, "jump": jump, "turn": turn, "sbend": sbend, "banked": banked,
    "slider": slider, "slide_in": slide_in, "pulsers": pulsers, "hammers": hammers,
    "spinners": spinners, "fan": fan, "loop": loop, "lift_ramp": lift_ramp,
    "roll_lift": roll_lift, "narrow": narrow, "slow_jump": slow_jump, "far_jump": far_jump,
    "plane": plane, "conveyor": conveyor, "balls": balls, "cables": cables, "crates": crates,
    "pistons": pistons, "sweepers": sweepers, "blocks": blocks, "straight": straight,
}
