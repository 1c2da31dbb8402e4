#!/usr/bin/env python3
"""Writes dxfin/code_page_tables.cpp: for each single-byte code page a DXF
file may name in $DWGCODEPAGE, the Unicode character of each byte from 0x80
to 0xFF (0 where the code page has none), made from Python's own codecs.

    /usr/bin/python3 scripts/make-code-pages.py > dxfin/code_page_tables.cpp
"""
import codecs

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


def high_half(codec):
    characters = []
    for byte in range(0x80, 0x100):
        try:
            text = bytes([byte]).decode(codec)
        except UnicodeDecodeError:
            text = ""
        characters.append(ord(text) if len(text) == 1 else 0)
    return characters


def main():
    print("// Made by scripts/make-code-pages.py from Python's codecs; do not edit.")
    print('#include "dxfin/code_page_tables.h"')
    print()
    print("namespace {")
    for names, codec in CODE_PAGES:
        table = high_half(codec)
        print(f"constexpr HighHalf {codec.upper()} = {{")
        for row in range(0, 128, 8):
            print("    " + ", ".join(f"0x{c:04X}" for c in table[row:row + 8]) + ",")
        print("};")
    print("}  // namespace")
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
