#pragma once
// Code page 437, the character set of the PC text screen, and how each of its
// 256 glyphs reaches a terminal: as Unicode where the locale is UTF-8,
// otherwise by the best the locale and the terminal's line-drawing set allow.

#include <cstdint>
#include <functional>
#include <optional>

/// The Unicode character that shows the glyph of a code: 0x00 shows as a
/// blank, 0x01-0x1F and 0x7F as the PC's symbols (☺ ... ▼, ⌂), 0x80-0xFF as
/// the IBM437 character set maps them.
char32_t cp437_to_unicode(uint8_t code);

/// The code a typed character stands for on a PC keyboard: printable ASCII,
/// the letters and signs of 0x80-0xFF, and § and ¶. Box-drawing and block
/// codes (0xB0-0xDF) and the control-code symbols are never typed: read as
/// codes, they would look like extended keys or control keys.
std::optional<uint8_t> unicode_to_typed_cp437(char32_t character);

/// The code whose glyph is the character, of all 256 (0x00 for a blank
/// only when no code shows it otherwise: a blank is 0x20).
std::optional<uint8_t> unicode_to_cp437(char32_t character);

/// How a glyph goes out where the locale is not UTF-8.
struct NarrowGlyph {
  enum class Kind { Wide, LineDrawing, Ascii };
  Kind kind = Kind::Ascii;
  /// Wide: the Unicode character; LineDrawing: the VT100 line-drawing
  /// letter ('l' for a top-left corner, 'q' a horizontal line, ...); Ascii:
  /// the letter or sign that comes closest.
  char32_t value = ' ';
  bool operator==(const NarrowGlyph&) const = default;
};

/// The line-drawing letter for the shape of a code (double lines become
/// single), if the VT100 line-drawing set has that shape.
std::optional<char> cp437_line_drawing(uint8_t code);
/// The ASCII character that comes closest to the glyph.
char cp437_ascii(uint8_t code);

/// The glyph as a wide character when the locale can encode it, else its
/// line-drawing shape, else its closest ASCII character.
NarrowGlyph narrow_glyph(uint8_t code, const std::function<bool(char32_t)>& locale_can_encode);

/// Whether wcrtomb can encode the character in the current LC_CTYPE locale.
bool current_locale_can_encode(char32_t character);
