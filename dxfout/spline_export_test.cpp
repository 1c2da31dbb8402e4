/*
 * Exports splines through evenly spaced points in a row, where the curve is a straight line and
 * the samples fall on whole x values. The expected text can therefore be counted out by polyline,
 * which writes one vertex for each x from first to last, both included.
 */
#include "dxfout/spline_export.h"

#include <gtest/gtest.h>

#include <string>

#include "dxfout/dxf_output.h"
#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/export_fixture.h"
#include "tests/fixtures/spline_points.h"

namespace {
std::string vertex(int x, const char* y) {
  return dxf_lines({"  0", "VERTEX", "  8", "LAYER3", " 62", "     5", "  6", "DASHED", " 10",
                    dxf_real(static_cast<float>(x)), " 20", y});
}

std::string polyline(int from_x, int to_x, const char* y) {
  std::string text = dxf_lines({"  0", "POLYLINE", "  8", "LAYER3", " 62", "     5", " 66", "     1", "  6", "DASHED"});
  for (int x = from_x; x <= to_x; ++x) text += vertex(x, y);
  return text + dxf_lines({"  0", "SEQEND", "  8", "LAYER3"});
}

struct SplineFixture : ExportFixture {
  SplineFixture() {
    Entity& e = s.working;
    e.layer = 3;
    e.colour = 5;
    e.line_type = 1;
  }
};
}  // namespace

TEST(ExportSpline, ThreePointOpenCurveIsOnePolylineOf25Points) {
  SplineFixture f;
  set_points(f.s.working, along_x(3, 5));
  f.run(export_spline);
  // Points in a row 12 apart: the spline is the straight line, sampled 1 apart.
  EXPECT_EQ(f.text, polyline(0, 24, "5.0000"));
}

TEST(ExportSpline, TwentyPointsAreWrittenAs199PointsThen31FromThe199th) {
  SplineFixture f;
  set_points(f.s.working, along_x(20, 0));
  f.run(export_spline);
  // The points span 19 * 12 = 228, which makes 229 samples. The vertex at 198 ends the first
  // polyline and starts the second, so that no gap shows between them: 199 + 31 = 230 vertices.
  EXPECT_EQ(f.text, polyline(0, 198, "0.0000") + polyline(198, 228, "0.0000"));
}

TEST(ExportSpline, FewerThanThreePointsWriteNothing) {
  SplineFixture f;
  set_points(f.s.working, along_x(2, 0));
  f.run(export_spline);
  EXPECT_EQ(f.text, "");
}
