/*
 * Small conversions on texts and numbers that share no state. Several change their argument in
 * place or return results through reference parameters, replacing what was there. The case
 * conversion works on single bytes of code page 437, not on UTF-8.
 */
#include "console/text.h"

#include <algorithm>
#include <bit>

void int_to_text(std::string& text, int16_t value) {
  // Held as an int because the magnitude of -32768 does not fit in 16 bits.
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
      // Overflow wraps modulo 65536: "70000" is read as 4464.
      value = static_cast<uint16_t>(value * 10u + static_cast<uint16_t>(text[at] - '0'));
      digits = true;
      ++at;
    }
    if (!digits) break;
    // Whatever single character follows a number is skipped, but a semicolon is left for the next
    // round to end the list: "1,2;3" gives 1 and 2.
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

void strip_blanks(std::string& text) { text.erase(std::remove(text.begin(), text.end(), ' '), text.end()); }

void points_equal(float ax, float ay, float az, float bx, float by, float bz, bool& equal) {
  // Comparing bits also makes a NaN equal to an identical NaN, which == would not.
  equal = std::bit_cast<uint32_t>(ax) == std::bit_cast<uint32_t>(bx) &&
          std::bit_cast<uint32_t>(ay) == std::bit_cast<uint32_t>(by) &&
          std::bit_cast<uint32_t>(az) == std::bit_cast<uint32_t>(bz);
}

std::string printable_text(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 128 up would be negative and count as control codes;
    // unsigned, they pass through unchanged. Byte 27 becomes \x1B.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown.push_back(HEX[byte >> 4]);
      shown.push_back(HEX[byte & 0xF]);
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}
