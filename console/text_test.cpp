#include "console/text.h"

#include <gtest/gtest.h>

TEST(IntToText, SignColumnThenDigits) {
  const struct {
    int16_t value;
    const char* text;
  } cases[] = {{0, " 0"}, {-5, "-5"}, {42, " 42"}, {-32768, "-32768"}, {32767, " 32767"}};
  for (const auto& c : cases) {
    // The old content must be replaced, not appended to.
    std::string text = "old";
    int_to_text(text, c.value);
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST(ParseIntList, ReadsNumbersUpToSemicolon) {
  const struct {
    const char* text;
    std::vector<int16_t> values;
  } cases[] = {
      {"  3, -4 12;7", {3, -4, 12}},
      {"5a6", {5, 6}},
      {"-x", {}},
      {"", {}},
      {"   ", {}},
      {"1 2  3", {1, 2, 3}},
      {"12 ab 5", {12}},  // a number must follow the separator
      {"70000", {4464}},    // 16-bit arithmetic wraps
      {"-;5", {}},
      {"7;", {7}},
  };
  for (const auto& c : cases) {
    // The stale 99 and -1 show that both results are set even when the input holds no number.
    std::vector<int16_t> values = {99};
    int count = -1;
    parse_int_list(c.text, values, count);
    EXPECT_EQ(values, c.values) << '"' << c.text << '"';
    EXPECT_EQ(count, static_cast<int>(c.values.size())) << '"' << c.text << '"';
  }
}

TEST(Upcase, LettersAndUmlauts) {
  std::string text = "a:\\dir\\\x81.txt";
  upcase_text(text);
  EXPECT_EQ(text, "A:\\DIR\\\x9A.TXT");
  EXPECT_EQ(upcase_char(148), 153);
  EXPECT_EQ(upcase_char(132), 142);
  EXPECT_EQ(upcase_char(130), 130);  // e acute has no upper case here
  // '{' is the code right after 'z', so it catches a letter range that is one too long.
  EXPECT_EQ(upcase_char('{'), '{');
  std::string empty;
  upcase_text(empty);
  EXPECT_EQ(empty, "");
}

TEST(StripBlanks, RemovesEveryBlank) {
  std::string text = "  A : \\ X ";
  strip_blanks(text);
  EXPECT_EQ(text, "A:\\X");
}

TEST(PointsEqual, ComparesBitPatterns) {
  bool equal = false;
  points_equal(1.5f, -2.0f, 0.0f, 1.5f, -2.0f, 0.0f, equal);
  EXPECT_TRUE(equal);
  // 0.0f == -0.0f is true in floating point, but the sign bits differ, so the points count as
  // different.
  points_equal(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.0f, equal);
  EXPECT_FALSE(equal);
}

TEST(PrintableText, ControlCharactersOfEitherSetAreShownAsBytes) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plan.pl2", "plan.pl2"},
      {"a\x07" "b\x1b[31m\x7f", "a\\x07b\\x1B[31m\\x7F"},
      {"\x9b" "31m", "\\x9B31m"},                                   // C1 as one byte (an 8-bit terminal's CSI)
      {"\xc2\x9b" "31m", "\\xC2\\x9B31m"},                          // U+009B in UTF-8
      {"\xc2\x85" "x", "\\xC2\\x85x"},                              // U+0085, the next line control
      {"evil\xe2\x80\xae" "lp2.exe", "evil\\xE2\\x80\\xAElp2.exe"},  // U+202E turns the text around
      {"\xe2\x81\xa6" "x" "\xe2\x81\xa9", "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9"},  // U+2066 and U+2069
      {"\xe2\x80\x8f", "\\xE2\\x80\\x8F"},                          // U+200F
      // Letters whose UTF-8 form holds bytes 0x80 to 0x9F pass whole.
      {"\xc4\x9b\xd0\x9b\xc3\xa9\xe2\x82\xac", "\xc4\x9b\xd0\x9b\xc3\xa9\xe2\x82\xac"},
      // Bytes of another code page pass, but for those that are C1 controls.
      {"caf\xe9 \x81", "caf\xe9 \\x81"},
      {"\xe2\x80", "\xe2\\x80"},  // a sequence cut short
      {"\xe0\x80\x9b", "\xe0\\x80\\x9B"},  // an overlong form is no character
  };
  for (const auto& c : cases) EXPECT_EQ(printable_text(c.text), c.shown) << c.shown;
}
