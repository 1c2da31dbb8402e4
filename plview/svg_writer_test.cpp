/*
 * Feeds single primitives to an SVG writer and compares the text of the finished document with the
 * expected elements. Tests prepare the store, have the fixture make the writer from it, draw, and
 * then cut elements or attributes out of the document. The comparisons are mostly literal, so
 * attribute order and number formatting are fixed here too.
 */
#include "plview/svg_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>

#include "plview/text_widths.h"
#include "tests/fixtures/test_store.h"

namespace {
struct SvgFixture {
  SvgFixture() : s(StoreBinding::CONVENTIONAL) {}
  /// Made on first use, after the test has named the layers.
  SvgWriter& writer() {
    if (!made) made.emplace(s.store);
    return *made;
  }
  /// The document of extents 0..10 by 0..5 and the writer's elements.
  std::string document() { return writer().document({0, 10, 0, 5, 0, 0}, {}); }
  /// The first element of that name in the document.
  std::string element(const std::string& name) {
    // An element runs from its tag to the end of its line, so the writer must put each element on
    // one line. The space after the name keeps longer tag names from matching. An empty result
    // means that nothing of that name was drawn.
    const std::string svg = document();
    const size_t at = svg.find("<" + name + " ");
    return at == std::string::npos ? std::string() : svg.substr(at, svg.find('\n', at) - at);
  }

  // The store stands before the writer because the writer keeps a reference to it: members are
  // destroyed in reverse order, so the writer goes first.
  TestStore s;
  std::optional<SvgWriter> made;
};

// Layer 0, pen 7, line type 0: a continuous line in #ffffff.
constexpr PrimitiveStyle WHITE{0, 7, 0};
}  // namespace

TEST(SvgWriter, PointsInDxfUnitsWithYUp) {
  SvgFixture f;
  // At scale 2 the point (2, 4) becomes 1,-2: both coordinates are halved, then Y is negated.
  // Radii are halved as well, but keep their sign.
  f.s.store.settings.drawing_scale = 2.0f;
  f.writer().polyline(WHITE, std::array{ChainPoint{2, 4, 0}, ChainPoint{-3, 1, 0}});
  f.writer().line({0, 1, 0}, {0, 0, 0}, {5, 0, 0});
  f.writer().circle({0, 3, 0}, {4, -2, 0}, 2);
  EXPECT_EQ(f.element("polyline"), "<polyline stroke=\"#ffffff\" points=\"1,-2 -1.5,-0.5\"/>");
  EXPECT_EQ(f.element("line"), "<line stroke=\"#ff0000\" x1=\"0\" y1=\"0\" x2=\"2.5\" y2=\"0\"/>");
  EXPECT_EQ(f.element("circle"), "<circle stroke=\"#00ff00\" cx=\"2\" cy=\"1\" r=\"1\"/>");
}

// With Y negated, a counter-clockwise arc has the SVG sweep flag 0. From 0 to -pi/2
// counter-clockwise is three quarters of a turn, hence the large-arc flag 1. A whole turn needs
// two halves because SVG draws no arc whose end points coincide.
TEST(SvgWriter, ArcsRunCounterClockwiseAsTheDxfReadersTakeTheirAngles) {
  const double pi = 3.141592654;
  const struct {
    const char* why;
    float start, end;
    const char* path;  // empty: nothing drawn
  } cases[] = {
      {"a quarter turn", 0, static_cast<float>(pi / 2), "d=\"M1 0 A1 1 0 0 0 6.12323e-17 -1\""},
      {"three quarters take the large arc", 0, static_cast<float>(-pi / 2), "d=\"M1 0 A1 1 0 1 0 -1.83697e-16 1\""},
      {"equal angles draw nothing", 1, 1, ""},
      {"a whole turn apart, two halves", static_cast<float>(-pi / 2), static_cast<float>(3 * pi / 2),
       "d=\"M6.12323e-17 1 A1 1 0 0 0 6.12323e-17 -1 A1 1 0 0 0 -1.83697e-16 1\""},
  };
  for (const auto& c : cases) {
    SvgFixture f;
    f.writer().arc(WHITE, {0, 0, 0}, 1, c.start, c.end);
    const std::string path = f.element("path");
    if (std::string(c.path).empty()) {
      EXPECT_EQ(path, "") << c.why;
    } else {
      // Values such as 6.12323e-17 are zeros with rounding left over. They are compared as text,
      // so another way of computing the angles can fail here with the same picture.
      EXPECT_NE(path.find(c.path), std::string::npos) << c.why << ": " << path;
    }
  }
}

// SVG takes dashes and gaps alternately as positive lengths. A dot is a dash of length 0, which
// shows only with a round or square cap, so the patterns with dots also set the cap. Types 9 and
// -1 lie outside the table of nine and draw continuous.
TEST(SvgWriter, LineTypesAsTheTemplatesDashes) {
  const struct {
    int line_type;
    const char* attributes;
  } cases[] = {
      {0, ""},
      {1, " stroke-dasharray=\"0.5 0.25\""},
      {5, " stroke-dasharray=\"0 0.25\" stroke-linecap=\"round\""},
      {8, " stroke-dasharray=\"0.5 0.25 0 0.25 0 0.25\" stroke-linecap=\"round\""},
      {9, ""},
      {-1, ""},
  };
  for (const auto& c : cases) {
    SvgFixture f;
    f.writer().polyline({0, 7, c.line_type}, std::array{ChainPoint{0, 0, 0}, ChainPoint{1, 0, 0}});
    EXPECT_EQ(f.element("polyline"), "<polyline stroke=\"#ffffff\"" + std::string(c.attributes) + " points=\"0,0 1,0\"/>")
        << "line type " << c.line_type;
  }
}

TEST(SvgWriter, AlignedTextFillsItsBaselineWithItsInk) {
  SvgFixture f;
  TextPrimitive text;
  text.start = {1, 2, 0};
  text.end = {1, 6, 0};  // straight up: a quarter turn
  text.rotation = static_cast<float>(3.141592654 / 2);
  text.height = 100;  // the DXF file's height; the baseline decides the size
  text.text = "A<\x82";  // code page 437: é
  f.writer().text(WHITE, text);
  const std::string element = f.element("text");
  std::smatch size;
  // The size must be found before it is read, so a miss ends the test here.
  ASSERT_TRUE(std::regex_search(element, size, std::regex("font-size=\"([0-9.e-]+)\"")));
  // The baseline from (1, 2) to (1, 6) is 4 long, so the font size times the ink width per em must
  // give 4.
  EXPECT_NEAR(std::stod(size[1]) * text_ink_width_em(text.text), 4.0, 1e-4);
  EXPECT_NE(element.find("matrix(-4.37114e-08 -1 1 -4.37114e-08 1 -2)\">A&lt;\xC3\xA9</text>"), std::string::npos)
      << element;
  EXPECT_NE(element.find("fill=\"#ffffff\" stroke=\"none\" style=\"white-space:pre\""), std::string::npos);

  // A fresh writer, as the first already holds a text element. Blanks have no ink that could be
  // stretched over a baseline.
  SvgFixture blanks;
  text.text = "   ";
  blanks.writer().text(WHITE, text);
  EXPECT_EQ(blanks.element("text"), "");
}

// The drawing order 4, 2, 1, 30 differs from the expected one: AB comes first through layer 1,
// although layer 4 is drawn first. An XML id may not begin with a digit, so 1ST gets an underscore
// in its id and keeps its name in the label.
TEST(SvgWriter, OneGroupPerDxfLayerNameInLayerOrder) {
  SvgFixture f;
  f.s.store.layer_names[1] = "A B";  // exported as AB, as is layer 4
  f.s.store.layer_names[4] = "AB";
  f.s.store.layer_names[2] = "1ST";
  f.writer().line({4, 7, 0}, {0, 0, 0}, {1, 1, 0});
  f.writer().line({2, 7, 0}, {0, 0, 0}, {1, 1, 0});
  f.writer().use_layer(1);  // holds only what draws nothing
  f.writer().line({30, 7, 0}, {0, 0, 0}, {1, 1, 0});
  const std::string svg = f.document();
  std::vector<std::string> groups;
  const std::regex group("<g id=\"([^\"]*)\" inkscape:label=\"([^\"]*)\" inkscape:groupmode=\"layer\">");
  for (std::sregex_iterator it(svg.begin(), svg.end(), group), end; it != end; ++it) {
    groups.push_back((*it)[1].str() + "/" + (*it)[2].str());
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"AB/AB", "_1ST/1ST", "LAYER30/LAYER30"}));
  // Both lines of AB stand in its one group.
  const size_t ab = svg.find("id=\"AB\""), first = svg.find("id=\"_1ST\"");
  EXPECT_EQ(svg.substr(ab, first - ab).find("<line"), svg.substr(ab, first - ab).rfind("<line"));
}

TEST(SvgWriter, ViewBoxIsTheExtentsWithYUpAndALineWidthAround) {
  SvgFixture f;
  const std::string svg = f.writer().document({-10, 990, 0, 500, 0, 0}, {});
  // The line width is 1 for a drawing 1000 wide, and the box grows by it on each side: x from -10
  // to -11, the top from -500 to -501.
  EXPECT_NE(svg.find("viewBox=\"-11 -501 1002 502\""), std::string::npos) << svg.substr(0, 300);
  EXPECT_NE(svg.find("stroke-width=\"1\""), std::string::npos);

  // No size at all still gives a picture.
  const std::string point = f.writer().document({5, 5, 5, 5, 0, 0}, {});
  // A single point is widened to 1 unit around itself, 4.5 to 5.5, and then by the line width
  // 0.001.
  EXPECT_NE(point.find("viewBox=\"4.499 -5.501 1.002 1.002\""), std::string::npos) << point.substr(0, 300);
}

TEST(SvgWriter, TravelMovesInAGroupOfTheirOwn) {
  SvgFixture f;
  const std::string svg = f.writer().document({0, 10, 0, 10, 0, 0}, {{{0, 0, 0}, {3, 4, 0}}});
  EXPECT_NE(svg.find("<g id=\"pen-travel\" inkscape:label=\"pen travel\""), std::string::npos);
  // The line carries no stroke of its own, so its look has to come from the group.
  EXPECT_NE(svg.find("<line x1=\"0\" y1=\"0\" x2=\"3\" y2=\"-4\"/>"), std::string::npos);
}
