"""The description of every generated level (13 to 180): its world, seed, length, road width,
difficulty, the section kinds it may draw and the set piece it is built around.

A world teaches, tightens, then combines: its first six levels draw mostly the pieces the world
brings in (alone and forgiving), the next six make them tighter, the last six mix them with
everything from earlier worlds; the world's ninth and last levels are built around a set piece
(setpieces.py). Difficulty rises over the whole game with some noise, not in a straight line.
"""

import random
from dataclasses import dataclass

from worlds import LEVELS_PER_WORLD, WORLDS, World, world_of

FIRST_GENERATED = 13
LAST_LEVEL = 180

# Kinds every world may use to join its pieces, whatever it teaches.
BASICS = ("hill", "climb")


@dataclass(frozen=True)
class Description:
    number: int
    world: World
    seed: int
    # Metres of route the generator lays before the finish (roughly; sections are whole).
    length: float
    # The road's usual width in metres (narrow sections and obstacle stretches change it).
    width: float
    # 0 (level 1) to 1 (level 180), with noise: gaps, periods, radii and widths follow it.
    difficulty: float
    # Where the level stands in its world: "teach", "tighten" or "combine".
    stage: str
    # Section kinds it draws from, and those it must use at least once.
    pool: tuple
    features: tuple
    # A set piece of setpieces.py laid in the middle of the level, or None.
    set_piece: str | None
    # Metres of driving between save points at most.
    save_every: float


def _earlier_kinds(world):
    kinds = []
    for w in WORLDS[:world.number - 1]:
        kinds += w.introduces
    return tuple(k for k in kinds if k != "coins")


def describe(number):
    if not FIRST_GENERATED <= number <= LAST_LEVEL:
        raise ValueError(f"level {number} is not generated")
    world = world_of(number)
    index = (number - 1) % LEVELS_PER_WORLD
    noise = random.Random(number * 7919)
    progress = (number - 1) / (LAST_LEVEL - 1)
    difficulty = min(1.0, max(0.0, progress + noise.uniform(-0.04, 0.04)))
    stage = ("teach", "tighten", "combine")[min(index // 6, 2)]
    own = tuple(k for k in world.introduces if k != "coins")
    earlier = _earlier_kinds(world)
    if not own:
        # The last world brings nothing new: it combines the hardest of everything.
        own = earlier[-8:]
    if stage == "teach":
        pool, features = own + BASICS, own[index % len(own):][:1] or own[:1]
    elif stage == "tighten":
        pool, features = own + BASICS + earlier[-4:], own
    else:
        pool, features = own + BASICS + earlier, own[:2]
    set_piece = None
    if index == LEVELS_PER_WORLD - 1:
        set_piece = f"{world.key}_finale"
    elif index == 8:
        set_piece = f"{world.key}_feature"
    # Car 1 averages about 15 m/s over a level with its turns and rides: 20 s at level 1,
    # 90 s at level 180; the last levels of a world run a little longer.
    length = 380 + 1000 * progress + 350 * progress ** 3 + 120 * index / (LEVELS_PER_WORLD - 1)
    length *= noise.uniform(0.92, 1.08)
    width = 9.0 - 2.5 * difficulty - 0.5 * index / (LEVELS_PER_WORLD - 1)
    width = round(max(6.0, width + noise.uniform(-0.3, 0.3)), 1)
    save_every = 420 - 160 * difficulty
    return Description(number, world, 1000 + number * 104729, length, width, difficulty, stage,
                       pool, features, set_piece, save_every)
