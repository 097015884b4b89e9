#!/usr/bin/env python3
"""Sound tool: synthesises the game's sound effects and the menu music loop into
content/sounds/ (mono, 22.05 kHz, 16-bit WAV), from the recipes below. Standard library only.

    tools/make_sounds.py            # writes the files
    tools/make_sounds.py --check    # fails when a written file differs from what this tool gives

Everything is deterministic (no random numbers), so the files only change with the recipes.
"""

import argparse
import array
import io
import math
import operator
import os
import sys
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
RATE = 22050
PIN_STEPS = 8  # pitch steps of the pin-lit chime: the n-th pin of a rope's run plays step n


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def envelope(i, n, attack, release):
    """Linear attack, exponential-ish release over the last `release` samples."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    if i < a:
        return i / a
    if i > n - r:
        return max(0.0, (n - i) / r) ** 2
    return 1.0


def tone(freq, seconds, volume=0.5, attack=0.005, release=0.08, harmonics=((1, 1.0),), glide=0.0, decay=0.0):
    """A tone with a few harmonics, an optional pitch glide (octaves over its length) and decay."""
    n = int(seconds * RATE)
    out = []
    phase = [0.0] * len(harmonics)
    for i in range(n):
        t = i / RATE
        f = freq * 2.0 ** (glide * i / n)
        s = 0.0
        for k, (mult, amp) in enumerate(harmonics):
            phase[k] += 2 * math.pi * f * mult / RATE
            s += amp * math.sin(phase[k])
        s *= volume * envelope(i, n, attack, release) * math.exp(-decay * t)
        out.append(s)
    return out


def noise(seconds, volume=0.3, seed=1, release=0.05, lowpass=0.2):
    """Filtered pseudo-noise from a fixed linear congruential sequence (repeatable)."""
    n = int(seconds * RATE)
    x, y, out = seed, 0.0, []
    for i in range(n):
        x = (1103515245 * x + 12345) & 0x7FFFFFFF
        white = x / 0x3FFFFFFF - 1.0
        y += lowpass * (white - y)
        out.append(y * volume * envelope(i, n, 0.002, release))
    return out


def mix(*tracks, offsets=None):
    offsets = offsets or [0.0] * len(tracks)
    length = max(int(o * RATE) + len(t) for t, o in zip(tracks, offsets))
    out = [0.0] * length
    for t, o in zip(tracks, offsets):
        start = int(o * RATE)
        for i, s in enumerate(t):
            out[start + i] += s
    return out


BELL = ((1, 1.0), (2, 0.35), (3, 0.12))
SOFT = ((1, 1.0), (2, 0.15))


def grab():
    # A short rising pluck with a bit of rope rustle.
    return mix(tone(note(-5), 0.09, 0.45, harmonics=SOFT, glide=0.4, release=0.05), noise(0.06, 0.12))


def pin(step):
    # A bell chime; each step a whole tone above the last (a pentatonic-ish climb).
    scale = [0, 2, 4, 7, 9, 12, 14, 16]
    return tone(note(3 + scale[step % len(scale)]), 0.22, 0.4, harmonics=BELL, release=0.18, decay=6.0)


def dock():
    # A low, satisfying two-note click into place.
    return mix(tone(note(-17), 0.12, 0.5, harmonics=SOFT, release=0.09, decay=10.0),
               tone(note(-10), 0.14, 0.35, harmonics=SOFT, release=0.1, decay=8.0), noise(0.03, 0.2, 7),
               offsets=[0.0, 0.05, 0.0])


def wrong_dock():
    # A short "no": two low, dull notes, the second a semitone lower.
    return mix(tone(note(-14), 0.09, 0.45, harmonics=SOFT, release=0.05, decay=12.0),
               tone(note(-15), 0.12, 0.45, harmonics=SOFT, release=0.08, decay=10.0), offsets=[0.0, 0.11])


def rope_return():
    # A soft falling swish.
    return mix(tone(note(-2), 0.28, 0.25, harmonics=SOFT, glide=-1.0, release=0.2), noise(0.25, 0.06, 3, 0.2, 0.05))


def win():
    # A bright arpeggio ending on a held chord.
    notes = [3, 7, 10, 15]
    parts = [tone(note(n), 0.5 if i == 3 else 0.18, 0.3, harmonics=BELL, release=0.14 if i < 3 else 0.4, decay=2.0)
             for i, n in enumerate(notes)]
    parts.append(tone(note(10), 0.5, 0.18, harmonics=BELL, release=0.4, decay=2.0))
    return mix(*parts, offsets=[0.0, 0.09, 0.18, 0.27, 0.27])


def star():
    # A won level's star popping in: a quick bright sparkle, a fifth over a high chime.
    return mix(tone(note(15), 0.3, 0.32, harmonics=BELL, release=0.24, decay=7.0),
               tone(note(22), 0.24, 0.18, harmonics=BELL, release=0.2, decay=9.0), noise(0.04, 0.05, 11, 0.03, 0.6),
               offsets=[0.0, 0.04, 0.0])


def tap():
    return tone(note(10), 0.045, 0.3, harmonics=SOFT, release=0.035, decay=30.0)


# --- menu music -------------------------------------------------------------------------------
# About a minute of quiet music in C major, made of six four-bar sections that each change the
# chords, the accompaniment's figure, the layers playing and the melody, so the piece does not
# sound like a loop until it starts over. Notes are rendered once per pitch and length from a
# one-cycle wave table and mixed in slices, which keeps the tool (and --check) quick.

MUSIC_BAR = 2.8  # seconds: four beats at about 86 a minute
TABLE_SIZE = 4096

CHORDS = {  # semitones from A4, root position, around the fourth octave
    "C": (-9, -5, -2), "Am": (-12, -9, -5), "F": (-16, -12, -9), "G": (-14, -10, -7),
    "Em": (-17, -14, -10), "Dm": (-19, -16, -12),
}

# name, chords (one a bar), arpeggio figure (chord degrees in eighths, 3 = the octave, -1 = rest),
# pad level, bass, shaker, melody seed (None: no melody), section level
SECTIONS = [
    ("intro", ["C", "Am", "F", "G"], [0, 2, 1, 2, 3, 2, 1, 2], 1.0, False, False, None, 0.75),
    ("theme", ["C", "Am", "F", "G"], [0, 1, 2, 3, 2, 1, 2, 1], 0.8, True, False, 11, 0.9),
    ("answer", ["Am", "F", "C", "G"], [0, 2, 3, 2, 1, 2, 3, 2], 0.8, True, True, 23, 1.0),
    ("bridge", ["F", "G", "Em", "Am"], [0, -1, 2, -1, 3, -1, 2, -1], 1.1, True, True, 37, 1.0),
    ("return", ["Dm", "G", "C", "Am"], [0, 1, 2, 1, 3, 1, 2, 1], 0.9, True, True, 11, 0.95),
    ("close", ["F", "G", "Am", "G"], [3, 2, 1, 0, 1, 2, 3, 2], 1.0, True, False, 53, 0.8),
]

PENTATONIC = [-9, -7, -5, -2, 0]  # C D E G A (fourth octave); the melody plays it an octave up
MELODY_TOP = 7                      # the highest step the melody reaches: E6
FLUTE = ((1, 1.0), (2, 0.25), (3, 0.06))


def wave_table(harmonics):
    table = [0.0] * TABLE_SIZE
    for mult, amp in harmonics:
        for i in range(TABLE_SIZE):
            table[i] += amp * math.sin(2 * math.pi * mult * i / TABLE_SIZE)
    return table


TABLES = {}
NOTES = {}


def rendered(semis, seconds, timbre, attack, decay):
    """One note from a wave table: linear attack, exponential decay, a short fade at its end."""
    key = (semis, round(seconds, 4), timbre, attack, decay)
    if key in NOTES:
        return NOTES[key]
    if timbre not in TABLES:
        TABLES[timbre] = wave_table({"bell": BELL, "soft": SOFT, "flute": FLUTE}[timbre])
    table = TABLES[timbre]
    n = int(seconds * RATE)
    step = note(semis) * TABLE_SIZE / RATE
    mask = TABLE_SIZE - 1
    a = max(1, int(attack * RATE))
    fade = min(n, int(0.05 * RATE))
    k = math.exp(-decay / RATE)
    env, level = [], 1.0
    for i in range(n):
        env.append(level * (i / a if i < a else 1.0) * ((n - i) / fade if i > n - fade else 1.0))
        level *= k
    out = [table[int(i * step) & mask] * e for i, e in enumerate(env)]
    NOTES[key] = out
    return out


SCALED = {}


def add_at(out, samples, at, gain):
    """Adds samples times gain into the looping track at sample `at`, wrapping past its end."""
    key = (id(samples), gain)
    if key not in SCALED:
        SCALED[key] = (samples, [gain * s for s in samples])  # keeps `samples` alive with its id
    samples = SCALED[key][1]
    length = len(out)
    at %= length
    while samples:
        part = samples[:length - at]
        out[at:at + len(part)] = map(operator.add, out[at:at + len(part)], part)
        samples = samples[len(part):]
        at = 0


class Lcg:
    """A fixed pseudo-random sequence, so the melody is the same every run."""

    def __init__(self, seed):
        self.x = seed

    def next(self, n):
        self.x = (1103515245 * self.x + 12345) & 0x7FFFFFFF
        return (self.x >> 8) % n


RHYTHMS = [[2, 2, 4], [1, 1, 2, 4], [3, 1, 2, 2], [2, 1, 1, 2, 2], [4, 2, 2], [2, 2, 2, 2]]


def melody(seed, chords):
    """(start in eighths, length in eighths, semitones) for four bars: a walk on the pentatonic
    that lands on a chord tone at each bar's start and holds the phrase's last note."""
    rng = Lcg(seed)
    notes, degree, t = [], 2, 0
    for bar, name in enumerate(chords):
        last = bar == len(chords) - 1
        rhythm = [4, 4] if last else RHYTHMS[rng.next(len(RHYTHMS))]
        chord = [c % 12 for c in CHORDS[name]]
        for k, length in enumerate(rhythm):
            if k == 0:
                # the nearest pentatonic step that is a chord tone
                options = [d for d in range(MELODY_TOP + 1) if (PENTATONIC[d % 5] % 12) in chord]
                degree = min(options, key=lambda d: (abs(d - degree), d))
            else:
                degree = max(0, min(MELODY_TOP, degree + [-2, -1, -1, 1, 1, 2][rng.next(6)]))
            semis = PENTATONIC[degree % 5] + 12 * (degree // 5) + 12
            if last and k == 1:
                semis = CHORDS[name][0] + 24  # the phrase ends on the root
            notes.append((t + sum(rhythm[:k]), length, semis))
        t += 8
    return notes


def menu_music():
    eighth = MUSIC_BAR / 8
    out = [0.0] * int(MUSIC_BAR * 4 * len(SECTIONS) * RATE)
    bar_index = 0
    for name, chords, figure, pad_level, bass, shaker, seed, level in SECTIONS:
        start = bar_index * MUSIC_BAR
        for b, chord_name in enumerate(chords):
            bar = start + b * MUSIC_BAR
            chord = CHORDS[chord_name]
            for n in chord:  # the pad: a slow swell an octave down, overlapping the next bar
                add_at(out, rendered(n - 12, MUSIC_BAR * 1.25, "soft", 0.6, 0.5), int(bar * RATE), 0.045 * pad_level * level)
            for k, degree in enumerate(figure):
                if degree < 0:
                    continue
                n = chord[degree] if degree < 3 else chord[0] + 12
                add_at(out, rendered(n, 0.55, "bell", 0.004, 5.5), int((bar + k * eighth) * RATE), 0.04 * level)
            if bass:
                root = chord[0] - 24
                add_at(out, rendered(root, MUSIC_BAR * 0.5, "soft", 0.01, 1.8), int(bar * RATE), 0.12 * level)
                add_at(out, rendered(root + 7, MUSIC_BAR * 0.5, "soft", 0.01, 1.8), int((bar + MUSIC_BAR / 2) * RATE),
                       0.09 * level)
            if shaker:
                for k in range(1, 8, 2):
                    add_at(out, SHAKER, int((bar + k * eighth) * RATE), 0.5 * level)
        if seed is not None:
            for at, length, n in melody(seed, chords):
                seconds = length * eighth * 0.95
                add_at(out, rendered(n, seconds + 0.3, "flute", 0.04, 1.2), int((start + at * eighth) * RATE), 0.07 * level)
        bar_index += len(chords)
    return out


SHAKER = noise(0.06, 0.05, 5, 0.05, 0.6)


def sounds():
    out = {"grab": grab(), "dock": dock(), "wrong_dock": wrong_dock(), "return": rope_return(), "win": win(), "tap": tap(),
           "menu_music": menu_music()}
    out["star"] = star()
    for step in range(PIN_STEPS):
        out["pin_%d" % step] = pin(step)
    return out


def wav_bytes(samples):
    peak = max(1e-9, max(samples), -min(samples))
    gain = min(1.0, 0.9 / peak)  # never clips
    pcm = array.array("h", [int(s * gain * 32767) for s in samples])  # |s * gain| <= 0.9
    if sys.byteorder != "little":
        pcm.byteswap()
    frames = pcm.tobytes()
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return buf.getvalue()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    stale = []
    for name, samples in sounds().items():
        rel = "content/sounds/%s.wav" % name
        body = wav_bytes(samples)
        path = os.path.join(ROOT, rel)
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != body:
                        stale.append(rel)
            except OSError:
                stale.append(rel)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(body)
            print("wrote %s (%.2f s)" % (rel, len(samples) / RATE))
    if stale:
        sys.stderr.write("make_sounds: stale, run tools/make_sounds.py: %s\n" % ", ".join(stale))
        sys.exit(1)


if __name__ == "__main__":
    main()
