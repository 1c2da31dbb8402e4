#include "plview/terminal_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {
/// A 100 x 50 square outline on layer 1, a text on layer 2.
struct ViewFixture {
  ViewFixture() {
    scene.polyline({1, 1, 0}, std::array{ChainPoint{0, 0, 0}, ChainPoint{100, 0, 0}, ChainPoint{100, 50, 0},
                                         ChainPoint{0, 50, 0}, ChainPoint{0, 0, 0}});
    TextPrimitive text;
    text.start = {10, 10, 0};
    text.end = {40, 10, 0};
    text.height = 10;
    text.text = "HALL";
    scene.text({2, 7, 0}, text);
    session.scene = &scene;
    session.title = "PLAN.PL2";
    session.layers = {{1, "WALLS", 1}, {2, "TEXT", 1}};
    session.extents = {0, 0, 100, 50};
    resize_view(session, 26, 80);  // 160 x 100 dots above the status line
  }
  /// The drawing point under the dot.
  std::array<double, 2> under(double x, double y) const {
    return {session.view.drawing_x(x), session.view.drawing_y(y)};
  }
  std::string row(const Picture& picture, int r) const {
    std::string text;
    for (int c = 0; c < picture.columns; ++c) {
      const char32_t ch = picture.at(r, c).character;
      text += ch < 0x80 ? static_cast<char>(ch) : '#';
    }
    return text;
  }

  Scene scene;
  ViewSession session;
};

BiosKey character(char c) { return {static_cast<uint8_t>(c), 0}; }
BiosKey extended(uint8_t scan_code) { return {0, scan_code}; }
}  // namespace

TEST(TerminalView, FitsTheDrawingToTheTerminalAndRedrawsItAtItsNewSize) {
  ViewFixture f;
  // 160 x 100 dots: the 100 x 50 drawing is wider than high, so its width
  // fills 90 % of the 160 dots.
  EXPECT_DOUBLE_EQ(f.session.view.scale, 160 * 0.9 / 100);
  EXPECT_EQ(zoom_percent(f.session), 100);
  resize_view(f.session, 11, 40);  // 80 x 40 dots
  EXPECT_DOUBLE_EQ(f.session.view.scale, 80 * 0.9 / 100);
  const Picture picture = render_view(f.session);
  EXPECT_EQ(picture.rows, 11);
  EXPECT_EQ(picture.columns, 40);
  EXPECT_EQ(f.row(picture, 10).substr(0, 25), " PLAN.PL2  zoom 100%  lay");
}

TEST(TerminalView, KeysZoomPanAndFitAgain) {
  ViewFixture f;
  const auto middle = f.under(80, 50);
  ASSERT_TRUE(view_key(f.session, character('+')));
  EXPECT_EQ(zoom_percent(f.session), 150);
  EXPECT_NEAR(f.under(80, 50)[0], middle[0], 1e-9);  // + zooms at the middle
  EXPECT_NEAR(f.under(80, 50)[1], middle[1], 1e-9);
  ASSERT_TRUE(view_key(f.session, character('-')));
  EXPECT_EQ(zoom_percent(f.session), 100);

  // Right shows more of the right: the middle moves by an eighth of the width.
  ASSERT_TRUE(view_key(f.session, extended(scan::RIGHT)));
  EXPECT_NEAR(f.under(80, 50)[0] - middle[0], 20 / f.session.view.scale, 1e-9);
  ASSERT_TRUE(view_key(f.session, extended(scan::UP)));
  EXPECT_NEAR(f.under(80, 50)[1] - middle[1], 12.5 / f.session.view.scale, 1e-9);

  // A resize keeps a view that was moved; 0 fits again, and a resize then fits.
  resize_view(f.session, 26, 80);
  EXPECT_FALSE(f.session.view.fitted);
  ASSERT_TRUE(view_key(f.session, character('0')));
  EXPECT_NEAR(f.under(80, 50)[0], 50, 1e-9);
  EXPECT_TRUE(f.session.view.fitted);
}

TEST(TerminalView, TheWheelZoomsAtThePointerAndADragPans) {
  ViewFixture f;
  // Cell (column 10, row 5) is dots 20..21 across, 20..23 down: its middle.
  const auto pointed = f.under(21, 22);
  ASSERT_TRUE(view_pointer(f.session, {PointerEvent::Kind::WHEEL_UP, 0, 10, 5}));
  EXPECT_EQ(zoom_percent(f.session), 125);
  EXPECT_NEAR(f.under(21, 22)[0], pointed[0], 1e-9);
  EXPECT_NEAR(f.under(21, 22)[1], pointed[1], 1e-9);
  ASSERT_TRUE(view_pointer(f.session, {PointerEvent::Kind::WHEEL_DOWN, 0, 10, 5}));
  EXPECT_EQ(zoom_percent(f.session), 100);

  const auto before = f.under(0, 0);
  EXPECT_FALSE(view_pointer(f.session, {PointerEvent::Kind::PRESS, MOUSE_BUTTON_LEFT, 10, 5}));
  ASSERT_TRUE(view_pointer(f.session, {PointerEvent::Kind::MOTION, 0, 13, 7}));
  ASSERT_TRUE(view_pointer(f.session, {PointerEvent::Kind::RELEASE, MOUSE_BUTTON_LEFT, 14, 7}));
  // 4 columns of 2 dots right and 2 rows of 4 dots down: the drawing follows.
  EXPECT_NEAR(before[0] - f.under(0, 0)[0], 8 / f.session.view.scale, 1e-9);
  EXPECT_NEAR(f.under(0, 0)[1] - before[1], 8 / f.session.view.scale, 1e-9);
  EXPECT_FALSE(view_pointer(f.session, {PointerEvent::Kind::MOTION, 0, 20, 20}));  // no button held
}

TEST(TerminalView, TheLayerListTogglesLayersAndTTogglesTexts) {
  ViewFixture f;
  const auto drawn_cells = [&f] {
    const Picture picture = render_view(f.session);
    int drawn = 0;
    for (int r = 0; r < picture.rows - 1; ++r) {
      for (int c = 0; c < picture.columns; ++c) drawn += picture.at(r, c).character != U' ' ? 1 : 0;
    }
    return drawn;
  };
  const int everything = drawn_cells();
  ASSERT_TRUE(view_key(f.session, character('l')));
  Picture picture = render_view(f.session);
  EXPECT_EQ(f.row(picture, 2).substr(1, 15), " [x] WALLS  1  ");
  EXPECT_EQ(picture.at(2, 1).attribute, 0x70);  // the cursor's line
  ASSERT_TRUE(view_key(f.session, extended(scan::DOWN)));
  ASSERT_TRUE(view_key(f.session, character(' ')));
  EXPECT_FALSE(f.session.visibility.layers[2]);
  picture = render_view(f.session);
  EXPECT_EQ(f.row(picture, 3).substr(1, 14), " [ ] TEXT  1  ");
  // ESC closes the list first; a click on a line of it toggles that layer.
  ASSERT_TRUE(view_key(f.session, character(27)));
  EXPECT_FALSE(f.session.ended);
  ASSERT_TRUE(view_key(f.session, character('L')));
  ASSERT_TRUE(view_pointer(f.session, {PointerEvent::Kind::PRESS, MOUSE_BUTTON_LEFT, 4, 3}));
  EXPECT_TRUE(f.session.visibility.layers[2]);
  ASSERT_TRUE(view_key(f.session, character('l')));
  EXPECT_EQ(drawn_cells(), everything);

  ASSERT_TRUE(view_key(f.session, character('t')));
  EXPECT_LT(drawn_cells(), everything);
  EXPECT_NE(f.row(render_view(f.session), 25).find("texts off"), std::string::npos);
  EXPECT_FALSE(view_key(f.session, character('q')));
  EXPECT_TRUE(f.session.ended);
}

TEST(TerminalView, ALongLayerListScrollsWithItsCursor) {
  ViewFixture f;
  f.session.layers.clear();
  for (int layer = 0; layer < 40; ++layer) f.session.layers.push_back({layer, "L" + std::to_string(layer), 1});
  resize_view(f.session, 12, 40);  // 11 rows above the status line: 9 for layers
  ASSERT_TRUE(view_key(f.session, character('l')));
  for (int k = 0; k < 20; ++k) view_key(f.session, extended(scan::DOWN));
  const Picture picture = render_view(f.session);
  EXPECT_EQ(f.row(picture, 2).substr(1, 9), " [x] L12 ");
  EXPECT_EQ(f.row(picture, 10).substr(1, 9), " [x] L20 ");
  EXPECT_EQ(picture.at(10, 1).attribute, 0x70);
  // A click on the lowest line toggles the layer shown there.
  ASSERT_TRUE(view_pointer(f.session, {PointerEvent::Kind::PRESS, MOUSE_BUTTON_LEFT, 3, 10}));
  EXPECT_FALSE(f.session.visibility.layers[20]);
  EXPECT_FALSE(view_pointer(f.session, {PointerEvent::Kind::PRESS, MOUSE_BUTTON_LEFT, 3, 11}));  // the status line
}

TEST(TerminalView, TextsAreCharactersOnceACellHighAndTheirBoxBefore) {
  ViewFixture f;
  // Fitted, the text is 10 * 1.44 = 14.4 dots high, more than a cell's 4.
  std::string shown;
  for (int r = 0; r < 25; ++r) shown += f.row(render_view(f.session), r);
  EXPECT_NE(shown.find('H'), std::string::npos);
  EXPECT_NE(shown.find('L'), std::string::npos);
  // At a sixth of it the text is 2.4 dots high: its outline, no letters.
  zoom_viewport(f.session.view, 1.0 / 6, 80, 50);
  shown.clear();
  for (int r = 0; r < 25; ++r) shown += f.row(render_view(f.session), r);
  EXPECT_EQ(shown.find('H'), std::string::npos);
  EXPECT_EQ(shown.find('A'), std::string::npos);
}
