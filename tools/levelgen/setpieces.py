"""Set pieces: the sequences a world's ninth and last levels are built around, laid by hand
from the generator's sections with their knobs set, not drawn at random. Each world's feature
shows off what it brings in; its finale strings that together with the world's hardest
pieces. Save points come before their hard parts as in any generated stretch."""

import generator


def _jump(gap):
    return lambda g: generator.jump(g, gap=gap)


SET_PIECES = {
    "sea_feature": [_jump(10), "hill", _jump(12), _jump(14)],
    "sea_finale": ["hill", _jump(12), "climb", _jump(14), "hill", _jump(15)],
    "hills_feature": ["sbend", "banked", "sbend"],
    "hills_finale": ["banked", "climb", "sbend", "banked", _jump(12), "sbend"],
    "canyon_feature": ["slider", "slider", "pulsers"],
    "canyon_finale": ["slide_in", "slider", "pulsers", "sbend", "slider", _jump(14)],
    "harbour_feature": ["hammers", "spinners", "hammers"],
    "harbour_finale": ["hammers", "fan", "spinners", "banked", "hammers", "pulsers"],
    "city_feature": ["loop", "lift_ramp"],
    "city_finale": ["loop", "roll_lift", "loop", "hammers", "lift_ramp"],
    "ice_feature": ["narrow", "slow_jump", "narrow"],
    "ice_finale": ["narrow", "slow_jump", "banked", "narrow", "loop", "slow_jump"],
    "jungle_feature": ["conveyor", "balls", "cables", "conveyor"],
    "jungle_finale": ["conveyor", "crates", "slow_jump", "balls", "cables", "spinners"],
    "volcano_feature": ["plane", "far_jump", "far_jump"],
    "volcano_finale": ["far_jump", "plane", "loop", "far_jump", "slow_jump", "hammers"],
    "storm_feature": ["pistons", "sweepers", "blocks"],
    "storm_finale": ["pistons", "hammers", "sweepers", "loop", "blocks", "far_jump"],
    "station_feature": ["lift_ramp", "loop", "hammers", "pistons"],
    "station_finale": ["loop", "lift_ramp", "slow_jump", "hammers", "sweepers", "far_jump"],
}


def lay(name, g):
    for step in SET_PIECES[name]:
        if isinstance(step, str):
            g.lay(step, lambda k=step: generator.SECTIONS[k](g))
        else:
            g.lay("jump", lambda s=step: s(g))
