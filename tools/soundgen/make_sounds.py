#!/usr/bin/python3
"""Writes the game's sounds into content/sounds/: effects and the car's loops as 16-bit mono
WAV at 44.1 kHz, and the music (the menu theme and one theme per world) as stereo Ogg Vorbis.

Everything is synthesised from seeded noise and oscillators, so a run writes the same files.
Run from anywhere: /usr/bin/python3 tools/soundgen/make_sounds.py [NAME ...]
(names limit the run to those files, e.g. `coin music_city`).
"""
import sys
from multiprocessing import Pool
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import effects  # noqa: E402
import music  # noqa: E402
import synth  # noqa: E402
from targets import EFFECT_PEAK_DB, LOOP_PEAK_DB, MUSIC_LUFS  # noqa: E402

OUT = Path(__file__).resolve().parents[2] / "content" / "sounds"
# Vorbis quality -1 .. 10; -1 (about 48 kbit/s stereo) keeps synthesised music clean and small.
MUSIC_QUALITY = -1


def write_music(index):
    theme = music.THEMES[index]
    synth.write_ogg(OUT / f"{theme.name}.ogg", music.render(theme, MUSIC_LUFS), MUSIC_QUALITY,
                    serial=1000 + theme.seed)
    return theme.name


def main(wanted):
    OUT.mkdir(parents=True, exist_ok=True)
    pick = (lambda name: not wanted or name in wanted)
    for name in effects.ONE_SHOTS:
        if pick(name):
            synth.write_wav(OUT / f"{name}.wav", effects.one_shot(name, EFFECT_PEAK_DB))
    for name in effects.LOOPS:
        if pick(name):
            synth.write_wav(OUT / f"{name}.wav", effects.loop(name, LOOP_PEAK_DB))
    themes = [i for i, t in enumerate(music.THEMES) if pick(t.name)]
    with Pool(4) as pool:
        for name in pool.imap(write_music, themes):
            print("wrote", name)


if __name__ == "__main__":
    main(set(sys.argv[1:]))
