#!/usr/bin/env python3
"""Sound tool: synthesises the game's sound effects and the menu music loop into
content/sounds/ (mono, 22.05 kHz, 16-bit WAV), from the recipes below. Standard library only.

    tools/make_sounds.py            # writes the files
    tools/make_sounds.py --check    # fails when a written file differs from what this tool gives

Everything is deterministic (no random numbers), so the files only change with the recipes.
"""

import argparse
import io
import math
import os
import struct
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


def menu_music():
    """A quiet 9.6 s loop: a slow four-chord pad with a plucked arpeggio, seamless at the seam."""
    bar = 2.4
    chords = [(-9, -5, -2, 3), (-14, -10, -5, 0), (-12, -9, -5, 0), (-7, -3, 0, 5)]
    length = int(bar * len(chords) * RATE)
    out = [0.0] * length
    for c, chord in enumerate(chords):
        start = c * bar
        for n in chord[:3]:
            pad = tone(note(n - 12), bar, 0.05, attack=0.4, release=0.6, harmonics=SOFT)
            for i, s in enumerate(pad):
                out[(int(start * RATE) + i) % length] += s
        for k in range(8):
            n = chord[k % 4] + (12 if k >= 4 else 0)
            pluck = tone(note(n), 0.5, 0.06, harmonics=BELL, release=0.35, decay=5.0)
            at = int((start + k * bar / 8) * RATE)
            for i, s in enumerate(pluck):
                out[(at + i) % length] += s  # wraps round, so the loop has no seam
    return out


def sounds():
    out = {"grab": grab(), "dock": dock(), "wrong_dock": wrong_dock(), "return": rope_return(), "win": win(), "tap": tap(),
           "menu_music": menu_music()}
    out["star"] = star()
    for step in range(PIN_STEPS):
        out["pin_%d" % step] = pin(step)
    return out


def wav_bytes(samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = min(1.0, 0.9 / peak)  # never clips
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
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
