/*
 * Checks how code page 437 codes become Unicode, line-drawing letters and ASCII, and how typed
 * characters turn back into codes. The expected values come from tables written here, from the C
 * library's converter and from its column-width function. Checks that need a converter or a UTF-8
 * locale skip themselves where the machine has none. The narrow-glyph check passes its own
 * encoding rules, so it does not depend on the locale.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {
// Runs a check under another LC_CTYPE locale on this thread only.
class ScopedLocale {
 public:
  // With a null base, the categories other than LC_CTYPE come from the C locale. If the name is
  // unknown, nothing is switched and ok() is false.
  explicit ScopedLocale(const char* name) : locale_(newlocale(LC_CTYPE_MASK, name, nullptr)) {
    if (locale_ != nullptr) previous_ = uselocale(locale_);
  }
  // The thread must leave the locale before it is freed; freeing one still in use is undefined.
  ~ScopedLocale() {
    if (locale_ == nullptr) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  bool ok() const { return locale_ != nullptr; }

 private:
  locale_t locale_;
  locale_t previous_ = nullptr;
};

// Latin-1 codes equal the first 256 Unicode code points, so one comparison stands in for a whole
// locale.
bool latin1(char32_t c) { return c <= 0xFF; }
bool ascii_only(char32_t c) { return c < 0x80; }
}  // namespace

TEST(Cp437, UpperHalfAndAsciiMatchGlibcIbm437) {
  // Naming the byte order keeps iconv from writing a byte order mark first, so one character fills
  // exactly the four bytes of out.
  iconv_t converter = iconv_open("UTF-32LE", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "glibc has no IBM437 converter here";
  // Below 0x20 the converter yields control characters where the PC shows symbols; the next test
  // covers those.
  for (int code = 0x20; code <= 0xFF; ++code) {
    if (code == 0x7F) continue;  // the PC shows a house where IBM437 has DEL
    char in = static_cast<char>(code);
    unsigned char out[4] = {};
    char* in_pointer = &in;
    char* out_pointer = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left), static_cast<size_t>(-1)) << code;
    // Puts the little-endian bytes together: 0x82 gives E9 00 00 00, so 0xE9. The top byte is
    // widened before its shift, which could overflow an int.
    const char32_t expected = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    EXPECT_EQ(cp437_to_unicode(static_cast<uint8_t>(code)), expected) << "code " << code;
  }
  iconv_close(converter);
}

TEST(Cp437, ControlCodesShowAsPcSymbols) {
  const std::vector<std::pair<uint8_t, char32_t>> cases = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'},
      {0x10, U'\u25BA'}, {0x1B, U'\u2190'}, {0x1E, U'\u25B2'}, {0x1F, U'\u25BC'}, {0x7F, U'\u2302'},
  };
  for (const auto& [code, glyph] : cases) EXPECT_EQ(cp437_to_unicode(code), glyph) << int(code);
}

TEST(Cp437, EveryGlyphIsOneColumnWide) {
  ScopedLocale utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int code = 0; code <= 0xFF; ++code) {
    // wcwidth reads the thread's locale and gives -1 for unprintable characters. A glyph of two
    // columns would push the rest of its screen row aside.
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp437_to_unicode(static_cast<uint8_t>(code)))), 1) << code;
  }
}

TEST(Cp437, TypedCharactersBecomeTheirCodes) {
  const std::vector<std::pair<char32_t, std::optional<uint8_t>>> cases = {
      {U'A', 65},           {U'~', 126},         {U'\u00E9', 130},    {U'\u00FC', 129},
      {U'\u00A3', 156},     {U'\u00DF', 225},    {U'\u00B1', 241},    {U'\u00A7', 21},
      {U'\u00B6', 20},      {U'\u00C7', 128},    {U'\u00A0', 255},    {U'\u00B5', 230},
      // never typed: box drawing and blocks would read as F1 and the like,
      // the control symbols as control keys, the house as DEL
      {U'\u2557', std::nullopt}, {U'\u2591', std::nullopt}, {U'\u2588', std::nullopt},
      {U'\u2190', std::nullopt}, {U'\u263A', std::nullopt}, {U'\u2302', std::nullopt},
      {U'\u4E2D', std::nullopt}, {U'\u20AC', std::nullopt}, {U'\x1B', std::nullopt},
      {U'\x7F', std::nullopt},
  };
  for (const auto& [character, code] : cases) {
    EXPECT_EQ(unicode_to_typed_cp437(character), code) << "U+" << std::hex << static_cast<uint32_t>(character);
  }
}

// This also proves that no two typeable codes from 0x80 up share a character, since one of them
// would come back as the other.
TEST(Cp437, EveryTypeableUpperCodeComesBackAsItself) {
  for (int code = 0x80; code <= 0xFF; ++code) {
    const auto back = unicode_to_typed_cp437(cp437_to_unicode(static_cast<uint8_t>(code)));
    if (code >= 0xB0 && code <= 0xDF) {
      EXPECT_FALSE(back.has_value()) << code;
    } else {
      EXPECT_EQ(back, code);
    }
  }
}

TEST(Cp437, LineDrawingByShapeForAllFortyBoxCodes) {
  // Double and mixed lines take the letter of the single-line shape.
  const std::vector<std::pair<std::u32string, char>> shapes = {
      {U"│║", 'x'},     {U"─═", 'q'},     {U"┌╔╒╓", 'l'}, {U"┐╗╕╖", 'k'},
      {U"└╚╘╙", 'm'}, {U"┘╝╛╜", 'j'}, {U"├╠╞╟", 't'}, {U"┤╣╡╢", 'u'},
      {U"┬╦╤╥", 'w'}, {U"┴╩╧╨", 'v'}, {U"┼╬╪╫", 'n'},
  };
  int box_codes = 0;
  // 0xB3 to 0xDA is 218 - 179 + 1 = 40 codes, without the shades and blocks on either side.
  for (int code = 0xB3; code <= 0xDA; ++code) {
    const char32_t glyph = cp437_to_unicode(static_cast<uint8_t>(code));
    std::optional<char> expected;
    for (const auto& [glyphs, letter] : shapes) {
      if (glyphs.find(glyph) != std::u32string::npos) expected = letter;
    }
    // A glyph missing from the table stops the test here instead of being compared with an empty
    // value.
    ASSERT_TRUE(expected.has_value()) << code;
    EXPECT_EQ(cp437_line_drawing(static_cast<uint8_t>(code)), expected) << code;
    ++box_codes;
  }
  EXPECT_EQ(box_codes, 40);
  EXPECT_EQ(cp437_line_drawing(0xB1), 'a');
  EXPECT_EQ(cp437_line_drawing(0xDB), '0');
  EXPECT_EQ(cp437_line_drawing(0x1F), '.');
  EXPECT_EQ(cp437_line_drawing('A'), std::nullopt);
}

TEST(Cp437, NarrowGlyphPrefersWideThenLineDrawingThenAscii) {
  using Kind = NarrowGlyph::Kind;
  struct Case {
    uint8_t code;
    bool (*can_encode)(char32_t);
    NarrowGlyph expected;
  };
  const std::vector<Case> cases = {
      {'A', ascii_only, {Kind::Wide, U'A'}},
      {0x82, latin1, {Kind::Wide, U'\u00E9'}},       // é in Latin-1
      {0x82, ascii_only, {Kind::Ascii, U'e'}},
      {0xC9, latin1, {Kind::LineDrawing, U'l'}},     // ╔
      {0xCD, latin1, {Kind::LineDrawing, U'q'}},     // ═
      {0xB2, latin1, {Kind::LineDrawing, U'a'}},     // ▓
      {0x9C, latin1, {Kind::Wide, U'\u00A3'}},       // £ in Latin-1
      {0x9C, ascii_only, {Kind::LineDrawing, U'}'}},
      {0x01, latin1, {Kind::Ascii, U'o'}},           // ☺
      {0x00, ascii_only, {Kind::Wide, U' '}},
      {0xE0, latin1, {Kind::Ascii, U'a'}},           // α
      {0x7F, latin1, {Kind::Ascii, U'^'}},           // ⌂
  };
  for (const Case& c : cases) {
    // Code 0x9C shows the order: Latin-1 encodes the pound sign itself, plain ASCII falls back to
    // line-drawing '}'. 0x82 has no such shape and ends as 'e'.
    EXPECT_EQ(narrow_glyph(c.code, c.can_encode), c.expected) << int(c.code);
  }
}

TEST(Cp437, CurrentLocaleDecidesWhatCanBeEncoded) {
  {
    ScopedLocale utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_TRUE(current_locale_can_encode(U'\u2554'));
    EXPECT_TRUE(current_locale_can_encode(U'\u00E9'));
  }
  ScopedLocale c_locale("C");
  // Every system has the C locale, so its absence is a failure and not a reason to skip.
  ASSERT_TRUE(c_locale.ok());
  EXPECT_TRUE(current_locale_can_encode(U'A'));
  EXPECT_FALSE(current_locale_can_encode(U'\u2554'));
}
