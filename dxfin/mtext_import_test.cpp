/*
 * Imports DXF texts with one MTEXT each and compares the drawing texts they leave. A helper puts a
 * case's groups behind a fixed head (insertion point 0 0, height 6) and returns the stored
 * entities as strings: type, layer, colour, text, then baseline start, baseline end and top of the
 * first character. Placement cases share one table; rotation, character set and long chunks have
 * their own tests.
 */
#include "dxfin/mtext_import.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/dxf_import.h"

namespace {
using Groups = std::vector<std::pair<int, std::string>>;

// Groups are written in the order given, which matters for the text chunks and for whatever
// follows group 101. `header` goes before the ENTITIES section.
std::vector<std::string> import(const Groups& groups, const std::string& header = "") {
  std::string text = dxf_groups({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "6"}});
  for (const auto& [code, value] : groups) text += dxf_groups({{code, value}});
  ImportedDxf dxf(header + dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + text +
                  dxf_groups({{0, "ENDSEC"}, {0, "EOF"}}));
  return dxf.entities();
}
}  // namespace

// Height 6: a line of n characters is (7n - 3) * 0.8 long; lines 10 apart.
TEST(MtextImport, OneTextPerLinePlacedByTheAttachmentPoint) {
  // AB is (14 - 3) * 0.8 = 8.8 long. Two lines make a block 6 + 10 = 16 high, so in the middle
  // case the first top is at 8 and its baseline at 2. Width 26 holds "AB CD" (25.6); a sixth
  // character would make 31.2.
  const struct {
    const char* what;
    Groups groups;
    std::vector<std::string> entities;
  } cases[] = {
      {"top left: the first line's top on the insertion point", {{1, "AB\\PABC"}},
       {"3 L1 C1 \"AB\": 0 -6 0 | 8.8 -6 0 | 0 0 0", "3 L1 C1 \"ABC\": 0 -16 0 | 14.4 -16 0 | 0 -10 0"}},
      {"middle centre", {{71, "5"}, {1, "AB\\PABC"}},
       {"3 L1 C1 \"AB\": -4.4 2 0 | 4.4 2 0 | -4.4 8 0", "3 L1 C1 \"ABC\": -7.2 -8 0 | 7.2 -8 0 | -7.2 -2 0"}},
      {"bottom right: the last baseline on it", {{71, "9"}, {1, "AB\\PABC"}},
       {"3 L1 C1 \"AB\": -8.8 10 0 | 0 10 0 | -8.8 16 0", "3 L1 C1 \"ABC\": -14.4 0 0 | 0 0 0 | -14.4 6 0"}},
      {"line spacing 2, an empty line between", {{44, "2"}, {1, "AB\\P\\PAB"}},
       {"3 L1 C1 \"AB\": 0 -6 0 | 8.8 -6 0 | 0 0 0", "3 L1 C1 \"AB\": 0 -46 0 | 8.8 -46 0 | 0 -40 0"}},
      {"direction by group 11 wins over the rotation", {{11, "0"}, {21, "2"}, {50, "45"}, {1, "AB"}},
       {"3 L1 C1 \"AB\": 6 0 0 | 6 8.8 0 | 0 0 0"}},
      {"extrusion down: the object X axis is world -X", {{230, "-1"}, {1, "AB"}, {30, "2"}},
       {"3 L1 C1 \"AB\": 0 -6 -2 | -8.8 -6 -2 | 0 0 -2"}},
      {"the text in chunks: groups 3 come first", {{3, "AB"}, {3, "C"}, {1, "D"}},
       {"3 L1 C1 \"ABCD\": 0 -6 0 | 20 -6 0 | 0 0 0"}},
      {"wrapped at the reference width 26: five characters a line", {{41, "26"}, {1, "AB CD EF"}},
       {"3 L1 C1 \"AB CD\": 0 -6 0 | 25.6 -6 0 | 0 0 0", "3 L1 C1 \"EF\": 0 -16 0 | 8.8 -16 0 | 0 -10 0"}},
      {"an embedded object's groups change nothing", {{1, "AB"}, {101, "Embedded Object"}, {10, "50"},
                                                       {40, "1"}, {41, "2"}, {71, "9"}},
       {"3 L1 C1 \"AB\": 0 -6 0 | 8.8 -6 0 | 0 0 0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(import(c.groups), c.entities) << c.what;
}

// At 90 degrees the text runs up +Y with its tops towards -X, so a top on the origin puts the
// baseline at X 6.
TEST(MtextImport, TheRotationIsInDegrees) {
  ImportedDxf dxf(dxf_entities({{0, "MTEXT"}, {10, "0"}, {20, "0"}, {40, "6"}, {50, "90"}, {1, "AB"}}));
  dxf.s.load(1);
  const Entity& e = dxf.s.working;
  const float expected[3][2] = {{6, 0}, {6, 8.8f}, {0, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(e.x[i + 1], expected[i][0], 1e-5f);
    EXPECT_NEAR(e.y[i + 1], expected[i][1], 1e-5f);
  }
}

// Ten characters remain, (70 - 3) * 0.8 = 53.6 long: the euro sign becomes a question mark, and
// %%d and \U+00B1 are one character each.
TEST(MtextImport, TextsOfAUtf8FileInTheDrawingsCharacterSet) {
  const std::string r2018 = dxf_groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1032"},
                                        {0, "ENDSEC"}});
  EXPECT_EQ(import({{1, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC 12%%d\\U+00B1"}}, r2018),
            std::vector<std::string>{"3 L1 C1 \"\x82t\x82 ? 12\xF8\xF1\": 0 -6 0 | 53.6 -6 0 | 0 0 0"});
}

TEST(MtextImport, ChunksLongerThan255BytesAreReadWhole) {
  // A chunk of 260 characters, half of them two bytes each in UTF-8 (an
  // R2007 file): 520 bytes.
  std::string chunk;
  for (int i = 0; i < 130; ++i) chunk += "\xC3\xA4 ";  // "ä "
  const std::vector<std::string> lines =
      import({{3, chunk}, {1, "END"}}, dxf_groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1021"},
                                                  {0, "ENDSEC"}}));
  ASSERT_EQ(lines.size(), 2u) << "one line of 263 characters: 255 in the first text, the rest in the next";
  std::string drawn;
  for (const std::string& line : lines) drawn += line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
  EXPECT_EQ(drawn.size(), 263u);
  EXPECT_EQ(drawn.substr(drawn.size() - 3), "END");
}
