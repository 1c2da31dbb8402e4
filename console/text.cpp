/*
 * Converts between texts and 16-bit integers, changes letter case byte by byte without a locale,
 * and makes byte strings fit to show on a terminal. For display, printable_text walks the text one
 * byte or one UTF-8 character at a time: one helper tells how many bytes belong together, another
 * judges the code point, and a third writes the escapes. No state is kept between calls.
 */
#include "console/text.h"

#include <algorithm>
#include <bit>

void int_to_text(std::string& text, int16_t value) {
  // Widened to int before the sign is dropped, because 32768, the magnitude of -32768, does not
  // fit in int16_t.
  const int magnitude = value < 0 ? -static_cast<int>(value) : value;
  text.assign(1, value < 0 ? '-' : ' ');
  text.append(std::to_string(magnitude));
}

void parse_int_list(std::string_view text, std::vector<int16_t>& values, int& count) {
  values.clear();
  count = 0;
  size_t at = 0;
  const size_t end = text.size();
  while (at < end) {
    while (at < end && text[at] == ' ') ++at;
    if (at == end) break;
    bool negative = false;
    if (text[at] == '-') {
      negative = true;
      ++at;
    }
    if (at < end && text[at] == ';') break;
    uint16_t value = 0;
    bool digits = false;
    while (at < end && text[at] >= '0' && text[at] <= '9') {
      // Wraps at 65536 instead of overflowing: "70000" gives 70000 - 65536 = 4464.
      value = static_cast<uint16_t>(value * 10u + static_cast<uint16_t>(text[at] - '0'));
      digits = true;
      ++at;
    }
    if (!digits) break;
    // One character after a number is skipped whatever it is, so "5a6" gives 5 and 6, while "12 ab
    // 5" stops at the "a" after 12. A semicolon is left in place and ends the list in the next
    // round.
    if (at < end && text[at] != ';') ++at;
    if (negative) value = static_cast<uint16_t>(0u - value);
    values.push_back(static_cast<int16_t>(value));
    ++count;
  }
}

uint8_t upcase_char(uint8_t character) {
  if (character >= 'a' && character <= 'z') return static_cast<uint8_t>(character - 32);
  switch (character) {
    case 129: return 154;  // u umlaut
    case 148: return 153;  // o umlaut
    case 132: return 142;  // a umlaut
    default: return character;
  }
}

void upcase_text(std::string& text) {
  for (char& c : text) c = static_cast<char>(upcase_char(static_cast<uint8_t>(c)));
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

void strip_blanks(std::string& text) { text.erase(std::remove(text.begin(), text.end(), ' '), text.end()); }

void points_equal(float ax, float ay, float az, float bx, float by, float bz, bool& equal) {
  // Comparing bits also makes a NaN equal to another NaN of the same pattern, which == on floats
  // would not.
  equal = std::bit_cast<uint32_t>(ax) == std::bit_cast<uint32_t>(bx) &&
          std::bit_cast<uint32_t>(ay) == std::bit_cast<uint32_t>(by) &&
          std::bit_cast<uint32_t>(az) == std::bit_cast<uint32_t>(bz);
}

namespace {
/// The length of the UTF-8 sequence at the start of the text and its code
/// point; 0 when it is none (cut short, overlong, a surrogate, beyond U+10FFFF).
size_t utf8_sequence(std::string_view text, char32_t& code_point) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
  // The shift leaves at least the payload bits of the lead byte: masks 0x1F, 0x0F and 0x07 for
  // lengths 2, 3 and 4. E2 80 AE gives 2, then 0x80, then 0x202E.
  code_point = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code_point = code_point << 6 | (next & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. E0 80 9B decodes to
  // 0x1B, below 0x800, so it is refused as overlong.
  constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < SMALLEST[length] || code_point > 0x10FFFF) return 0;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
  return length;
}

/// The C1 controls and the characters that change the direction of the
/// text after them, which a terminal obeys instead of showing.
bool is_hidden_control(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

void append_escaped(std::string& shown, unsigned char byte) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  shown += "\\x";
  shown.push_back(HEX[byte >> 4]);
  shown.push_back(HEX[byte & 0xF]);
}
}  // namespace

std::string printable_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        append_escaped(shown, byte);
      } else {
        shown.push_back(static_cast<char>(byte));
      }
      ++at;
      continue;
    }
    char32_t code_point = 0;
    const size_t length = utf8_sequence(text.substr(at), code_point);
    // Just one byte is consumed here, so decoding resumes at the next one and a valid character
    // after a stray byte is still recognised.
    if (length == 0) {
      // A byte of another code page; 0x80 to 0x9F are C1 controls to an 8-bit terminal.
      if (byte <= 0x9F) {
        append_escaped(shown, byte);
      } else {
        shown.push_back(static_cast<char>(byte));
      }
      ++at;
      continue;
    }
    for (size_t i = 0; i < length; ++i) {
      const auto part = static_cast<unsigned char>(text[at + i]);
      // The whole character is judged, but each of its bytes is escaped: U+009B comes out as
      // \xC2\x9B.
      if (is_hidden_control(code_point)) {
        append_escaped(shown, part);
      } else {
        shown.push_back(static_cast<char>(part));
      }
    }
    at += length;
  }
  return shown;
}
