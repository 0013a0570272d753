#!/usr/bin/env python3
"""Checks the mix of every file in content/sounds (or the files named): prints its duration,
format, integrated loudness and peaks as ffmpeg measures them, and fails when a file clips,
peaks above the ceiling, strays from its loudness target (music), is not 44.1 kHz, is a loop
whose end does not run into its start, or (music) is not a 60-120 s stereo loop.

Run from anywhere: python3 tools/soundgen/check_mix.py [FILE ...]
"""
import array
import json
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from targets import CEILING_DB, LOOPS, MUSIC_LUFS, MUSIC_TOLERANCE_LU  # noqa: E402

SOUNDS = Path(__file__).resolve().parents[2] / "content" / "sounds"
RATE = 44100
# A sample this close to full scale counts as clipped.
CLIP_DB = -0.01
# The join of a loop may step at most this many times as far as all but the largest 1 % of the
# steps around it (a cut loop steps about three times as far).
SEAM_FACTOR = 1.5


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                          "stream=sample_rate,channels:format=duration", "-of", "json",
                          str(path)], capture_output=True, text=True, check=True).stdout
    info = json.loads(out)
    stream = info["streams"][0]
    return float(info["format"]["duration"]), int(stream["sample_rate"]), int(stream["channels"])


def loudness(path):
    err = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", str(path), "-af",
                          "ebur128=peak=sample+true", "-f", "null", "-"],
                         capture_output=True, text=True, check=True).stderr
    summary = err[err.rfind("Summary:"):]

    def value(label, unit):
        text = summary.split(label)[1].split(unit)[0].strip()
        return float("-inf") if text == "-inf" else float(text)

    return (value("I:", "LUFS"), value("Sample peak:\n    Peak:", "dBFS"),
            value("True peak:\n    Peak:", "dBFS"))


def seam(path, channels):
    """The step across the loop's join, and the 99th percentile of the steps in the half second
    either side."""
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", str(path), "-f", "s16le", "-"],
                         capture_output=True, check=True).stdout
    pcm = array.array("h", raw)
    window = RATE // 2 * channels
    around = pcm[-window:] + pcm[:window]
    steps = sorted(abs(around[i + channels] - around[i]) for i in range(len(around) - channels))
    join = max(abs(pcm[c] - pcm[len(pcm) - channels + c]) for c in range(channels))
    return join, steps[len(steps) * 99 // 100]


def check(path):
    duration, rate, channels = probe(path)
    integrated, peak, true_peak = loudness(path)
    music = path.suffix == ".ogg"
    problems = []
    if rate != RATE:
        problems.append(f"sample rate {rate} Hz")
    if peak >= CLIP_DB:
        problems.append("clips")
    elif peak > CEILING_DB:
        problems.append(f"peaks above {CEILING_DB} dBFS")
    if music:
        if abs(integrated - MUSIC_LUFS) > MUSIC_TOLERANCE_LU:
            problems.append(f"loudness off {MUSIC_LUFS} LUFS by more than {MUSIC_TOLERANCE_LU} LU")
        if not 60.0 <= duration <= 120.0:
            problems.append("not 60-120 s long")
        if channels != 2:
            problems.append("not stereo")
    if music or path.stem in LOOPS:
        join, steps = seam(path, channels)
        if join > SEAM_FACTOR * steps:
            problems.append(f"steps by {join} at the loop's join (around it: {steps})")
    line = (f"{path.name:22} {duration:7.2f} s  {rate} Hz x{channels}  {integrated:6.1f} LUFS  "
            f"peak {peak:6.1f} dBFS  true peak {true_peak:6.1f} dBTP")
    return line, problems


def main(files):
    paths = [Path(f) for f in files] or sorted(p for p in SOUNDS.iterdir()
                                               if p.suffix in (".wav", ".ogg"))
    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(check, paths))
    failed = False
    for line, problems in results:
        print(line + ("  FAIL: " + "; ".join(problems) if problems else ""))
        failed = failed or bool(problems)
    total = sum(p.stat().st_size for p in paths)
    print(f"{len(paths)} files, {total / 1024:.0f} KiB")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
