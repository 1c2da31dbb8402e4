#include "format/drawing_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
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
    ASSERT_EQ(numbers.count, static_cast<int>(c.numbers.size())) << '"' << c.line << '"';
    for (int i = 0; i < numbers.count; ++i) EXPECT_EQ(numbers.value[i], c.numbers[i]) << '"' << c.line << "\" #" << i;
  }
}

TEST(SplitNumbers, KeepsAtMost200AndIgnoresTheLocale) {
  std::string line;
  for (int i = 0; i < 250; ++i) line += std::to_string(i) + " ";
  NumberList numbers;
  split_numbers(line, numbers);
  EXPECT_EQ(numbers.count, 200);
  EXPECT_EQ(numbers.value[199], 199.0f);
  EXPECT_EQ(numbers.at(201), 0.0f);

  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  split_numbers("2.5 3,5", numbers);
  EXPECT_EQ(numbers.at(1), 2.5f);
  EXPECT_EQ(numbers.at(2), 0.0f);
  if (previous) std::setlocale(LC_NUMERIC, "C");
}

TEST(RoundToInteger, HalvesAwayFromZeroAndHeld) {
  EXPECT_EQ(round_to_integer(2.5f), 3);
  EXPECT_EQ(round_to_integer(-2.5f), -3);
  EXPECT_EQ(round_to_integer(2.4999f), 2);
  EXPECT_EQ(round_to_integer(3e38f), 2147483647);
  EXPECT_EQ(round_to_integer(-3e38f), -2147483647 - 1);
}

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
    int line_type = 99, colour = 99;
    decode_style(header, line_type, colour);
    EXPECT_EQ(line_type, c.line_type) << c.header;
    EXPECT_EQ(colour, c.colour) << c.header;
  }
}
