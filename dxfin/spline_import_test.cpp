/*
 * Builds small DXF texts holding one SPLINE followed by a LINE, imports them and checks the
 * records that come out. spline() wraps the groups of a test in a whole file, ImportedDxf reads
 * it, and load() brings one stored record into `working`, whose points count from 1.
 */
#include "dxfin/spline_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/dxf_import.h"

namespace {
using Groups = std::vector<std::pair<int, std::string>>;

// Groups are written in the order given, since repeated 10/20 or 11/21 pairs make up successive
// points. The LINE behind the SPLINE shows that reading goes on at the right entity.
std::string spline(const Groups& groups) {
  std::string text = dxf_groups({{0, "SPLINE"}, {8, "0"}, {62, "4"}});
  for (const auto& [code, value] : groups) text += dxf_groups({{code, value}});
  return dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + text + dxf_groups({{0, "LINE"}, {10, "0"}, {11, "1"}}) +
         dxf_groups({{0, "ENDSEC"}, {0, "EOF"}});
}
}  // namespace

TEST(SplineImport, ALongChainIsSplitIntoRecordsOf200SharingTheirEnds) {
  // 250 control points of degree 1: the chain is the control polygon itself.
  Groups groups = {{71, "1"}};
  for (int i = 0; i < 250; ++i) {
    groups.push_back({10, std::to_string(i)});
    groups.push_back({20, std::to_string(i % 2)});
    groups.push_back({30, "1"});
  }
  ImportedDxf dxf(spline(groups));
  ASSERT_EQ(dxf.s.store.entity_count, 3);  // two records of the spline, then the LINE
  dxf.s.load(1);
  EXPECT_EQ(dxf.s.working.count, 200);
  // Point i of the first record has x = i - 1. The z of 1 in the file comes out as -1.
  EXPECT_EQ(dxf.s.working.x[200], 199.0f);
  EXPECT_EQ(dxf.s.working.z[200], -1.0f);
  dxf.s.load(2);
  // The second record repeats x = 199 and adds the 50 points from 200 to 249.
  EXPECT_EQ(dxf.s.working.count, 51);
  EXPECT_EQ(dxf.s.working.x[1], 199.0f);
  EXPECT_EQ(dxf.s.working.x[51], 249.0f);
  EXPECT_EQ(dxf.entities()[1].substr(0, 8), "1 L1 C4:");
}

TEST(SplineImport, WeightsKnotsAndFitPointsAreReadFromTheirGroups) {
  // The quarter circle as a rational quadratic: every point at radius 5 around (1, 1).
  ImportedDxf rational(spline({{70, "4"}, {71, "2"}, {72, "6"}, {73, "3"}, {40, "0"}, {40, "0"}, {40, "0"},
                               {40, "1"}, {40, "1"}, {40, "1"}, {41, "1"}, {41, "0.70710678"}, {41, "1"},
                               {10, "6"}, {20, "1"}, {10, "6"}, {20, "6"}, {10, "1"}, {20, "6"}}));
  rational.s.load(1);
  const Entity& arc = rational.s.working;
  // The single knot span starts as four pieces, five points, so more than eight means that pieces
  // were halved.
  ASSERT_GT(arc.count, 8);
  for (int i = 1; i <= arc.count; ++i) EXPECT_NEAR(std::hypot(arc.x[i] - 1, arc.y[i] - 1), 5.0f, 1e-4f);

  // Fit points only: the curve runs through them.
  ImportedDxf fitted(spline({{74, "3"}, {11, "0"}, {21, "0"}, {11, "5"}, {21, "5"}, {11, "10"}, {21, "0"}}));
  fitted.s.load(1);
  const Entity& curve = fitted.s.working;
  bool through_middle = false;
  // Both chords are equally long, so the middle fit point lies on the inner knot 0.5, where a span
  // ends and the chain has a point.
  for (int i = 1; i <= curve.count; ++i) through_middle = through_middle || (curve.x[i] == 5 && curve.y[i] == 5);
  EXPECT_TRUE(through_middle);
  EXPECT_EQ(curve.x[curve.count], 10.0f);
}

// The cases are one control point, one fit point, two control points in the same place, and no
// points.
TEST(SplineImport, ASplineWithoutACurveIsCountedNotTranslated) {
  for (const Groups& groups : {Groups{{10, "1"}, {20, "1"}}, Groups{{11, "1"}, {21, "1"}},
                               Groups{{10, "1"}, {20, "1"}, {10, "1"}, {20, "1"}}, Groups{}}) {
    ImportedDxf dxf(spline(groups));
    EXPECT_EQ(dxf.s.store.entity_count, 1) << "the LINE after it only";
    EXPECT_EQ(dxf.report().not_translated["SPLINE"], 1);
  }
}
