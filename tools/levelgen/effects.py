"""The particle effects of a level: the finish celebration and the far shots' fireworks.

Each function adds ParticleSystem components (see platform/render/ParticleSystem.h for the
fields) under a node; the systems play when the node is shown, which is what the game's rules
do with these objects. Seeds differ from system to system so no two bursts look alike.
"""

from scene import Node

GRAVITY = (0, -9.81, 0)

# Paper colours of the confetti, bright enough to read against any sky.
CONFETTI = [[0.95, 0.2, 0.25, 1], [1.0, 0.8, 0.1, 1], [0.2, 0.75, 0.3, 1],
            [0.2, 0.5, 0.95, 1], [0.85, 0.3, 0.85, 1], [1.0, 0.55, 0.1, 1],
            [0.3, 0.85, 0.9, 1], [1, 1, 1, 1]]
# Firework shells: the colours a shell's stars start with; they cool to a dim ember.
SHELLS = [[[1.0, 0.85, 0.35, 1], [1.0, 0.6, 0.2, 1]],
          [[1.0, 0.35, 0.7, 1], [0.8, 0.4, 1.0, 1]],
          [[0.4, 0.9, 1.0, 1], [0.5, 1.0, 0.5, 1]],
          [[1.0, 0.3, 0.25, 1], [1.0, 0.9, 0.8, 1]]]
EMBER = [1.0, 0.35, 0.05, 0.6]

# A rocket climbs this fast (m/s) for this long (s) before its shell bursts: it bursts
# RISE * CLIMB - 9.81 * CLIMB^2 / 2 above where it left.
RISE = 15.0
CLIMB = 1.0
BURST_HEIGHT = RISE * CLIMB - 9.81 * CLIMB * CLIMB / 2


def blend_for(world):
    """Sparks glow (added light) under a dark sky; under a bright one added light only turns
    white, so there they are painted over the sky in their own colours."""
    sky = world.sky
    lum = [0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2] for c in (sky["zenith"], sky["horizon"])]
    return "additive" if sum(lum) / 2 < 0.45 else "alpha"


def confetti_cannon(parent, name, position, direction, seed):
    """A cannon at a road edge that throws paper up over the road; it rains down slowly."""
    node = parent.add(Node(name, position))
    node.component("ParticleSystem", burst=220, rate=60, duration=2.5, maxParticles=400,
                   shape="cone", shapeSize=[0.6, 0, 0], direction=list(direction), coneAngle=22,
                   speed=[9, 15], lifetime=[4, 5.5], gravity=[0, -6, 0], drag=1.3,
                   startSize=0.17, endSize=0.15, colors=CONFETTI, fadeOut=0.15,
                   spin=[200, 600], look="square", blend="alpha", seed=seed)
    return node


def shell(node, colors, blend, seed, delay=0.0, loop=None, stars=200, speed=(7, 10)):
    """A firework shell bursting where `node` stands: a sphere of sparks that fall, cool
    and fade. `loop`: seconds between repeated bursts."""
    fields = {"loop": True, "duration": loop} if loop else {}
    node.component("ParticleSystem", burst=stars, startDelay=delay, maxParticles=stars * 2,
                   shape="sphere", shapeSize=[0.3, 0, 0], speed=list(speed),
                   lifetime=[1.3, 2.0], gravity=[0, -3.5, 0], drag=1.1, startSize=0.6,
                   endSize=0.12, colors=colors, useEndColor=True, endColor=EMBER, fadeOut=0.5,
                   stretch=0.05, look="dot", blend=blend, seed=seed, **fields)


def crackle(parent, blend, seed, delay):
    """White glitter that flickers around a burst a moment after it."""
    node = parent.add(Node("Crackle"))
    node.component("ParticleSystem", burst=70, startDelay=delay, maxParticles=70,
                   shape="sphere", shapeSize=[4.5, 0, 0], speed=[0.3, 1.2], lifetime=[0.25, 0.6],
                   gravity=[0, -2, 0], startSize=0.3, endSize=0.05,
                   colors=[[1, 1, 0.9, 1], [1, 0.85, 0.3, 1]], fadeOut=0.6, look="dot",
                   blend=blend, seed=seed)


def rocket(parent, name, position, colors, blend, seed, delay, every):
    """A rocket that climbs from `position` and bursts overhead, again every `every` seconds.
    Its sparks leave together at a spread of speeds: the fastest is the head, the others string
    out behind it as a tail."""
    node = parent.add(Node(name, position))
    node.component("ParticleSystem", burst=30, startDelay=delay, loop=True, duration=every,
                   maxParticles=60, shape="cone", coneAngle=1.5, speed=[RISE * 0.72, RISE],
                   lifetime=[CLIMB, CLIMB], gravity=list(GRAVITY), startSize=0.3, endSize=0.12,
                   colors=[[1, 0.8, 0.45, 1]], fadeOut=0.25, stretch=0.03, look="dot",
                   blend=blend, seed=seed)
    burst = node.add(Node("Shell", (0, BURST_HEIGHT, 0)))
    shell(burst, colors, blend, seed + 1, delay=delay + CLIMB, loop=every)
    return node


def finish(node, width, world):
    """The finish celebration under `node` (shown by the finish rule): confetti from both
    road edges, and rockets bursting beyond the arch, one after another and again."""
    blend = blend_for(world)
    half = width / 2 + 1.0
    confetti_cannon(node, "ConfettiLeft", (-half, 0.5, 0), (0.35, 1, 0.1), seed=11)
    confetti_cannon(node, "ConfettiRight", (half, 0.5, 0), (-0.35, 1, 0.1), seed=12)
    spots = [(-(half + 6), 0, 26), (half + 6, 0, 32), (0, 0, 44), (-(half + 10), 0, 50)]
    for i, spot in enumerate(spots):
        rocket(node, f"Rocket{i + 1}", spot, SHELLS[i], blend, seed=20 + 10 * i,
               delay=0.2 + 0.4 * i, every=1.8)


def far_shot_firework(parent, name, position, index, world):
    """A far shot's firework: a shell bursting at `position` the moment it is shown, then a
    crackle around it."""
    blend = blend_for(world)
    node = parent.add(Node(name, position, active=False))
    shell(node, SHELLS[index % len(SHELLS)], blend, seed=100 + 7 * index, stars=170)
    crackle(node, blend, seed=101 + 7 * index, delay=0.45)
    return node
