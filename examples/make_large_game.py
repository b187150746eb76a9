#!/usr/bin/env python3
"""Writes a large game with its history into the folder given, for the standings page's checks.

The game: all 11 races, each named with 13 characters, on the standard 500-planet star map
(examples/game/XYPLAN.DAT), 255 sectors in a 16 x 16 grid (the last cell joins sector 255) and
two planets to complete a sector. Its history holds 36 turns, 7 to 42, each written by a run of
the program given (with /HIST), so that the rows are exactly the program's own. Race 4 stops
sending its turns after turn 30. The same bytes every time: the script uses its own
pseudo-random generator.

Usage: python3 examples/make_large_game.py QUORBIX-PROGRAM FOLDER
  leaves FOLDER/GRANDE (the game at turn 42, HISTORIA.CSV beside it)
"""

import pathlib
import shutil
import struct
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
FIRST_TURN, LAST_TURN = 7, 42
LAST_TURN_OF_RACE_4 = 30
PLANETS_TO_COMPLETE = 2
RACE_NAMES = {
    1: "Confederación", 2: "Lagartos_Rojo", 3: "Aves_de_Presa", 4: "Fascistas_Sol",
    5: "Piratas_Negro", 6: "Cíborgs_Unión", 7: "Cristal_Verde", 8: "Imperio_Nuevo",
    9: "Robots_Helado", 10: "Rebeldes_Azul", 11: "Colonias_Azul",
}
# Each race's home on the map, and how fast its reach grows.
HOMES = {
    1: (1200, 2800), 2: (2000, 2850), 3: (2800, 2800), 4: (1150, 2000), 5: (2000, 2000),
    6: (2850, 2000), 7: (1200, 1200), 8: (2000, 1150), 9: (2800, 1200), 10: (1600, 1600),
    11: (2400, 2400),
}
GROWTH = {1: 14, 2: 11, 3: 13, 4: 9, 5: 16, 6: 10, 7: 12, 8: 15, 9: 11, 10: 8, 11: 8}


class Generator:
    """A 32-bit linear congruential generator: the same numbers on every Python."""

    def __init__(self, seed):
        self.state = seed

    def fraction(self):
        self.state = (1664525 * self.state + 1013904223) % 2**32
        return self.state / 2**32


def configuration():
    lines = ["NOMPARTIDA=Gran_Cúmulo_de_las_Once_Razas", "NUMPLAN=%d" % PLANETS_TO_COMPLETE]
    lines += ["RAZA%d=%s" % (race, name) for race, name in RACE_NAMES.items()]
    lines.append("[SECTORES]")
    for row in range(16):
        for column in range(16):
            sector = min(row * 16 + column + 1, 255)
            x1, y1 = 1000 + column * 125, 3000 - row * 125
            lines.append("%d %d %d %d %d" % (sector, x1, y1, x1 + 124, y1 - 124))
    lines += ["[COMENTARIOS]", "Partida grande para las pruebas de la página."]
    return ("\r\n".join(lines) + "\r\n").encode("cp850")


def owners(star_map, turn, races):
    """Each planet within a race's reach goes to the nearest such race, often enough."""
    generator = Generator(turn)
    owned = {}
    for planet, (x, y) in star_map.items():
        best = None
        for race in races:
            hx, hy = HOMES[race]
            distance = ((x - hx) ** 2 + (y - hy) ** 2) ** 0.5
            reach = 120 + GROWTH[race] * (turn - FIRST_TURN + 4)
            if distance < reach and (best is None or distance < best[1]):
                best = (race, distance)
        if best and generator.fraction() < 0.9:
            owned[planet] = best[0]
    return owned


def planet_file(race, planets):
    records = b"".join(struct.pack("<hh", race, p) + bytes(81) for p in planets)
    return struct.pack("<h", len(planets)) + records + bytes(10)


def turn_file(turn):
    return bytes(153) + struct.pack("<h", turn) + bytes(2)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_large_game.py QUORBIX-PROGRAM FOLDER")
    program, folder = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2])
    game = folder / "GRANDE"
    game.mkdir(parents=True, exist_ok=True)
    shutil.copy(HERE / "game" / "XYPLAN.DAT", game / "XYPLAN.DAT")
    data = (game / "XYPLAN.DAT").read_bytes()
    star_map = {n: struct.unpack_from("<hh", data, 6 * (n - 1)) for n in range(1, 501)}
    (game / "QUORBIX.INI").write_bytes(configuration())
    for turn in range(FIRST_TURN, LAST_TURN + 1):
        races = [r for r in RACE_NAMES if r != 4 or turn <= LAST_TURN_OF_RACE_4]
        owned = owners(star_map, turn, races)
        for race in RACE_NAMES:
            for name in ("PDATA%d.DAT" % race, "GEN%d.DAT" % race):
                (game / name).unlink(missing_ok=True)
            if race not in races:
                continue
            planets = sorted(p for p, r in owned.items() if r == race)
            (game / ("PDATA%d.DAT" % race)).write_bytes(planet_file(race, planets))
            (game / ("GEN%d.DAT" % race)).write_bytes(turn_file(turn))
        subprocess.run([str(program), "GRANDE", "/HIST=HISTORIA.CSV"], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env={"NO_COLOR": "1"})


if __name__ == "__main__":
    main()
