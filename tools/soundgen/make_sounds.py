#!/usr/bin/env python3
"""Writes the game's short sound effects into content/sounds/ as 16-bit mono WAV files.

Each effect is a few enveloped sine notes, so every sound-manager field has its own clip; the
cars' engine is two seamless loops, idling and revving.
Run from the repository root: python3 tools/soundgen/make_sounds.py
"""
import math
import struct
import wave
from pathlib import Path

RATE = 22050
OUT = Path(__file__).resolve().parents[2] / "content" / "sounds"


def note(freq, seconds, volume=0.5, attack=0.01, harmonics=(1.0, 0.3, 0.1)):
    count = int(RATE * seconds)
    samples = []
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, t / attack) * math.exp(-3.0 * t / seconds)
        value = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
        samples.append(volume * envelope * value / sum(harmonics))
    return samples


def sweep(start, end, seconds, volume=0.4):
    count = int(RATE * seconds)
    phase = 0.0
    samples = []
    for i in range(count):
        f = start + (end - start) * i / count
        phase += 2 * math.pi * f / RATE
        envelope = math.sin(math.pi * i / count)
        samples.append(volume * envelope * math.sin(phase))
    return samples


def engine(base, volume=0.35, seconds=1.0):
    """A running engine as a loop: the firing frequency and its harmonics, pulsing at half the
    firing rate. Every partial is a whole number of hertz, so one second loops seamlessly."""
    count = int(RATE * seconds)
    partials = [(1, 1.0), (2, 0.6), (3, 0.35), (4, 0.2), (6, 0.1)]
    total = sum(a for _, a in partials)
    samples = []
    for i in range(count):
        t = i / RATE
        tone = sum(a * math.sin(2 * math.pi * base * k * t) for k, a in partials) / total
        pulse = 0.75 + 0.25 * math.sin(2 * math.pi * (base / 2) * t)
        samples.append(volume * tone * pulse)
    return samples


def seq(*parts):
    return [s for part in parts for s in part]


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) / len(tracks) for i in range(length)]


def melody(freqs, step, volume=0.4):
    return seq(*(note(f, step, volume) for f in freqs))


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT / f"{name}.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


C4, E4, G4, A4, C5, D5, E5, G5, C6 = 261.6, 329.6, 392.0, 440.0, 523.3, 587.3, 659.3, 784.0, 1046.5

SOUNDS = {
    "button": note(880, 0.08, 0.5),
    "coin": seq(note(E5 * 2, 0.06), note(G5 * 2, 0.14)),
    "checkpoint": melody([C5, E5, G5], 0.09),
    "booster": sweep(200, 900, 0.5),
    "star": seq(note(C6, 0.1), note(E5 * 2, 0.25)),
    "countdown": note(A4, 0.15),
    "countdown_end": note(A4 * 2, 0.4),
    "coin_counter": note(G5 * 2, 0.04, 0.3),
    "loading": sweep(300, 500, 0.3, 0.3),
    "win": melody([C5, E5, G5, C6], 0.14),
    "win2": mix(note(C5, 0.8), note(E5, 0.8), note(G5, 0.8)),
    "fail": melody([G4, E4, C4], 0.2),
    "fail2": sweep(500, 150, 0.5),
    "intro1": note(C5, 0.3),
    "intro2": note(E5, 0.3),
    "intro3": note(G5, 0.3),
    "intro4": mix(note(C6, 0.6), note(G5, 0.6)),
    "menu_music": melody([C4, E4, G4, E4, A4, G4, E4, D5 / 2], 0.25, 0.25),
    "play_music": melody([G4, G4, C5, G4, A4, A4, D5, A4], 0.2, 0.2),
    "engine_idle": engine(38),
    "engine_rev": engine(96, 0.3),
}

if __name__ == "__main__":
    for name, samples in SOUNDS.items():
        write(name, samples)
