#pragma once
// Single-byte code pages as the Unicode characters of their bytes 0x80 to
// 0xFF (0 where the code page has none); bytes below 0x80 are ASCII in every
// one of them. The import reads a file's texts by the code page its
// $DWGCODEPAGE names; the export's R12 form writes the drawing's texts in
// code page 1252. Made from Unicode's mapping tables (scripts/make-code-pages.py).

#include <array>
#include <string_view>
#include <vector>

using HighHalf = std::array<char16_t, 128>;

struct NamedCodePage {
  /// The $DWGCODEPAGE value in lower case ("ansi_1252", "dos850").
  std::string_view name;
  const HighHalf* high_half;
};

/// The code pages a DXF file may name in $DWGCODEPAGE, by name.
const std::vector<NamedCodePage>& single_byte_code_pages();

/// Code page 437, the PC's: the character set of the drawing's texts and layer names.
const HighHalf& drawing_code_page();

/// Code page 1252 ("ANSI_1252"), which current programs take an older DXF file's texts to be in.
const HighHalf& ansi_1252_code_page();
