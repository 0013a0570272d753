"""The small synthesiser the sound tools share: oscillators, envelopes, filters, noise drums,
reverb, and writing WAV and Ogg Vorbis files. Signals are numpy float arrays at RATE; stereo
signals have shape (n, 2)."""
import subprocess
import tempfile
import wave
from pathlib import Path

import numpy as np

RATE = 44100


def seconds(n):
    return np.arange(n) / RATE


def samples(duration):
    return int(round(duration * RATE))


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def phase_of(freq, n):
    """Cycles elapsed at each sample for a constant or per-sample frequency."""
    if np.isscalar(freq):
        return freq * seconds(n)
    return np.cumsum(freq) / RATE


def osc(kind, freq, n, detune=0.0):
    ph = phase_of(freq, n) * (1.0 + detune)
    if kind == "sine":
        return np.sin(2 * np.pi * ph)
    saw = 2.0 * (ph % 1.0) - 1.0
    if kind == "saw":
        return saw
    if kind == "square":
        return np.where(ph % 1.0 < 0.5, 1.0, -1.0)
    if kind == "tri":
        return 2.0 * np.abs(saw) - 1.0
    raise ValueError(kind)


def envelope(n, attack=0.005, decay=0.1, sustain=0.0, release=0.05, hold=None):
    """Attack-decay-sustain-release over n samples; the release starts at `hold` seconds (the
    end of the note less the release when none)."""
    t = seconds(n)
    hold = max(0.0, n / RATE - release) if hold is None else hold
    rise = np.clip(t / max(attack, 1e-4), 0.0, 1.0)
    fall = sustain + (1.0 - sustain) * np.exp(-np.maximum(t - attack, 0.0) / max(decay, 1e-4))
    level = np.where(t < attack, rise, fall)
    tail = np.clip(1.0 - (t - hold) / max(release, 1e-4), 0.0, 1.0)
    return level * tail


def percussive(n, decay):
    return np.exp(-seconds(n) / decay) * np.clip(seconds(n) / 0.002, 0.0, 1.0)


def _shape(x, response):
    """Filters x by a zero-phase magnitude response of frequency (Hz), padding so the filter's
    ringing does not wrap onto the start."""
    n = len(x)
    pad = n + 2048
    spectrum = np.fft.rfft(x, pad)
    f = np.fft.rfftfreq(pad, 1.0 / RATE)
    return np.fft.irfft(spectrum * response(f), pad)[:n]


def lowpass(x, cutoff, order=2):
    return _shape(x, lambda f: 1.0 / np.sqrt(1.0 + (f / cutoff) ** (2 * order)))


def highpass(x, cutoff, order=2):
    return _shape(x, lambda f: 1.0 / np.sqrt(1.0 + (cutoff / np.maximum(f, 1e-3)) ** (2 * order)))


def bandpass(x, centre, width):
    return _shape(x, lambda f: 1.0 / (1.0 + ((f - centre) / (width / 2.0)) ** 2))


def circular_lowpass(x, cutoff, order=2):
    """Lowpass that treats x as one pass of a loop, so the result loops without a seam."""
    f = np.fft.rfftfreq(len(x), 1.0 / RATE)
    return np.fft.irfft(np.fft.rfft(x) / np.sqrt(1.0 + (f / cutoff) ** (2 * order)), len(x))


def circular_bandpass(x, centre, width):
    f = np.fft.rfftfreq(len(x), 1.0 / RATE)
    response = 1.0 / (1.0 + ((f - centre) / (width / 2.0)) ** 2)
    return np.fft.irfft(np.fft.rfft(x) * response, len(x))


class Noise:
    """Seeded noise, so every run of a tool writes the same files."""

    def __init__(self, seed):
        self.rng = np.random.default_rng(seed)

    def white(self, n):
        return self.rng.uniform(-1.0, 1.0, n)

    def choice(self, options):
        return options[int(self.rng.integers(len(options)))]

    def chance(self, p):
        return self.rng.random() < p

    def uniform(self, lo, hi):
        return float(self.rng.uniform(lo, hi))


def impulse_response(noise, length, decay, brightness, channels):
    """A room's tail: decaying noise, darker as it dies, one column per channel."""
    n = samples(length)
    t = seconds(n)
    columns = []
    for _ in range(channels):
        tail = noise.white(n) * np.exp(-t / decay)
        columns.append(lowpass(tail, brightness) * np.clip(t / 0.01, 0.0, 1.0))
    ir = np.stack(columns, axis=1)
    return ir / np.sqrt(np.sum(ir ** 2, axis=0))


def reverb_loop(x, ir):
    """Circular convolution: the tail of the end of a loop rings on over its start."""
    n = len(x)
    out = np.empty_like(x)
    for c in range(x.shape[1]):
        out[:, c] = np.fft.irfft(np.fft.rfft(x[:, c]) * np.fft.rfft(ir[:, c % ir.shape[1]], n), n)
    return out


def reverb_tail(x, ir):
    """Linear convolution of a mono one-shot; the result is longer by the tail."""
    n = len(x) + len(ir) - 1
    return np.fft.irfft(np.fft.rfft(x, n) * np.fft.rfft(ir[:, 0], n), n)


def pan(mono, position):
    """Constant-power pan, position -1 left .. 1 right."""
    angle = (position + 1.0) * np.pi / 4.0
    return np.stack([mono * np.cos(angle), mono * np.sin(angle)], axis=1)


def fade_edges(x, attack=0.002, release=0.02):
    n = len(x)
    ramp = np.ones(n)
    a, r = min(samples(attack), n), min(samples(release), n)
    ramp[:a] = np.linspace(0.0, 1.0, a, endpoint=False)
    if r:
        ramp[n - r:] = np.linspace(1.0, 0.0, r)
    return x * ramp


def peak_db(x):
    return 20.0 * np.log10(max(np.max(np.abs(x)), 1e-9))


def write_wav(path, x):
    """16-bit WAV; mono for a 1-D signal, stereo for (n, 2)."""
    data = np.clip(np.round(x * 32767.0), -32767, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1 if x.ndim == 1 else x.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def write_ogg(path, x, quality, serial):
    """Ogg Vorbis through oggenc; a fixed stream serial keeps the file the same on every run."""
    with tempfile.TemporaryDirectory() as tmp:
        source = Path(tmp) / "source.wav"
        write_wav(source, x)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", str(path),
                        str(source)], check=True)


def integrated_loudness(x):
    """EBU R128 integrated loudness (LUFS) as ffmpeg measures it."""
    # Measured below full scale, so a loud mix is not clipped on the way to the meter.
    scale = max(1.0, np.max(np.abs(x)))
    with tempfile.TemporaryDirectory() as tmp:
        source = Path(tmp) / "measure.wav"
        write_wav(source, x / scale)
        result = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", str(source),
                                 "-af", "ebur128", "-f", "null", "-"],
                                capture_output=True, text=True, check=True)
    summary = result.stderr[result.stderr.rfind("Summary:"):]
    value = float(summary.split("I:")[1].split("LUFS")[0])
    return value + 20.0 * np.log10(scale)
