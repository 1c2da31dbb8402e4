#include "dxfout/angular_dimension_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/export_fixture.h"
#include "tests/fixtures/test_store.h"

namespace {
struct AngularFixture : ExportFixture {
  explicit AngularFixture(bool is_3d = false) : ExportFixture(is_3d) {
    s.store.layer_names[0] = "DIM";
    s.store.settings.default_text_size = 2.5f;
  }
  /// A type-19 entity in the fixture's entity, on layer 0 in colour 7.
  void set(int line_type, std::initializer_list<std::array<float, 3>> points) { set_entity(19, line_type, points); }
  /// The names of the entities written, in order.
  std::string entity_names() const {
    std::string names;
    std::istringstream lines(text);
    for (std::string code, value; std::getline(lines, code) && std::getline(lines, value);) {
      value.pop_back();  // the CR
      if (code == "  0\r" && value != "VERTEX" && value != "SEQEND") names += (names.empty() ? "" : " ") + value;
    }
    return names;
  }
};

using Xy = std::pair<const char*, const char*>;

std::string head(const char* name, const char* line_type = "CONTINUOUS") {
  return dxf_lines({"  0", name, "  8", "DIM", " 62", "     7", "  6", line_type});
}

std::string polyline(std::initializer_list<Xy> vertices) {
  std::string text =
      dxf_lines({"  0", "POLYLINE", "  8", "DIM", " 62", "     7", " 66", "     1", "  6", "CONTINUOUS"});
  for (const auto& [x, y] : vertices) text += head("VERTEX") + dxf_lines({" 10", x, " 20", y});
  return text + dxf_lines({"  0", "SEQEND", "  8", "DIM"});
}

/// The TEXT of a 2-D angular dimension: level, s = 2.5 high, open arrowheads.
std::string angle_text(const char* string, Xy start, Xy end) {
  return head("TEXT", "DASHED") + dxf_lines({" 10", start.first, " 20", start.second, " 40", "2.5000", " 50",
                                             "0.0000", " 51", "0.0000", "  1", string, " 72", "     3", " 11",
                                             end.first, " 21", end.second});
}

/// The text's start and end as written: the value after " 10", " 20", " 11", " 21" of the last TEXT.
std::array<std::string, 4> text_corners(const std::string& text) {
  std::array<std::string, 4> corners;
  const char* codes[] = {"\r\n 10\r\n", "\r\n 20\r\n", "\r\n 11\r\n", "\r\n 21\r\n"};
  const size_t entity = text.rfind("\r\nTEXT\r\n");
  for (size_t i = 0; i < 4; ++i) {
    const size_t at = text.find(codes[i], entity) + 7;
    corners[i] = text.substr(at, text.find('\r', at) - at);
  }
  return corners;
}

const std::string QUARTER_ARC = head("ARC") + dxf_lines({" 10", "0.0000", " 20", "0.0000", " 40", "10.0000", " 50",
                                                         "0.0000", " 51", "90.0000"});
const std::string START_ARROW = polyline({{"10.0000", "1.0000"}, {"10.0000", "0.0000"}}) +
                                polyline({{"10.5000", "2.5000"}, {"10.0000", "0.0000"}, {"9.5000", "2.5000"}});
const std::string END_ARROW = polyline({{"1.0000", "10.0000"}, {"0.0000", "10.0000"}}) +
                              polyline({{"2.5000", "9.5000"}, {"0.0000", "10.0000"}, {"2.5000", "10.5000"}});
}  // namespace

TEST(ExportAngularDimension, QuarterTurnWithTangentArrowsAndTextOnTheBisector) {
  AngularFixture f;
  f.set(0, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
  f.run(export_angular_dimension);
  EXPECT_EQ(f.text, QUARTER_ARC + START_ARROW + END_ARROW +
                        angle_text("90.000", {"7.9550", "7.9550"}, {"24.2050", "7.9550"}));
}

TEST(ExportAngularDimension, EndArrowSitsOnTheArcWhenBIsFartherThanA) {
  AngularFixture f;
  f.set(0, {{0, 0, 0}, {10, 0, 0}, {0, 30, 0}});
  f.run(export_angular_dimension);
  EXPECT_EQ(f.text, QUARTER_ARC + START_ARROW + END_ARROW +
                        angle_text("90.000", {"7.9550", "7.9550"}, {"24.2050", "7.9550"}));
}

TEST(ExportAngularDimension, TextEndsAtTheBisectorOnTheLeftAndDropsSixSizesBeyondHalfATurn) {
  // The bisector is the start direction plus half the sweep, not reduced:
  // one pointing down-right is -45 degrees from a start at -90 (kept in
  // place) but 315 from a start at 180 (dropped).
  const struct {
    std::array<float, 3> a, b;
    std::array<const char*, 4> corners;
  } cases[] = {
      {{0, 10, 0}, {-10, 0, 0}, {"-20.7782", "7.7782", "-7.7782", "7.7782"}},       // 135 degrees
      {{-10, 0, 0}, {0, -10, 0}, {"-20.7782", "-19.7782", "-7.7782", "-19.7782"}},  // 225
      {{0, -10, 0}, {10, 0, 0}, {"7.7782", "-7.7782", "20.7782", "-7.7782"}},       // -45
      {{-10, 0, 0}, {0, 10, 0}, {"7.7782", "-19.7782", "23.1115", "-19.7782"}},     // 315, "270.000"
  };
  for (const auto& c : cases) {
    AngularFixture f;
    f.s.store.settings.default_text_size = 2.0f;  // 11 from the vertex, 13 long, dropped by 12
    f.set(0, {{0, 0, 0}, c.a, c.b});
    f.run(export_angular_dimension);
    const auto corners = text_corners(f.text);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(corners[i], c.corners[i]) << c.corners[0] << " corner " << i;
  }
}

TEST(ExportAngularDimension, ExtensionLinesAndTheSizeByPointCount) {
  const struct {
    int count;
    const char* names;
    const char* height;
  } cases[] = {
      {4, "ARC POLYLINE POLYLINE POLYLINE POLYLINE TEXT", "2.5000"},
      {5, "ARC POLYLINE POLYLINE POLYLINE POLYLINE POLYLINE TEXT", "2.5000"},
      {6, "ARC POLYLINE POLYLINE POLYLINE POLYLINE POLYLINE TEXT", "2.5000"},
      {8, "ARC POLYLINE POLYLINE POLYLINE POLYLINE POLYLINE POLYLINE TEXT", "2.5000"},
      {9, "ARC POLYLINE POLYLINE POLYLINE POLYLINE POLYLINE POLYLINE TEXT", "4.0000"},
  };
  for (const auto& c : cases) {
    AngularFixture f;
    f.set(0, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {12, 0, 0}, {20, 0, 0}, {0, 12, 0}, {0, 20, 0}, {0, 0, 0},
              {4, 0, 0}});
    f.s.working.count = c.count;
    f.run(export_angular_dimension);
    EXPECT_EQ(f.entity_names(), c.names) << c.count << " points";
    EXPECT_NE(f.text.find(" 40\r\n" + std::string(c.height) + "\r\n 50\r\n"), std::string::npos) << c.count;
  }
  // The extension lines come right after the arc, in their order.
  AngularFixture f;
  f.set(0, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {12, 0, 0}, {20, 0, 0}, {0, 12, 0}, {0, 20, 0}});
  f.run(export_angular_dimension);
  EXPECT_TRUE(f.text.starts_with(QUARTER_ARC + polyline({{"12.0000", "0.0000"}, {"20.0000", "0.0000"}}) +
                                 polyline({{"0.0000", "12.0000"}, {"0.0000", "20.0000"}}) + START_ARROW));
}

TEST(ExportAngularDimension, StyleNumbersGiveMarksAndTheUnitMode) {
  const struct {
    int line_type;
    const char* text;
    const char* line_type_name;
  } cases[] = {
      {0, "90.500", "DASHED"},     // below 8: open arrowheads, decimal
      {7, "90.500", "DASHED"},
      {-100, "90.500", "DASHED"},  // negative: below 8 as well
      {16, "90 1/2", "DASHED"},    // mode 2: fractional
      {24 + 2, "90.500", "CENTER"},  // mode 3 counts as decimal; dots
      {64 + 3, "90'6\"", "PHANTOM"},  // mode 0 is the feet form: 90.5 feet
  };
  for (const auto& c : cases) {
    AngularFixture f;
    const auto angle = static_cast<float>(90.5 * PI_10 / 180);
    f.set(c.line_type, {{0, 0, 0}, {10, 0, 0}, {10 * std::cos(angle), 10 * std::sin(angle), 0}});
    f.run(export_angular_dimension);
    EXPECT_NE(f.text.find("TEXT\r\n  8\r\nDIM\r\n 62\r\n     7\r\n  6\r\n" + std::string(c.line_type_name)),
              std::string::npos)
        << c.line_type;
    EXPECT_NE(f.text.find("\r\n  1\r\n" + std::string(c.text) + "\r\n"), std::string::npos) << c.line_type;
  }
}

TEST(ExportAngularDimension, ArrowChainsLieInATiltedPlane) {
  AngularFixture f(true);
  // The plane through the X axis at 45 degrees: A on the axis, B up and back.
  f.set(0, {{0, 0, 0}, {10, 0, 0}, {0, 10, 10}});
  f.run(export_angular_dimension);
  const auto vertex = [](const char* x, const char* y, const char* z) {
    return head("VERTEX") + dxf_lines({" 10", x, " 20", y, " 30", z, " 70", "    32"});
  };
  const std::string polyline_3d = dxf_lines({"  0", "POLYLINE", "  8", "DIM", " 62", "     7", " 66", "     1", "  6",
                                             "CONTINUOUS", " 70", "     8"});
  const std::string seqend = dxf_lines({"  0", "SEQEND", "  8", "DIM"});
  // One unit along the tangent at A, and at the arc's end on the ray to B
  // (radius 10, not |CB|); drawing Z is written negated.
  EXPECT_NE(f.text.find(polyline_3d + vertex("10.0000", "0.7071", "-0.7071") + vertex("10.0000", "0.0000", "0.0000") +
                        seqend),
            std::string::npos)
      << f.text;
  EXPECT_NE(f.text.find(polyline_3d + vertex("1.0000", "7.0711", "-7.0711") + vertex("0.0000", "7.0711", "-7.0711") +
                        seqend),
            std::string::npos)
      << f.text;
  // The text starts on the bisector in the plane, 11.25 from the vertex.
  EXPECT_NE(f.text.find(dxf_lines({" 10", "7.9550", " 20", "5.6250", " 30", "-5.6250"})), std::string::npos);
}

TEST(ExportAngularDimension, CollinearPointsUseTheDrawingsPlane) {
  // In plan: the identity frame, a zero angle.
  AngularFixture f;
  f.set(0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  f.run(export_angular_dimension);
  EXPECT_EQ(f.entity_names(), "ARC POLYLINE POLYLINE POLYLINE POLYLINE TEXT");
  EXPECT_NE(f.text.find(polyline({{"10.0000", "-1.0000"}, {"10.0000", "0.0000"}})), std::string::npos);
  EXPECT_NE(f.text.find("\r\n  1\r\n0.000\r\n"), std::string::npos);

  // Straight up from the vertex the arrows have no direction in plan: the
  // circle and the text only, and no number that is not one.
  AngularFixture up(true);
  up.set(0, {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
  up.run(export_angular_dimension);
  EXPECT_EQ(up.entity_names(), "CIRCLE TEXT");
  EXPECT_EQ(up.text.find("nan"), std::string::npos);
  EXPECT_EQ(up.text.find("inf"), std::string::npos);
}

TEST(ExportAngularDimension, TooFewOrCoincidingPointsWriteNothing) {
  const std::initializer_list<std::array<float, 3>> cases[] = {
      {{0, 0, 0}, {10, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}, {0, 10, 0}},
      {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}},
      {{0, 0, 0}, {10, 0, 5}, {10, 0, 5}},
  };
  for (const auto& points : cases) {
    AngularFixture f;
    f.set(0, points);
    f.run(export_angular_dimension);
    EXPECT_EQ(f.text, "");
  }
}
