#!/usr/bin/env python3
"""Sets each level's star thresholds from the bot's runs.

The bot plays every level on several seeds (gr-bot --json, a few runs at a
time). From its wins, per level:

  estimatedCompletionTime    1.3 x the median time from the scene's load to
                             the level's end, rounded up to 5 s: a steady
                             win earns the time star;
  starForHitsThreshold       0.6 x the median hits, at least 1: the bot bumps
                             into things more than a careful player does;
  starForCollectedCoinsSumThreshold
                             the median share of coin worth collected + 0.1,
                             between 0.5 and 0.9: going out of the way for
                             coins earns it.

So a careful win earns at least one star, and three stars ask for a quick,
clean run that picks up most coins.

    tools/bot/calibrate-stars.py build/gr-bot content/levels           # print
    tools/bot/calibrate-stars.py build/gr-bot content/levels --write   # and write
    tools/bot/calibrate-stars.py build/gr-bot content/levels --levels 19 20 --seeds 8
"""
import argparse
import json
import math
import re
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path


def play(bot, content, level, seed):
    command = [bot, "--json", "--level", str(level), "--seed", str(seed)]
    if content:
        command += ["--content", content]
    out = subprocess.run(command, capture_output=True, text=True)
    try:
        return json.loads(out.stdout.strip().splitlines()[-1])
    except (json.JSONDecodeError, IndexError):
        return {"level": level, "seed": seed, "won": False, "error": out.stderr.strip() or "no result"}


def thresholds(wins):
    load = statistics.median(r["loadTime"] for r in wins)
    hits = statistics.median(r["hits"] for r in wins)
    share = statistics.median(r["coins"] / r["coinsBudget"] if r["coinsBudget"] else 0 for r in wins)
    return {
        "starForHitsThreshold": max(1, int(0.6 * hits)),
        "starForCollectedCoinsSumThreshold": round(min(0.9, max(0.5, share + 0.1)), 2),
        "estimatedCompletionTime": int(5 * math.ceil(1.3 * load / 5)),
    }


def write(path, values):
    text = path.read_text()
    for key, value in values.items():
        text, n = re.subn(rf'("{key}":\s*)[-0-9.]+', lambda m: m.group(1) + json.dumps(value), text)
        if n != 1:
            raise SystemExit(f"calibrate-stars: {path}: {key} appears {n} times, expected once")
    path.write_text(text)


def main():
    cli = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    cli.add_argument("bot", help="the gr-bot program")
    cli.add_argument("levels_dir", help="the folder of level-NN.json files")
    cli.add_argument("--content", default="", help="content root for gr-bot (default: its own)")
    cli.add_argument("--levels", type=int, nargs="*", help="only these levels")
    cli.add_argument("--seeds", type=int, default=5)
    cli.add_argument("--jobs", type=int, default=4)
    cli.add_argument("--write", action="store_true", help="write the thresholds into the level files")
    args = cli.parse_args()
    folder = Path(args.levels_dir)
    levels = args.levels or sorted(int(p.stem.split("-")[1]) for p in folder.glob("level-*.json"))
    runs = [(level, seed) for level in levels for seed in range(1, args.seeds + 1)]
    with ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda r: play(args.bot, args.content, *r), runs))
    print("level  wins  load(med)  hits(med)  coins(med)  ->  time  hits  coins  stars of the wins")
    for level in levels:
        wins = [r for r in results if r["level"] == level and r.get("won")]
        if not wins:
            print(f"{level:5d}  0/{args.seeds}  no win: thresholds left as they are")
            continue
        values = thresholds(wins)
        # The stars each won run would earn under the new thresholds.
        stars = sorted((r["hits"] <= values["starForHitsThreshold"]) +
                       (r["coinsBudget"] > 0 and r["coins"] / r["coinsBudget"] > values["starForCollectedCoinsSumThreshold"]) +
                       (r["loadTime"] < values["estimatedCompletionTime"]) for r in wins)
        print(f"{level:5d}  {len(wins)}/{args.seeds}  {statistics.median(r['loadTime'] for r in wins):9.1f}"
              f"  {statistics.median(r['hits'] for r in wins):9.1f}"
              f"  {statistics.median(r['coins'] / max(1, r['coinsBudget']) for r in wins):10.2f}"
              f"  ->  {values['estimatedCompletionTime']:4d}  {values['starForHitsThreshold']:4d}"
              f"  {values['starForCollectedCoinsSumThreshold']:5.2f}  {stars}")
        if args.write:
            write(folder / f"level-{level:02d}.json", values)
    return 0


if __name__ == "__main__":
    sys.exit(main())
