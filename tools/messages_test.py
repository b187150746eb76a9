#!/usr/bin/env python3
"""Tests of tools/messages.py as the build runs it: the generator compiles a good catalogue and
refuses, with a message that names the file, the line and the text, each kind of bad one
(tests/messages/*.po, on the marked texts of tests/messages/src). The project's own catalogues
are checked by the standard gettext tools too, where they are installed."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "tools", "messages.py")
FIXTURES = os.path.join(ROOT, "tests", "messages")


def run(*arguments):
    return subprocess.run([sys.executable, SCRIPT, *arguments], capture_output=True, text=True,
                          encoding="utf-8")


class Catalogue:
    """A folder po/ with LINGUAS naming "xx" and the fixture as xx.po."""

    def __init__(self, fixture):
        self.folder = tempfile.mkdtemp()
        os.mkdir(os.path.join(self.folder, "po"))
        shutil.copy(os.path.join(FIXTURES, fixture), os.path.join(self.folder, "po", "xx.po"))
        with open(os.path.join(self.folder, "po", "LINGUAS"), "w") as f:
            f.write("# a comment\nxx\n")
        self.output = os.path.join(self.folder, "tables.cc")

    def compile(self):
        return run("compile", os.path.join(FIXTURES, "src"),
                   os.path.join(self.folder, "po", "LINGUAS"), self.output)

    def close(self):
        shutil.rmtree(self.folder)


def read_back(tables, name):
    """The entries of the table `name` in the generated C++ text, each as its key, its UTF-8
    translation and its CP850 translation, decoded from the pieces of the language's block."""
    literals = tables[tables.index(f"constexpr char {name}Text[] ="):]
    literals = literals[literals.index("=") + 1:literals.index(";\n")]
    block = bytearray()
    for piece in re.findall(r'"((?:[^"\\]|\\.)*)"', literals):
        block += re.sub(rb"\\([0-7]{3}|.)", lambda m: bytes([int(m.group(1), 8)])
                        if len(m.group(1)) == 3 else m.group(1), piece.encode("ascii"))
    table = tables[tables.index("constexpr CatalogueEntry " + name + "[]"):]
    table = table[:table.index("};")]
    entries = []
    for row in re.findall(r"\{\{(\d+), (\d+)\}, \{(\d+), (\d+)\}, \{(\d+), (\d+)\}\}", table):
        at = [int(n) for n in row]
        pieces = [bytes(block[at[i]:at[i] + at[i + 1]]) for i in (0, 2, 4)]
        entries.append((pieces[0].decode("utf-8"), pieces[1].decode("utf-8"),
                        pieces[2].decode("latin-1")))
    return entries


class CompileTest(unittest.TestCase):
    def test_a_good_catalogue_becomes_tables_of_utf8_and_cp850(self):
        catalogue = Catalogue("good.po")
        self.addCleanup(catalogue.close)
        result = catalogue.compile()
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(catalogue.output, encoding="utf-8") as f:
            tables = f.read()
        self.assertIn('LanguageRow{"ES", "", {}}', tables)
        self.assertIn('LanguageRow{"XX", kXxText, kXx}', tables)
        # Each entry read back from the block as the program reads it: keys and translations
        # joined as the compiler joins literals and as the PO continues, sorted by key.
        self.assertEqual(read_back(tables, "kXx"), [
            (" Leyendo el mapa...", " Reading the map...", " Reading the map..."),
            ('con "comillas"', 'with "quotes"', 'with "quotes"'),
            ("número", "número", "n\xa3mero"),  # ú is 0xA3 in CP850
            ("una línea en dos partes", "one line in two parts", "one line in two parts"),
            ("{1} de {2} planetas", "{2} planets of {1}", "{2} planets of {1}"),
        ])
        self.assertNotIn("comment is not", tables)
        self.assertNotIn("nada", tables)

    def test_bad_catalogues_stop_the_build_and_say_why(self):
        cases = [
            ("missing.po", 'xx.po: no translation of "número" (src/sample.cc)'),
            ("empty.po", 'xx.po: no translation of "número"'),
            ("fuzzy.po", 'xx.po: no translation of "número"'),
            ("placeholders.po", 'xx.po:9: the placeholders of "{1} planets of {3}" ({1} {3}) '
                                'are not those of "{1} de {2} planetas" ({1} {2})'),
            ("stale.po", 'xx.po:22: "ya no está" is no text of the sources'),
            ("twice.po", 'xx.po:22: "número" is translated twice'),
            ("not_cp850.po", 'xx.po:5: " Reading the map… ✓" has a character code page 850 '
                             'lacks'),
        ]
        for fixture, message in cases:
            with self.subTest(fixture):
                catalogue = Catalogue(fixture)
                self.addCleanup(catalogue.close)
                result = catalogue.compile()
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertTrue(result.stderr.startswith("message catalogue: "), result.stderr)
                self.assertFalse(os.path.exists(catalogue.output))

    def test_a_language_without_its_file_stops_the_build(self):
        catalogue = Catalogue("good.po")
        self.addCleanup(catalogue.close)
        with open(os.path.join(catalogue.folder, "po", "LINGUAS"), "a") as f:
            f.write("yy\n")
        result = catalogue.compile()
        self.assertEqual(result.returncode, 1)
        self.assertIn("yy.po", result.stderr)


class TemplateTest(unittest.TestCase):
    def test_the_template_lists_each_marked_text_once_in_order(self):
        result = run("template", os.path.join(FIXTURES, "src"))
        self.assertEqual(result.returncode, 0, result.stderr)
        ids = [line[6:] for line in result.stdout.splitlines() if line.startswith("msgid ")]
        self.assertEqual(ids, ['""', '" Leyendo el mapa..."', '"{1} de {2} planetas"',
                               '"número"', '"una línea en dos partes"', '"con \\"comillas\\""'])
        self.assertIn("#, quorbix-format\nmsgid \"{1} de {2} planetas\"", result.stdout)

    @unittest.skipUnless(shutil.which("msgfmt"), "gettext's msgfmt is not installed")
    def test_gettext_reads_the_projects_catalogues(self):
        for name in ["quorbix.pot"] + [f for f in os.listdir(os.path.join(ROOT, "po"))
                                       if f.endswith(".po")]:
            with self.subTest(name):
                result = subprocess.run(["msgfmt", "--check", "-o", os.devnull,
                                         os.path.join(ROOT, "po", name)],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
