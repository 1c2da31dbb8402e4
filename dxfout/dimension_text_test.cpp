/*
 * Pins the exact text of dimension values, blanks, signs and quote marks included, through a table
 * of modes, values and places, and then checks how decimals behave at the limit of single
 * precision.
 */
#include "dxfout/dimension_text.h"

#include <gtest/gtest.h>

// Modes 0, 4 and 7 share the feet and fractional inches form, because the code falls back to it
// for a number it does not name.
TEST(DimensionValueText, UnitModes) {
  const struct {
    int mode;
    float value;
    int places;
    const char* text;
  } cases[] = {
      {1, 0.25f, 3, "0.250"},
      {1, 1234.5678f, 3, "1234.568"},
      {1, -2.0f, 3, "-2.000"},
      {1, 12.5f, 0, "13"},
      {1, 0.0f, 3, "0.000"},
      {2, 12.5f, 3, "12 1/2"},
      {2, 0.375f, 3, " 3/8"},
      {2, -0.375f, 3, "- 3/8"},
      {2, 12.0f, 3, "12"},
      {2, 0.99f, 3, "1"},
      {2, 0.0f, 3, "0"},
      {2, 0.0625f, 3, "0"},     // half an eighth: the tie goes to 0 eighths
      {2, 0.1875f, 3, " 1/4"},  // 1.5 eighths become 2
      {2, 7.6f, 0, "8"},        // whole numbers only
      {3, 12.5f, 3, "12'6.000\""},
      {3, 0.5f, 3, "6.000\""},
      {3, 10.0f, 3, "10'0\""},
      {3, 0.03125f, 3, "0.375\""},
      {4, 12.5f, 3, "12'6\""},
      {4, 10.03125f, 3, "10' 3/8\""},
      {4, 10.0f, 3, "10'0\""},
      {4, 0.0f, 3, "0\""},
      {4, -0.5f, 3, "-6\""},
      {0, 1.125f, 3, "1'1 1/2\""},
      {7, 0.52f, 0, "6\""},           // whole inches only
      {2, 0.5f, 40, " 1/2"},          // places held to 10
      {1, 2.0f, -3, "2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dimension_value_text(c.value, c.mode, c.places), c.text)
        << "mode " << c.mode << " value " << c.value << " places " << c.places;
  }
}

// Six digits before the point leave one significant decimal, so 123456.789 ends in "800". A
// negative value that rounds to zero keeps its sign in decimal mode.
TEST(RealWithDecimals, KeepsSevenDigitsAndDropsThePointAtZero) {
  EXPECT_EQ(dimension_value_text(123456.789f, 1, 3), "123456.800");
  EXPECT_EQ(dimension_value_text(0.0004f, 1, 3), "0.000");
  EXPECT_EQ(dimension_value_text(-0.0004f, 1, 3), "-0.000");
}
