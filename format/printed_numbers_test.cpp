/*
 * Checks the printed and text forms of singles and integers against tables of expected strings,
 * then runs random bit patterns through shortest_single_form and number_from_token to see that
 * each finite value comes back equal. The random part also compares the digit count with what
 * printf's 7 digits can achieve.
 */
#include "format/printed_numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "format/drawing_numbers.h"

TEST(PrintedNumbers, SinglesInTheRunTimesForms) {
  const struct {
    float value;
    const char* printed;
  } cases[] = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {1.0f, " 1 "},
      {-3.0f, "-3 "},
      {0.5f, " .5 "},  // no 0 before the point
      {-0.25f, "-.25 "},
      {100.0f, " 100 "},
      {0.1f, " .1 "},
      {123.456f, " 123.456 "},
      {1234567.0f, " 1234567 "},
      {1e7f, " 1E+07 "},  // an eighth digit place: E form
      {-1e10f, "-1E+10 "},
      {0.001f, " .001 "},
      {1e-7f, " .0000001 "},  // seven places after the point
      {1e-8f, " 1E-08 "},
      {1.5e-8f, " 1.5E-08 "},
      // Values that need 8 or 9 digits to read back keep them.
      {1.0000001f, " 1.0000001 "},
      {12345678.0f, " 12345678 "},
      {16777216.0f, " 16777216 "},
      {std::numeric_limits<float>::max(), " 3.4028235E+38 "},
      {std::numeric_limits<float>::denorm_min(), " 1E-45 "},
      {std::numeric_limits<float>::infinity(), " 0 "},
      {std::numeric_limits<float>::quiet_NaN(), " 0 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printed_single(c.value), c.printed) << c.value;
    // The text form is the printing form without its last blank, so one table serves both
    // functions.
    std::string text = c.printed;
    text.pop_back();
    EXPECT_EQ(single_to_text(c.value), text) << c.value;
  }
  EXPECT_EQ(shortest_single_form(-0.25f), "-.25");
  EXPECT_EQ(shortest_single_form(2.5f), "2.5");
}

TEST(PrintedNumbers, Integers) {
  EXPECT_EQ(printed_integer(640), " 640 ");
  EXPECT_EQ(printed_integer(-1), "-1 ");
  EXPECT_EQ(printed_integer(0), " 0 ");
  // The magnitude of this value has no positive int64_t, so it exercises the unsigned negation.
  EXPECT_EQ(printed_integer(std::numeric_limits<int64_t>::min()), "-9223372036854775808 ");
  EXPECT_EQ(integer_to_text(1), " 1");
  EXPECT_EQ(integer_to_text(-32), "-32");
  std::string line;
  append_printed_integer(line, 1);
  append_printed_single(line, 2.5f);
  // Two blanks meet here: the one after the 1 and the sign column of 2.5.
  EXPECT_EQ(line, " 1  2.5 ");
}

// Every finite single reads back bit for bit through the drawing readers'
// number rule, and keeps to 7 significant digits whenever 7 are enough.
TEST(PrintedNumbers, ReadBackExactlyInTheFewestDigits) {
  std::mt19937 random(2024);
  // Where this locale is installed its decimal point is a comma, which must not reach the forms.
  // Otherwise setlocale returns null and changes nothing.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (int i = 0; i < 200000; ++i) {
    const auto value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (!std::isfinite(value)) continue;
    const std::string form = shortest_single_form(value);
    const float back = number_from_token(form);
    ASSERT_EQ(back, value) << form;
    if (value == 0.0f) continue;
    char seven[32];
    std::snprintf(seven, sizeof seven, "%.7g", static_cast<double>(value));
    // snprintf and strtof share the locale, so a comma reads back too. Values that need 8 or 9
    // digits leave here.
    if (std::strtof(seven, nullptr) != value) continue;
    int digits = 0;
    bool leading = true;
    // Zeros before the first other digit are not significant: ".00125" counts 3.
    for (const char c : form.substr(0, form.find('E'))) {
      if (c < '0' || c > '9') continue;
      if (c != '0') leading = false;
      if (!leading) ++digits;
    }
    ASSERT_LE(digits, 7) << form;
  }
  if (previous) std::setlocale(LC_NUMERIC, "C");
}
