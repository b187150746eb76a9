#!/usr/bin/env python3
"""Writes the two benchmark games into the directory given as the only argument.

WORST: the heaviest census a legal game allows: 11 planet files of 500 planets, each planet
owned by the file's race, 256 rectangles and highest sector 255.
HIGH: the same planet files with a single rectangle numbered 32000 that holds no planet.
"""
import os
import random
import struct
import sys

PLANETS = 500
RACES = 11


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def star_map(rng):
    # Planets inside 1000..3000 on both axes, as on the standard map.
    return b"".join(struct.pack("<hhH", rng.randint(1000, 3000), rng.randint(1000, 3000), 0)
                    for _ in range(PLANETS))


def planet_file(race):
    # The record count, 500 records of 85 bytes (owner, planet id, then filler), a 10-byte trailer.
    records = b"".join(struct.pack("<hh", race, planet) + bytes(81) for planet in range(1, PLANETS + 1))
    return struct.pack("<h", PLANETS) + records + bytes(10)


def turn_file(turn):
    return bytes(153) + struct.pack("<h", turn) + bytes(2)


def configuration(rectangle_lines):
    lines = ["NOMPARTIDA=Prueba_de_velocidad", "NUMPLAN=20", "[SECTORES]"]
    lines += rectangle_lines
    lines += ["[COMENTARIOS]", "Partida generada para medir la velocidad."]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def grid_rectangles():
    # A 16 x 16 grid over 1000..3000; each cell reaches 20 units into its neighbours so that
    # planets near the lines lie in two or four sectors. Cell 256 repeats sector 255.
    lines = []
    for row in range(16):
        for column in range(16):
            sector = min(row * 16 + column + 1, 255)
            x1 = 1000 + column * 125 - 20
            y1 = 3000 - row * 125 + 20
            lines.append(f"{sector} {x1} {y1} {x1 + 165} {y1 - 165}")
    return lines


def write_game(directory, rectangle_lines, rng_seed):
    os.makedirs(directory, exist_ok=True)
    write(os.path.join(directory, "QUORBIX.INI"), configuration(rectangle_lines))
    write(os.path.join(directory, "XYPLAN.DAT"), star_map(random.Random(rng_seed)))
    for race in range(1, RACES + 1):
        write(os.path.join(directory, f"PDATA{race}.DAT"), planet_file(race))
        write(os.path.join(directory, f"GEN{race}.DAT"), turn_file(42))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_games.py OUTPUT-DIRECTORY")
    out = sys.argv[1]
    write_game(os.path.join(out, "WORST"), grid_rectangles(), 1996)
    # Far from every planet of the map, which lie in 1000..3000.
    write_game(os.path.join(out, "HIGH"), ["32000 0 10 10 0"], 1996)


if __name__ == "__main__":
    main()
