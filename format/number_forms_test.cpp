#include "format/number_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

TEST(FixedText, SinglePrecisionFormOfFourDecimals) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {12.5f, "12.5000"},
      {-0.25f, "-0.2500"},
      {1234.56789f, "1234.5680"},
      {12345678.0f, "12345680.0000"},
      {0.00004f, "0.0000"},
      // The float nearest 0.00005 lies below it, so its exact value rounds down.
      {0.00005f, "0.0000"},
      {0.0000500001f, "0.0001"},
      {0.0f, "0.0000"},
      {-0.0f, "0.0000"},
      {-0.00003f, "-0.0000"},
      {123456.789f, "123456.8000"},
      {9.99995f, "10.0000"},       // the float lies just above 9.99995
      {1.03125f, "1.0313"},        // an exact tie rounds away from zero
      {-1.03125f, "-1.0313"},
      {0.004f, "0.0040"},
      {999.99999f, "1000.0000"},
      {9999999.0f, "9999999.0000"},
      {9999999.5f, "10000000.0000"},
      {8388609.0f, "8388609.0000"},  // from 2^23 on a float has no fraction bits
      {9000001.0f, "9000001.0000"},
      {999999940.0f, "999999900.0000"},       // exactly 999999936
      {999999990000.0f, "1000000000000.0000"},  // exactly 999999995904: the carry adds a digit
      {16777216.0f, "16777220.0000"},
      {3.4028235e38f, "340282300000000000000000000000000000000.0000"},
      {160.0f, "160.0000"},
      {-48.5f, "-48.5000"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixed_text(c.value, 4, SINGLE_DIGITS), c.text) << c.value;
}

TEST(FixedText, DoublePrecisionFormOfFourDecimals) {
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {90.0, "90.0000"},
      {180.0 * 1.5707963705062866 / 3.141592654, "90.0000"},
      {1.03125, "1.0313"},
      {0.00005, "0.0001"},
      {-0.000049, "-0.0000"},
      {123456789012.34567, "123456789012.3457"},
      {1234567890123.4567, "1234567890123.4570"},
      {12345678901234567.0, "12345678901234570.0000"},
      {1e300, "1" + std::string(300, '0') + ".0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixed_text(c.value, 4, DOUBLE_DIGITS), c.text) << c.value;
}

TEST(FixedText, EveryDigitOtherDecimalsAndTrimmedForms) {
  const struct {
    double value;
    int decimals;
    int digits;
    std::string text;
    std::string trimmed;
  } cases[] = {
      // Every digit kept, as the drawing lines are written.
      {12345.67890625, 4, ALL_DIGITS, "12345.6789", "12345.6789"},
      {123456789.03125, 4, ALL_DIGITS, "123456789.0313", "123456789.0313"},
      {3200, 4, ALL_DIGITS, "3200.0000", "3200"},
      {-48.0, 4, ALL_DIGITS, "-48.0000", "-48"},
      {-0.000001, 4, ALL_DIGITS, "-0.0000", "-0"},
      {1e20, 4, ALL_DIGITS, "100000000000000000000.0000", "100000000000000000000"},
      {-1.5e15, 4, ALL_DIGITS, "-1500000000000000.0000", "-1500000000000000"},
      {16.0 * std::numeric_limits<float>::max(), 0, ALL_DIGITS, "5444517546216461756987266935752270807040", ""},
      // Other decimals, as the dimension texts and the optimizer's settings lines are written.
      {12.5, 0, SINGLE_DIGITS, "13", "13"},
      {-0.4, 0, SINGLE_DIGITS, "-0", "-0"},
      {8.0, 6, ALL_DIGITS, "8.000000", "8"},
      {0.1234567891, 10, SINGLE_DIGITS, "0.1234570000", "0.1234570000"},
      {1.0, 40, SINGLE_DIGITS, "1.0000000000", "1"},
      {-2.0, -3, SINGLE_DIGITS, "-2", "-2"},
      // Fewer digits than stand before the point: the rest become zeros.
      {123456789.0, 4, SINGLE_DIGITS, "123456800.0000", "123456800"},
      {99999999.5, 4, SINGLE_DIGITS, "100000000.0000", "100000000"},
      // No number: 0; an infinity: the largest double.
      {std::nan(""), 4, SINGLE_DIGITS, "0.0000", "0"},
      {-std::numeric_limits<double>::infinity(), 4, SINGLE_DIGITS, "-179769300" + std::string(300, '0') + ".0000", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed_text(c.value, c.decimals, c.digits), c.text) << c.value << " " << c.decimals;
    if (c.trimmed.empty()) continue;
    std::string trimmed = "x";
    append_fixed_trimmed(trimmed, c.value, c.decimals, c.digits);
    EXPECT_EQ(trimmed, "x" + c.trimmed) << c.value << " " << c.decimals;
  }
}

namespace {
/// Sets the first installed locale whose decimal point is a comma, and puts
/// the C locale back at the end.
class CommaLocale {
 public:
  CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR",
                             "nl_NL.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8"}) {
      if (std::setlocale(LC_ALL, name) == nullptr) continue;
      if (std::string(std::localeconv()->decimal_point) == ",") {
        name_ = name;
        return;
      }
    }
    std::setlocale(LC_ALL, "C");
  }
  ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};
}  // namespace

TEST(FixedText, SameUnderALocaleWithADecimalComma) {
  CommaLocale locale;
  if (locale.name().empty()) GTEST_SKIP() << "no locale with a decimal comma is installed (see locale -a)";
  char probe[32];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5") << locale.name() << " is in force";
  EXPECT_EQ(fixed_text(12.5f, 4, SINGLE_DIGITS), "12.5000");
  EXPECT_EQ(fixed_text(12345678.0f, 4, SINGLE_DIGITS), "12345680.0000");
  EXPECT_EQ(fixed_text(123456789012.34567, 4, DOUBLE_DIGITS), "123456789012.3457");
  EXPECT_EQ(fixed_text(1e20, 4, DOUBLE_DIGITS), "100000000000000000000.0000");
  EXPECT_EQ(fixed_text(1234567.5, 4, ALL_DIGITS), "1234567.5000");
  EXPECT_EQ(fixed_text(0.375, 3, SINGLE_DIGITS), "0.375");
  EXPECT_EQ(fixed_text(1e300, 0, ALL_DIGITS).size(), 301u);
  EXPECT_EQ(right_aligned(-12345, 6), "-12345");
}

TEST(RightAligned, BlanksBeforeTheDigits) {
  EXPECT_EQ(right_aligned(0, 6), "     0");
  EXPECT_EQ(right_aligned(255, 6), "   255");
  EXPECT_EQ(right_aligned(-1, 6), "    -1");
  EXPECT_EQ(right_aligned(-32768, 6), "-32768");
  EXPECT_EQ(right_aligned(32767, 6), " 32767");
  EXPECT_EQ(right_aligned(1234567, 3), "1234567") << "a longer number is written in full";
}

namespace {
// The real form worked out on the exact decimal digits of the value, as a
// person would: keep e + 4 significant digits (at most 7), look at the first
// dropped digit, carry, and print four decimals.
std::string reference_real(float value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.100f", static_cast<double>(std::fabs(value)));
  std::string text = buffer;
  const size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1);
  int integer_digits = static_cast<int>(point);
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "0.0000";
  const int e = integer_digits - static_cast<int>(first);  // digits before the point, <= 0 below 1
  const int kept = std::clamp(e + 4, 0, 7);
  // Index in `digits` of the first dropped digit.
  size_t cut = first + static_cast<size_t>(kept);
  if (e + 4 <= 0) cut = static_cast<size_t>(integer_digits + 4);
  const bool up = cut < digits.size() && digits[cut] >= '5';
  for (size_t i = cut; i < digits.size(); ++i) digits[i] = '0';
  if (up) {
    int i = static_cast<int>(cut) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      digits.insert(0, 1, '1');
      ++integer_digits;
    } else {
      ++digits[static_cast<size_t>(i)];
    }
  }
  std::string integer = digits.substr(0, static_cast<size_t>(integer_digits));
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  return (std::signbit(value) ? "-" : "") + integer + "." + digits.substr(static_cast<size_t>(integer_digits), 4);
}
}  // namespace

TEST(FixedText, AgreesWithTheDigitsOfTheExactValue) {
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state;
  };
  for (int i = 0; i < 200000; ++i) {
    // Magnitudes from 1e-6 to 1e9, and exact ties on sixteenths.
    const float mantissa = static_cast<float>(next() % 1000000) / 1000000.0f;
    const int exponent = static_cast<int>(next() % 16) - 6;
    float value = mantissa * std::pow(10.0f, static_cast<float>(exponent));
    if (i % 4 == 0) value = static_cast<float>(next() % 160000) / 16.0f;
    if (next() % 2) value = -value;
    ASSERT_EQ(fixed_text(value, 4, SINGLE_DIGITS), reference_real(value)) << std::hexfloat << value;
  }
}

// The quick writers of single-precision reals give the general forms' texts.
TEST(FixedText, SingleWriterGivesTheGeneralText) {
  std::mt19937 random(11);
  const float edges[] = {0.0f, -0.0f, 1e-11f, 9.9999e-12f, 1e-12f, 0.00005f, 999.99995f, 9999999.0f, 9999999.5f,
                         1e7f, 12345.678f, -48.5f, 1.03125f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), 3.4028235e38f, 1e-45f};
  char text[LONGEST_FIXED_TEXT];
  for (int i = 0; i < 400000; ++i) {
    float value = 0.0f;
    if (i < static_cast<int>(std::size(edges))) {
      value = edges[i];
    } else if (i % 2 == 0) {
      value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    } else {
      // Mostly where the quick writer works: magnitudes of 1e-12 to 1e8.
      value = static_cast<float>(std::pow(10.0, std::uniform_real_distribution<double>(-12, 8)(random)));
      if (random() % 2 == 0) value = -value;
    }
    for (const int digits : {SINGLE_DIGITS, SINGLE_DIGITS + 1, ALL_DIGITS}) {
      const std::string quick(text, write_fixed_single(text, value, 4, digits));
      ASSERT_EQ(quick, fixed_text(value, 4, digits)) << value;
      std::string trimmed;
      append_fixed_trimmed(trimmed, value, 4, digits);
      ASSERT_EQ(std::string(text, write_fixed_single_trimmed(text, value, 4, digits)), trimmed) << value;
    }
  }
}
