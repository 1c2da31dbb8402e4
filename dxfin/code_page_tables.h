#pragma once
// The single-byte code pages a DXF file may name in $DWGCODEPAGE, each as
// the Unicode characters of its bytes 0x80 to 0xFF (0 where the code page
// has none). Bytes below 0x80 are ASCII in every one of them.

#include <array>
#include <string_view>
#include <vector>

using HighHalf = std::array<char16_t, 128>;

struct NamedCodePage {
  /// The $DWGCODEPAGE value in lower case ("ansi_1252", "dos850").
  std::string_view name;
  const HighHalf* high_half;
};

const std::vector<NamedCodePage>& single_byte_code_pages();
