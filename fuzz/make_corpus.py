#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

Run it from anywhere after changing a seed; the files it writes are committed. The example
game's files come from examples/game; the rest are small hand-made edge cases. Inputs that hold
several files join them with the separator of fuzz_support.h; a planet or turn file begins with
its header byte (race number, bit 4 for GENn.DAT, bit 5 a directory, bits 4 and 5 for
PLAYERn.RST, bit 6 hidden, bit 7 unreadable).
"""
import os
import pathlib
import shutil
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
SEPARATOR = b"\n=#=\n"
GAME = ROOT / "examples" / "game"

GEN = 0x10
DIRECTORY = 0x20
RST = 0x30
HIDDEN = 0x40
UNREADABLE = 0x80


def words(*values):
    return b"".join(struct.pack("<h", v) for v in values)


def joined(*parts):
    for part in parts:
        assert SEPARATOR not in part, "a part holds the separator"
    return SEPARATOR.join(parts)


def race_file(header, contents):
    return bytes([header]) + contents


def star_map(count=500):
    return b"".join(words(100 + (n * 37) % 2900, 100 + (n * 53) % 2900, 0) for n in range(1, count + 1))


def planet_file(records, trailer=b""):
    """records: (owner, planet id) pairs, each padded to an 85-byte planet record."""
    body = b"".join(words(owner, planet) + bytes(81) for owner, planet in records)
    return words(len(records)) + body + trailer


def turn_file(turn, length=200):
    data = bytearray(length)
    if length >= 155:
        data[153:155] = struct.pack("<h", turn)
    elif length == 154:
        data[153] = turn & 0xFF
    return bytes(data)


def result_file(player, turn, planets):
    """A result file: eight section positions, then the sections; `planets` is the planet
    section (count word and records), the 144-byte turn data holds `player` and `turn`."""
    turn_data = bytearray(144)
    struct.pack_into("<hh", turn_data, 106, player, 0)
    struct.pack_into("<h", turn_data, 140, turn)
    sections = [words(0), words(0), planets, words(0), words(0), words(0), bytes(turn_data), words(0)]
    positions, position = [], 33
    for section in sections:
        positions.append(position)
        position += len(section)
    return struct.pack("<8i", *positions) + b"".join(sections)


def ini(*lines, ending=b"\r\n"):
    return ending.join(line.encode("cp850") for line in lines) + ending


def write(target, name, data):
    directory = CORPUS / target
    directory.mkdir(parents=True, exist_ok=True)
    (directory / name).write_bytes(data)


def example(name):
    path = GAME / name
    return path.read_bytes() if path.exists() else None


SAMPLE_INI = ini(
    "; partida de ejemplo",
    "  nompartida = Mi_Partida",
    "RESULT=INFORME.TXT",
    "NUMPLAN=3",
    "RAZA3 = Los Bir",
    "RAZA10=Rebeldes",
    "[SECTORES]",
    "; north-west",
    "1 0 3000 1500 1500",
    "",
    "   2   1500   3000 3000 1500",
    "1 0 1500 1500 0",
    "[comentarios]",
    "Reglas de la partida: configuración",
    "",
)


def configuration_seeds():
    t = "fuzz_configuration"
    if example("QUORBIX.INI"):
        write(t, "example", example("QUORBIX.INI"))
    write(t, "empty", b"")
    write(t, "sample", SAMPLE_INI)
    write(t, "lone_lf_and_ctrl_z", SAMPLE_INI.replace(b"\r\n", b"\n") + b"\x1aafter end")
    write(t, "lone_cr", SAMPLE_INI.replace(b"\r\n", b"\r"))
    write(t, "comments_first", ini("[COMENTARIOS]", "x", "[SECTORES]", "1 0 10 10 0"))
    write(t, "missing_section", ini("[SECTORES]", "1 0 10 10 0", " [COMENTARIOS]"))
    write(t, "blank_inside_header", ini("[SEC TORES]", "1 0 10 10 0", "[SECTORES]", "[COMENTARIOS]"))
    write(t, "incomplete_rectangle", ini("[SECTORES]", "1 0 10 10", "[COMENTARIOS]"))
    write(t, "tab_and_fifth_word", ini("[SECTORES]", "1\t0 0 10 20 5", "3 100 900 400 600 7",
                                       "\t;tab", "   # note", "[COMENTARIOS]"))
    write(t, "long_lines", ini("NOMPARTIDA=" + "N" * 100, "[SECTORES]", "1 " + "9" * 90 + " 0 0 0",
                               "[COMENTARIOS]", "C" * 120))
    write(t, "numbers", ini("NUMPLAN=&HFFFF", "HTML = S I", "[SECTORES]", "2.5 1E2 -3 &H10 &O17",
                            "32768 0 0 1 1", "[COMENTARIOS]"))
    write(t, "full_tables", ini("[SECTORES]", *["%d 0 10 10 0" % (n % 300) for n in range(256)],
                                "[COMENTARIOS]", *["c%d" % n for n in range(50)]))
    write(t, "table_overflow", ini("[SECTORES]", *["1 0 10 10 0"] * 257, "[COMENTARIOS]"))


def tail_seeds():
    t = "fuzz_command_tail"
    tails = {
        "empty": "", "help": "/?", "help_small": "/h", "help_and_blank": "/? ",
        "options": "C:\\JUEGO /NP=MI_PARTIDA /HTML",
        "values": "c:\\juego /p=2.5 /R=C:\\A=B.TXT -M=XY*.DAT /NP:X P",
        "spaces": "  -C:\\JUEGO  /P=3.5   /HTML=NO ",
        "args25": " ".join(["A"] * 25), "args26": " ".join(["A"] * 26),
        "p_range": "C:\\G /P=32767.5 /P=&HFFFF /P=1E5",
        "cut": "C:\\G /NP=" + "x" * 100 + "\r/P=99999",
    }
    for name, tail in tails.items():
        write(t, name, tail.encode("cp850"))


def game_data_seeds():
    t = "fuzz_game_data"
    sectors = words(1, 0, 3000, 1500, 1500) + words(2, 1500, 3000, 3000, 1500) + words(1, 0, 1500, 1500, 0)
    ids = [(1, n) for n in range(1, 40)] + [(2, n) for n in range(40, 60)] + [(3, 0)]
    write(t, "census", joined(sectors, star_map(), race_file(1, planet_file(ids)),
                              race_file(2, planet_file([(2, n) for n in range(30, 80)], b"x" * 10)),
                              race_file(1 | GEN, turn_file(25)), race_file(2 | GEN, turn_file(-1))))
    write(t, "races_2_and_7", joined(sectors, star_map(), race_file(2, planet_file([(2, 5), (2, 6)])),
                                     race_file(7, planet_file([(7, 7)])), race_file(7 | GEN, turn_file(9))))
    write(t, "short_files", joined(sectors, star_map(250)[:-4], race_file(3, b"\x05"),
                                   race_file(3 | GEN, turn_file(0x3412, 154)), race_file(4, b"")))
    write(t, "id_out_of_range", joined(sectors, star_map(), race_file(1, planet_file([(9, 501)]))))
    write(t, "sector_above_255", joined(words(300, 0, 3000, 3000, 0), star_map(),
                                        race_file(1, planet_file([(1, 1)]))))
    write(t, "faults", joined(sectors, b"", race_file(1 | DIRECTORY, b""), race_file(2 | HIDDEN, planet_file([(2, 1)])),
                              race_file(3 | UNREADABLE, planet_file([(3, 1)])), race_file(12 | GEN, turn_file(4))))
    write(t, "no_race", joined(sectors, star_map()))
    # The count announces two of three records; races 3 and 6 are at different turns.
    three = planet_file([(3, 1), (3, 2), (3, 45)])
    write(t, "result_files", joined(sectors, star_map(), race_file(3 | RST, result_file(3, 40, words(2) + three[2:])),
                                    race_file(6 | RST, result_file(6, 41, planet_file([(6, 7)]))),
                                    race_file(1, planet_file([(1, 1)])), race_file(1 | GEN, turn_file(9))))
    write(t, "result_file_damaged", joined(sectors, star_map(), race_file(2 | RST, result_file(2, 40, planet_file([])))[:-200],
                                           race_file(5 | RST, result_file(4, 40, planet_file([(5, 1)])))))


def whole_run_seeds():
    t = "fuzz_whole_run"
    game_ini = example("QUORBIX.INI") or SAMPLE_INI
    game_map = example("XYPLAN.DAT") or star_map()
    files = []
    for race in range(1, 12):
        for header, name in ((race, "PDATA%d.DAT" % race), (race | GEN, "GEN%d.DAT" % race)):
            data = example(name)
            if data is not None:
                files.append(race_file(header, data))
    if not files:
        files = [race_file(2, planet_file([(2, n) for n in range(1, 60)])), race_file(2 | GEN, turn_file(12))]
    write(t, "example", joined(b"C:\\G", game_ini, game_map, *files))
    write(t, "example_html", joined(b"c:/g /HTML /NP=Orion", game_ini, game_map, *files))
    results = [race_file(race | RST, example("PLAYER%d.RST" % race)) for race in range(1, 12)
               if example("PLAYER%d.RST" % race) is not None]
    write(t, "example_rst", joined(b"C:\\G /RST", game_ini, game_map, *results))
    write(t, "result_file_other_player", joined(b"C:\\G /RST /NP=X /P=3", SAMPLE_INI, star_map(),
                                                race_file(3 | RST, result_file(4, 1, planet_file([(3, 1)])))))
    own = [race_file(1, planet_file([(1, n) for n in range(1, 50)])), race_file(5, planet_file([(5, 3)])),
           race_file(1 | GEN, turn_file(25))]
    write(t, "sample", joined(b"C:\\G /R=C:\\OUT\\INFORME.TXT", SAMPLE_INI, star_map(), *own))
    write(t, "sample_html", joined(b"C:\\G /R=informe /P=2 /HTML", SAMPLE_INI, star_map(), *own))
    write(t, "help", joined(b"/?", SAMPLE_INI, star_map()))
    write(t, "no_configuration", joined(b"C:\\X", SAMPLE_INI, star_map()))
    write(t, "missing_section", joined(b"C:\\G", ini("[SECTORES]"), star_map()))
    write(t, "no_report_directory", joined(b"C:\\G /R=C:\\NOPE\\A.TXT", SAMPLE_INI, star_map()))
    write(t, "no_map", joined(b"C:\\G /M=XY*.DAT", SAMPLE_INI, star_map()))
    write(t, "incomplete_rectangle", joined(b"C:\\G", ini("[SECTORES]", "1 2 3", "[COMENTARIOS]"), star_map()))
    write(t, "args26", joined(b"C:\\G" + b" A" * 25, SAMPLE_INI, star_map()))
    write(t, "report_is_directory", joined(b"C:\\G /R=PDATA3.DAT", SAMPLE_INI, star_map(),
                                           race_file(3 | DIRECTORY, b""), *own))
    history = (b"turno,sector,raza,nombre,planetas,completado\r\n"
               b"24,1,1,Fed,40,1\r\n24,2,5,\"P,\"\"i\"\"\",1,0\r\n25,1,1,Fed,2,0\r\n26,9,1,Fed,0,0\r\n")
    write(t, "census_csv", joined(b"C:\\G /CSV /HIST=HISTORIA.CSV", game_ini, game_map, *files))
    write(t, "history_fed", joined(b"C:\\G /CSV /HIST=GEN15.DAT", SAMPLE_INI, star_map(), *own,
                                   race_file(15 | GEN, history)))
    write(t, "history_damaged", joined(b"C:\\G /HIST=GEN15.DAT", SAMPLE_INI, star_map(), *own,
                                       race_file(15 | GEN, history.replace(b"25,1,1", b"25,1,x"))))
    write(t, "history_settings", joined(b"C:\\G /R=C:\\OUT\\A.TXT", ini("CSV=SI", "HISTORIAL=C:\\OUT\\H.CSV",
                                        "[SECTORES]", "1 0 3000 3000 0", "[COMENTARIOS]"), star_map(), *own))
    write(t, "picture_example", joined(b"C:\\G /SVG", game_ini, game_map, *files))
    hostile_ini = ini(
        "NOMPARTIDA=<svg_onload='x'>&amp;\"\x01\x1b[0m\x7f]]>",
        "SVG=SI",
        "NUMPLAN=1",
        "RAZA1=<b>&</b>",
        "RAZA5=\"'\x0c\x00\x1f",
        "[SECTORES]",
        "1 0 3000 1500 1500",
        "2 1500 3000 3000 1500",
        "2 0 1500 1500 0",
        "3 -1E38 1E38 1E38 -1E38",
        "[COMENTARIOS]",
        "<script>alert('&')</script> <!-- ]]> -->",
    )
    write(t, "picture_hostile", joined(b"C:\\G /NP=<&>\"'", hostile_ini, star_map(), *own))
    write(t, "page_hostile", joined(b"C:\\G /WEB /NP=<&>\"'", hostile_ini, star_map(), *own))
    write(t, "page_history", joined(b"C:\\G /WEB /HIST=GEN15.DAT", SAMPLE_INI, star_map(), *own,
                                    race_file(15 | GEN, history)))
    write(t, "picture_html_report_name", joined(b"C:\\G /HTML /R=C:\\OUT\\MAPA", hostile_ini, star_map(), *own))
    write(t, "unreadable_planets", joined(b"C:\\G /NP=X /P=1", SAMPLE_INI, star_map(),
                                          race_file(4 | UNREADABLE, planet_file([(4, 1)]))))


def commit_body(folders, entries):
    """A commit record's body (output_commit.cc): folders (volume, file, path), then entries
    (folder, flags, target, temporary, backup)."""
    def text(value):
        return struct.pack("<I", len(value)) + value
    body = struct.pack("<I", len(folders))
    for volume, number, path in folders:
        body += struct.pack("<QQ", volume, number) + text(path)
    body += struct.pack("<I", len(entries))
    for folder, flags, target, temporary, backup in entries:
        body += struct.pack("<IB", folder, flags) + text(target) + text(temporary) + text(backup)
    return body


def whole_record(body, undoing=False):
    out = b"QRBCOMMT" + struct.pack("<III", 2, 1 if undoing else 0, len(body)) + body
    out += struct.pack("<I", len(body))
    total = 0xcbf29ce484222325
    for byte in out:
        total = ((total ^ byte) * 0x100000001b3) % 2**64
    return out + struct.pack("<Q", total)


def commit_record_seeds():
    # The folders of the target's host (testing/scripted_commit_host.h).
    t = "fuzz_commit_record"
    folders = [(7, 100, b"/juegos/g"), (7, 200, b"/juegos/h")]
    entries = [(0, 1, b"RESULT.TXT", b"tmp.1", b"bak.1"), (1, 3, b"H.CSV", b"tmp.2", b"bak.2")]
    body = commit_body(folders, entries)
    write(t, "forward", b"\x01" + body)
    write(t, "undoing", b"\x03" + body)
    write(t, "whole_as_is", b"\x00" + whole_record(body))
    write(t, "cut", b"\x00" + whole_record(body)[:40])
    write(t, "victim_path", b"\x01" + commit_body(folders, [(0, 1, b"../victim/a", b"tmp.1", b"bak.1")]))
    write(t, "game_file_as_temporary",
          b"\x01" + commit_body(folders, [(0, 1, b"RESULT.TXT", b"PDATA1.DAT", b"bak.1")]))
    write(t, "folder_not_locked",
          b"\x01" + commit_body([(9, 9, b"/otra")], [(0, 0, b"A.TXT", b"tmp.1", b"bak.1")]))
    write(t, "old_format", b"\x00quorbix commit 1\0R\0victim/b\0victim/c\0victim/a\0end\0")
    write(t, "empty", b"\x00")


if __name__ == "__main__":
    if CORPUS.exists():
        shutil.rmtree(CORPUS)
    configuration_seeds()
    tail_seeds()
    game_data_seeds()
    whole_run_seeds()
    commit_record_seeds()
    for target in sorted(os.listdir(CORPUS)):
        print(target, len(os.listdir(CORPUS / target)))
