#!/usr/bin/env python3
"""Writes a long history for a game: the census rows of one run (a census CSV, /CSV) repeated
for turns 1 to TURNS, each turn's counts moved a little, in the history's own form and order.

usage: make_history.py CENSUS_CSV TURNS OUT [NAMES]
NAMES, comma-separated, replace the races' names (race 1 first). With the worst legal game's
census, 999 turns and the example game's names it makes a history of 1,000 turns of the
largest game with the run's own (65 MB): the case the history's and the standings page's
costs are measured on.
"""
import random
import sys


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit("usage: make_history.py CENSUS_CSV TURNS OUT [NAMES]")
    census, turns, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    names = sys.argv[4].split(",") if len(sys.argv) == 5 else None
    with open(census, encoding="utf-8", newline="") as f:
        lines = f.read().split("\r\n")
    header, rows = lines[0], [line.split(",") for line in lines[1:] if line]
    rng = random.Random(7)
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write(header + "\r\n")
        for turn in range(1, turns + 1):
            for _, sector, race, name, planets, _ in rows:
                if names:
                    name = names[int(race) - 1]
                count = max(0, int(planets) + rng.randint(-2, 2))
                completed = 1 if count >= 20 else 0
                f.write(f"{turn},{sector},{race},{name},{count},{completed}\r\n")


if __name__ == "__main__":
    main()
