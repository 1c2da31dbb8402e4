/*
 * These tests import small DXF files built in memory and check which drawing entities TEXT, ATTRIB
 * and ATTDEF become. Each one writes its groups as code and value pairs, wraps them in an ENTITIES
 * section, with a layer table in front where layers matter, and hands the result to ImportedDxf.
 * The outcome is then read back from the store, either by loading an entity into the working one
 * and comparing its points and text, or from the one-line summaries of entities(). Expected points
 * are in drawing terms, where Z has the opposite sign to the DXF world Z.
 */
#include "dxfin/text_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "format/model_messages.h"
#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;
using Groups = std::vector<std::pair<int, std::string>>;

// Writes the pairs one at a time in their given order and keeps repeated codes, so a case can give
// a group twice.
std::string as_dxf(const Groups& groups) {
  std::string text;
  for (const auto& [code, value] : groups) text += dxf_groups({{code, value}});
  return text;
}

// No layer table here: this wrapper is for tests that look at points and text only. The closing
// group 0 also ends the last entity, which would otherwise count as cut short.
std::string entities(const std::string& content) {
  return dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + content + dxf_groups({{0, "ENDSEC"}, {0, "EOF"}});
}

// The table comes before the entities, whose group 8 refers to it. The tests below see layer "0"
// as L0 with colour 7 and "RED" as L1 with colour 1.
std::string with_layers(const std::string& content) {
  return dxf_groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"}, {62, "7"},
                     {0, "LAYER"}, {2, "RED"}, {62, "1"}, {0, "ENDTAB"}, {0, "ENDSEC"}}) +
         entities(content);
}

/// "ABC" at height 6 from the origin, then the case's own groups.
Groups abc(const Groups& extra) {
  // The case's groups are appended, so one that repeats a code is read after the value given here:
  // {30, "4"} moves the text to drawing Z -4 although a 30 of 0 comes first.
  Groups groups = {{0, "TEXT"}, {1, "ABC"}, {40, "6"}, {10, "0"}, {20, "0"}, {30, "0"}};
  groups.insert(groups.end(), extra.begin(), extra.end());
  return groups;
}

struct Point {
  float x, y, z;
};

// One placement: the groups of a single entity and the points 1, 2 and 3 expected of it. The
// description labels a failure, as all the cases run in one loop.
struct TextCase {
  const char* what;
  Groups groups;
  Point start, end, top;
};

double degrees_cos(double degrees_value) { return std::cos(degrees_value * M_PI / 180); }
double degrees_sin(double degrees_value) { return std::sin(degrees_value * M_PI / 180); }
}  // namespace

TEST(TextImport, TheThreePointsOfEveryPlacement) {
  // A slanted character keeps its slant side one text height long: at 75 degrees and height 6 the
  // top lies about 1.55 along and 5.80 across, not 6 across.
  const auto c75 = static_cast<float>(6 * degrees_cos(75)), s75 = static_cast<float>(6 * degrees_sin(75));
  // The fitted case runs from (0, 0) to (10, 10), so its top lies 6 units off at 135 degrees,
  // about (-4.24, 4.24).
  const auto h45 = static_cast<float>(6 * degrees_sin(45));
  // Most numbers follow from the length 14.4 of "ABC", 6 / 6 * (7 * 3 - 3) * 0.8. Centred on X 5
  // it reaches 7.2 to each side, from -2.2 to 12.2; middle also lowers the baseline by half the
  // height, from Y 5 to 2. An empty text has the length (0 - 3) * 0.8 = -2.4, hence the end at 1 -
  // 2.4 = -1.4. With elevation 1 and an alignment point at Z 2 the drawing Z is -(2 + 1) = -3.
  const std::vector<TextCase> cases = {
      {"plain: 1 x 18 x 0.8 long", abc({}), {0, 0, 0}, {14.4f, 0, 0}, {0, 6, 0}},
      {"width factor 1.25", abc({{41, "1.25"}}), {0, 0, 0}, {18, 0, 0}, {0, 6, 0}},
      {"rotation 90", abc({{50, "90"}}), {0, 0, 0}, {0, 14.4f, 0}, {-6, 0, 0}},
      // A justified text hangs on its alignment point alone: the group 10
      // that programs built on dxflib write for it means nothing.
      {"centred: the alignment point is the middle", abc({{72, "1"}, {11, "5"}, {21, "0"}, {10, "100"}}),
       {-2.2f, 0, 0}, {12.2f, 0, 0}, {-2.2f, 6, 0}},
      {"right-aligned", abc({{72, "2"}, {11, "0"}, {21, "5"}}), {-14.4f, 5, 0}, {0, 5, 0}, {-14.4f, 11, 0}},
      {"fitted", abc({{72, "5"}, {11, "10"}, {21, "10"}}), {0, 0, 0}, {10, 10, 0}, {-h45, h45, 0}},
      {"aligned: the alignment point and group 50 as they stand", abc({{72, "3"}, {11, "20"}, {21, "0"}}),
       {0, 0, 0}, {20, 0, 0}, {0, 6, 0}},
      {"middle: centred along and across", abc({{72, "4"}, {11, "5"}, {21, "5"}}), {-2.2f, 2, 0},
       {12.2f, 2, 0}, {-2.2f, 8, 0}},
      {"top left, turned by 90: the alignment point is the top of the first character",
       abc({{73, "3"}, {11, "5"}, {21, "5"}, {50, "90"}}), {11, 5, 0}, {11, 19.4f, 0}, {5, 5, 0}},
      {"bottom stands on its alignment point", abc({{72, "2"}, {73, "1"}, {11, "0"}, {21, "0"}}),
       {-14.4f, 0, 0}, {0, 0, 0}, {-14.4f, 6, 0}},
      {"an attribute's vertical justification is its group 74; its 73 is a field length",
       {{0, "ATTRIB"}, {1, "ABC"}, {2, "T"}, {40, "6"}, {10, "100"}, {20, "100"}, {72, "1"}, {73, "9"}, {74, "3"},
        {11, "0"}, {21, "0"}},
       {-7.2f, -6, 0}, {7.2f, -6, 0}, {-7.2f, 0, 0}},
      {"centred without an alignment point runs as left-aligned", abc({{72, "1"}}), {0, 0, 0}, {14.4f, 0, 0},
       {0, 6, 0}},
      {"aligned on its insertion point runs as left-aligned", abc({{72, "3"}, {11, "0"}, {21, "0"}}), {0, 0, 0},
       {14.4f, 0, 0}, {0, 6, 0}},
      {"oblique 15: the top at 75 degrees", abc({{51, "15"}}), {0, 0, 0}, {14.4f, 0, 0}, {c75, s75, 0}},
      {"backward", abc({{71, "2"}}), {14.4f, 0, 0}, {0, 0, 0}, {14.4f, 6, 0}},
      {"upside down", abc({{71, "4"}}), {0, 6, 0}, {14.4f, 6, 0}, {0, 0, 0}},
      {"backward and upside down", abc({{71, "6"}}), {14.4f, 6, 0}, {0, 6, 0}, {14.4f, 0, 0}},
      {"flag 3 counts as none", abc({{71, "3"}}), {0, 0, 0}, {14.4f, 0, 0}, {0, 6, 0}},
      {"Z without an alignment point", abc({{30, "4"}}), {0, 0, -4}, {14.4f, 0, -4}, {0, 6, -4}},
      {"the elevation raises the alignment point too",
       abc({{30, "4"}, {38, "1"}, {72, "2"}, {11, "10"}, {21, "0"}, {31, "2"}}), {-4.4f, 0, -3}, {10, 0, -3},
       {-4.4f, 6, -3}},
      {"empty: the baseline runs back", {{0, "TEXT"}, {1, ""}, {40, "6"}, {10, "1"}, {20, "0"}}, {1, 0, 0},
       {-1.4f, 0, 0}, {1, 6, 0}},
      // In a plane whose Z points down the text is mirrored, seen from above:
      // it runs along -X from (-1, 2), drawing Z 3 for the plane's Z 3.
      {"extrusion down", {{0, "TEXT"}, {1, "ABC"}, {40, "6"}, {10, "1"}, {20, "2"}, {30, "3"}, {230, "-1"}},
       {-1, 2, 3}, {-15.4f, 2, 3}, {-1, 8, 3}},
      // In the plane whose Z is world X the baseline runs along world Y and the
      // top points up world Z (drawing Z down).
      {"extrusion along X", {{0, "TEXT"}, {1, "ABC"}, {40, "6"}, {10, "0"}, {20, "0"}, {210, "1"}, {230, "0"}},
       {0, 0, 0}, {0, 14.4f, 0}, {0, 0, -6}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    ImportedDxf dxf(entities(as_dxf(c.groups)));
    // Stops the test before load(1) would ask for an entity that is not there.
    ASSERT_EQ(dxf.s.store.entity_count, 1);
    dxf.s.load(1);
    const Entity& e = dxf.s.working;
    ASSERT_EQ(e.count, 3);
    const Point expected[] = {c.start, c.end, c.top};
    // Entity points are numbered from 1, the expected array from 0.
    for (int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(e.x[i], expected[i - 1].x, 1e-5);
      EXPECT_NEAR(e.y[i], expected[i - 1].y, 1e-5);
      EXPECT_NEAR(e.z[i], expected[i - 1].z, 1e-5);
    }
  }
}

TEST(TextImport, TextsAndAttributesKeepTheirTextLayerAndColour) {
  ImportedDxf dxf(with_layers(as_dxf({{0, "TEXT"}, {8, "RED"}, {1, "ABC"}, {40, "6"}, {10, "0"}, {20, "0"},
                                      {7, "STANDARD"}, {39, "5"}, {73, "2"},
                                      {0, "ATTRIB"}, {8, "0"}, {62, "4"}, {1, "42"}, {2, "NUMBER"}, {40, "3"},
                                      {10, "1"}, {20, "2"}})));
  // Keeps what stands before the first colon, that is type, layer, colour and text, and drops the
  // points. This works only while the texts themselves hold no colon.
  Entities heads;
  for (const std::string& entity : dxf.entities()) heads.push_back(entity.substr(0, entity.find(':')));
  // Group 39 has no effect, 7 and 73 are passed over; 2 is no ATTRIB's text.
  EXPECT_EQ(heads, (Entities{"3 L1 C1 \"ABC\"", "15 L0 C4 \"42\""}));
  dxf.s.load(2);
  EXPECT_EQ(dxf.s.working.count, 3);
  EXPECT_NEAR(dxf.s.working.x[2], 5.4, 1e-5) << "3 / 6 * 11 * 0.8 from X 1";
}

TEST(TextImport, AnAttributeDefinitionIsItsTagAndDefaultAtOnePoint) {
  // Tag, colon, blank and default make 200 + 2 + 200 = 402 characters, too many for one drawing
  // text. The only blank is at index 201, so the pieces have 201 characters each.
  const std::string long_tag(200, 'T');
  const std::string long_default(200, 'd');
  ImportedDxf dxf(with_layers(as_dxf({{0, "POINT"}, {8, "0"}, {10, "0"}, {20, "0"},
                                      {0, "ATTDEF"}, {8, "RED"}, {62, "5"}, {1, "12 m"}, {2, "HEIGHT"},
                                      {3, "Height?"}, {40, "2"}, {10, "3"}, {20, "4"}, {30, "1"},
                                      {0, "ATTDEF"}, {2, long_tag}, {1, long_default}})));
  const Entities seen = dxf.entities();
  // The point, the short definition and the two pieces of the long one. The two definitions give
  // groups 1 and 2 in opposite order, yet the tag comes first in both.
  ASSERT_EQ(seen.size(), 4u);
  // No layer lookup and no colour: those of the entity before.
  EXPECT_EQ(seen[1], "15 L0 C7 \"HEIGHT: 12 m\": 3 4 -1");
  // Longer than a drawing text: cut at the blank, both pieces at the point.
  dxf.s.load(3);
  EXPECT_EQ(dxf.s.working.text, long_tag + ":");
  EXPECT_EQ(dxf.s.working.count, 1);
  dxf.s.load(4);
  EXPECT_EQ(dxf.s.working.text, " " + long_default);
}

TEST(TextImport, AnAttributeDefinitionCutShortByTheEndOfTheFileIsNotKept) {
  // "EOF" stands under code 1 here, so it is a default value and not the end marker: the input
  // runs out before any group 0 closes the ATTDEF.
  ImportedDxf dxf(dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}, {0, "ATTDEF"}, {2, "TAG"}, {1, "EOF"}}));
  EXPECT_EQ(dxf.s.store.entity_count, 0);
}

TEST(TextImport, ATextLongerThanADrawingTextGoesOnInFurtherTextsAlongItsBaseline) {
  // 60 words of 4 characters and their blanks: 299 characters, cut at the
  // blank before character 255; height 6, so a character's cell is 5.6 long.
  std::string words;
  // Blanks fall at indices 4, 9, 14 and so on; the last one within reach of the limit is at 254,
  // which leaves 45 characters for the second text.
  for (int i = 0; i < 60; ++i) words += (i == 0 ? "" : " ") + std::string(4, static_cast<char>('a' + i % 26));
  ImportedDxf dxf(entities(as_dxf({{0, "TEXT"}, {1, words}, {40, "6"}, {10, "0"}, {20, "0"}, {50, "90"}})));
  ASSERT_EQ(dxf.s.store.entity_count, 2);
  dxf.s.load(1);
  const std::string first = dxf.s.working.text;
  EXPECT_EQ(first.size(), 254u);
  // 254 * 5.6 - 2.4 = 1420, while the second text starts at 1422.4: the 2.4 between them is the
  // blank end of the last cell, 3 units * 0.8. The tolerance is wider than above because floats
  // are coarser at this size.
  EXPECT_NEAR(dxf.s.working.y[2], 254 * 5.6 - 2.4, 1e-2) << "the first piece's own length";
  dxf.s.load(2);
  const Entity& second = dxf.s.working;
  EXPECT_EQ(first + second.text, words) << "no character lost, the blank starts the second piece";
  EXPECT_NEAR(second.x[1], 0, 1e-3);
  EXPECT_NEAR(second.y[1], 254 * 5.6, 1e-2) << "where its first character's cell starts";
  EXPECT_NEAR(second.y[2], 299 * 5.6 - 2.4, 1e-2) << "the whole text's end";
  EXPECT_NEAR(second.x[3], -6, 1e-3);
  EXPECT_EQ(dxf.read_counts()[model_message::INVALID_NUMBER], 0);
}
