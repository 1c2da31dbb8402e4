/*
 * Checks that line type numbers and names convert both ways, and what an unlisted number or name
 * falls back to.
 */
#include "dxf/line_types.h"

#include <gtest/gtest.h>

TEST(LinetypeName, OutsideTableIsContinuous) {
  EXPECT_EQ(linetype_name(0), "CONTINUOUS");
  EXPECT_EQ(linetype_name(3), "CENTER");
  EXPECT_EQ(linetype_name(8), "DIVIDE");
  EXPECT_EQ(linetype_name(9), "CONTINUOUS");
  EXPECT_EQ(linetype_name(-1), "CONTINUOUS");
}

TEST(LineTypeIndex, NamesReadBackToTheirNumbersAndOthersToZero) {
  for (int n = 0; n <= 8; ++n) EXPECT_EQ(line_type_index(linetype_name(n)), n) << n;
  // Number 0 is CONTINUOUS, so an unknown name reads as a continuous line.
  EXPECT_EQ(line_type_index("dashed"), 0) << "names are compared as written";
  EXPECT_EQ(line_type_index("DASHED2"), 0);
  EXPECT_EQ(line_type_index(""), 0);
}
