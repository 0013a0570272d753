"""The game's sound effects and the car's loops, as mono signals at 44.1 kHz.

One-shots have an attack, a decay and a short room tail; loops (the engine across its rev
range, off-throttle burble, reverse whine, tyre squeal, wind, scrape) repeat without a seam:
every tone is a whole number of cycles a pass and noise is filtered around the loop.
"""
import zlib

import numpy as np

import synth
import targets
from synth import Noise, midi_hz, samples

noise = Noise(7)
ROOM = synth.impulse_response(Noise(8), 0.6, 0.15, 6000.0, 1)


def bell(freq, length, bright=0.5, decay=None):
    n = samples(length)
    decay = decay or length / 3.0
    tone = (synth.osc("sine", freq, n) + bright * synth.osc("sine", freq * 2.0, n) *
            synth.percussive(n, decay / 2) + 0.25 * bright * synth.osc("sine", freq * 3.0, n) *
            synth.percussive(n, decay / 4))
    return tone * synth.percussive(n, decay)


def pluck(freq, length, cutoff=3000.0, kind="saw"):
    n = samples(length)
    return synth.lowpass(synth.osc(kind, freq, n), cutoff) * synth.envelope(
        n, attack=0.004, decay=length / 3, sustain=0.0, release=0.01)


def seq(*parts, gap=0.0):
    """Parts one after another, each starting `gap` seconds after the previous one started
    (its own length when gap is 0), overlapping where they ring on."""
    starts, at = [], 0
    for p in parts:
        starts.append(at)
        at += samples(gap) if gap else len(p)
    out = np.zeros(max(s + len(p) for s, p in zip(starts, parts)))
    for s, p in zip(starts, parts):
        out[s:s + len(p)] += p
    return out


def mix(*parts):
    out = np.zeros(max(len(p) for p in parts))
    for p in parts:
        out[:len(p)] += p
    return out


def sweep(start, end, length, kind="sine"):
    n = samples(length)
    freq = np.geomspace(start, end, n)
    return synth.osc(kind, freq, n)


def chord(notes, length, decay=None):
    return mix(*(bell(midi_hz(m), length, 0.4, decay) for m in notes))


def whoosh(length, lo, hi):
    n = samples(length)
    x = noise.white(n)
    out = np.zeros(n)
    bands = 12
    for i in range(bands):
        centre = lo * (hi / lo) ** (i / (bands - 1))
        window = np.exp(-((np.linspace(0, 1, n) - i / (bands - 1)) ** 2) / 0.02)
        out += synth.bandpass(x, centre, centre * 0.8) * window
    return out * np.sin(np.pi * np.linspace(0, 1, n))


def thud(length=0.5, low=90.0):
    n = samples(length)
    t = synth.seconds(n)
    body = np.sin(2 * np.pi * np.cumsum(low * 0.45 + low * 0.55 * np.exp(-t / 0.05)) /
                  synth.RATE) * synth.percussive(n, 0.12)
    dirt = synth.lowpass(noise.white(n), 700.0) * synth.percussive(n, 0.06)
    return body + 0.8 * dirt


def crash():
    n = samples(0.9)
    metal = sum(synth.bandpass(noise.white(n), f, f * 0.3) * synth.percussive(n, d)
                for f, d in ((1300, 0.25), (2700, 0.18), (4100, 0.12)))
    return mix(thud(0.6, 110.0), 1.5 * metal)


def clunk():
    """The suspension taking the car's weight: a short knock and a rattle of the springs (the
    body's thud, graded by the landing's speed, is the engine sound's own)."""
    n = samples(0.35)
    knock = synth.lowpass(noise.white(n), 400.0) * synth.percussive(n, 0.03)
    rattle = synth.bandpass(noise.white(n), 1800, 900) * synth.percussive(n, 0.05)
    spring = synth.osc("sine", 140.0, n) * synth.percussive(n, 0.06)
    return knock * 2.0 + rattle * 0.6 + spring * 0.5


def with_room(x, wet=0.25):
    return synth.fade_edges(np.concatenate([x, np.zeros(len(ROOM) - 1)]) +
                            wet * synth.reverb_tail(x, ROOM), release=0.05)


C4, E4, G4, A4, C5, D5, E5, G5, A5, C6, E6, G6 = 60, 64, 67, 69, 72, 74, 76, 79, 81, 84, 88, 91

ONE_SHOTS = {
    "button": lambda: mix(pluck(1200, 0.06, 5000, "tri"), 0.4 * bell(2400, 0.08)),
    "coin": lambda: seq(bell(midi_hz(E6), 0.09, 0.6), bell(midi_hz(G6 + 5), 0.5, 0.6)),
    "checkpoint": lambda: seq(*(bell(midi_hz(m), 0.5, 0.5) for m in (C5, E5, G5, C6)),
                              gap=0.08),
    "booster": lambda: mix(0.7 * sweep(180, 1400, 0.6, "saw") * np.linspace(0.2, 1, samples(0.6))
                           * np.sin(np.linspace(0, np.pi, samples(0.6))), whoosh(0.6, 300, 4000)),
    "star": lambda: seq(bell(midi_hz(C6), 0.6, 0.7), bell(midi_hz(E6), 0.6, 0.7),
                        bell(midi_hz(G6), 0.9, 0.7), gap=0.09),
    "countdown": lambda: bell(midi_hz(A4 + 12), 0.35, 0.6, 0.1),
    "countdown_end": lambda: mix(bell(midi_hz(A5 + 12), 0.8, 0.8, 0.3),
                                 0.5 * bell(midi_hz(E6), 0.8, 0.5, 0.3)),
    "coin_counter": lambda: bell(midi_hz(G6), 0.07, 0.4, 0.02),
    "loading": lambda: 0.5 * whoosh(0.5, 400, 2500),
    "win": lambda: seq(*(chord([m, m + 4, m + 7], 0.7) for m in (C5, E5 - 1, G5)),
                       chord([C6, C6 + 4, C6 + 7, C6 + 12], 1.4), gap=0.16),
    "win2": lambda: seq(chord([C5, E5, G5], 1.2), chord([D5 + 3, G5, C6], 1.6), gap=0.3),
    "fail": lambda: seq(*(pluck(midi_hz(m), 0.45, 1400, "square") for m in (G4, G4 - 1, E4 - 1)),
                        0.9 * pluck(midi_hz(C4 - 1), 0.9, 900, "square"), gap=0.22),
    "fail2": lambda: 0.7 * sweep(600, 140, 0.7, "tri") * synth.percussive(samples(0.7), 0.4),
    "intro1": lambda: bell(midi_hz(C5), 0.5, 0.5),
    "intro2": lambda: bell(midi_hz(E5), 0.5, 0.5),
    "intro3": lambda: bell(midi_hz(G5), 0.5, 0.5),
    "intro4": lambda: chord([C5, G5, C6, E6], 1.0),
    "crash_hit": crash,
    "crash_land": clunk,
    "land_thud": lambda: thud(0.45, 70.0),
}


def engine_layer(firing, roughness, cutoff, length=0.5):
    """A running engine at one speed: a burst of exhaust for every firing, its resonance and
    edge rising with the revs, over the crankshaft's hum at half the firing rate. The pass
    holds an even number of whole firings, so every part of it repeats without a seam."""
    cycle = samples(1.0 / firing)
    cycles = samples(length) // cycle // 2 * 2
    n = cycles * cycle
    firing = synth.RATE / cycle
    pulse = np.zeros(n)
    t = synth.seconds(cycle)
    shot = np.sin(2 * np.pi * firing * 2.0 * t) * np.exp(-t * firing * 5.0)
    for i in range(cycles):
        pulse[i * cycle:(i + 1) * cycle] += shot * (1.0 + roughness * noise.uniform(-1, 1))
    rumble = synth.circular_lowpass(noise.white(n), firing * 3.0) * roughness
    body = synth.circular_lowpass(pulse + rumble, cutoff)
    hum = np.sin(np.pi * np.arange(n) / cycle) * 0.4
    return body + hum


def burble(length=1.0):
    """Pops from the exhaust off the throttle: dull cracks at random moments."""
    n = samples(length)
    out = np.zeros(n)
    for _ in range(9):
        at = int(noise.uniform(0, n))
        pop = synth.lowpass(noise.white(samples(0.03)), 1500.0) * synth.percussive(samples(0.03),
                                                                                 0.008)
        idx = (at + np.arange(len(pop))) % n
        out[idx] += pop * noise.uniform(0.4, 1.0)
    return out + 0.3 * synth.circular_lowpass(noise.white(n), 120.0)


def whine(length=1.0):
    n = samples(length)
    return (synth.osc("sine", 740, n) + 0.4 * synth.osc("sine", 1480, n) +
            0.15 * synth.circular_bandpass(noise.white(n), 740, 60))


def squeal(length=1.0):
    n = samples(length)
    wobble = 1000 + 40 * np.sin(2 * np.pi * 3 * synth.seconds(n))
    tone = synth.osc("sine", wobble, n) + 0.3 * synth.osc("sine", wobble * 2, n)
    return tone * (0.8 + 0.2 * np.sin(2 * np.pi * 11 * synth.seconds(n))) + \
        0.4 * synth.circular_bandpass(noise.white(n), 2500, 1500)


def wind(length=2.0):
    n = samples(length)
    gust = 0.7 + 0.3 * np.sin(2 * np.pi * synth.seconds(n) / length)
    return synth.circular_bandpass(noise.white(n), 600, 900) * gust


def scrape(length=1.0):
    n = samples(length)
    grit = synth.circular_bandpass(noise.white(n), 1800, 2500)
    flutter = 0.6 + 0.4 * np.abs(np.sin(2 * np.pi * 13 * synth.seconds(n)))
    return grit * flutter + 0.5 * synth.circular_lowpass(noise.white(n), 300.0)


# The engine's layers across the rev range, idle to the limiter (firing rates in Hz; each a
# multiple of 2 so a half-second pass holds whole cycles).
ENGINE_LAYERS = {
    "engine_idle": (36, 0.35, 900.0),
    "engine_low": (56, 0.25, 1400.0),
    "engine_mid": (84, 0.2, 2200.0),
    "engine_high": (120, 0.15, 3200.0),
    "engine_top": (170, 0.12, 4200.0),
}

LOOPS = {
    **{name: (lambda a=args: engine_layer(*a)) for name, args in ENGINE_LAYERS.items()},
    "engine_burble": burble,
    "engine_reverse": whine,
    "tyre_squeal": squeal,
    "wind": wind,
    "scrape": scrape,
}


assert tuple(LOOPS) == targets.LOOPS, "targets.LOOPS names the loops check_mix checks"


def reseed(name):
    """Each sound draws its own noise, so making some of them alone writes the same files."""
    global noise
    noise = Noise(zlib.crc32(name.encode()))


def trim_tail(x, floor_db=-60.0):
    """Drops the end once the sound has died below `floor_db` of its peak for good."""
    loud = np.nonzero(np.abs(x) > np.max(np.abs(x)) * 10.0 ** (floor_db / 20.0))[0]
    return synth.fade_edges(x[:loud[-1] + 1], release=0.03)


def one_shot(name, peak_db):
    reseed(name)
    x = trim_tail(with_room(ONE_SHOTS[name]()))
    return x * 10.0 ** (peak_db / 20.0) / np.max(np.abs(x))


def loop(name, peak_db):
    reseed(name)
    x = LOOPS[name]()
    return x * 10.0 ** (peak_db / 20.0) / np.max(np.abs(x))
