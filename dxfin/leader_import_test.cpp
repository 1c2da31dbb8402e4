#include "dxfin/leader_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;

/// A metric drawing (arrowheads 2.5 long, a gap of 0.625, texts above the
/// line) and a style SMALL of arrowheads 1 long drawn open.
std::string head_and_tables() {
  return dxf_groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$MEASUREMENT"}, {70, "1"}, {0, "ENDSEC"},
                     {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "BLOCK_RECORD"}, {0, "BLOCK_RECORD"},
                     {5, "1A"}, {2, "_OPEN"}, {0, "ENDTAB"}, {0, "TABLE"}, {2, "DIMSTYLE"}, {0, "DIMSTYLE"},
                     {105, "2B"}, {2, "SMALL"}, {41, "1"}, {341, "1A"}, {0, "ENDTAB"}, {0, "ENDSEC"}});
}

std::string entities(const std::string& body) {
  return head_and_tables() + dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + body +
         dxf_groups({{0, "ENDSEC"}, {0, "EOF"}});
}
}  // namespace

TEST(LeaderImport, ALeaderIsItsLineItsHookAndItsStylesArrowhead) {
  // Along X from the tip at the origin: the closed filled arrowhead points
  // at it, 2.5 long and 2.5 x sin(9.46 degrees) = 0.411 wide each side.
  ImportedDxf plain(entities(dxf_groups({{0, "LEADER"}, {8, "0"}, {100, "AcDbLeader"}, {3, "Standard"}, {73, "0"},
                                         {75, "1"}, {41, "4"}, {76, "2"}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "0"}})));
  EXPECT_EQ(plain.entities(), (Entities{"1 L1 C1: 0 0 0 | 10 0 0 | 14.625 0 0",  // the hook: gap and text width
                                        "31 L1 C1: 2.5 -0.410997 0 | 0 0 0 | 2.5 0.410997 0 | 2.5 -0.410997 0"}));
  // The style's own arrowhead, open, 1 long; none when group 71 says so.
  ImportedDxf styled(entities(dxf_groups({{0, "LEADER"}, {8, "0"}, {3, "SMALL"}, {10, "0"}, {20, "0"}, {10, "0"},
                                          {20, "10"}, {0, "LEADER"}, {8, "0"}, {71, "0"}, {10, "5"}, {20, "0"},
                                          {10, "6"}, {20, "0"}})));
  const Entities drawn = styled.entities();
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0], "1 L1 C1: 0 0 0 | 0 10 0");
  // Its sides 1 long up the line, 9.46 degrees off it; the line from the tip along them.
  styled.s.load(2);
  const Entity& sides = styled.s.working;
  ASSERT_EQ(sides.count, 3);
  EXPECT_NEAR(sides.x[1], 0.164399f, 1e-5);
  EXPECT_NEAR(sides.y[1], 1.0f, 1e-5);
  EXPECT_NEAR(sides.x[3], -0.164399f, 1e-5);
  styled.s.load(3);
  EXPECT_NEAR(styled.s.working.y[2], 1.0f, 1e-5);
  EXPECT_EQ(drawn[3], "1 L1 C1: 5 0 0 | 6 0 0") << "no arrowhead";
}

TEST(LeaderImport, AMultileaderIsItsTextAndEachLeaderLineToItsLanding) {
  ImportedDxf dxf(entities(dxf_groups({
      {0, "MULTILEADER"}, {8, "0"}, {100, "AcDbMLeader"}, {300, "CONTEXT_DATA{"}, {41, "1"}, {140, "2"},
      {290, "1"}, {304, "NOTE"}, {12, "0"}, {22, "0"}, {32, "0"}, {13, "1"}, {23, "0"}, {33, "0"}, {171, "1"},
      {302, "LEADER{"}, {290, "1"}, {291, "1"}, {10, "-2"}, {20, "-0.5"}, {30, "0"}, {11, "1"}, {21, "0"},
      {31, "0"}, {40, "2"}, {304, "LEADER_LINE{"}, {10, "-10"}, {20, "-5"}, {30, "0"}, {91, "0"}, {305, "}"},
      {271, "0"}, {303, "}"}, {301, "}"}, {170, "1"}, {291, "1"}})));
  const Entities drawn = dxf.entities();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].substr(0, 16), "3 L1 C1 \"NOTE\": ");
  EXPECT_EQ(drawn[1].substr(0, 3), "31 ") << "the closed filled arrowhead at the line's start";
  // The line begins behind the arrowhead, 2 from the tip, and ends on the
  // landing point and its dogleg, 2 long towards the text.
  const std::string& line = drawn[2];
  EXPECT_EQ(line.substr(line.find('|')), "| -2 -0.5 0 | 0 -0.5 0");
}
