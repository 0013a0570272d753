"""Composes and renders the game's music: a menu theme and one theme per world.

Each theme is a loop of whole bars. A seeded sequencer writes chords, a bass line, an
arpeggio, a melody in four-bar phrases and a drum part, and lays them out in eight-bar
sections that rise and fall in intensity. Every note is placed modulo the loop's length and the
reverb is a circular convolution, so whatever rings past the end sounds over the start: the
loop has no seam.
"""
from dataclasses import dataclass

import numpy as np

import synth
from synth import Noise, RATE, midi_hz, samples

MODES = {
    "major": (0, 2, 4, 5, 7, 9, 11),
    "minor": (0, 2, 3, 5, 7, 8, 10),
    "dorian": (0, 2, 3, 5, 7, 9, 10),
    "mixolydian": (0, 2, 4, 5, 7, 9, 10),
    "lydian": (0, 2, 4, 6, 7, 9, 11),
    "phrygian": (0, 1, 3, 5, 7, 8, 10),
    "harmonic": (0, 2, 3, 5, 7, 8, 11),
}


@dataclass(frozen=True)
class Theme:
    name: str
    seed: int
    bpm: float
    root: int  # MIDI note of the key's tonic in the bass octave
    mode: str
    progression: tuple  # scale degrees (0-based), one chord a bar
    lead: str  # oscillator of the melody
    pad_cutoff: float  # Hz: how bright the chords are
    bass: str  # "pulse", "walk", "drive" or "long"
    drums: str  # "four", "break", "half", "toms" or "soft"
    arp: str  # "up", "updown", "bell" or "none"
    target_seconds: float = 76.0


THEMES = (
    Theme("menu_music", 11, 104, 48, "major", (0, 5, 3, 4), "tri", 2600, "walk", "soft", "updown"),
    Theme("music_sea", 21, 112, 48, "major", (0, 4, 5, 3), "square", 3200, "pulse", "four", "up"),
    Theme("music_hills", 22, 96, 43, "mixolydian", (0, 6, 3, 0), "tri", 2200, "walk", "half",
          "updown"),
    Theme("music_canyon", 23, 100, 50, "harmonic", (0, 5, 6, 4), "saw", 1800, "long", "toms",
          "none"),
    Theme("music_harbour", 24, 88, 45, "dorian", (0, 3, 0, 6), "tri", 1500, "walk", "half",
          "bell"),
    Theme("music_city", 25, 124, 41, "minor", (0, 5, 2, 6), "saw", 3800, "drive", "four", "up"),
    Theme("music_ice", 26, 90, 40, "lydian", (0, 1, 4, 0), "sine", 2800, "long", "soft", "bell"),
    Theme("music_jungle", 27, 108, 47, "minor", (0, 6, 5, 6), "square", 2000, "pulse", "toms",
          "updown"),
    Theme("music_volcano", 28, 132, 37, "phrygian", (0, 1, 0, 6), "saw", 1600, "drive", "break",
          "none"),
    Theme("music_storm", 29, 140, 38, "minor", (0, 5, 3, 4), "square", 3000, "drive", "break",
          "up"),
    Theme("music_station", 30, 100, 46, "lydian", (0, 4, 1, 5), "sine", 3400, "long", "soft",
          "bell"),
)

# How much of each part plays in a section of a given intensity (0 calm .. 2 full).
SECTION_LEVELS = (0, 1, 2, 1, 2, 2, 1, 0, 1, 2, 2, 1)


def bars_for(theme):
    bar = 240.0 / theme.bpm
    bars = max(8, int(round(theme.target_seconds / bar / 8)) * 8)
    while bars * bar > 120.0:
        bars -= 8
    while bars * bar < 60.0:
        bars += 8
    return bars


class Track:
    """A loop being written: a stereo mix and a reverb send, both one loop long."""

    def __init__(self, n):
        self.n = n
        self.dry = np.zeros((n, 2))
        self.send = np.zeros((n, 2))

    def place(self, start, stereo, send=0.0):
        """Adds a stereo signal at `start`, wrapping whatever runs past the end."""
        at = start % self.n
        remaining = stereo
        while len(remaining):
            count = min(len(remaining), self.n - at)
            self.dry[at:at + count] += remaining[:count]
            if send:
                self.send[at:at + count] += remaining[:count] * send
            remaining = remaining[count:]
            at = 0


class Instruments:
    """Renders notes, keeping each distinct one so a repeated note costs nothing."""

    def __init__(self, noise):
        self.noise = noise
        self.cache = {}

    def _memo(self, key, make):
        if key not in self.cache:
            self.cache[key] = make()
        return self.cache[key]

    def pad(self, note, length, cutoff):
        def make():
            n = samples(length + 0.6)
            f = midi_hz(note)
            env = synth.envelope(n, attack=0.35, decay=0.8, sustain=0.7, release=0.6,
                                 hold=length)
            left = sum(synth.osc("saw", f, n, d) for d in (-0.004, 0.0, 0.007))
            right = sum(synth.osc("saw", f, n, d) for d in (0.004, -0.002, -0.008))
            return np.stack([synth.lowpass(left, cutoff) * env,
                             synth.lowpass(right, cutoff) * env], axis=1) / 3.0
        return self._memo(("pad", note, length, cutoff), make)

    def bass(self, note, length, drive):
        def make():
            n = samples(length + 0.05)
            f = midi_hz(note)
            tone = synth.osc("saw", f, n) * 0.6 + synth.osc("sine", f, n) * 0.8
            env = synth.envelope(n, attack=0.004, decay=0.18, sustain=0.5, release=0.05,
                                 hold=length)
            sweep = synth.lowpass(tone, 900.0 if drive else 500.0)
            if drive:
                sweep = np.tanh(sweep * 2.5) / 1.5
            return synth.pan(sweep * env, 0.0)
        return self._memo(("bass", note, length, drive), make)

    def lead(self, kind, note, length, position):
        def make():
            n = samples(length + 0.25)
            f = midi_hz(note)
            vibrato = f * (1.0 + 0.004 * np.sin(2 * np.pi * 5.5 * synth.seconds(n)) *
                           np.clip(synth.seconds(n) / 0.3, 0.0, 1.0))
            tone = synth.osc(kind, vibrato, n)
            if kind != "sine":
                tone = synth.lowpass(tone, 2400.0)
            env = synth.envelope(n, attack=0.012, decay=0.25, sustain=0.6, release=0.2,
                                 hold=length)
            return synth.pan(tone * env, position)
        return self._memo(("lead", kind, note, length, position), make)

    def pluck(self, note, bell, position):
        def make():
            n = samples(0.7 if bell else 0.35)
            f = midi_hz(note)
            if bell:
                tone = (synth.osc("sine", f, n) + 0.5 * synth.osc("sine", f * 2.76, n) *
                        synth.percussive(n, 0.08))
                env = synth.percussive(n, 0.3)
            else:
                tone = synth.lowpass(synth.osc("saw", f, n), 1800.0)
                env = synth.percussive(n, 0.12)
            return synth.pan(tone * env, position)
        return self._memo(("pluck", note, bell, position), make)

    def kick(self):
        def make():
            n = samples(0.45)
            t = synth.seconds(n)
            freq = 45.0 + 110.0 * np.exp(-t / 0.035)
            body = np.sin(2 * np.pi * np.cumsum(freq) / RATE) * synth.percussive(n, 0.16)
            click = synth.highpass(self.noise.white(n), 2000.0) * synth.percussive(n, 0.004)
            return synth.pan(body + 0.3 * click, 0.0)
        return self._memo("kick", make)

    def snare(self):
        def make():
            n = samples(0.3)
            rattle = synth.bandpass(self.noise.white(n), 3500.0, 5000.0) * synth.percussive(n, 0.07)
            tone = synth.osc("sine", 190.0, n) * synth.percussive(n, 0.05)
            return synth.pan(rattle * 1.6 + tone * 0.7, 0.05)
        return self._memo("snare", make)

    def hat(self, open_):
        def make():
            n = samples(0.25 if open_ else 0.06)
            tick = synth.highpass(self.noise.white(n), 7000.0)
            return synth.pan(tick * synth.percussive(n, 0.09 if open_ else 0.018), 0.3)
        return self._memo(("hat", open_), make)

    def tom(self, pitch):
        def make():
            n = samples(0.4)
            t = synth.seconds(n)
            freq = pitch * (1.0 + 0.5 * np.exp(-t / 0.05))
            body = np.sin(2 * np.pi * np.cumsum(freq) / RATE) * synth.percussive(n, 0.18)
            skin = synth.bandpass(self.noise.white(n), pitch * 4, pitch * 4) * \
                synth.percussive(n, 0.03)
            return synth.pan(body + 0.4 * skin, -0.3 if pitch > 120 else 0.25)
        return self._memo(("tom", pitch), make)


class Composer:
    def __init__(self, theme):
        self.theme = theme
        self.noise = Noise(theme.seed)
        self.scale = MODES[theme.mode]
        self.beat = 60.0 / theme.bpm
        self.bars = bars_for(theme)
        self.n = samples(self.bars * 4 * self.beat)
        self.track = Track(self.n)
        self.play = Instruments(Noise(theme.seed + 1000))

    def at(self, bar, beat):
        return int(round((bar * 4 + beat) * self.beat * RATE))

    def degree(self, d):
        """MIDI offset of scale degree d (any integer) from the tonic."""
        octave, step = divmod(d, len(self.scale))
        return 12 * octave + self.scale[step]

    def chord(self, bar):
        d = self.theme.progression[bar % len(self.theme.progression)]
        return [d, d + 2, d + 4, d + 6]

    def level(self, bar):
        return SECTION_LEVELS[(bar // 8) % len(SECTION_LEVELS)]

    def compose(self):
        phrases = [self.phrase() for _ in range(3)]
        for bar in range(self.bars):
            level = self.level(bar)
            self.pads(bar)
            self.bass_line(bar, level)
            if self.theme.arp != "none" and level >= 1:
                self.arpeggio(bar, level)
            if level >= 1 or bar % 8 >= 4:
                self.melody(bar, phrases, level)
            self.drum_bar(bar, level)
        return self.render()

    def pads(self, bar):
        root = self.theme.root + 12
        for i, d in enumerate(self.chord(bar)[:3 if bar % 2 else 4]):
            sound = self.play.pad(root + self.degree(d), 4 * self.beat, self.theme.pad_cutoff)
            self.track.place(self.at(bar, 0), sound * (0.11 - 0.015 * i), send=0.5)

    def bass_line(self, bar, level):
        root = self.theme.root + self.degree(self.chord(bar)[0])
        style = self.theme.bass
        drive = style == "drive"
        if style == "long" or level == 0:
            steps = [(0, root, 3.5)] if style == "long" else [(0, root, 1.5), (2, root, 1.5)]
        elif style == "walk":
            fifth = root + 7
            steps = [(0, root, 0.9), (1, fifth, 0.9), (2, root + 12, 0.9),
                     (3, fifth if bar % 2 else root + 10, 0.9)]
        else:
            steps = [(b / 2, root + (12 if b % 4 == 3 else 0), 0.4) for b in range(8)]
        for beat, note, length in steps:
            self.track.place(self.at(bar, beat), self.play.bass(note, length * self.beat, drive)
                             * (0.3 if drive else 0.36))

    def arpeggio(self, bar, level):
        root = self.theme.root + 24
        tones = [root + self.degree(d) for d in self.chord(bar)[:3]]
        tones = tones + [t + 12 for t in tones]
        style = self.theme.arp
        if style == "updown":
            tones = tones + tones[-2:0:-1]
        rate = 2 if style == "bell" else 4
        for i in range(4 * rate):
            note = tones[i % len(tones)]
            sound = self.play.pluck(note, style == "bell", -0.5 if i % 2 else 0.5)
            gain = (0.06 if style == "bell" else 0.05) * (1.0 if level == 2 else 0.7)
            self.track.place(self.at(bar, i / rate), sound * gain, send=0.6)

    def phrase(self):
        """Four bars of melody as (bar, beat, chord tone or scale step, beats long) notes."""
        rhythms = [
            [(0, 1.5), (1.5, 0.5), (2, 1), (3, 1)],
            [(0, 1), (1, 0.5), (1.5, 0.5), (2, 2)],
            [(0.5, 0.5), (1, 1), (2, 0.5), (2.5, 1.5)],
            [(0, 2), (2, 1), (3, 0.5), (3.5, 0.5)],
        ]
        motif = self.noise.choice(rhythms)
        answer = self.noise.choice(rhythms)
        notes = []
        step = 4
        for bar, rhythm in enumerate([motif, motif, answer, motif]):
            for i, (beat, length) in enumerate(rhythm):
                if bar == 3 and i == len(rhythm) - 1:
                    step = 0 if self.noise.chance(0.5) else 2
                    length = 4 - beat
                else:
                    step = int(np.clip(step + self.noise.choice([-2, -1, -1, 1, 1, 2, 0]), -1, 9))
                notes.append((bar, beat, step, length))
        return notes

    def melody(self, bar, phrases, level):
        phrase = phrases[(bar // 4) % 2 if level < 2 else 2]
        root = self.theme.root + 24
        chord = self.chord(bar)
        for pbar, beat, step, length in phrase:
            if pbar != bar % 4:
                continue
            d = step if beat % 1 else self.nearest_chord_tone(step, chord)
            sound = self.play.lead(self.theme.lead, root + self.degree(d), length * self.beat, -0.15)
            gain = 0.12 if self.theme.lead in ("sine", "tri") else 0.075
            self.track.place(self.at(bar, beat), sound * gain, send=0.35)

    def nearest_chord_tone(self, step, chord):
        tones = [c % 7 + 7 * k for c in chord[:3] for k in (-1, 0, 1)]
        return min(tones, key=lambda t: (abs(t - step), t))

    def drum_bar(self, bar, level):
        style = self.theme.drums
        kick, snare = self.play.kick(), self.play.snare()
        if style == "soft":
            if level >= 1:
                self.hit(bar, 0, kick, 0.4)
                self.hit(bar, 2.5, kick, 0.25)
            for i in range(8 if level >= 1 else 4):
                self.hit(bar, i * (4 / (8 if level >= 1 else 4)), self.play.hat(False),
                         0.09 + 0.04 * (i % 2 == 0))
            return
        if style == "toms":
            for beat, pitch in [(0, 90), (1.5, 90), (2, 140), (2.75, 140), (3.5, 110)]:
                self.hit(bar, beat, self.play.tom(pitch), 0.35 if level else 0.2, send=0.2)
        if level == 0:
            self.hit(bar, 0, kick, 0.45)
            for i in range(4):
                self.hit(bar, i + 0.5, self.play.hat(False), 0.1)
            return
        kicks = {"four": [0, 1, 2, 3], "break": [0, 0.75, 2.5], "half": [0, 2.5],
                 "toms": [0, 2]}[style]
        for beat in kicks:
            self.hit(bar, beat, kick, 0.6)
        snares = [2] if style == "half" else [1, 3]
        for beat in snares:
            self.hit(bar, beat, snare, 0.32, send=0.25)
        hats = 16 if level == 2 and style in ("break", "four") else 8
        for i in range(hats):
            beat = i * 4 / hats
            open_ = style == "four" and i % (hats // 4) == hats // 8
            self.hit(bar, beat, self.play.hat(open_), (0.13 if i % 2 == 0 else 0.08))
        if bar % 8 == 7:
            for i in range(4):
                self.hit(bar, 3 + i / 4, snare, 0.12 + 0.05 * i, send=0.25)

    def hit(self, bar, beat, sound, gain, send=0.05):
        self.track.place(self.at(bar, beat), sound * gain, send=send)

    def render(self):
        ir = synth.impulse_response(Noise(self.theme.seed + 2000), 2.2, 0.55, 5000.0, 2)
        wet = synth.reverb_loop(self.track.send, ir)
        return self.track.dry + 0.35 * wet


def render(theme, target_lufs):
    """The theme as a stereo loop at the target loudness."""
    mix = Composer(theme).compose()
    # Glue: a gentle saturation tames the drum peaks before the level is set.
    mix = np.tanh(mix * 1.5) / 1.5
    loudness = synth.integrated_loudness(mix)
    mix = mix * 10.0 ** ((target_lufs - loudness) / 20.0)
    peak = np.max(np.abs(mix))
    ceiling = 10.0 ** (-3.0 / 20.0)
    if peak > ceiling:
        mix = np.tanh(mix / ceiling) * ceiling
    return mix
