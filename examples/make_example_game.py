#!/usr/bin/env python3
"""Writes the example game in examples/game/.

The game: 11 races, of which 8 sent their turns (races 4, 7 and 10 did not), on the standard
500-planet star map XYPLAN.DAT, with 12 sectors of several rectangles each and turn 42. The
output is deterministic: the script uses its own pseudo-random generator, so running it again
writes the same bytes.

Files written (XYPLAN.DAT is only read, it is the standard map kept beside them):
  QUORBIX.INI         settings, sectors and comments; code page 850, CR LF lines
  PDATAn.DAT          planet file of race n: record count, 85-byte records, 10-byte trailer
  GENn.DAT            turn file of race n: 157 bytes, the turn number at offset 153
  PLAYERn.RST         result file of race n, from which PDATAn.DAT and GENn.DAT would be
                      unpacked: the same planet records and turn, so that a run with /RST on
                      these gives the same reports as a run on the unpacked files
  HISTORIA.CSV        the census history of turns 40 and 41, when race 4 still sent turns
                      and the others held fewer planets, and of turn 42, exactly as a run on
                      this game writes it: a run with /HIST=HISTORIA.CSV rewrites the same bytes
and, for the report tests, tests/golden/example_game/census.txt: what the reports of a run
on this game are made from (settings, present races, counts by sector and race, comments).

Usage: python3 examples/make_example_game.py
"""

import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
GAME = HERE / "game"
CENSUS = HERE.parent / "tests" / "golden" / "example_game" / "census.txt"

TURN = 42
PLANETS_TO_COMPLETE = 10
GAME_NAME = "Batalla de Orión"
RACE_NAMES = {
    1: "Fed", 2: "Lagarto", 3: "Pájaro", 4: "Fascista", 5: "Pirata", 6: "Cíborg",
    7: "Cristal", 8: "Imperio", 9: "Robot", 10: "Rebelde", 11: "Colonia",
}
# Races that sent their turn, each with the map position of its home world.
HOMES = {
    1: (1250, 2700), 2: (2750, 2700), 3: (2000, 2600), 5: (1250, 1300),
    6: (2750, 1300), 8: (2000, 1400), 9: (1400, 2000), 11: (2600, 2000),
}
# How far from its home a race holds planets, in light years.
REACH = 640

# The earlier turns of the history: how far each race reached then, and race 4, which sent
# its turns up to turn 41 from a home between races 3 and 8.
EARLIER_TURNS = {40: 470, 41: 560}
EARLIER_HOMES = {4: (2250, 2050)}
EARLIER_REACH_OF_RACE_4 = 330

COMMENTS = [
    "Batalla de Orión: un sector se completa con 10 planetas de la misma raza.",
    "  Los 12 sectores cubren el mapa estándar en una cuadrícula de 4 x 3.  ",
    "",
    "¿Dudas? ¡Escribid al árbitro antes del próximo turno!",
    "Vergüenza eterna para quien no envíe su turno a tiempo.",
    "Ñapa: quien gane elegirá el mapa de la próxima partida.",
]

# Sector columns (west to east) and rows (north to south) of map coordinates, bounds included.
COLUMNS = [(1000, 1499), (1500, 1999), (2000, 2499), (2500, 3000)]
ROWS = [(2334, 3000), (1667, 2333), (1000, 1666)]
ROW_NAMES = ["Norte", "Centro", "Sur"]


class Generator:
    """A 32-bit linear congruential generator: the same numbers on every Python."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (1664525 * self.state + 1013904223) % 2**32
        return self.state

    def fraction(self):
        return self.next() / 2**32

    def below(self, n):
        return self.next() % n


def read_star_map():
    data = (GAME / "XYPLAN.DAT").read_bytes()
    return {n: struct.unpack_from("<hh", data, 6 * (n - 1)) for n in range(1, 501)}


def sector_rectangles():
    """Each grid cell becomes one sector, cut into two or three horizontal stripes."""
    rectangles = []  # (sector, x1, y1, x2, y2): north-west corner, then south-east corner
    sector = 0
    for row, (south, north) in enumerate(ROWS):
        for column, (west, east) in enumerate(COLUMNS):
            sector += 1
            stripes = 3 if (row + column) % 2 == 0 else 2
            height = (north - south + 1) // stripes
            top = north
            for stripe in range(stripes):
                bottom = south if stripe == stripes - 1 else top - height + 1
                rectangles.append((sector, west, top, east, bottom))
                top = bottom - 1
    return rectangles


def owners(star_map, generator, homes=HOMES, reach=REACH, reaches=None):
    """Each planet goes to the race whose home is nearest, more often the nearer it lies."""
    owned = {}
    for planet, (x, y) in star_map.items():
        race, distance = min(
            ((r, ((x - hx) ** 2 + (y - hy) ** 2) ** 0.5) for r, (hx, hy) in homes.items()),
            key=lambda item: item[1])
        race_reach = (reaches or {}).get(race, reach)
        if generator.fraction() < 0.95 * max(0.0, 1.0 - distance / race_reach) + 0.05:
            if distance < race_reach * 1.3:
                owned[planet] = race
    return owned


def planet_record(race, planet, generator):
    """An 85-byte planet record: owner, planet id, friendly code, then the planet's economy."""
    code = bytes(ord("a") + generator.below(26) for _ in range(3))
    record = struct.pack(
        "<hh3shhh4i3i4i4hhhhhhihhh",
        race, planet, code,
        generator.below(120), generator.below(150), generator.below(60),   # mines, factories, defence
        *(generator.below(800) for _ in range(4)),                      # mined ore N, T, D, M
        generator.below(60000) + 100, generator.below(900), generator.below(3000),  # colonists, supplies, cash
        *(generator.below(5000) for _ in range(4)),                     # ore in the ground
        *(generator.below(90) + 10 for _ in range(4)),                  # ore densities
        generator.below(11), 0, 70 + generator.below(31), 0, 0,        # taxes, happiness, government
        0, 0, generator.below(101), 0)                                  # natives, race, climate, base
    assert len(record) == 85
    return record


def planet_file(race, planets, generator):
    body = b"".join(planet_record(race, p, generator) for p in planets)
    trailer = bytes(generator.below(256) for _ in range(10))
    return struct.pack("<h", len(planets)) + body + trailer


def turn_record(race, length, turn_offset):
    """The turn's date and time, the player number at offset 106, the turn number."""
    data = bytearray(length)
    data[0:18] = b"03-14-200721:00:00"
    struct.pack_into("<h", data, 106, race)
    struct.pack_into("<h", data, turn_offset, TURN)
    return bytes(data)


def turn_file(race):
    """157 bytes, the turn number at offset 153: the unpacker inserts bytes before it."""
    return turn_record(race, 157, 153)


def turn_data(race):
    """The 144-byte turn data section of a result file, the turn number at offset 140."""
    return turn_record(race, 144, 140)


def result_file(race, planets_file):
    """A result file: eight section positions counted from 1, then the sections in order.

    Ships, targets, starbases, messages, ship coordinates and combat are empty (a zero count
    word each); the planet section is the planet file without its trailer, count word first.
    """
    count = struct.unpack_from("<h", planets_file, 0)[0]
    sections = [b"\0\0", b"\0\0", planets_file[:2 + 85 * count], b"\0\0", b"\0\0", b"\0\0",
                turn_data(race), b"\0\0"]
    positions = []
    position = 33
    for section in sections:
        positions.append(position)
        position += len(section)
    return struct.pack("<8i", *positions) + b"".join(sections)


def configuration(rectangles):
    lines = [
        "; Partida de ejemplo de Quorbix: doce sectores sobre el mapa estándar.",
        "; Escrito por examples/make_example_game.py",
        "NOMPARTIDA=" + GAME_NAME.replace(" ", "_"),
        "NUMPLAN=" + str(PLANETS_TO_COMPLETE),
    ]
    lines += ["RAZA%d=%s" % (race, name) for race, name in RACE_NAMES.items()]
    lines += ["", "[SECTORES]", "; sector x1 y1 x2 y2: la esquina noroeste, luego la sudeste"]
    for sector, x1, y1, x2, y2 in rectangles:
        row = (sector - 1) // len(COLUMNS)
        if (sector - 1) % len(COLUMNS) == 0 and lines[-1].split(" ")[0] != str(sector):
            lines += ["", "; " + ROW_NAMES[row]]
        lines.append("%d %d %d %d %d" % (sector, x1, y1, x2, y2))
    lines.append("[COMENTARIOS]")
    lines += COMMENTS
    return ("\r\n".join(lines) + "\r\n").encode("cp850")


def counts(rectangles, star_map, owned):
    """Planets of each race in each sector; a planet counts once in every sector holding it."""
    table = {}
    for planet, race in owned.items():
        x, y = star_map[planet]
        for sector in sorted({r[0] for r in rectangles}):
            if any(s == sector and x1 <= x <= x2 and y2 <= y <= y1 for s, x1, y1, x2, y2 in rectangles):
                table[(sector, race)] = table.get((sector, race), 0) + 1
    return table


def history_rows(turn, races, table):
    """The census rows of one turn as the program writes them: sectors, then races, ascending."""
    rows = []
    for sector in range(1, 13):
        for race in sorted(races):
            planets = table.get((sector, race), 0)
            rows.append("%d,%d,%d,%s,%d,%d" % (turn, sector, race, RACE_NAMES[race], planets,
                                               1 if planets >= PLANETS_TO_COMPLETE else 0))
    return rows


def history(rectangles, star_map, table):
    """Turns 40 and 41, each from its own generator so that turn 42 stays as it is, then 42."""
    rows = ["turno,sector,raza,nombre,planetas,completado"]
    for turn, reach in sorted(EARLIER_TURNS.items()):
        homes = {**HOMES, **EARLIER_HOMES}
        owned = owners(star_map, Generator(turn), homes, reach, {4: EARLIER_REACH_OF_RACE_4})
        rows += history_rows(turn, homes, counts(rectangles, star_map, owned))
    rows += history_rows(TURN, HOMES, table)
    return ("\r\n".join(rows) + "\r\n").encode("utf-8")


def census_text(rectangles, table):
    lines = ["game\t" + GAME_NAME, "turn\t%d" % TURN, "complete\t%d" % PLANETS_TO_COMPLETE,
             "sectors\t%d" % max(r[0] for r in rectangles)]
    lines += ["race\t%d\t%s" % (race, name) for race, name in RACE_NAMES.items() if race in HOMES]
    lines += ["count\t%d\t%d\t%d" % (s, r, n) for (s, r), n in sorted(table.items())]
    lines += ["comment\t" + line for line in COMMENTS]
    return ("\n".join(lines) + "\n").encode("cp850")


def main():
    generator = Generator(20070314)
    star_map = read_star_map()
    rectangles = sector_rectangles()
    owned = owners(star_map, generator)

    (GAME / "QUORBIX.INI").write_bytes(configuration(rectangles))
    for race in sorted(HOMES):
        planets = sorted(p for p, r in owned.items() if r == race)
        planets_file = planet_file(race, planets, generator)
        (GAME / ("PDATA%d.DAT" % race)).write_bytes(planets_file)
        (GAME / ("PLAYER%d.RST" % race)).write_bytes(result_file(race, planets_file))
        (GAME / ("GEN%d.DAT" % race)).write_bytes(turn_file(race))

    table = counts(rectangles, star_map, owned)
    (GAME / "HISTORIA.CSV").write_bytes(history(rectangles, star_map, table))
    CENSUS.parent.mkdir(parents=True, exist_ok=True)
    CENSUS.write_bytes(census_text(rectangles, table))
    print("%d rectangles, %d owned planets" % (len(rectangles), len(owned)))


if __name__ == "__main__":
    main()
