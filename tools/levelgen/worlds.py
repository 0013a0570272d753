"""The ten worlds of 18 levels: each its own name, palette, sky and distant scenery, and the
pieces it brings in.

A world's palette recolours the shared level materials (road, ramp, rails...): a template of
world N draws with `materials/level_<key>_<name>.json` where the world gives `name` a colour of
its own. World 1 keeps the shared materials as they are. The sky, sun and fog go into the
template's Environment component. Whatever the world, the road is the darkest surface, hazards
are warm, help (save points) cool, coins gold.
"""

from dataclasses import dataclass, field

LEVELS_PER_WORLD = 18

# The materials a world may recolour; the others (coins, hazards, the finish) read the same
# everywhere.
THEMED = ("road", "ramp", "loop", "deck", "pillar", "rail", "water", "arch", "scenery",
          "scenery2", "loop2", "loopring")


@dataclass(frozen=True)
class World:
    number: int
    key: str
    name: str
    # Material colours (RGBA) by name, for the names in THEMED (loop2 and loopring are shades
    # of loop).
    palette: dict
    # Environment fields: sky zenith, horizon and below it, toward the sun, sun colour, ambient,
    # fog colour and distance, the sun's disc and glow, cloud cover and colour, stars.
    sky: dict
    # What stands far off: "islets", "hills", "mesas", "cranes", "towers", "peaks", "jungle",
    # "volcano", "stormsea", "station".
    scenery: str
    # The section kinds this world brings in (its levels teach them first).
    introduces: tuple = field(default_factory=tuple)

    @property
    def first_level(self):
        return (self.number - 1) * LEVELS_PER_WORLD + 1

    @property
    def last_level(self):
        return self.number * LEVELS_PER_WORLD


def _sky(zenith, horizon, below, to_sun, sun, ambient, fog, fog_end, clouds=0.0,
         cloud=(1, 1, 1), sun_size=1.2, glow=0.35, stars=0.0):
    return {"zenith": list(zenith), "horizon": list(horizon), "belowHorizon": list(below),
            "toSun": list(to_sun), "sunColor": list(sun), "ambient": ambient,
            "fogColor": list(fog), "fogEnd": fog_end, "sunSize": sun_size, "sunGlow": glow,
            "cloudCover": clouds, "cloudColor": list(cloud), "stars": stars}


def _palette(road, ramp, loop, deck, pillar, rail, water, arch, scenery, scenery2):
    names = dict(zip(THEMED, (road, ramp, loop, deck, pillar, rail, water, arch, scenery,
                              scenery2)))
    return {k: [*v, 1] for k, v in names.items()}


WORLDS = (
    World(1, "sea", "碧海晴空",
          _palette((0.5, 0.51, 0.55), (0.95, 0.62, 0.12), (0.2, 0.55, 0.9), (0.55, 0.4, 0.25),
                   (0.6, 0.6, 0.62), (0.9, 0.9, 0.92), (0.25, 0.5, 0.85), (0.15, 0.15, 0.18),
                   (0.86, 0.78, 0.55), (0.35, 0.62, 0.3)),
          _sky((0.24, 0.46, 0.82), (0.74, 0.84, 0.94), (0.58, 0.66, 0.74), (0.35, 0.85, -0.4),
               (1, 1, 1), 0.5, (0.74, 0.84, 0.94), 900, clouds=0.35),
          "islets", ("straight", "hill", "jump", "coins")),
    World(2, "hills", "黄昏山丘",
          _palette((0.42, 0.4, 0.4), (0.95, 0.55, 0.2), (0.85, 0.45, 0.2), (0.5, 0.35, 0.22),
                   (0.62, 0.56, 0.5), (0.95, 0.88, 0.75), (0.22, 0.42, 0.6), (0.2, 0.14, 0.1),
                   (0.36, 0.58, 0.26), (0.26, 0.46, 0.2)),
          _sky((0.3, 0.38, 0.7), (0.98, 0.74, 0.5), (0.55, 0.5, 0.45), (-0.5, 0.45, 0.6),
               (1, 0.82, 0.6), 0.48, (0.95, 0.75, 0.55), 800, clouds=0.45,
               cloud=(1, 0.8, 0.66), sun_size=2.0, glow=0.6),
          "hills", ("turn", "sbend", "banked")),
    World(3, "canyon", "赤岩峡谷",
          _palette((0.42, 0.36, 0.32), (0.95, 0.7, 0.25), (0.9, 0.5, 0.15), (0.6, 0.42, 0.25),
                   (0.7, 0.45, 0.3), (0.9, 0.82, 0.7), (0.35, 0.55, 0.6), (0.3, 0.16, 0.1),
                   (0.8, 0.42, 0.22), (0.66, 0.34, 0.18)),
          _sky((0.42, 0.55, 0.78), (0.95, 0.78, 0.58), (0.75, 0.55, 0.4), (0.2, 0.8, 0.5),
               (1, 0.92, 0.78), 0.52, (0.92, 0.74, 0.55), 650, clouds=0.15,
               cloud=(1, 0.95, 0.88), sun_size=1.4, glow=0.4),
          "mesas", ("slider", "pulsers", "slide_in")),
    World(4, "harbour", "暮色港湾",
          _palette((0.36, 0.37, 0.42), (0.95, 0.6, 0.15), (0.2, 0.6, 0.7), (0.45, 0.42, 0.4),
                   (0.45, 0.5, 0.58), (0.95, 0.8, 0.2), (0.16, 0.3, 0.45), (0.1, 0.12, 0.16),
                   (0.75, 0.3, 0.2), (0.2, 0.45, 0.65)),
          _sky((0.16, 0.18, 0.4), (0.9, 0.55, 0.42), (0.3, 0.3, 0.38), (-0.7, 0.3, 0.5),
               (1, 0.7, 0.5), 0.42, (0.62, 0.45, 0.45), 700, clouds=0.5,
               cloud=(0.9, 0.62, 0.55), sun_size=2.2, glow=0.7, stars=0.12),
          "cranes", ("hammers", "spinners", "fan")),
    World(5, "city", "霓虹夜城",
          _palette((0.24, 0.24, 0.3), (0.95, 0.3, 0.7), (0.2, 0.9, 0.95), (0.35, 0.3, 0.45),
                   (0.35, 0.35, 0.45), (0.3, 0.95, 0.9), (0.08, 0.12, 0.25), (0.9, 0.2, 0.75),
                   (0.2, 0.22, 0.35), (0.95, 0.75, 0.25)),
          _sky((0.03, 0.03, 0.12), (0.22, 0.12, 0.35), (0.06, 0.06, 0.12), (0.2, 0.9, 0.3),
               (0.6, 0.65, 1), 0.6, (0.18, 0.1, 0.3), 600, clouds=0.25,
               cloud=(0.28, 0.2, 0.4), sun_size=1.6, glow=0.15, stars=0.85),
          "towers", ("loop", "lift_ramp", "roll_lift")),
    World(6, "ice", "冰雪高峰",
          _palette((0.45, 0.5, 0.58), (0.4, 0.7, 0.95), (0.3, 0.6, 0.9), (0.6, 0.7, 0.8),
                   (0.8, 0.85, 0.92), (0.95, 0.3, 0.3), (0.6, 0.8, 0.92), (0.2, 0.28, 0.4),
                   (0.92, 0.95, 1.0), (0.7, 0.8, 0.9)),
          _sky((0.55, 0.7, 0.9), (0.9, 0.94, 0.98), (0.85, 0.9, 0.95), (0.4, 0.6, -0.6),
               (1, 1, 1), 0.62, (0.9, 0.94, 0.98), 500, clouds=0.3, glow=0.5),
          "peaks", ("narrow", "slow_jump")),
    World(7, "jungle", "丛林河谷",
          _palette((0.34, 0.36, 0.32), (0.9, 0.65, 0.2), (0.5, 0.75, 0.3), (0.45, 0.32, 0.2),
                   (0.45, 0.5, 0.4), (0.8, 0.85, 0.5), (0.2, 0.45, 0.4), (0.18, 0.22, 0.12),
                   (0.18, 0.45, 0.18), (0.3, 0.55, 0.22)),
          _sky((0.3, 0.5, 0.55), (0.78, 0.88, 0.82), (0.45, 0.55, 0.45), (0.1, 0.9, 0.3),
               (0.95, 1, 0.85), 0.55, (0.75, 0.85, 0.78), 450, clouds=0.55,
               cloud=(0.95, 0.98, 0.92), glow=0.3),
          "jungle", ("conveyor", "balls", "cables", "crates")),
    World(8, "volcano", "火山熔岩",
          _palette((0.28, 0.26, 0.26), (0.95, 0.45, 0.1), (0.95, 0.3, 0.1), (0.35, 0.25, 0.2),
                   (0.32, 0.28, 0.28), (1.0, 0.6, 0.15), (0.9, 0.3, 0.05), (0.1, 0.08, 0.08),
                   (0.2, 0.16, 0.15), (0.95, 0.4, 0.08)),
          _sky((0.18, 0.08, 0.08), (0.6, 0.25, 0.12), (0.3, 0.12, 0.08), (-0.3, 0.7, 0.5),
               (1, 0.6, 0.4), 0.5, (0.45, 0.2, 0.12), 550, clouds=0.6,
               cloud=(0.36, 0.2, 0.16), sun_size=2.5, glow=0.5),
          "volcano", ("plane", "far_jump")),
    World(9, "storm", "风暴海洋",
          _palette((0.34, 0.36, 0.4), (0.95, 0.8, 0.2), (0.3, 0.5, 0.7), (0.4, 0.38, 0.36),
                   (0.5, 0.52, 0.56), (0.95, 0.95, 0.3), (0.14, 0.24, 0.3), (0.12, 0.14, 0.18),
                   (0.25, 0.3, 0.32), (0.4, 0.45, 0.5)),
          _sky((0.12, 0.14, 0.2), (0.45, 0.5, 0.56), (0.2, 0.24, 0.28), (0.1, 0.6, 0.8),
               (0.75, 0.8, 0.9), 0.55, (0.42, 0.46, 0.52), 420, clouds=0.92,
               cloud=(0.5, 0.54, 0.6), sun_size=0, glow=0.12),
          "stormsea", ("pistons", "sweepers", "blocks")),
    World(10, "station", "太空站",
          _palette((0.3, 0.32, 0.38), (0.3, 0.8, 0.95), (0.7, 0.4, 0.95), (0.5, 0.52, 0.6),
                   (0.7, 0.72, 0.8), (0.3, 0.95, 0.6), (0.15, 0.2, 0.5), (0.85, 0.85, 0.9),
                   (0.55, 0.45, 0.75), (0.9, 0.55, 0.3)),
          _sky((0.0, 0.0, 0.03), (0.1, 0.12, 0.3), (0.15, 0.3, 0.6), (0.8, 0.4, -0.3),
               (1, 0.98, 0.95), 0.45, (0.06, 0.08, 0.2), 1100, sun_size=1.0,
               glow=0.25, stars=1.0),
          "station", ()),
)


def world_of(level):
    return WORLDS[(level - 1) // LEVELS_PER_WORLD]


def material_name(world, name):
    """The material file of `name` (a shared level material's name) in `world`."""
    if world.number == 1 or name not in THEMED:
        return f"materials/level_{name}.json"
    return f"materials/level_{world.key}_{name}.json"
