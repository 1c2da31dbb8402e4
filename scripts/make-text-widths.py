#!/usr/bin/env python3
"""Writes plview/text_widths.cpp: for each of the 256 characters of code
page 437, its advance and the right end of its ink in the face the SVG
picture names for texts (DejaVu Sans), in ems, read from the font file with
matplotlib's FreeType binding (Debian's python3-matplotlib). A character
the face lacks gets the widths of '?'.

    /usr/bin/python3 scripts/make-text-widths.py [FONT.ttf] > plview/text_widths.cpp
"""
import sys

from matplotlib import ft2font

FONT = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
# Large enough that the fixed-point widths keep five digits of an em.
PIXELS_PER_EM = 2048


def cp437(code):
    if code == 0:
        return " "
    if code < 0x20 or code == 0x7F:
        return "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
               "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc" \
               [code - 1] if code != 0x7F else "\u2302"
    return bytes([code]).decode("cp437")


INK_WIDTH = """
double text_ink_width_em(std::string_view drawing_text) {
  double pen = 0, right = 0;
  for (const char c : drawing_text) {
    const TextWidth width = text_width_of(static_cast<unsigned char>(c));
    if (width.ink_right > 0) right = pen + width.ink_right;
    pen += width.advance;
  }
  return right;
}"""


def main():
    face = ft2font.FT2Font(FONT)
    face.set_size(PIXELS_PER_EM, 72)
    rows = []
    fallback = None
    for code in [ord("?")] + list(range(256)):
        character = cp437(code)
        if face.get_char_index(ord(character)) == 0 and fallback is not None:
            rows.append(fallback)
            continue
        glyph = face.load_char(ord(character), flags=ft2font.LOAD_NO_HINTING)
        advance = glyph.linearHoriAdvance / 65536 / PIXELS_PER_EM
        ink_right = glyph.bbox[2] / 64 / PIXELS_PER_EM if glyph.bbox[2] > glyph.bbox[0] else 0.0
        if fallback is None:
            fallback = (advance, ink_right)
            continue
        rows.append((advance, ink_right))
    print("// Made by scripts/make-text-widths.py from " + FONT.rsplit("/", 1)[-1] + "; do not edit.")
    print('#include "plview/text_widths.h"')
    print()
    print("namespace {")
    print("// Advance and right end of the ink of each code page 437 character, in ems.")
    print("constexpr TextWidth WIDTHS[256] = {")
    for code, (advance, ink_right) in enumerate(rows):
        print(f"    {{{advance:.5f}f, {ink_right:.5f}f}},  // 0x{code:02X}")
    print("};")
    print("}  // namespace")
    print()
    print("TextWidth text_width_of(unsigned char code) { return WIDTHS[code]; }")
    print(INK_WIDTH)


main()
