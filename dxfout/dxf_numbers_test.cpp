/*
 * Pins the text of the number forms at their edges: exact ties, carries that add a digit, signed
 * zeros, the digit limits of both precisions and the ends of the 16-bit range. The expected
 * strings are compared whole, so padding and trailing zeros count.
 */
#include "dxfout/dxf_numbers.h"

#include <gtest/gtest.h>

#include <clocale>

TEST(DxfReal, SinglePrecisionForms) {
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
      {999999940.0f, "999999900.0000"},       // exactly 999999936
      {999999990000.0f, "1000000000000.0000"},  // exactly 999999995904: the carry adds a digit
      {16777216.0f, "16777220.0000"},
      {3.4028235e38f, "340282300000000000000000000000000000000.0000"},
      {160.0f, "160.0000"},
      {-48.5f, "-48.5000"},
  };
  for (const auto& c : cases) EXPECT_EQ(dxf_real(c.value), c.text) << c.value;
}

// The double nearest 0.00005 lies above it and rounds up, unlike the float. With 13 digits before
// the point only 3 of the 16 are left for decimals, so 1234567890123.4567 ends in "4570".
TEST(DxfReal, DoublePrecisionForms) {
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
  for (const auto& c : cases) EXPECT_EQ(dxf_real_double(c.value), c.text) << c.value;
}

// Both values have more integer digits than the form keeps, which sends them through snprintf. If
// the locale is not installed, setlocale changes nothing and the checks run in the current one.
TEST(DxfReal, IgnoresCommaLocale) {
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(dxf_real(12345678.0f), "12345680.0000");
  EXPECT_EQ(dxf_real_double(1e20), "100000000000000000000.0000");
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(DxfInt6, RightAlignedInSix) {
  EXPECT_EQ(dxf_int6(0), "     0");
  EXPECT_EQ(dxf_int6(255), "   255");
  EXPECT_EQ(dxf_int6(-1), "    -1");
  EXPECT_EQ(dxf_int6(-32768), "-32768");
  EXPECT_EQ(dxf_int6(32767), " 32767");
}
