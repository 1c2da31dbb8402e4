/*
 * Checks how a text box, given whole or in part, becomes one aligned TEXT. Each test sets defaults
 * in the store where it needs them, fills the entity through set, runs the export and compares the
 * complete output. The cases go from missing or coincident corners, which are completed from the
 * default size and angle, to the angles worked out from three corners and the inputs that write
 * nothing.
 */
#include "dxfout/text_export.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/export_fixture.h"
#include "tests/fixtures/test_store.h"

namespace {
struct TextFixture : ExportFixture {
  explicit TextFixture(bool is_3d = false) : ExportFixture(is_3d) {
    s.store.layer_names[4] = "NOTES";
  }
  // The entity gets colour 2 and layer 4, which TEXT_HEAD expects as 62 and NOTES. Line type 0
  // comes out as CONTINUOUS.
  void set(const char* string, std::initializer_list<std::array<float, 3>> points, int type_code = 3) {
    set_entity(type_code, 0, points, 2, 4).text = string;
  }
};

const std::string TEXT_HEAD = dxf_lines({"  0", "TEXT", "  8", "NOTES", " 62", "     2", "  6", "CONTINUOUS"});

/// A 2-D TEXT: start, height, rotation, obliquing angle, the text, end.
std::string text_2d(const char* x1, const char* y1, const char* height, const char* rotation,
                    const char* obliquing, const char* string, const char* x2, const char* y2) {
  // Groups 30 and 31 are absent in 2-D output, so the 3-D tests spell out their own lines.
  return TEXT_HEAD + dxf_lines({" 10", x1, " 20", y1, " 40", height, " 50", rotation, " 51", obliquing, "  1", string,
                                " 72", "     3", " 11", x2, " 21", y2});
}
}  // namespace

TEST(ExportText, OnePointTextRunsTheGridLengthAlongTheDefaultAngle) {
  TextFixture f;
  // In the one-point case the size scales a grid unit, so the letters come out six times as high
  // as the default size.
  f.s.store.settings.default_text_size = 2;
  f.s.store.settings.default_text_angle = 0;
  f.set("ABC", {{10, 20, 0}});
  f.run(export_text);
  // (7 * 3 - 3) * 2 = 36 long, 6 * 36 / 18 = 12 high.
  EXPECT_EQ(f.text, text_2d("10.0000", "20.0000", "12.0000", "0.0000", "0.0000", "ABC", "46.0000", "20.0000"));
}

TEST(ExportText, ThreeDimensionalAddsZOfBothBaselineEndsAndTheScaleDivides) {
  TextFixture f(true);
  // The scale divides coordinates and height but not angles. Z also changes sign: 8 / 4 is written
  // as -2 and 12 / 4 as -3.
  f.s.store.settings.drawing_scale = 4;
  f.set("AB", {{0, 0, 8}, {0, 44, 12}}, 15);
  f.run(export_text);
  // Baseline straight up, 11 grid units of 4: 24 high, written 6 after the scale.
  EXPECT_EQ(f.text, TEXT_HEAD + dxf_lines({" 10", "0.0000", " 20", "0.0000", " 30", "-2.0000", " 40", "6.0000", " 50",
                                           "90.0000", " 51", "0.0000", "  1", "AB", " 72", "     3", " 11", "0.0000",
                                           " 21", "11.0000", " 31", "-3.0000"}));
}

TEST(ExportText, CoincidentBaselineEndsAreCentredOnThePointAlongTheDefaultAngle) {
  TextFixture f;
  // Here the size is that of a whole character cell of 7 units, unlike the one-point case: size 7
  // makes a grid unit 1 and the letters 6 high.
  f.s.store.settings.default_text_size = 7;
  f.s.store.settings.default_text_angle = 90;
  f.set("AB", {{50, 50, 0}, {50, 50, 0}});
  f.run(export_text);
  // (7 * 2 - 3) * 7 / 7 = 11 long, from 5.5 below the point to 5.5 above.
  EXPECT_EQ(f.text, text_2d("50.0000", "44.5000", "6.0000", "90.0000", "0.0000", "AB", "50.0000", "55.5000"));
}

TEST(ExportText, BaselineEndsOneAboveTheOtherAreCompletedLikeCoincidentOnes) {
  // In plan the baseline has no direction; left as it was it would divide by 0.
  TextFixture f(true);
  // The baseline becomes 11 long, centred on x = 5: from -0.5 to 10.5. Only x and y are replaced,
  // so the ends keep their own z of 0 and 10.
  f.s.store.settings.default_text_size = 7;
  f.set("AB", {{5, 5, 0}, {5, 5, 10}});
  f.run(export_text);
  EXPECT_EQ(f.text, TEXT_HEAD + dxf_lines({" 10", "-0.5000", " 20", "5.0000", " 30", "0.0000", " 40", "6.0000", " 50",
                                           "0.0000", " 51", "0.0000", "  1", "AB", " 72", "     3", " 11", "10.5000",
                                           " 21", "5.0000", " 31", "-10.0000"}));
}

// The obliquing angle is 90 + rotation - angle of the line from point 1 to point 3. For the top at
// (2, 6) that line stands at 71.565 degrees, which leaves 18.435, and its length, the root of 40,
// is the height. In the last case the line to (6, -6) counts as -45 rather than 315, so 90 + 225 +
// 45 gives 360 and not 0.
TEST(ExportText, ObliquingAngleFromTheThirdCorner) {
  const struct {
    const char* why;
    std::array<float, 3> p1, p2, p3;
    const char* height;
    const char* rotation;
    const char* obliquing;
  } cases[] = {
      {"upright", {0, 0, 0}, {10, 0, 0}, {0, 6, 0}, "6.0000", "0.0000", "0.0000"},
      // 18.43495 in single precision (the exact angle is 18.434949).
      {"leaning right", {0, 0, 0}, {10, 0, 0}, {2, 6, 0}, "6.3246", "0.0000", "18.4350"},
      {"leaning left", {0, 0, 0}, {10, 0, 0}, {-2, 6, 0}, "6.3246", "0.0000", "-18.4349"},
      // Down-left with its top down-right: the angle is left near a full turn.
      {"turned half round", {0, 0, 0}, {-4, -4, 0}, {6, -6, 0}, "8.4853", "225.0000", "360.0000"},
  };
  for (const auto& c : cases) {
    TextFixture f;
    f.set("A", {c.p1, c.p2, c.p3});
    f.run(export_text);
    // Only the two baseline ends used in the table are told apart, by their x. A case with another
    // p2 needs its own strings here.
    const std::string x2 = c.p2[0] == 10 ? "10.0000" : "-4.0000";
    const std::string y2 = c.p2[0] == 10 ? "0.0000" : "-4.0000";
    EXPECT_EQ(f.text, text_2d("0.0000", "0.0000", c.height, c.rotation, c.obliquing, "A", x2.c_str(), y2.c_str()))
        << c.why;
  }
}

TEST(ExportText, MissingThirdCornerStandsSquareToTheBaseline) {
  TextFixture f;
  // The baseline is 5.6569 long over 4 grid units, so the box is 6 * 1.4142 = 8.4853 high. Square
  // to the baseline that puts point 3 at (6, -6), the same corner as in the half-round case above,
  // hence the same 360.
  f.set("A", {{0, 0, 0}, {-4, -4, 0}});
  f.run(export_text);
  EXPECT_EQ(f.text, text_2d("0.0000", "0.0000", "8.4853", "225.0000", "360.0000", "A", "-4.0000", "-4.0000"));
}

TEST(ExportText, TextGoesOutAsStored) {
  TextFixture f;
  // Leading blanks, a backslash code and a percent code all pass through unchanged, even where the
  // start of the text looks like a group code line.
  f.set("  0\\P%%d", {{0, 0, 0}, {10, 0, 0}, {0, 6, 0}});
  f.run(export_text);
  EXPECT_EQ(f.text, text_2d("0.0000", "0.0000", "6.0000", "0.0000", "0.0000", "  0\\P%%d", "10.0000", "0.0000"));
}

TEST(ExportText, NothingForNoPointsNoTextOrNoSize) {
  TextFixture no_points;
  no_points.set("A", {});
  no_points.run(export_text);
  EXPECT_EQ(no_points.text, "");

  // The baseline is complete here, so the empty string alone stops the export. It does so before
  // any length is worked out: with no characters the grid length would be -3.
  TextFixture no_text;
  no_text.set("", {{0, 0, 0}, {10, 0, 0}});
  no_text.run(export_text);
  EXPECT_EQ(no_text.text, "");

  TextFixture no_size;  // a one-point text with a default size of 0 has no baseline at all
  // Both ways of completing the baseline multiply by the size, so its length stays 0 and the
  // export stops before dividing by it.
  no_size.s.store.settings.default_text_size = 0;
  no_size.set("A", {{3, 3, 0}});
  no_size.run(export_text);
  EXPECT_EQ(no_size.text, "");
}
