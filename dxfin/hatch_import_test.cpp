/*
 * Feeds small hand-made HATCH entities through the DXF import and compares the stored outlines,
 * written out as text, with the expected points. The helper hatch() wraps boundary path groups in
 * a complete ENTITIES section; ImportedDxf runs the import and gives back the entities and the
 * report. Paths with straight sides are compared whole, while curved ones are checked only at
 * points whose place can be worked out by hand. The count of hatches imported as outlines is
 * checked beside the geometry.
 */
#include "dxfin/hatch_import.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "format/model_messages.h"
#include "tests/fixtures/dxf_import.h"

namespace {
using Groups = std::vector<std::pair<int, std::string>>;

/// A HATCH with the paths' groups after its 91 and, after them, a pattern
/// and a seed point, as a current program writes them.
std::string hatch(const std::string& paths_count, const Groups& paths, const Groups& head = {}) {
  Groups groups = {{0, "HATCH"}, {100, "AcDbEntity"}, {8, "0"}, {62, "3"}, {100, "AcDbHatch"}, {10, "0"}, {20, "0"},
                   {30, "0"}};
  // The head groups follow the default elevation of 0, so a 30 given in them comes later in the
  // entity and is the one that holds.
  groups.insert(groups.end(), head.begin(), head.end());
  groups.insert(groups.end(), {{2, "ANSI31"}, {70, "0"}, {71, "0"}, {91, paths_count}});
  groups.insert(groups.end(), paths.begin(), paths.end());
  // These groups follow the last path. An import that read on past the counted paths would take
  // the seed point (5, 5) for one more vertex.
  groups.insert(groups.end(), {{75, "1"}, {76, "1"}, {52, "0"}, {41, "1"}, {77, "0"}, {78, "1"}, {53, "45"},
                               {43, "0"}, {44, "0"}, {45, "-2"}, {46, "2"}, {79, "0"}, {98, "1"}, {10, "5"},
                               {20, "5"}});
  std::string text;
  for (const auto& [code, value] : groups) text += dxf_groups({{code, value}});
  return dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + text + dxf_groups({{0, "ENDSEC"}, {0, "EOF"}});
}

// Bit 2 of group 92 marks a polyline path. Its four vertices do not repeat the first one; the
// closed flag in 73 is what makes the expected outline return to 0 0 0.
const Groups SQUARE = {{92, "7"}, {72, "0"}, {73, "1"}, {93, "4"}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "0"},
                       {10, "10"}, {20, "10"}, {10, "0"}, {20, "10"}, {97, "0"}};

Groups two_squares() {
  Groups groups = SQUARE;
  // Here 92 lacks bit 2, so the path is a list of edges. The second and the fourth line run
  // against the direction of the outline and have to be turned round before their ends meet.
  groups.insert(groups.end(), {{92, "1"},  {93, "4"},  {72, "1"},  {10, "20"}, {20, "0"},  {11, "30"}, {21, "0"},
                               {72, "1"},  {10, "30"}, {20, "10"}, {11, "30"}, {21, "0"},  {72, "1"},  {10, "30"},
                               {20, "10"}, {11, "20"}, {21, "10"}, {72, "1"},  {10, "20"}, {20, "0"},  {11, "20"},
                               {21, "10"}, {97, "0"}});
  return groups;
}

// Matches a whole point at the start, in the middle or at the end of the entity's text. The
// separators are part of the search, so that "5 5 0" is not found inside "15 5 0".
bool holds(const std::string& entity, const std::string& point) {
  return entity.find(": " + point + " |") != std::string::npos || entity.find("| " + point + " |") != std::string::npos ||
         entity.find("| " + point) == entity.size() - point.size() - 2;
}
}  // namespace

TEST(HatchImport, EachBoundaryPathBecomesAClosedOutline) {
  struct Case {
    const char* what;
    std::string dxf;
    std::vector<std::string> entities;
  };
  // C3 in the expected text is the colour from the group 62 that hatch() writes. In the last case
  // the extrusion (0, 0, -1) turns the x axis round, so x = 10 is stored as -10 while y keeps its
  // sign.
  const std::vector<Case> cases = {
      {"a polyline path", hatch("1", SQUARE),
       {"1 L1 C3: 0 0 0 | 10 0 0 | 10 10 0 | 0 10 0 | 0 0 0"}},
      {"two paths, the second of edges given head to tail and tail to head", hatch("2", two_squares()),
       {"1 L1 C3: 0 0 0 | 10 0 0 | 10 10 0 | 0 10 0 | 0 0 0",
        "1 L1 C3: 20 0 0 | 30 0 0 | 30 10 0 | 20 10 0 | 20 0 0"}},
      {"in the object coordinates of extrusion (0, 0, -1), at elevation 3",
       hatch("1", SQUARE, {{30, "3"}, {210, "0"}, {220, "0"}, {230, "-1"}}),
       {"1 L1 C3: 0 0 3 | -10 0 3 | -10 10 3 | 0 10 3 | 0 0 3"}},
  };
  for (const Case& c : cases) {
    ImportedDxf dxf(c.dxf);
    EXPECT_EQ(dxf.entities(), c.entities) << c.what;
    // The count is of hatches, not of outlines: the case with two paths also gives 1.
    EXPECT_EQ(dxf.report().counts[model_message::HATCHES_AS_OUTLINES], 1) << c.what;
  }
}

TEST(HatchImport, EdgesJoinEndToEndAndArcsBulgeTheirWay) {
  // Edges: a line, a clockwise arc (angles as 360 less theirs) from (10, 0)
  // round (10, 5) to (10, 10), a line back, and the closing line given the
  // wrong way round; then source objects after the last edge.
  const Groups edges = {{92, "1"},  {93, "4"},  {72, "1"},  {10, "0"},  {20, "0"},  {11, "10"},  {21, "0"},
                        {72, "2"},  {10, "10"}, {20, "5"},  {40, "5"},  {50, "90"}, {51, "270"}, {73, "0"},
                        {72, "1"},  {10, "10"}, {20, "10"}, {11, "0"},  {21, "10"}, {72, "1"},   {10, "0"},
                        {20, "0"},  {11, "0"},  {21, "10"}, {97, "1"},  {330, "1F"}};
  ImportedDxf dxf(hatch("1", edges));
  const std::vector<std::string> entities = dxf.entities();
  ASSERT_EQ(entities.size(), 1u);
  const std::string& outline = entities[0];
  // Only the two ends are compared as text, since the number of points along the arc between them
  // depends on the ellipse step.
  EXPECT_EQ(outline.substr(0, 23), "1 L1 C3: 0 0 0 | 10 0 0");
  EXPECT_EQ(outline.substr(outline.size() - 24), "10 10 0 | 0 10 0 | 0 0 0");
  // Clockwise from (10, 0) round (10, 5): through (5, 5), not (15, 5).
  EXPECT_TRUE(holds(outline, "5 5 0")) << outline;
  EXPECT_FALSE(holds(outline, "15 5 0")) << outline;

  // A bulge of 1 on the first segment of a polyline path: a half circle to the right of (0, 0) -> (10, 0).
  const Groups bulged = {{92, "2"},  {72, "1"},  {73, "1"}, {93, "3"},  {10, "0"}, {20, "0"}, {42, "1"},
                         {10, "10"}, {20, "0"},  {10, "5"}, {20, "10"}, {97, "0"}};
  // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. The chord of
  // 10 gives radius 5 round (5, 0), and a positive bulge runs counterclockwise, which takes the
  // arc through (5, -5).
  ImportedDxf half(hatch("1", bulged));
  ASSERT_EQ(half.entities().size(), 1u);
  EXPECT_TRUE(holds(half.entities()[0], "5 -5 0")) << half.entities()[0];
}

TEST(HatchImport, SplineAndEllipseEdgesAndWhatGivesNoOutline) {
  // A spline edge (with its own count of fit points, 0) closed by a line, then an elliptical arc closed by a line.
  const Groups curved = {{92, "1"},  {93, "2"},  {72, "4"},  {94, "3"}, {73, "0"},  {74, "0"},  {95, "8"},
                         {96, "4"},  {40, "0"},  {40, "0"},  {40, "0"}, {40, "0"},  {40, "1"},  {40, "1"},
                         {40, "1"},  {40, "1"},  {10, "0"},  {20, "0"}, {10, "0"},  {20, "10"}, {10, "10"},
                         {20, "10"}, {10, "10"}, {20, "0"},  {97, "0"}, {72, "1"},  {10, "10"}, {20, "0"},
                         {11, "0"},  {21, "0"},  {97, "0"},  {92, "1"}, {93, "2"},  {72, "3"},  {10, "30"},
                         {20, "0"},  {11, "8"},  {21, "0"},  {40, "0.5"}, {50, "0"}, {51, "180"}, {73, "1"},
                         {72, "1"},  {10, "22"}, {20, "0"},  {11, "38"}, {21, "0"}, {97, "0"}};
  ImportedDxf dxf(hatch("2", curved));
  const std::vector<std::string> entities = dxf.entities();
  ASSERT_EQ(entities.size(), 2u);
  // With knots of four zeros and four ones the spline is a single Bezier cubic. At its middle x is
  // (0 + 3*0 + 3*10 + 10) / 8 = 5 and y is (0 + 3*10 + 3*10 + 0) / 8 = 7.5.
  EXPECT_TRUE(holds(entities[0], "5 7.5 0")) << "the cubic's middle: " << entities[0];
  // The long half axis is 8 and the ratio 0.5, so the short one is 4 and the top lies at (30, 4),
  // halfway through the arc from 0 to 180 degrees.
  EXPECT_TRUE(holds(entities[1], "30 4 0")) << "the ellipse's top: " << entities[1];
  EXPECT_EQ(dxf.report().counts[model_message::HATCHES_AS_OUTLINES], 1);

  // With no boundary path there is nothing to draw, so the hatch moves from the one count to the
  // other and is not lost from the report.
  ImportedDxf empty(hatch("0", {}));
  EXPECT_EQ(empty.s.store.entity_count, 0);
  EXPECT_EQ(empty.report().counts[model_message::HATCHES_AS_OUTLINES], 0);
  EXPECT_EQ(empty.report().not_translated["HATCH"], 1);
}
