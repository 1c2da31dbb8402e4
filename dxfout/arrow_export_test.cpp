/*
 * Checks export_arrow_line by comparing the whole DXF text it writes, character for character.
 * Each test puts one type-24 entity into an ArrowFixture, runs the exporter and reads the result
 * from the fixture's text. The expected text is put together by head and polyline, which fix the
 * layer name, colour and line type that the fixture's entity must lead to.
 */
#include "dxfout/arrow_export.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>

#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/export_fixture.h"
#include "tests/fixtures/test_store.h"

namespace {
struct ArrowFixture : ExportFixture {
  explicit ArrowFixture(bool is_3d = false) : ExportFixture(is_3d) {
    // Must match the layer name written out in head and polyline, or every comparison with written
    // output fails.
    s.store.layer_names[0] = "MARKS";
  }
  /// A type-24 entity in the fixture's entity, on layer 0 in colour 7.
  void set(int style, std::initializer_list<std::array<float, 3>> points) { set_entity(24, style, points); }
  /// The chain (0, 0)-(100, 0) and a mark size of 10.
  void set_example(int style) { set(style, {{0, 0, 0}, {100, 0, 0}, {0, 0, 0}, {10, 0, 0}}); }
};

using Xy = std::pair<const char*, const char*>;

std::string head(const char* name) {
  return dxf_lines({"  0", name, "  8", "MARKS", " 62", "     7", "  6", "CONTINUOUS"});
}

// Expected text of a plane polyline: group 66 announces the vertices, each vertex repeats the full
// entity head, and SEQEND carries the layer alone.
std::string polyline(std::initializer_list<Xy> vertices) {
  std::string text =
      dxf_lines({"  0", "POLYLINE", "  8", "MARKS", " 62", "     7", " 66", "     1", "  6", "CONTINUOUS"});
  for (const auto& [x, y] : vertices) text += head("VERTEX") + dxf_lines({" 10", x, " 20", y});
  return text + dxf_lines({"  0", "SEQEND", "  8", "MARKS"});
}

const std::string CHAIN = polyline({{"0.0000", "0.0000"}, {"100.0000", "0.0000"}});
}  // namespace

TEST(ExportArrowLine, EachMarkStyleAtTheTipAllContinuous) {
  // Styles 0, 7 and -1 all reach the default branch and give the bare chain; the others give the
  // chain followed by the mark, so the order of the two is tested as well.
  const struct {
    int style;
    std::string expected;
  } cases[] = {
      {1, CHAIN + polyline({{"90.0000", "2.0000"}, {"100.0000", "0.0000"}, {"90.0000", "-2.0000"}})},
      {2, CHAIN + polyline({{"105.0000", "5.0000"}, {"95.0000", "-5.0000"}})},
      {3, CHAIN + head("CIRCLE") + dxf_lines({" 10", "100.0000", " 20", "0.0000", " 40", "2.5000"})},
      {4, CHAIN + polyline({{"90.0000", "2.0000"}, {"100.0000", "0.0000"}, {"90.0000", "-2.0000"},
                            {"90.0000", "2.0000"}})},
      {0, CHAIN},
      {7, CHAIN},
      {-1, CHAIN},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps the output of one style apart from the next.
    ArrowFixture f;
    f.set_example(c.style);
    f.run(export_arrow_line);
    EXPECT_EQ(f.text, c.expected) << "style " << c.style;
  }
}

TEST(ExportArrowLine, StyleFiveIsAnArcOfTheFirstThreeChainPoints) {
  ArrowFixture f;
  // Centre (0, 0), start (10, 0) and end (0, 10) give radius 10 from 0 to 90 degrees; the size of
  // 2 has no effect on an arc.
  f.set(5, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}, {2, 0, 0}});
  f.run(export_arrow_line);
  EXPECT_EQ(f.text, head("ARC") + dxf_lines({" 10", "0.0000", " 20", "0.0000", " 40", "10.0000", " 50", "0.0000",
                                            " 51", "90.0000"}));
}

TEST(ExportArrowLine, MarkPointsTakeTheTipsZ) {
  ArrowFixture f(true);
  // The size points differ in Z alone, so the size of 5 comes out only if the distance is taken in
  // space. The chain runs along Y: dy is 5 and py is 1, which puts the barbs at (-1, 15) and (1,
  // 15).
  f.set(1, {{0, 0, 3}, {0, 20, 3}, {0, 0, 0}, {0, 0, 5}});
  f.run(export_arrow_line);
  const auto vertex = [](const char* x, const char* y) {
    // Z 3 is written as -3.0000 because the export negates Z; flag 32 marks a vertex of a 3D
    // polyline, as 8 marks the polyline itself.
    return head("VERTEX") + dxf_lines({" 10", x, " 20", y, " 30", "-3.0000", " 70", "    32"});
  };
  const std::string polyline_3d =
      dxf_lines({"  0", "POLYLINE", "  8", "MARKS", " 62", "     7", " 66", "     1", "  6", "CONTINUOUS", " 70",
                 "     8"});
  const std::string seqend = dxf_lines({"  0", "SEQEND", "  8", "MARKS"});
  EXPECT_EQ(f.text, polyline_3d + vertex("0.0000", "0.0000") + vertex("0.0000", "20.0000") + seqend + polyline_3d +
                        vertex("-1.0000", "15.0000") + vertex("0.0000", "20.0000") + vertex("1.0000", "15.0000") +
                        seqend);
}

TEST(ExportArrowLine, TooFewPointsOrTooShortALastSegmentWriteNothing) {
  // The first two cases stop at the count of 4, the next two at the shortest marked segment. The
  // arc has 4 points and passes that count, but is left with 2 chain points, too few for
  // export_arc.
  const struct {
    const char* what;
    int style;
    std::initializer_list<std::array<float, 3>> points;
  } cases[] = {
      {"three points", 1, {{0, 0, 0}, {100, 0, 0}, {0, 0, 0}}},
      {"one chain point", 1, {{100, 0, 0}, {0, 0, 0}, {10, 0, 0}}},
      {"last segment 0.005", 1, {{0, 0, 0}, {100, 0, 0}, {100.005f, 0, 0}, {0, 0, 0}, {10, 0, 0}}},
      {"last segment of no length", 4, {{0, 0, 0}, {100, 0, 0}, {100, 0, 0}, {0, 0, 0}, {10, 0, 0}}},
      {"arc of two points", 5, {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
  };
  for (const auto& c : cases) {
    ArrowFixture f;
    f.set(c.style, c.points);
    f.run(export_arrow_line);
    EXPECT_EQ(f.text, "") << c.what;
  }
}

TEST(ExportArrowLine, AShortLastSegmentStillWritesAChainWithoutAMark) {
  ArrowFixture f;
  // The segment of 0.005 is below the limit for marks, but style 0 goes straight to write_polyline
  // and never meets that check.
  f.set(0, {{0, 0, 0}, {0.005f, 0, 0}, {0, 0, 0}, {10, 0, 0}});
  f.run(export_arrow_line);
  EXPECT_EQ(f.text, polyline({{"0.0000", "0.0000"}, {"0.0050", "0.0000"}}));
}
