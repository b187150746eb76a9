#!/usr/bin/env python3
"""The program's message catalogue: the marked Spanish texts of the sources, the translations of
po/*.po, and the C++ tables the build compiles in.

Spanish is the source language: a text of the program is written in Spanish in the sources,
marked Text("..."), Text850("...") or TextId("..."), and that text is its msgid. Each other
language is a gettext PO file, po/xx.po, named by a line of po/LINGUAS.

  messages.py template SRC                 the template (po/quorbix.pot) on standard output
  messages.py check-template SRC POT       fails when POT is not the template of SRC
  messages.py compile SRC LINGUAS OUT.cc   the tables; fails on a catalogue that does not fit

A catalogue does not fit when a marked text has no translation (none, empty or fuzzy), when a
translation's placeholders {1} to {9} differ from its text's, when it names a text the sources
do not mark, or when a translation has a character code page 850 lacks.
"""

import os
import re
import sys

SOURCE_LANGUAGE = "ES"
MARKERS = ("Text", "Text850", "TextId")
PLACEHOLDER = re.compile(r"\{[1-9]\}")


class CatalogueError(Exception):
    pass


# --- the sources -------------------------------------------------------------------------------

SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "'": "'", "\\": "\\", "?": "?",
                  "0": "\0", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def cpp_tokens(text):
    """The tokens of C++ source text that matter here: ("name", word), ("string", value) and
    ("punct", character), with comments and character literals left out. A string literal's
    value is its decoded text."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif c == "R" and text.startswith('R"', i):
            open_paren = text.index("(", i)
            delimiter = ")" + text[i + 2:open_paren] + '"'
            end = text.index(delimiter, open_paren)
            yield ("string", text[open_paren + 1:end])
            i = end + len(delimiter)
        elif c.isdigit():
            # A number, with its digit separators (1'000) and suffixes.
            while i < n and (text[i].isalnum() or text[i] in "'._"):
                i += 1
        elif c == '"' or c == "'":
            value, i = read_quoted(text, i)
            if c == '"':
                yield ("string", value)
        elif c.isalpha() or c == "_":
            start = i
            while i < n and (text[i].isalnum() or text[i] == "_"):
                i += 1
            word = text[start:i]
            # u8"..." and the like: the prefix belongs to the literal.
            if word in ("u8", "L", "u", "U") and i < n and text[i] == '"':
                continue
            yield ("name", word)
        elif c.isspace():
            i += 1
        else:
            yield ("punct", c)
            i += 1


def read_quoted(text, i):
    quote = text[i]
    i += 1
    out = []
    while text[i] != quote:
        if text[i] == "\\":
            nxt = text[i + 1]
            if nxt in SIMPLE_ESCAPES:
                out.append(SIMPLE_ESCAPES[nxt])
                i += 2
            elif nxt == "x":
                m = re.match(r"[0-9a-fA-F]+", text[i + 2:])
                out.append(chr(int(m.group(0), 16)))
                i += 2 + len(m.group(0))
            elif nxt in "uU":
                digits = 4 if nxt == "u" else 8
                m = re.match(r"[0-9a-fA-F]{%d}" % digits, text[i + 2:])
                if m is None:
                    raise CatalogueError("a universal character name without its digits")
                out.append(chr(int(m.group(0), 16)))
                i += 2 + digits
            elif nxt in "01234567":
                m = re.match(r"[0-7]{1,3}", text[i + 1:])
                out.append(chr(int(m.group(0), 8)))
                i += 1 + len(m.group(0))
            else:
                raise CatalogueError("unknown escape \\" + nxt)
        else:
            if text[i] == "\n":
                raise CatalogueError("a literal runs past its line")
            out.append(text[i])
            i += 1
    return "".join(out), i + 1


def marked_texts(path):
    """The texts a source file marks, in their order: each a marker, "(", one or more string
    literals (joined, as the compiler joins them), then ")" or ","."""
    with open(path, encoding="utf-8") as f:
        tokens = list(cpp_tokens(f.read()))
    found = []
    for k, (kind, value) in enumerate(tokens):
        if kind != "name" or value not in MARKERS:
            continue
        if k + 2 >= len(tokens) or tokens[k + 1] != ("punct", "(") or tokens[k + 2][0] != "string":
            continue
        j, pieces = k + 2, []
        while tokens[j][0] == "string":
            pieces.append(tokens[j][1])
            j += 1
        if tokens[j] in (("punct", ")"), ("punct", ",")) and "".join(pieces):
            found.append("".join(pieces))
    return found


def source_files(src):
    """The program's source files under SRC, in a fixed order: tests and test support aside."""
    files = []
    for folder, dirs, names in os.walk(src):
        dirs[:] = sorted(d for d in dirs if d != "testing")
        for name in sorted(names):
            if name.endswith((".cc", ".h")) and not name.endswith("_test.cc"):
                files.append(os.path.join(folder, name))
    return sorted(files)


def source_messages(src):
    """Every marked text of the sources, in the order of first appearance, with the files that
    mark it (paths relative to the folder above SRC, with "/")."""
    messages = {}
    base = os.path.dirname(os.path.abspath(src))
    for path in source_files(src):
        where = os.path.relpath(os.path.abspath(path), base).replace(os.sep, "/")
        for text in marked_texts(path):
            places = messages.setdefault(text, [])
            if where not in places:
                places.append(where)
    return messages


# --- PO files ----------------------------------------------------------------------------------

PO_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\"}


def po_string(text, path, line_number):
    if not (len(text) >= 2 and text[0] == '"' and text[-1] == '"'):
        raise CatalogueError(f"{path}:{line_number}: a quoted string was expected")
    out, i, body = [], 0, text[1:-1]
    while i < len(body):
        if body[i] == "\\":
            if i + 1 >= len(body) or body[i + 1] not in PO_ESCAPES:
                raise CatalogueError(f"{path}:{line_number}: unknown escape in a string")
            out.append(PO_ESCAPES[body[i + 1]])
            i += 2
        else:
            out.append(body[i])
            i += 1
    return "".join(out)


def read_po(path):
    """The entries of a PO file: dicts with msgid, msgstr, flags and line (of the msgid).
    Obsolete entries (#~) are left out; plural forms and contexts are refused."""
    entries = []
    entry, field = None, None

    def finish():
        if entry is not None:
            if "msgstr" not in entry:
                raise CatalogueError(f"{path}:{entry['line']}: msgid without msgstr")
            entries.append(entry)

    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    flags = set()
    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith("#~"):
            continue
        if line.startswith("#,"):
            flags |= {flag.strip() for flag in line[2:].split(",")}
        elif line.startswith("#"):
            continue
        elif line.startswith(("msgctxt", "msgid_plural", "msgstr[")):
            raise CatalogueError(f"{path}:{number}: contexts and plural forms are not used here")
        elif line.startswith("msgid "):
            finish()
            entry = {"msgid": po_string(line[6:].strip(), path, number), "flags": flags,
                     "line": number}
            field, flags = "msgid", set()
        elif line.startswith("msgstr "):
            if entry is None or field != "msgid":
                raise CatalogueError(f"{path}:{number}: msgstr without its msgid")
            entry["msgstr"] = po_string(line[7:].strip(), path, number)
            field = "msgstr"
        elif line.startswith('"'):
            if entry is None:
                raise CatalogueError(f"{path}:{number}: a string outside an entry")
            entry[field] += po_string(line, path, number)
        else:
            raise CatalogueError(f"{path}:{number}: not a line of a PO file")
    finish()
    return entries


def po_quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"' + escaped.replace("\t", "\\t") + '"'


def template(src):
    out = ['# The texts of Quorbix, in Spanish, its source language: the template of po/xx.po.',
           '# Made by tools/messages.py template src; do not edit.',
           'msgid ""',
           'msgstr ""',
           '"Content-Type: text/plain; charset=UTF-8\\n"',
           '"Content-Transfer-Encoding: 8bit\\n"',
           '']
    for text, places in source_messages(src).items():
        out.append("#: " + " ".join(places))
        if PLACEHOLDER.search(text):
            out.append("#, quorbix-format")
        out.append("msgid " + po_quote(text))
        out.append('msgstr ""')
        out.append("")
    return "\n".join(out)


# --- the check and the tables ------------------------------------------------------------------

def placeholders(text):
    return sorted(PLACEHOLDER.findall(text))


def checked_translations(po_path, messages):
    """The translations of a PO file for the marked texts, checked: {msgid: msgstr}."""
    entries = [e for e in read_po(po_path) if e["msgid"] != ""]
    problems, translations, reported = [], {}, set()
    for e in entries:
        where = f"{po_path}:{e['line']}"
        if e["msgid"] in translations or e["msgid"] in reported:
            problems.append(f"{where}: {po_quote(e['msgid'])} is translated twice")
        elif e["msgid"] not in messages:
            problems.append(f"{where}: {po_quote(e['msgid'])} is no text of the sources "
                            "(remove it, or merge the catalogue with the template)")
        elif "fuzzy" in e["flags"] or e["msgstr"] == "":
            pass  # reported below, as a text without its translation
        elif placeholders(e["msgid"]) != placeholders(e["msgstr"]):
            reported.add(e["msgid"])
            problems.append(f"{where}: the placeholders of {po_quote(e['msgstr'])} "
                            f"({' '.join(placeholders(e['msgstr'])) or 'none'}) are not those of "
                            f"{po_quote(e['msgid'])} "
                            f"({' '.join(placeholders(e['msgid'])) or 'none'})")
        else:
            try:
                e["msgstr"].encode("cp850")
            except UnicodeEncodeError:
                reported.add(e["msgid"])
                problems.append(f"{where}: {po_quote(e['msgstr'])} has a character code page "
                                "850 lacks")
            else:
                translations[e["msgid"]] = e["msgstr"]
    for text, places in messages.items():
        if text not in translations and text not in reported:
            problems.append(f"{po_path}: no translation of {po_quote(text)} ({', '.join(places)})")
    if problems:
        raise CatalogueError("\n".join(problems))
    return translations


def cpp_literal(data):
    """A C++ string literal of the bytes `data`: ASCII as it is, every other byte in octal."""
    out = []
    for b in data:
        ch = chr(b)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 32 <= b < 127 and ch != "?":
            out.append(ch)
        else:
            out.append(f"\\{b:03o}")
    return '"' + "".join(out) + '"'


def read_languages(linguas):
    codes = []
    with open(linguas, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            codes.extend(line.split())
    for code in codes:
        if not re.fullmatch(r"[a-z]{2,3}", code):
            raise CatalogueError(f"{linguas}: {code!r} is not a language code (two or three "
                                 "letters, lower case)")
    return codes


def compile_tables(src, linguas):
    messages = source_messages(src)
    po_dir = os.path.dirname(linguas)
    problems, tables = [], []
    for code in read_languages(linguas):
        try:
            tables.append((code, checked_translations(os.path.join(po_dir, code + ".po"),
                                                      messages)))
        except (CatalogueError, OSError) as error:
            problems.append(str(error))
    if problems:
        raise CatalogueError("\n".join(problems))
    out = ["// The translations of the program's texts, made by tools/messages.py from po/LINGUAS",
           "// and po/*.po at build time: do not edit.",
           '#include "base/message_catalogue.h"',
           "",
           "namespace quorbix {",
           "",
           "namespace {",
           ""]
    rows = [f'    LanguageRow{{"{SOURCE_LANGUAGE}", "", {{}}}},']
    for code, translations in tables:
        name = "k" + code.capitalize()
        # Every piece of the language in one block of text, and each entry as offsets into it:
        # a table of offsets needs no relocation when the program starts, as pointers would.
        block, entries = bytearray(), []
        for text in sorted(translations, key=lambda t: t.encode("utf-8")):
            target = translations[text]
            entry = []
            for piece in (text.encode("utf-8"), target.encode("utf-8"), target.encode("cp850")):
                entry.append((len(block), len(piece)))
                block += piece
            entries.append(entry)
        if len(block) >= 1 << 32:
            raise CatalogueError(f"po/{code}.po: its texts exceed 4 GiB")
        out.append(f"constexpr char {name}Text[] =")
        if not block:
            out.append('    ""')
        for start in range(0, len(block), 96):
            out.append(f"    {cpp_literal(bytes(block[start:start + 96]))}")
        out[-1] += ";"
        out.append(f"constexpr CatalogueEntry {name}[] = {{")
        for entry in entries:
            out.append("    {" + ", ".join(f"{{{at}, {size}}}" for at, size in entry) + "},")
        out.append("};")
        out.append("")
        rows.append(f'    LanguageRow{{"{code.upper()}", {name}Text, {name}}},')
    out.append("constexpr LanguageRow kLanguages[] = {")
    out.extend(rows)
    out.append("};")
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("std::span<const LanguageRow> LanguageTable() { return kLanguages; }")
    out.append("")
    out.append("}  // namespace quorbix")
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "template":
            sys.stdout.write(template(argv[2]) + "\n")
        elif len(argv) == 4 and argv[1] == "check-template":
            with open(argv[3], encoding="utf-8") as f:
                if f.read() != template(argv[2]) + "\n":
                    raise CatalogueError(f"{argv[3]} is not the template of the sources: "
                                         f"python3 tools/messages.py template src > {argv[3]}")
        elif len(argv) == 5 and argv[1] == "compile":
            write_if_changed(argv[4], compile_tables(argv[2], argv[3]))
        else:
            sys.stderr.write(__doc__)
            return 2
    except CatalogueError as error:
        sys.stderr.write(f"message catalogue: {error}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
