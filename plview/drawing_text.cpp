/*
 * Converts code page 437 bytes to UTF-8, writing one to three bytes for each by the size of its
 * code point.
 */
#include "plview/drawing_text.h"

#include <cstdint>

#include "platform/cp437.h"

std::string drawing_text_utf8(std::string_view drawing_text) {
  std::string out;
  out.reserve(drawing_text.size());
  for (const char byte : drawing_text) {
    const char32_t c = cp437_to_unicode(static_cast<uint8_t>(byte));
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // 0x81 is U+00FC and becomes 0xC3 0xBC.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Code page 437 has nothing beyond the first plane.
      out += static_cast<char>(0xE0 | (c >> 12));
      // The middle six bits: U+2500 becomes 0xE2 0x94 0x80.
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
