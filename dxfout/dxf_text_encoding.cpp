/*
 * Converts a drawing's text byte by byte to code page 1252, with escapes for the characters that
 * page lacks. Text without high bytes or backslashes is returned at once. Otherwise high bytes are
 * replaced from a table of ready strings, and each backslash is tested for whether it would begin
 * an escape.
 */
#include "dxfout/dxf_text_encoding.h"

#include <array>

#include "dxf/code_page_tables.h"

namespace {
constexpr unsigned FIRST_HIGH_BYTE = 0x80;
constexpr size_t HIGH_BYTES = 128;
constexpr char32_t BACKSLASH = U'\\';

/// \U+ and four upper-case hex digits.
std::string unicode_escape(char32_t character) {
  // Takes the highest four bits first: 0x250C gives 2, 5, 0, C. Only the low 16 bits are written,
  // which is enough for the char16_t entries of the code page tables.
  constexpr std::string_view HEX = "0123456789ABCDEF";
  std::string escape = "\\U+";
  for (int shift = 12; shift >= 0; shift -= 4) escape.push_back(HEX[(character >> shift) & 0xFu]);
  return escape;
}

/// What each byte 0x80 to 0xFF of the drawing becomes: the code page 1252
/// byte of its character, or the character's escape.
const std::array<std::string, HIGH_BYTES>& ansi_1252_of_high_bytes() {
  // Built on the first call and kept, so the search of one page for each character of the other
  // runs only once.
  static const std::array<std::string, HIGH_BYTES> table = [] {
    const HighHalf& drawing = drawing_code_page();
    const HighHalf& ansi = ansi_1252_code_page();
    std::array<std::string, HIGH_BYTES> written;
    for (size_t byte = 0; byte < HIGH_BYTES; ++byte) {
      const char16_t character = drawing[byte];
      // The escape stands unless the search below finds the character: byte 0x81 is found at 0xFC
      // and becomes that single byte, while 0xDA is not found and stays \U+250C.
      written[byte] = unicode_escape(character);
      for (size_t ansi_byte = 0; ansi_byte < HIGH_BYTES; ++ansi_byte) {
        if (ansi[ansi_byte] == character) {
          written[byte] = std::string(1, static_cast<char>(FIRST_HIGH_BYTE + ansi_byte));
          break;
        }
      }
    }
    return written;
  }();
  return table;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool hex_digits_at(std::string_view text, size_t at, size_t count) {
  // Checked before the loop, so a text that ends too early is refused without reading past its
  // end.
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i) {
    if (!is_hex_digit(text[i])) return false;
  }
  return true;
}

/// Whether the backslash at `at` starts what readers take for an escape:
/// \U+XXXX (a Unicode character) or \M+NXXXX (an East Asian one).
bool starts_escape(std::string_view text, size_t at) {
  if (at + 2 >= text.size() || text[at + 2] != '+') return false;
  const char kind = text[at + 1];
  if (kind == 'U' || kind == 'u') return hex_digits_at(text, at + 3, 4);
  if (kind == 'M' || kind == 'm') {
    // One digit from 1 to 5 comes before the four hex digits: \M+18140 is an escape, \M+6 is not.
    return at + 3 < text.size() && text[at + 3] >= '1' && text[at + 3] <= '5' && hex_digits_at(text, at + 4, 4);
  }
  return false;
}
}  // namespace

std::string drawing_text_to_ansi_1252(std::string_view drawing_text) {
  if (is_plain_drawing_text(drawing_text)) return std::string(drawing_text);
  const std::array<std::string, HIGH_BYTES>& high_bytes = ansi_1252_of_high_bytes();
  std::string written;
  written.reserve(drawing_text.size() + drawing_text.size() / 2);
  for (size_t i = 0; i < drawing_text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(drawing_text[i]);
    if (byte >= FIRST_HIGH_BYTE) {
      written += high_bytes[byte - FIRST_HIGH_BYTE];
    } else if (byte == BACKSLASH && starts_escape(drawing_text, i)) {
      // Only the backslash is replaced; the characters after it follow in the next rounds, so
      // \U+0041 becomes \U+005CU+0041.
      written += unicode_escape(BACKSLASH);
    } else {
      written.push_back(static_cast<char>(byte));
    }
  }
  return written;
}
