#include "dxfin/tolerance_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;
}  // namespace

TEST(ToleranceImport, RowsOfBoxesEachWithItsTextAndSymbolsByName) {
  // Text 1 high, gaps of 0.5: boxes 2 high, a text of n characters
  // (7n - 3) / 6 x 0.8 long and a gap each side, at least 2 wide.
  ImportedDxf dxf(dxf_groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "DIMSTYLE"}, {0, "DIMSTYLE"},
                              {2, "GDT"}, {140, "1"}, {147, "0.5"}, {0, "ENDTAB"}, {0, "ENDSEC"},
                              {0, "SECTION"}, {2, "ENTITIES"}, {0, "TOLERANCE"}, {8, "0"}, {3, "GDT"},
                              {10, "10"}, {20, "20"}, {1, "{\\Fgdt;j}%%v0.1%%vA^J%%c0.2"}, {0, "ENDSEC"},
                              {0, "EOF"}}));
  EXPECT_EQ(dxf.entities(), (Entities{
                                "1 L1 C1: 10 19 0 | 13.4 19 0 | 13.4 21 0 | 10 21 0 | 10 19 0",
                                "3 L1 C1 \"POS\": 10.5 19.5 0 | 12.9 19.5 0 | 10.5 20.5 0",
                                "1 L1 C1: 13.4 19 0 | 16.8 19 0 | 16.8 21 0 | 13.4 21 0 | 13.4 19 0",
                                "3 L1 C1 \"0.1\": 13.9 19.5 0 | 16.3 19.5 0 | 13.9 20.5 0",
                                "1 L1 C1: 16.8 19 0 | 18.8 19 0 | 18.8 21 0 | 16.8 21 0 | 16.8 19 0",
                                "3 L1 C1 \"A\": 17.3 19.5 0 | 17.8333 19.5 0 | 17.3 20.5 0",
                                // the second row, below: the diameter sign as the text has it
                                "1 L1 C1: 10 17 0 | 14.3333 17 0 | 14.3333 19 0 | 10 19 0 | 10 17 0",
                                "3 L1 C1 \"\xED" "0.2\": 10.5 17.5 0 | 13.8333 17.5 0 | 10.5 18.5 0",
                            }));
}
