"""The hand-made levels, in play order. Each function describes one level in driving order.

Difficulty grows with the number: level 1 is a wide straight with one ramp; later levels add
jumps, sliding bridges, turns, rotating ramps, loops and moving obstacles, on narrower roads.
Speeds given to pieces are the route's approach limits (units per second) where flat out
would overshoot; everything else is driven at full gas. Obstacles leave one side of the road
free at every moment, and the route keeps to that side (`weave`).
"""

import catalogue
import generator
from level import Level


def level1():
    lvl = Level(1, width=10)
    t = lvl.track
    lvl.banner()
    lvl.lamps(4, spacing=16)
    lvl.coins(5, spacing=8, forward=20)
    t.straight(70)
    t.ramp(24, 2.5)
    lvl.coins(3, spacing=6, forward=4)
    t.straight(20)
    t.ramp(24, -2.5)
    lvl.coins(8, spacing=5, forward=8)
    t.straight(50)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level2():
    lvl = Level(2, width=9)
    t = lvl.track
    lvl.banner()
    lvl.coins(4, spacing=8, forward=24)
    t.straight(60)
    lvl.savepoint(4)
    t.straight(40)
    lvl.far_shot(-4, eye=(10, 16, 5), look=(12, 0, 1))
    lvl.jump(kick=14, rise=2.0, gap=8, drop=1.5, coins=3)
    lvl.coins(4, spacing=8, forward=30)
    t.straight(80)
    t.ramp(20, 2.0)
    t.straight(20)
    t.ramp(20, -2.0)
    t.straight(30)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level3():
    lvl = Level(3, width=8)
    t = lvl.track
    lvl.banner()
    lvl.lamps(5, spacing=12)
    t.straight(60)
    lvl.coins(3, spacing=4, forward=3, up=1.2)
    lvl.slider(14, travel=2.5, period=2.0)
    t.straight(30)
    lvl.savepoint(4)
    lvl.conveyor(30)
    t.straight(20)
    lvl.slide_in(16, offset=14, seconds=3.0)
    lvl.coins(4, spacing=7, forward=10)
    t.straight(40)
    lvl.slider(12, travel=3.0, period=1.6)
    lvl.coins(4, spacing=6, forward=6)
    t.straight(30)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level4():
    lvl = Level(4, width=8)
    t = lvl.track
    lvl.banner()
    t.straight(60)
    mark = lvl.mark()
    t.turn(25, 70, bank=6)
    t.straight(20)
    t.turn(-25, 70, bank=6)
    lvl.coins_since(mark, 6)
    t.straight(30)
    lvl.savepoint(4)
    t.straight(50)
    lvl.slow_motion(-6, 40)
    lvl.far_shot(-2, eye=(14, -14, 6), look=(16, 0, 2), slow=True)
    lvl.jump(kick=14, rise=2.5, gap=12, drop=2.0, coins=3)
    t.straight(80)
    mark = lvl.mark()
    t.turn(-20, 80, bank=5)
    t.turn(20, 80, bank=5)
    lvl.coins_since(mark, 5)
    t.straight(20)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level5():
    lvl = Level(5, width=12)
    t = lvl.track
    lvl.banner()
    t.straight(40)
    lvl.spinner(24, -3.0, radius=2.2, speed=3)
    lvl.spinner(60, 3.0, radius=2.2, speed=-3)
    lvl.coins(3, spacing=6, forward=16, right=3.0)
    lvl.coins(3, spacing=6, forward=52, right=-3.0)
    lvl.weave([(12, 3), (24, 3), (12, -3), (24, -3), (10, 0)])
    t.straight(20)
    lvl.savepoint(4)
    t.straight(60)
    lvl.lift_ramp(length=18, turn=60, gap=6, drop=2.0, speed=16)
    lvl.coins(4, spacing=6, forward=44)
    t.straight(70)
    lvl.pulser(20, -5.4)
    lvl.pulser(34, 5.4)
    t.straight(30)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level6():
    lvl = Level(6, width=8)
    t = lvl.track
    lvl.banner()
    t.straight(40)
    lvl.savepoint(4)
    lvl.pulser(20, -4.7, key=(1.8, 1.4))
    lvl.pulser(34, 4.7, key=(1.8, 1.4))
    t.straight(70)
    t.width = 6
    lvl.fan(8, -12, radius=4, up=8)
    t.straight(16)
    lvl.loop(9)
    t.straight(24)
    t.width = 8
    lvl.coins(5, spacing=7, forward=8)
    t.straight(60)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level7():
    lvl = Level(7, width=10)
    t = lvl.track
    lvl.banner()
    t.straight(40)
    lvl.savepoint(4)
    # Hammers swing over the left half; keep right.
    for f in (22, 40, 58):
        lvl.hammer(f, side=-1)
    lvl.coins(4, spacing=10, forward=18, right=2.5)
    lvl.weave([(10, 2.5), (60, 2.5)])
    # Pistons rise in the right half; keep left.
    lvl.piston(18, 1.0, period=0.9)
    lvl.piston(32, 1.0, period=0.9, delay=0.45)
    lvl.block(46, 1.2)
    lvl.weave([(10, -2.5), (44, -2.5), (10, 0)])
    lvl.aeroplane(6, right=16)
    t.straight(40)
    lvl.savepoint(4)
    lvl.ball_pile(20, right=-10)
    t.straight(50)
    lvl.jump(kick=14, rise=2.5, gap=10, drop=2.0)
    # Room to land for the fastest cars before anything needs steering.
    t.straight(100)
    # Sweepers slide in from the right edge; keep left.
    lvl.sweeper(20, side=1, travel=5.0)
    lvl.sweeper(34, side=1, travel=5.0, period=1.0)
    lvl.weave([(8, 0), (10, -2.5), (36, -2.5), (10, 0)])
    t.straight(30)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level8():
    lvl = Level(8, width=8)
    t = lvl.track
    lvl.banner()
    lvl.crate(30, -7)
    lvl.crate(46, 7)
    t.straight(60)
    lvl.savepoint(4)
    lvl.conveyor(30)
    t.straight(20)
    lvl.roll_lift(length=12, arm=10, turn=22)
    t.banked(36, 0.0, pieces=4)
    lvl.coins(4, spacing=8, forward=10)
    t.straight(40)
    lvl.savepoint(4)
    lvl.cable_wheels(18, right=9)
    t.straight(70)
    lvl.jump(kick=14, rise=2.5, gap=12, drop=2.0, coins=3)
    t.straight(70)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level9():
    lvl = Level(9, width=8)
    t = lvl.track
    lvl.banner()
    t.straight(80)
    lvl.savepoint(4)
    t.straight(30)
    lvl.slow_motion(-4, 34)
    lvl.jump(kick=14, rise=2.5, gap=12, drop=2.0, coins=3)
    t.straight(70)
    lvl.far_shot(-6, eye=(16, 16, 8), look=(20, 0, 2),
                 fireworks=[(18, -8, 6), (20, 8, 7), (24, -6, 9), (26, 6, 8)])
    lvl.jump(kick=14, rise=2.5, gap=14, drop=1.5, coins=3)
    t.straight(40)
    lvl.savepoint(4)
    t.straight(60)
    t.width = 6
    t.straight(16)
    lvl.loop(9)
    t.straight(24)
    t.width = 8
    t.straight(50)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level10():
    lvl = Level(10, width=8)
    t = lvl.track
    lvl.banner()
    t.straight(50)
    mark = lvl.mark()
    t.turn(30, 60, bank=8)
    t.straight(20)
    t.turn(-30, 60, bank=8)
    lvl.coins_since(mark, 6)
    t.straight(20)
    lvl.savepoint(4)
    t.straight(60)
    lvl.lift_ramp(length=18, turn=60, gap=8, drop=2.0, speed=16)
    t.straight(80)
    t.width = 10
    for f in (20, 36):
        lvl.hammer(f, side=1)
    lvl.weave([(14, -2.5), (36, -2.5), (14, 0)])
    t.width = 8
    lvl.savepoint(4)
    t.straight(60)
    t.width = 6
    t.straight(16)
    lvl.loop(9)
    t.straight(24)
    t.width = 8
    mark = lvl.mark()
    t.turn(-25, 70, bank=6)
    t.turn(25, 70, bank=6)
    lvl.coins_since(mark, 5)
    t.straight(20)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level11():
    lvl = Level(11, width=8)
    t = lvl.track
    lvl.banner()
    t.straight(60)
    lvl.slider(14, travel=2.5, period=1.6)
    t.straight(30)
    lvl.savepoint(4)
    lvl.far_shot(50, eye=(70, 18, 9), look=(76, 0, 2), slow=True, delay=0.6,
                 fireworks=[(74, -8, 7), (78, 8, 8), (82, 0, 10)])
    t.straight(60)
    lvl.jump(kick=14, rise=2.5, gap=12, drop=2.0, coins=3)
    t.straight(50)
    lvl.jump(kick=14, rise=2.0, gap=10, drop=1.5)
    t.straight(40)
    lvl.savepoint(4)
    t.width = 12
    t.straight(20)
    lvl.spinner(20, 3.0, radius=2.2, speed=3)
    lvl.spinner(44, -3.0, radius=2.2, speed=-3)
    lvl.weave([(10, -3), (26, -3), (12, 3), (24, 3), (10, 0)])
    t.width = 8
    t.straight(30)
    lvl.aeroplane(0, right=-16, fly_to=(-40, 30, 120))
    lvl.roll_lift(length=12, arm=10, turn=22)
    t.banked(36, 0.0, pieces=4)
    t.straight(50)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def level12():
    lvl = Level(12, width=8)
    t = lvl.track
    lvl.banner()
    t.straight(60)
    lvl.savepoint(4)
    t.straight(50)
    t.width = 6
    t.straight(16)
    lvl.loop(9)
    t.straight(24)
    t.width = 8
    t.straight(30)
    lvl.savepoint(4)
    t.straight(60)
    lvl.lift_ramp(length=18, turn=60, gap=8, drop=2.0, speed=16)
    t.straight(80)
    t.width = 10
    for f in (22, 40):
        lvl.hammer(f, side=-1)
    lvl.piston(58, -1.0, period=0.8)
    lvl.weave([(16, 2.5), (50, 2.5), (14, 0)])
    t.width = 8
    lvl.savepoint(4)
    t.straight(40)
    lvl.slow_motion(-4, 36)
    lvl.far_shot(-2, eye=(14, 16, 7), look=(18, 0, 2), slow=True, views=True,
                 fireworks=[(16, -9, 7), (20, 9, 8)])
    lvl.jump(kick=14, rise=2.5, gap=12, drop=2.0, coins=3)
    t.straight(60)
    lvl.savepoint(4)
    t.straight(30)
    lvl.roll_lift(length=12, arm=10, turn=22)
    t.banked(36, 0.0, pieces=4)
    t.straight(40)
    lvl.savepoint(4)
    t.straight(60)
    t.width = 6
    t.straight(16)
    lvl.loop(9)
    t.straight(24)
    t.width = 8
    t.straight(40)
    lvl.finish()
    lvl.pillars(150)
    lvl.abyss()
    return lvl


def generated(number):
    return lambda: generator.generate(catalogue.describe(number))


HAND_MADE = [level1, level2, level3, level4, level5, level6, level7, level8, level9, level10,
             level11, level12]
LEVELS = HAND_MADE + [generated(n) for n in range(catalogue.FIRST_GENERATED,
                                                  catalogue.LAST_LEVEL + 1)]
