#!/usr/bin/env python3
"""Writes dxf/code_page_tables.cpp: the drawing's own character set (code
page 437) and each single-byte code page a DXF file may name in
$DWGCODEPAGE, as the Unicode character of each byte from 0x80 to 0xFF (0
where the code page has none).

The tables come from Python's codecs, which are made from Unicode's mapping
files (VENDORS/MICSFT/PC/CP437.TXT, VENDORS/MICSFT/WINDOWS/CP1252.TXT, ...).
Where glibc's charmaps are installed, code pages 437 and 1252 are checked
against them as well, so the two tables the export converts texts with rest
on two published sources.

    /usr/bin/python3 scripts/make-code-pages.py > dxf/code_page_tables.cpp
"""
import codecs
import gzip
import pathlib
import re
import sys

# The drawing's character set: texts and layer names of a drawing are in it.
DRAWING_CODEC = "cp437"

# The DXF names (lower case) and the codec of each table.
CODE_PAGES = [
    (("ansi_1250",), "cp1250"),
    (("ansi_1251",), "cp1251"),
    (("ansi_1252",), "cp1252"),
    (("ansi_1253",), "cp1253"),
    (("ansi_1254",), "cp1254"),
    (("ansi_1255",), "cp1255"),
    (("ansi_1256",), "cp1256"),
    (("ansi_1257",), "cp1257"),
    (("ansi_1258",), "cp1258"),
    (("ansi_874",), "cp874"),
    (("dos850",), "cp850"),
    (("dos852",), "cp852"),
    (("dos855",), "cp855"),
    (("dos857",), "cp857"),
    (("dos860",), "cp860"),
    (("dos861",), "cp861"),
    (("dos863",), "cp863"),
    (("dos864",), "cp864"),
    (("dos865",), "cp865"),
    (("dos866",), "cp866"),
    (("dos869",), "cp869"),
    (("mac-roman", "macintosh"), "mac_roman"),
    (("iso8859-1",), "iso8859_1"),
    (("iso8859-2",), "iso8859_2"),
    (("iso8859-3",), "iso8859_3"),
    (("iso8859-4",), "iso8859_4"),
    (("iso8859-5",), "iso8859_5"),
    (("iso8859-6",), "iso8859_6"),
    (("iso8859-7",), "iso8859_7"),
    (("iso8859-8",), "iso8859_8"),
    (("iso8859-9",), "iso8859_9"),
]

# glibc's charmap of a codec, to check the codec against where installed.
CHARMAPS = pathlib.Path("/usr/share/i18n/charmaps")
CHECKED_CHARMAPS = {"cp437": "IBM437.gz", "cp1252": "CP1252.gz"}


def high_half(codec):
    characters = []
    for byte in range(0x80, 0x100):
        try:
            text = bytes([byte]).decode(codec)
        except UnicodeDecodeError:
            text = ""
        characters.append(ord(text) if len(text) == 1 else 0)
    return characters


def charmap_high_half(path):
    """Bytes 0x80 to 0xFF of a glibc charmap (lines such as "<U00C7> /x80 ...")."""
    characters = [0] * 128
    with gzip.open(path, "rt", encoding="ascii", errors="replace") as lines:
        for line in lines:
            found = re.match(r"<U([0-9A-Fa-f]{4,8})>\s+/x([89a-fA-F][0-9a-fA-F])\s", line)
            if found and characters[int(found.group(2), 16) - 0x80] == 0:
                characters[int(found.group(2), 16) - 0x80] = int(found.group(1), 16)
    return characters


def check_against_charmaps():
    for codec, name in CHECKED_CHARMAPS.items():
        path = CHARMAPS / name
        if not path.exists():
            continue
        if charmap_high_half(path) != high_half(codec):
            sys.exit(f"make-code-pages: Python's {codec} and glibc's {path} disagree")


def print_table(name, codec):
    table = high_half(codec)
    print(f"constexpr HighHalf {name} = {{")
    for row in range(0, 128, 8):
        print("    " + ", ".join(f"0x{c:04X}" for c in table[row:row + 8]) + ",")
    print("};")


def main():
    check_against_charmaps()
    print("// Made by scripts/make-code-pages.py from Python's codecs; do not edit.")
    print('#include "dxf/code_page_tables.h"')
    print()
    print("namespace {")
    print_table(DRAWING_CODEC.upper(), DRAWING_CODEC)
    for names, codec in CODE_PAGES:
        print_table(codec.upper(), codec)
    print("}  // namespace")
    print()
    print(f"const HighHalf& drawing_code_page() {{ return {DRAWING_CODEC.upper()}; }}")
    print()
    print("const HighHalf& ansi_1252_code_page() { return CP1252; }")
    print()
    print("const std::vector<NamedCodePage>& single_byte_code_pages() {")
    print("  static const std::vector<NamedCodePage> pages = {")
    for names, codec in CODE_PAGES:
        for name in names:
            print(f'      {{"{name}", &{codec.upper()}}},')
    print("  };")
    print("  return pages;")
    print("}")


if __name__ == "__main__":
    main()
