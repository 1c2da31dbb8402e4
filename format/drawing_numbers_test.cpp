/*
 * Pins the number rules of drawing files: splitting a line, rounding to integers, decoding the
 * style fields and converting single tokens. The first tests compare against tables of expected
 * values. The last one compares number_from_token and split_numbers with a reference conversion
 * kept in this file, first on chosen tokens, then on random lines of them, then on generated
 * decimals.
 */
#include "format/drawing_numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

TEST(SplitNumbers, TokensBetweenSpaces) {
  const struct {
    const char* line;
    std::vector<float> numbers;
  } cases[] = {
      {"0.0000 0.0000 3200.0000 1600.0000 0", {0, 0, 3200, 1600, 0}},
      {"   160   -48.5000  ", {160, -48.5f}},
      {"", {}},
      {"     ", {}},
      {"1e3 .5 -0 +7", {1000, 0.5f, -0.0f, 7}},
      {"12 x3 4", {12, 0, 4}},    // not a number: 0, and the count still holds it
      {"1,5 2", {0, 2}},          // only the period is a decimal point
      {"1\t2", {0}},              // only the space separates
      {"1e99 -1e99 1e-99", {3.4028235e38f, -3.4028235e38f, 0}},
      {"nan inf 3", {0, 0, 3}},
  };
  for (const auto& c : cases) {
    NumberList numbers;
    split_numbers(c.line, numbers);
    // An assertion, because the loop below indexes the expected list by the count found.
    ASSERT_EQ(numbers.count, static_cast<int>(c.numbers.size())) << '"' << c.line << '"';
    // This comparison takes -0 and 0 as equal; same_float further down tells them apart.
    for (int i = 0; i < numbers.count; ++i) EXPECT_EQ(numbers.value[i], c.numbers[i]) << '"' << c.line << "\" #" << i;
  }
}

TEST(SplitNumbers, KeepsAtMost200AndIgnoresTheLocale) {
  std::string line;
  // The numbers equal their positions, so value[199] being 199 shows that the first 200 are kept
  // and the later 50 dropped.
  for (int i = 0; i < 250; ++i) line += std::to_string(i) + " ";
  NumberList numbers;
  split_numbers(line, numbers);
  EXPECT_EQ(numbers.count, 200);
  EXPECT_EQ(numbers.value[199], 199.0f);
  EXPECT_EQ(numbers.at(201), 0.0f);

  // Null when this locale is not installed: the expectations then run under the unchanged locale
  // and nothing has to be put back.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  split_numbers("2.5 3,5", numbers);
  EXPECT_EQ(numbers.at(1), 2.5f);
  EXPECT_EQ(numbers.at(2), 0.0f);
  // The snprintf in the last test follows LC_NUMERIC too and would write a decimal comma if this
  // locale stayed set.
  if (previous) std::setlocale(LC_NUMERIC, "C");
}

TEST(RoundToInteger, HalvesAwayFromZeroAndHeld) {
  EXPECT_EQ(round_to_integer(2.5f), 3);
  EXPECT_EQ(round_to_integer(-2.5f), -3);
  EXPECT_EQ(round_to_integer(2.4999f), 2);
  EXPECT_EQ(round_to_integer(3e38f), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(round_to_integer(-3e38f), -2147483647 - 1);
}

// Worked from the packed rows: 70 gives 70 / 32 = 2 and 70 - 64 = 6. Zero and negative fields take
// line type -1, so 0 gives colour 0 + 32 = 32, and -33 gives -1, which becomes 1.
TEST(DecodeStyle, PackedFieldOrPositionsFiveAndSix) {
  const struct {
    const char* header;
    int line_type, colour;
  } cases[] = {
      {"1 2 1 0 70", 2, 6},
      {"1 2 1 0 0", -1, 32},
      {"1 2 1 0 -33", -1, 1},
      {"1 2 1 0 31", 0, 31},
      {"1 2 1 0 32", 1, 0},
      {"1 2 1 0 -1", -1, 31},
      {"1 2 1.0000 0.0000 0 7 0", 0, 7},
      {"1 2 1 0 70 3", 70, 3},   // six numbers: taken directly even above 31
      {"1 2", -1, 32},           // no style at all reads as a packed 0
  };
  for (const auto& c : cases) {
    NumberList header;
    split_numbers(c.header, header);
    // No row expects 99, so an output that decode_style left unset would show.
    int line_type = 99, colour = 99;
    decode_style(header, line_type, colour);
    EXPECT_EQ(line_type, c.line_type) << c.header;
    EXPECT_EQ(colour, c.colour) << c.header;
  }
}

namespace {
/// The general conversion every token once took: std::from_chars, the
/// largest float for a number beyond it, 0 for anything else.
float general_conversion(std::string_view token) {
  // std::from_chars accepts a leading minus but no plus.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return 0.0f;
  float value = 0.0f;
  const char* end = token.data() + token.size();
  const auto [stop, error] = std::from_chars(token.data(), end, value, std::chars_format::general);
  // The same error covers too large and too small; the double tells them apart. 1e-50 stays below
  // 1 and gives a signed zero, 1e40 gives the largest float.
  if (error == std::errc::result_out_of_range) {
    double wide = 0.0;
    std::from_chars(token.data(), end, wide, std::chars_format::general);
    if (std::fabs(wide) < 1.0) return token.front() == '-' ? -0.0f : 0.0f;
    return token.front() == '-' ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
  }
  // from_chars also parses "inf" and "nan", hence the finite check; "5x" fails because it stops
  // before the end.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return 0.0f;
  return value;
}

// Compares bits so that -0 and 0 differ.
bool same_float(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
}  // namespace

// Plain decimals take a quick conversion; it must give the general one's
// float, bit for bit, for every token.
TEST(NumberFromToken, QuickConversionGivesTheGeneralOnesFloat) {
  // Several tokens sit at the limits of the quick conversion: 9007199254740992 is 2^53, the
  // largest significand it takes, the next integer is refused, and 12345678901234567890 has 20
  // digits where 19 are allowed.
  const char* const tokens[] = {
      "0", "-0", "+0", "-0.0000", ".5", "5.", "-.25", "+12.5", "00012.50", "1234.5000", "-15000",
      "0.00005", "9.99995", "1.03125", "16777217", "16777219", "33554435", "0.1", "0.3", "99999995",
      "123456.789", "9007199254740993", "9007199254740992", "1234567890123456789", "12345678901234567890",
      "0.0000000000000000000001", "0.00000000000000000000001", "3.4028235e38", "1e40", "1e-50", ".", "-", "--5",
      "+-5", "1.2.3", "1,5", "x", "5x", "inf", "nan", "1e5", "0x10", "-0.000000000000000000000000000",
      // Exactly halfway between two floats, and next to it.
      "16777217.0", "0.500000029802322387695312", "1.00000005960464477539", "1.0000000596046447754"};
  for (const char* token : tokens) {
    EXPECT_TRUE(same_float(number_from_token(token), general_conversion(token))) << token;
  }
  // Split from a line, where a number ends at a space.
  std::mt19937_64 random(7);
  // The generator's fixed seed repeats the same lines on each run. The token limit is drawn anew
  // at each pass, which still gives 1 to 8 tokens.
  for (int i = 0; i < 2000; ++i) {
    std::string line;
    std::vector<std::string_view> picked;
    for (int t = 0; t < 1 + static_cast<int>(random() % 8); ++t) {
      // The views point at the literals, not into line, so they stay valid while line grows.
      picked.emplace_back(tokens[random() % std::size(tokens)]);
      line.append(1 + random() % 3, ' ');
      line.append(picked.back());
    }
    // Lets the last number end at a space in some lines and at the end of the text in others.
    if (random() % 2 == 0) line.push_back(' ');
    NumberList numbers;
    split_numbers(line, numbers);
    ASSERT_EQ(numbers.count, static_cast<int>(picked.size())) << line;
    for (size_t t = 0; t < picked.size(); ++t) {
      ASSERT_TRUE(same_float(numbers.value[t], general_conversion(picked[t]))) << line << " #" << t;
    }
  }
  // Up to 11 whole digits and 13 decimals fall on both sides of the 19-digit limit; an empty
  // token, "-" and "." can come up as well.
  for (int i = 0; i < 200000; ++i) {
    std::string token;
    if (random() % 2 == 0) token = "-";
    const int whole = static_cast<int>(random() % 12);
    for (int d = 0; d < whole; ++d) token.push_back(static_cast<char>('0' + random() % 10));
    if (random() % 4 != 0) {
      token.push_back('.');
      const int decimals = static_cast<int>(random() % 14);
      for (int d = 0; d < decimals; ++d) token.push_back(static_cast<char>('0' + random() % 10));
    }
    if (i % 5 == 0) {
      // A float's halfway point in decimal, cut or not.
      const uint32_t bits = static_cast<uint32_t>(random() % 0x4B000000u) | 1u;
      char text[64];
      // The bits stay below those of 2^23, so the value is positive and finite with at most 7
      // whole digits, and with 24 decimals it fits the buffer. The sum of two neighbouring floats
      // is exact in a double; printing fewer decimals rounds the midpoint to one side or leaves it
      // exact.
      std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 25),
                    (static_cast<double>(std::bit_cast<float>(bits)) +
                     static_cast<double>(std::nextafter(std::bit_cast<float>(bits), 1e30f))) / 2);
      token = text;
    }
    ASSERT_TRUE(same_float(number_from_token(token), general_conversion(token))) << token;
  }
}
