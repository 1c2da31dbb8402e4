/*
 * Exports radius and diameter dimensions from hand-placed points and checks the DXF text that
 * comes out. A test fills the fixture's entity through set or set_example, calls run and then
 * reads the result in text. The expected strings are joined from shared pieces in the order of
 * output: radius lines with their arrowheads, leader, TEXT, and last the drawn symbol. Nearly all
 * the coordinates depend on the default text size that the fixture sets.
 */
#include "dxfout/radial_dimension_export.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>

#include "dxfout/arrow_export.h"
#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/export_fixture.h"
#include "tests/fixtures/test_store.h"

namespace {
/// Packed style fields: arrow in bits 0-1, mode 3-5, kind 6-7, as the store
/// gives the 8-bit field back (sign-extended).
constexpr int style_field(int arrow, int mode, int kind) {
  // Kinds 2 and 3 set bit 7 and so come out negative: mode 1 with kind 3 is 8 + 192 = 200,
  // returned as -56, while mode 1 with kind 1 stays 72.
  const int field = arrow | mode << 3 | kind << 6;
  return field > 127 ? field - 256 : field;
}

struct RadialFixture : ExportFixture {
  RadialFixture() {
    s.store.layer_names[0] = "DIM";
    // Without points 6 and 7 this is both arrowhead length and text height. Half of it, 1.25, is
    // the gap between leader and text and the drop of the baseline below the leader.
    s.store.settings.default_text_size = 2.5f;
  }
  /// A type-72 entity in the fixture's entity, on layer 0 in colour 7.
  void set(int line_type, std::initializer_list<std::array<float, 3>> points) { set_entity(72, line_type, points); }
  /// The circle of radius 10 at the origin, the leader bending at (15, 5) to (20, 5).
  void set_example(int kind, int mode = 1) {
    set(style_field(0, mode, kind), {{0, 0, 0}, {10, 0, 0}, {15, 5, 0}, {20, 5, 0}});
  }
};

using Xy = std::pair<const char*, const char*>;

std::string head(const char* name, const char* line_type = "CONTINUOUS") {
  return dxf_lines({"  0", name, "  8", "DIM", " 62", "     7", "  6", line_type});
}

// Each VERTEX repeats the layer, colour and line type of its POLYLINE, whereas SEQEND carries the
// layer alone.
std::string polyline(std::initializer_list<Xy> vertices, const char* line_type = "CONTINUOUS") {
  std::string text = dxf_lines({"  0", "POLYLINE", "  8", "DIM", " 62", "     7", " 66", "     1", "  6", line_type});
  for (const auto& [x, y] : vertices) text += head("VERTEX", line_type) + dxf_lines({" 10", x, " 20", y});
  return text + dxf_lines({"  0", "SEQEND", "  8", "DIM"});
}

/// An unrotated, upright TEXT 2.5 high.
std::string text_entity(const char* line_type, const char* string, Xy start, Xy end) {
  // The end must agree with the string: L characters are (7L - 3) / 6 heights long, so six of them
  // at 2.5 take 39 / 6 * 2.5 = 16.25.
  return head("TEXT", line_type) + dxf_lines({" 10", start.first, " 20", start.second, " 40", "2.5000", " 50",
                                              "0.0000", " 51", "0.0000", "  1", string, " 72", "     3", " 11",
                                              end.first, " 21", end.second});
}

// The arrowhead is an open line with its tip as the middle vertex: its ends lie 2.5 back from P
// and 0.5, a fifth of the size, to either side.
const std::string RADIUS_LINE = polyline({{"0.0000", "0.0000"}, {"10.0000", "0.0000"}}) +
                                polyline({{"7.5000", "0.5000"}, {"10.0000", "0.0000"}, {"7.5000", "-0.5000"}});
// Runs from P outwards, the reverse of ARROW_LEADER. That one's head lies along the 45 degree
// segment: 2.5 back from P is (11.7678, 1.7678), and 0.5 across from there gives its two ends.
const std::string PLAIN_LEADER = polyline({{"10.0000", "0.0000"}, {"15.0000", "5.0000"}, {"20.0000", "5.0000"}});
/// The leader as a chain from its end to P, with the arrowhead at P.
const std::string ARROW_LEADER =
    polyline({{"20.0000", "5.0000"}, {"15.0000", "5.0000"}, {"10.0000", "0.0000"}}) +
    polyline({{"12.1213", "1.4142"}, {"10.0000", "0.0000"}, {"11.4142", "2.1213"}});
}  // namespace

TEST(ExportRadialDimension, RadiusLineAndPlainLeader) {
  RadialFixture f;
  f.set_example(RADIAL_RADIUS_LINE);
  f.run(export_radial_dimension);
  EXPECT_EQ(f.text, RADIUS_LINE + PLAIN_LEADER +
                        text_entity("CONTINUOUS", "10.000", {"21.2500", "3.7500"}, {"37.5000", "3.7500"}));
}

TEST(ExportRadialDimension, DiameterWithBothRadiusLines) {
  RadialFixture f;
  f.set_example(RADIAL_DIAMETER_LINES);
  f.run(export_radial_dimension);
  // The second arrowhead is the first turned half round, so the signs of its 0.5 swap. The value
  // doubles but keeps six characters, so the text ends where the radius's does.
  EXPECT_EQ(f.text, RADIUS_LINE + polyline({{"0.0000", "0.0000"}, {"-10.0000", "0.0000"}}) +
                        polyline({{"-7.5000", "-0.5000"}, {"-10.0000", "0.0000"}, {"-7.5000", "0.5000"}}) +
                        PLAIN_LEADER +
                        text_entity("CONTINUOUS", "20.000", {"21.2500", "3.7500"}, {"37.5000", "3.7500"}));
}

TEST(ExportRadialDimension, RadiusMarkedWithRAndTheArrowOnTheLeader) {
  RadialFixture f;
  f.set_example(RADIAL_RADIUS_MARKED);
  f.run(export_radial_dimension);
  // The R makes seven characters: 46 / 6 * 2.5 = 19.1667, which ends the baseline at 40.4167.
  EXPECT_EQ(f.text, ARROW_LEADER + text_entity("DASHED", "10.000R", {"21.2500", "3.7500"}, {"40.4167", "3.7500"}));
}

TEST(ExportRadialDimension, DiameterSymbolDrawnInTheLeadingBlank) {
  RadialFixture f;
  f.set_example(RADIAL_DIAMETER_SYMBOL);
  f.run(export_radial_dimension);
  // The blank counts as a character, so the text is as long as one with an R. The circle's centre
  // is half a size right of and above the text start, its radius 0.4 of the size. The slash
  // reaches 0.7 of the size, 1.75, each way at 45 degrees: 1.2374 along both axes.
  EXPECT_EQ(f.text, ARROW_LEADER + text_entity("DASHED", " 20.000", {"21.2500", "3.7500"}, {"40.4167", "3.7500"}) +
                        head("CIRCLE", "DASHED") +
                        dxf_lines({" 10", "22.5000", " 20", "5.0000", " 40", "1.0000"}) +
                        polyline({{"23.7374", "6.2374"}, {"21.2626", "3.7626"}}, "DASHED"));
}

TEST(ExportRadialDimension, LeaderPointingLeftHasItsTextReadFromTheFarEnd) {
  RadialFixture f;
  // Only the end of the leader differs from the example. The text is 16.25 long, so it starts at
  // 3.75 - 16.25 = -12.5, and it still lies below the leader although the direction is reversed.
  f.set(style_field(0, 1, RADIAL_RADIUS_LINE), {{0, 0, 0}, {10, 0, 0}, {15, 5, 0}, {5, 5, 0}});
  f.run(export_radial_dimension);
  // Point 5 is half a size left of point 4; the baseline ends there.
  EXPECT_EQ(f.text, RADIUS_LINE + polyline({{"10.0000", "0.0000"}, {"15.0000", "5.0000"}, {"5.0000", "5.0000"}}) +
                        text_entity("CONTINUOUS", "10.000", {"-12.5000", "3.7500"}, {"3.7500", "3.7500"}));
}

TEST(ExportRadialDimension, TextStartAndSizeFromTheirPoints) {
  RadialFixture f;
  // Points 6 and 7 lie 6 apart, which replaces the default of 2.5. The text starts at the x of
  // point 5 itself, with no half size added.
  f.set(style_field(0, 1, RADIAL_RADIUS_MARKED),
        {{0, 0, 0}, {10, 0, 0}, {15, 5, 0}, {20, 5, 0}, {30, 5, 0}, {0, 0, 0}, {0, 6, 0}});
  f.run(export_radial_dimension);
  // Size 6: three below point 5, 6 * 46 / 6 = 46 long, arrowheads of 6.
  EXPECT_EQ(f.text, polyline({{"20.0000", "5.0000"}, {"15.0000", "5.0000"}, {"10.0000", "0.0000"}}) +
                        polyline({{"15.0912", "3.3941"}, {"10.0000", "0.0000"}, {"13.3941", "5.0912"}}) +
                        head("TEXT", "DASHED") +
                        dxf_lines({" 10", "30.0000", " 20", "2.0000", " 40", "6.0000", " 50", "0.0000", " 51",
                                   "0.0000", "  1", "10.000R", " 72", "     3", " 11", "76.0000", " 21", "2.0000"}));
}

TEST(ExportRadialDimension, LineTypeZeroIsADiameterInFeetAndFractionalInches) {
  RadialFixture f;
  // With every field 0 the kind is the diameter one, so the radius of 1.5 is doubled to 3.
  f.set(0, {{0, 0, 0}, {1.5f, 0, 0}, {15, 5, 0}, {20, 5, 0}});
  f.run(export_radial_dimension);
  EXPECT_NE(f.text.find("\r\n  1\r\n3'0\"\r\n"), std::string::npos) << f.text;
}

TEST(ExportRadialDimension, TooFewPointsOrALeaderEndingAtPWriteNoLeader) {
  RadialFixture f;
  f.set_example(RADIAL_RADIUS_MARKED);
  // Point 4 keeps its coordinates; the lower count alone stops the export.
  f.s.working.count = 3;
  f.run(export_radial_dimension);
  EXPECT_EQ(f.text, "");
  // The last leader segment has no length: no direction for the arrowhead.
  f.set(style_field(0, 1, RADIAL_RADIUS_MARKED), {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {20, 5, 0}});
  f.run(export_radial_dimension);
  // The TEXT is still written. The whole leader goes, not just its arrowhead, although the segment
  // from bend to end has a length.
  EXPECT_TRUE(f.text.starts_with(head("TEXT", "DASHED"))) << f.text;
  EXPECT_EQ(f.text.find("POLYLINE"), std::string::npos);
}
