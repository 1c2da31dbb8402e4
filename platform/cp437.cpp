/*
 * Translates code page 437 bytes to Unicode and back, and picks substitutes for a terminal that
 * cannot show a glyph. Printable ASCII maps to itself, while two tables and one lone constant
 * cover the other codes; the reverse lookups search the same tables, so an edited entry changes
 * both directions. For narrow output the wide character is tried first, then a line-drawing
 * letter, then the closest ASCII, which has an answer for every code. Nothing here changes shared
 * state, but the encoding test depends on the current LC_CTYPE locale, so results hold only for
 * the locale set at the time.
 */
#include "platform/cp437.h"

#include <array>
#include <climits>
#include <cwchar>
#include <string_view>

namespace {
// 0x00-0x1F: the symbols the PC shows for the control codes, 0x00 as a blank.
constexpr std::array<char32_t, 32> LOW_GLYPHS = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

constexpr char32_t HOUSE = U'\u2302';  // 0x7F

// 0x80-0xFF as glibc's IBM437 maps them.
constexpr std::array<char32_t, 128> HIGH_GLYPHS = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Wider than the range of BOX_SHAPES: the shades 0xB0-0xB2 and the blocks 0xDB-0xDF are included
// too.
constexpr uint8_t FIRST_BOX_CODE = 0xB0;
constexpr uint8_t LAST_BOX_CODE = 0xDF;
constexpr uint8_t SECTION_SIGN = 0x15;
constexpr uint8_t PILCROW = 0x14;

// VT100 line-drawing letters of the 40 box codes 0xB3-0xDA, by shape.
constexpr std::string_view BOX_SHAPES = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";

// Closest ASCII of the codes 0x00-0x1F and 0x80-0xFF.
constexpr std::string_view LOW_ASCII = " oovo**.ooomfdd*><|!PS-|^v><L-^v";
// One literal per 16 codes, joined without separators: 0x9C is entry 12 of the second literal, 'L'
// for the pound sign.
constexpr std::string_view HIGH_ASCII =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/=o..vn2# ";
// The lookups index these strings unchecked, so a lost character would shift later entries and let
// the last code read past the text.
static_assert(BOX_SHAPES.size() == 0xDA - 0xB3 + 1);
static_assert(LOW_ASCII.size() == 0x20 && HIGH_ASCII.size() == 0x80);
}  // namespace

char32_t cp437_to_unicode(uint8_t code) {
  if (code < 0x20) return LOW_GLYPHS[code];
  if (code == 0x7F) return HOUSE;
  if (code < 0x80) return code;
  return HIGH_GLYPHS[code - 0x80];
}

// Unlike unicode_to_cp437, this refuses box characters: U+2500 gives nullopt here but 0xC4 there.
std::optional<uint8_t> unicode_to_typed_cp437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<uint8_t>(character);
  if (character == LOW_GLYPHS[SECTION_SIGN]) return SECTION_SIGN;
  if (character == LOW_GLYPHS[PILCROW]) return PILCROW;
  // The counter is an int because a uint8_t could not pass 0xFF, and the loop would not end.
  for (int code = 0x80; code <= 0xFF; ++code) {
    if (code >= FIRST_BOX_CODE && code <= LAST_BOX_CODE) continue;
    if (HIGH_GLYPHS[code - 0x80] == character) return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

// Returns nullopt when no glyph matches. A blank is answered as 0x20 by the first test, before the
// search could reach 0x00.
std::optional<uint8_t> unicode_to_cp437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<uint8_t>(character);
  for (int code = 0xFF; code >= 0; --code) {
    // 0x7F is not skipped, since its glyph is the house and not an ASCII character.
    if (code >= 0x20 && code < 0x7F) continue;
    if (cp437_to_unicode(static_cast<uint8_t>(code)) == character) return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

std::optional<char> cp437_line_drawing(uint8_t code) {
  // Double and single lines share letters: 0xC9 (entry 22) and 0xDA (entry 39) both give 'l'.
  if (code >= 0xB3 && code <= 0xDA) return BOX_SHAPES[code - 0xB3];
  switch (code) {
    case 0xB0: case 0xB1: case 0xB2: return 'a';  // shades: checker board
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: case 0xFE: return '0';  // blocks
    case 0x10: return '+';  // ► right arrow
    case 0x11: return ',';  // ◄ left arrow
    case 0x18: case 0x1E: return '-';  // ↑ ▲ up arrow
    case 0x19: case 0x1F: return '.';  // ↓ ▼ down arrow
    case 0x04: return '`';  // ♦ diamond
    case 0x07: case 0xF9: case 0xFA: return '~';  // bullets
    case 0xF8: return 'f';  // degree
    case 0xF1: return 'g';  // plus-minus
    case 0xF3: return 'y';  // less or equal
    case 0xF2: return 'z';  // greater or equal
    case 0xE3: return '{';  // pi
    case 0x9C: return '}';  // pound sterling
    default: return std::nullopt;
  }
}

char cp437_ascii(uint8_t code) {
  if (code < 0x20) return LOW_ASCII[code];
  if (code == 0x7F) return '^';
  if (code < 0x80) return static_cast<char>(code);
  return HIGH_ASCII[code - 0x80];
}

NarrowGlyph narrow_glyph(uint8_t code, const std::function<bool(char32_t)>& locale_can_encode) {
  const char32_t wide = cp437_to_unicode(code);
  // ASCII results, including the blank for 0x00, go out without asking the locale.
  if (wide < 0x80 || locale_can_encode(wide)) return {NarrowGlyph::Kind::Wide, wide};
  if (const auto letter = cp437_line_drawing(code)) {
    return {NarrowGlyph::Kind::LineDrawing, static_cast<char32_t>(*letter)};
  }
  return {NarrowGlyph::Kind::Ascii, static_cast<char32_t>(cp437_ascii(code))};
}

bool current_locale_can_encode(char32_t character) {
  char bytes[MB_LEN_MAX];
  // A fresh state for each call keeps one character's outcome from affecting the next.
  std::mbstate_t state{};
  // wcrtomb returns -1 as a size_t for a character it cannot encode, otherwise a byte count.
  return std::wcrtomb(bytes, static_cast<wchar_t>(character), &state) != static_cast<size_t>(-1);
}
