/*
 * Checks the complete DXF text of linear dimensions for the placements of line, marks and text,
 * then the decoding of the style field alone. LinearFixture puts an entity straight into the
 * working entity; the helpers head, polyline and text_entity build the expected output in the
 * order the exporter writes it: extension lines, dimension line halves with their marks, text.
 * Most numbers follow from a size of 2.5 and a length of 100 or 5.
 */
#include "dxfout/linear_dimension_export.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>

#include "dxfout/arrow_export.h"
#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/export_fixture.h"
#include "tests/fixtures/test_store.h"

namespace {
// The default size 2 differs from the example's 2.5, and the default angle is not 0, so a test
// shows which of them the exporter took.
struct LinearFixture : ExportFixture {
  LinearFixture() {
    s.store.layer_names[0] = "DIM";
    s.store.settings.default_text_size = 2.0f;
    s.store.settings.default_text_angle = 30.0f;
  }
  /// A type-18 entity in the fixture's entity, on layer 0 in colour 7.
  void set(int line_type, std::initializer_list<std::array<float, 3>> points) { set_entity(18, line_type, points); }
  /// A and B, the extension lines of the first worked example, the size 2.5.
  void set_example(int line_type, float bx, float by = 0) {
    set(line_type, {{0, 0, 0}, {bx, by, 0}, {0, -20, 0}, {0, 5, 0}, {100, -20, 0}, {100, 5, 0}, {0, 0, 0},
                    {2.5f, 0, 0}});
  }
};

using Xy = std::pair<const char*, const char*>;

// The groups a VERTEX and a TEXT start with alike. POLYLINE has group 66 before its line type and
// is built separately.
std::string head(const char* name, const char* line_type = "CONTINUOUS") {
  return dxf_lines({"  0", name, "  8", "DIM", " 62", "     7", "  6", line_type});
}

std::string polyline(std::initializer_list<Xy> vertices) {
  std::string text =
      dxf_lines({"  0", "POLYLINE", "  8", "DIM", " 62", "     7", " 66", "     1", "  6", "CONTINUOUS"});
  for (const auto& [x, y] : vertices) text += head("VERTEX") + dxf_lines({" 10", x, " 20", y});
  return text + dxf_lines({"  0", "SEQEND", "  8", "DIM"});
}

/// A 2-D TEXT from (x1, y1) to (x2, y2), unrotated and upright.
std::string text_entity(const char* line_type, const char* string, Xy start, Xy end, const char* height) {
  return head("TEXT", line_type) + dxf_lines({" 10", start.first, " 20", start.second, " 40", height, " 50", "0.0000",
                                              " 51", "0.0000", "  1", string, " 72", "     3", " 11", end.first,
                                              " 21", end.second});
}

// Stays the same for every B passed to set_example, since that helper varies only the second
// point.
const std::string EXTENSION_LINES = polyline({{"0.0000", "-20.0000"}, {"0.0000", "5.0000"}}) +
                                    polyline({{"100.0000", "-20.0000"}, {"100.0000", "5.0000"}});

/// Packed style fields: arrow in bits 0-1, outside bit 2, mode 3-5, kind 6-7.
constexpr int packed(int arrow, int outside, int mode, int kind) {
  // packed(0, 1, 1, 0) is 4 + 8 = 12, the plain number several tests use.
  return arrow | outside << 2 | mode << 3 | kind << 6;
}
/// As the store gives an 8-bit field back: sign-extended.
constexpr int as_loaded(int field) { return field > 127 ? field - 256 : field; }
}  // namespace

TEST(ExportLinearDimension, TextInTheGapOfABrokenLine) {
  LinearFixture f;
  f.set_example(12, 100);
  f.run(export_linear_dimension);
  // The text is 19.1667 long, and the gap adds half a size at each end: 21.6667 in the middle of
  // 100, from 39.1667 to 60.8333. The arrowheads reach one size back from the tip and a fifth of a
  // size to each side. The baseline runs half a size below the line, which centres the text on it.
  EXPECT_EQ(f.text, EXTENSION_LINES + polyline({{"60.8333", "0.0000"}, {"100.0000", "0.0000"}}) +
                        polyline({{"97.5000", "0.5000"}, {"100.0000", "0.0000"}, {"97.5000", "-0.5000"}}) +
                        polyline({{"39.1667", "0.0000"}, {"0.0000", "0.0000"}}) +
                        polyline({{"2.5000", "-0.5000"}, {"0.0000", "0.0000"}, {"2.5000", "0.5000"}}) +
                        text_entity("DASHED", "100.000", {"40.4167", "-1.2500"}, {"59.5833", "-1.2500"}, "2.5000"));
  // The dimension's size was the default text size only while it was written.
  EXPECT_EQ(f.s.store.settings.default_text_size, 2.0f);
  EXPECT_EQ(f.s.store.settings.default_text_angle, 30.0f);
}

TEST(ExportLinearDimension, TextThatDoesNotFitGoesOutsideWithInwardLeaders) {
  LinearFixture f;
  // A length of 5 is far less than the 18.3333 needed for the text and two sizes, so the leaders
  // start three sizes outside the tips. The baseline is 12.3333 long instead of 13.3333, and the
  // height shrinks in the same ratio, from 2.5 to 2.3125.
  f.set_example(12, 5);
  f.run(export_linear_dimension);
  // w = 13.3333; the baseline is w - 1 long, 2.5 sizes below the middle.
  EXPECT_EQ(f.text, EXTENSION_LINES + polyline({{"-7.5000", "0.0000"}, {"0.0000", "0.0000"}}) +
                        polyline({{"-2.5000", "0.5000"}, {"0.0000", "0.0000"}, {"-2.5000", "-0.5000"}}) +
                        polyline({{"12.5000", "0.0000"}, {"5.0000", "0.0000"}}) +
                        polyline({{"7.5000", "-0.5000"}, {"5.0000", "0.0000"}, {"7.5000", "0.5000"}}) +
                        text_entity("DASHED", "5.000", {"-3.6667", "-6.2500"}, {"8.6667", "-6.2500"}, "2.3125"));
}

TEST(ExportLinearDimension, WithoutOutsideATextThatDoesNotFitGoesBelowAContinuousLine) {
  LinearFixture f;
  // With bit 2 clear the text may not go outside, so the gap kind turns into the kind below the
  // line. Both halves then start at the middle, 2.5, and the baseline lies one and a half sizes
  // down at -3.75.
  f.set_example(packed(0, 0, 1, DIMENSION_TEXT_IN_GAP), 5);
  f.run(export_linear_dimension);
  EXPECT_EQ(f.text, EXTENSION_LINES + polyline({{"2.5000", "0.0000"}, {"5.0000", "0.0000"}}) +
                        polyline({{"2.5000", "0.5000"}, {"5.0000", "0.0000"}, {"2.5000", "-0.5000"}}) +
                        polyline({{"2.5000", "0.0000"}, {"0.0000", "0.0000"}}) +
                        polyline({{"2.5000", "-0.5000"}, {"0.0000", "0.0000"}, {"2.5000", "0.5000"}}) +
                        text_entity("DASHED", "5.000", {"-4.1667", "-3.7500"}, {"9.1667", "-3.7500"}, "2.5000"));
}

TEST(ExportLinearDimension, OlderStyleFiveHasTicksAndTheTextAboveAContinuousLine) {
  LinearFixture f;
  // Style 5 has arrow 1, so the mark and the text's line type are 2: ticks through the tips, and
  // HIDDEN for the text. The baseline is half a size above the line.
  f.set_example(5, 100);
  f.run(export_linear_dimension);
  EXPECT_EQ(f.text, EXTENSION_LINES + polyline({{"50.0000", "0.0000"}, {"100.0000", "0.0000"}}) +
                        polyline({{"101.2500", "1.2500"}, {"98.7500", "-1.2500"}}) +
                        polyline({{"50.0000", "0.0000"}, {"0.0000", "0.0000"}}) +
                        polyline({{"-1.2500", "-1.2500"}, {"1.2500", "1.2500"}}) +
                        text_entity("HIDDEN", "100.000", {"40.4167", "1.2500"}, {"59.5833", "1.2500"}, "2.5000"));
}

TEST(ExportLinearDimension, VerticalLevelKindWritesHorizontalTextCentredAtTheMiddle) {
  LinearFixture f;
  // The gap from 47.5 to 52.5 depends on the size alone, not on the number of characters. The
  // baseline is half a size below the middle, at 48.75.
  f.set(as_loaded(packed(0, 1, 1, DIMENSION_TEXT_LEVEL)),
        {{0, 0, 0}, {0, 100, 0}, {-20, 0, 0}, {5, 0, 0}, {-20, 100, 0}, {5, 100, 0}, {0, 0, 0}, {2.5f, 0, 0}});
  f.run(export_linear_dimension);
  // The gap is two sizes; the text is laid along angle 0 whatever the
  // drawing's default, (7 * 7 - 3) / 7 sizes long and 6/7 of a size high.
  EXPECT_EQ(f.text, polyline({{"-20.0000", "0.0000"}, {"5.0000", "0.0000"}}) +
                        polyline({{"-20.0000", "100.0000"}, {"5.0000", "100.0000"}}) +
                        polyline({{"0.0000", "52.5000"}, {"0.0000", "100.0000"}}) +
                        polyline({{"-0.5000", "97.5000"}, {"0.0000", "100.0000"}, {"0.5000", "97.5000"}}) +
                        polyline({{"0.0000", "47.5000"}, {"0.0000", "0.0000"}}) +
                        polyline({{"0.5000", "2.5000"}, {"0.0000", "0.0000"}, {"-0.5000", "2.5000"}}) +
                        text_entity("DASHED", "100.000", {"-8.2143", "48.7500"}, {"8.2143", "48.7500"}, "2.1429"));
  EXPECT_EQ(f.s.store.settings.default_text_angle, 30.0f);
}

TEST(ExportLinearDimension, VerticalLevelKindOutsideHasItsTextBeyondTheUpperLeader) {
  const struct {
    float ay, by;
    const char* text_y;  // 4 sizes above B when B is higher; 2 sizes below A when A is
  } cases[] = {{0, 5, "15.0000"}, {5, 0, "0.0000"}};
  for (const auto& c : cases) {
    LinearFixture f;
    // The level text needs 3 sizes, 7.5, which is more than the length of 5, so the outside form
    // is taken. The leader step is 7.5 along A -> B: 5 + 7.5 + 2.5 is 15 with B higher, and 5 -
    // 7.5 + 2.5 is 0 with A higher.
    f.set(as_loaded(packed(0, 1, 1, DIMENSION_TEXT_LEVEL)),
          {{0, c.ay, 0}, {0, c.by, 0}, {1, 0, 0}, {2, 0, 0}, {1, 5, 0}, {2, 5, 0}, {0, 0, 0}, {2.5f, 0, 0}});
    f.run(export_linear_dimension);
    const std::string text = text_entity("DASHED", "5.000", {"-5.7143", c.text_y}, {"5.7143", c.text_y}, "2.1429");
    // Without this check a short output would make the unsigned subtraction below wrap round.
    // Comparing only the tail works because the text is written last.
    ASSERT_GE(f.text.size(), text.size());
    EXPECT_EQ(f.text.substr(f.text.size() - text.size()), text) << "A at " << c.ay;
  }
}

TEST(ExportLinearDimension, SixPointsTakeTheDefaultTextSize) {
  LinearFixture f;
  f.set_example(12, 100);
  // Cuts off the two size points, so the size falls back to the default of 2 and the gap narrows
  // to 17.3333.
  f.s.working.count = 6;
  f.run(export_linear_dimension);
  EXPECT_EQ(f.text, EXTENSION_LINES + polyline({{"58.6667", "0.0000"}, {"100.0000", "0.0000"}}) +
                        polyline({{"98.0000", "0.4000"}, {"100.0000", "0.0000"}, {"98.0000", "-0.4000"}}) +
                        polyline({{"41.3333", "0.0000"}, {"0.0000", "0.0000"}}) +
                        polyline({{"2.0000", "-0.4000"}, {"0.0000", "0.0000"}, {"2.0000", "0.4000"}}) +
                        text_entity("DASHED", "100.000", {"42.3333", "-1.0000"}, {"57.6667", "-1.0000"}, "2.0000"));
}

TEST(ExportLinearDimension, TheValueIsTheDistanceInDxfUnits) {
  LinearFixture f;
  f.s.store.settings.drawing_scale = 4.0f;
  f.s.store.settings.dimension_decimal_places = 1;
  // The distance from A to B is 100 through x and z together; a length taken in the plane would be
  // 60 and give 15.0.
  f.set(packed(0, 1, 1, DIMENSION_TEXT_IN_GAP), {{0, 0, 0}, {60, 0, 80}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}});
  f.run(export_linear_dimension);
  // The search includes group code 1 and both line ends, so a coordinate cannot match by chance.
  EXPECT_NE(f.text.find("\r\n  1\r\n25.0\r\n"), std::string::npos) << f.text;  // 100 in space, divided by 4
}

TEST(ExportLinearDimension, FewPointsWriteNothingAndEndsAtOnePlaceOnlyTheExtensionLines) {
  LinearFixture f;
  f.set_example(12, 100);
  f.s.working.count = 5;
  f.run(export_linear_dimension);
  EXPECT_EQ(f.text, "");
  // Puts B on A. The length is 0, and the export stops after the extension lines, before anything
  // is divided by it.
  f.set_example(12, 0);
  f.run(export_linear_dimension);
  EXPECT_EQ(f.text, EXTENSION_LINES);
  EXPECT_EQ(f.s.store.settings.default_text_size, 2.0f);
}

TEST(DecodeLinearDimensionStyle, PackedFieldsOrOlderStyleNumbers) {
  const struct {
    int line_type, arrow;
    bool outside;
    int mode, kind;
  } cases[] = {
      {12, 0, true, 1, 0},
      {8, 0, false, 1, 0},
      {as_loaded(packed(3, 1, 7, 3)), 3, true, 7, 3},
      {as_loaded(packed(2, 0, 4, 2)), 2, false, 4, 2},
      {1, 0, true, 1, 0},
      {2, 0, true, 3, 0},
      {3, 0, true, 4, 0},
      {4, 0, true, 2, 0},
      {5, 1, true, 1, 1},
      {6, 0, true, 1, 1},
      {0, 0, true, 1, 0},
      {7, 0, true, 1, 0},
      {64, 0, true, 1, 0},              // bits 3-5 all 0: an older number, and none of the six
      {as_loaded(0x85), 0, true, 1, 0}, // read as signed: -123
  };
  // The streamed line type names the failing row, since all cases share these four checks.
  for (const auto& c : cases) {
    const LinearDimensionStyle style = decode_linear_dimension_style(c.line_type);
    EXPECT_EQ(style.arrow, c.arrow) << c.line_type;
    EXPECT_EQ(style.outside, c.outside) << c.line_type;
    EXPECT_EQ(style.mode, c.mode) << c.line_type;
    EXPECT_EQ(style.kind, c.kind) << c.line_type;
  }
}
