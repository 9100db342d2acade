#!/usr/bin/env python3
"""Loudness per second of a raw audio recording of the game.

    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=a.raw \\
        build/gravity-rover --level 1 --script tests/scripts/level-01-win.json --seconds 20
    tools/audio-rms/rms.py a.raw

The game's sound card writes interleaved 32-bit float stereo at 44.1 kHz,
which is what this reads unless told otherwise. For each second (or each
--window seconds) it prints the RMS and the peak of all channels, in linear
terms and in dB below full scale, with a bar to see the shape at a glance.
--json prints the same as a list of objects. Exits 1 when the file is
missing, empty or not a whole number of frames.
"""
import argparse
import array
import json
import math
import sys

FORMATS = {"f32": ("f", 4), "s16": ("h", 2)}


def read_samples(path, fmt):
    code, size = FORMATS[fmt]
    with open(path, "rb") as f:
        data = f.read()
    if len(data) % size:
        raise ValueError(f"{path}: {len(data)} bytes is not a whole number of {fmt} samples")
    samples = array.array(code)
    samples.frombytes(data)
    if sys.byteorder != "little":
        samples.byteswap()
    if fmt == "s16":
        samples = array.array("f", (s / 32768.0 for s in samples))
    return samples


def windows(samples, rate, channels, seconds):
    per_window = max(1, int(rate * seconds)) * channels
    for start in range(0, len(samples), per_window):
        chunk = samples[start:start + per_window]
        if not chunk:
            break
        total = math.fsum(s * s for s in chunk)
        rms = math.sqrt(total / len(chunk))
        peak = max(abs(s) for s in chunk)
        yield start / channels / rate, rms, peak


def db(value):
    return 20 * math.log10(value) if value > 0 else float("-inf")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("file", help="raw audio file (SDL_DISKAUDIOFILE)")
    parser.add_argument("--rate", type=int, default=44100, help="frames per second (44100)")
    parser.add_argument("--channels", type=int, default=2, help="interleaved channels (2)")
    parser.add_argument("--format", choices=sorted(FORMATS), default="f32", help="sample format (f32)")
    parser.add_argument("--window", type=float, default=1.0, help="seconds per line (1)")
    parser.add_argument("--json", action="store_true", help="print JSON instead of a table")
    args = parser.parse_args()
    if args.rate <= 0 or args.channels <= 0 or args.window <= 0:
        parser.error("--rate, --channels and --window must be positive")
    try:
        samples = read_samples(args.file, args.format)
    except (OSError, ValueError) as e:
        print(f"rms: {e}", file=sys.stderr)
        return 1
    if len(samples) == 0:
        print(f"rms: {args.file}: no samples", file=sys.stderr)
        return 1
    if len(samples) % args.channels:
        print(f"rms: {args.file}: {len(samples)} samples do not make whole {args.channels}-channel frames",
              file=sys.stderr)
        return 1
    rows = list(windows(samples, args.rate, args.channels, args.window))
    if args.json:
        print(json.dumps([{"t": round(t, 3), "rms": round(r, 6), "peak": round(p, 6)} for t, r, p in rows]))
        return 0
    print(f"{'t (s)':>7} {'rms':>8} {'dBFS':>7} {'peak':>7}")
    for t, rms, peak in rows:
        level = db(rms)
        bar = "#" * max(0, int(round((level + 60) / 1.5))) if level > -60 else ""
        print(f"{t:7.1f} {rms:8.4f} {level:7.1f} {peak:7.3f} {bar}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
