/*
 * Draws a scene's items through a viewport on to a dot canvas. draw_scene leaves out hidden layers
 * and texts, then asks in_view, which itself draws items too small to have a shape, and hands the
 * rest to the Drawer method for their kind. The scene stays in drawing units and is turned into
 * dots only here, so zoom and pan leave it unchanged. Pen colours go through a table built on
 * first use.
 */
#include "plview/scene_drawing.h"

#include <algorithm>
#include <cmath>

#include "dxf/colours.h"
#include "dxf/geometry.h"
#include "platform/cp437.h"

namespace {
/// The VGA palette of the 16 PC colours.
constexpr std::array<Rgb, 16> PC_COLOURS = {{{0, 0, 0},
                                             {0, 0, 170},
                                             {0, 170, 0},
                                             {0, 170, 170},
                                             {170, 0, 0},
                                             {170, 0, 170},
                                             {170, 85, 0},
                                             {170, 170, 170},
                                             {85, 85, 85},
                                             {85, 85, 255},
                                             {85, 255, 85},
                                             {85, 255, 255},
                                             {255, 85, 85},
                                             {255, 85, 255},
                                             {255, 255, 85},
                                             {255, 255, 255}}};
/// Red, yellow, green, cyan, blue, magenta, white, grey and light grey.
constexpr std::array<uint8_t, 10> FIRST_PENS = {15, 12, 14, 10, 11, 9, 13, 15, 8, 7};
constexpr uint8_t TRAVEL_COLOUR = 8;
/// Dashes and gaps of the pen-up moves, in dots.
constexpr int TRAVEL_DASH = 3;
/// Arcs as chords of about this many dots.
constexpr double CHORD_DOTS = 2.0;
constexpr int MOST_CHORDS = 4096;

std::array<uint8_t, 256> make_pen_colours() {
  std::array<uint8_t, 256> colours{};
  for (int pen = 0; pen < 256; ++pen) {
    if (pen < static_cast<int>(FIRST_PENS.size())) {
      colours[static_cast<size_t>(pen)] = FIRST_PENS[static_cast<size_t>(pen)];
      continue;
    }
    const Rgb rgb = dxf_palette_rgb(pen);
    int best = 15;
    long best_distance = -1;
    // Starting at 1 keeps black out, and the strict comparison lets the lower number win a tie. An
    // RGB of 255, 0, 0 is 7225 from colour 4 and 14450 from colour 12, so it gives 4.
    for (int pc = 1; pc < 16; ++pc) {
      const Rgb& c = PC_COLOURS[static_cast<size_t>(pc)];
      const long distance = (rgb.r - c.r) * (rgb.r - c.r) + (rgb.g - c.g) * (rgb.g - c.g) + (rgb.b - c.b) * (rgb.b - c.b);
      if (best_distance < 0 || distance < best_distance) {
        best = pc;
        best_distance = distance;
      }
    }
    colours[static_cast<size_t>(pen)] = static_cast<uint8_t>(best);
  }
  return colours;
}

struct Drawer {
  const Scene& scene;
  const Viewport& view;
  DotCanvas& canvas;

  double x(uint32_t i) const { return view.dot_x(scene.xs[i]); }
  double y(uint32_t i) const { return view.dot_y(scene.ys[i]); }

  /// False when the box lies off the canvas; a box under a dot is drawn as that dot.
  bool in_view(const SceneBox& box, uint8_t colour) const {
    const double left = view.dot_x(box.min_x), right = view.dot_x(box.max_x);
    // The largest y gives the top, as dots count downwards.
    const double top = view.dot_y(box.max_y), bottom = view.dot_y(box.min_y);
    if (right < 0 || bottom < 0 || left >= canvas.dots_across() || top >= canvas.dots_down()) return false;
    if (right - left < 1 && bottom - top < 1) {
      // Floor, not a plain cast: a left edge at -0.4 belongs to dot -1, and a cast would move it
      // to 0. False then tells the caller that nothing is left to draw.
      canvas.dot(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), colour);
      return false;
    }
    return true;
  }

  void chain(const SceneItem& item, uint8_t colour) const {
    if (item.count == 1) {
      canvas.line(x(item.first), y(item.first), x(item.first), y(item.first), colour);
      return;
    }
    for (uint32_t k = item.first + 1; k < item.first + item.count; ++k) {
      canvas.line(x(k - 1), y(k - 1), x(k), y(k), colour);
    }
  }

  void arc(const SceneItem& item, uint8_t colour) const {
    double span = static_cast<double>(item.end) - item.start;
    if (item.kind == SceneKind::CIRCLE) {
      span = 2 * PI_10;
    } else {
      if (item.start == item.end) return;
      // fmod keeps the sign, so a turn is added to a span of zero or less: from 350 to 10 degrees
      // gives -340, then 20, and a remainder of zero becomes the full circle.
      span = std::fmod(span, 2 * PI_10);
      if (span <= 0) span += 2 * PI_10;
    }
    const double cx = scene.xs[item.first], cy = scene.ys[item.first], r = item.radius;
    const double length_dots = span * r * view.scale;
    // An arc 100 dots long gets 50 chords. Below 8 dots it still gets 4, and beyond 8192 dots the
    // chords grow longer than two dots.
    const int chords = std::clamp(static_cast<int>(std::ceil(length_dots / CHORD_DOTS)), 4, MOST_CHORDS);
    double px = view.dot_x(cx + r * std::cos(item.start)), py = view.dot_y(cy + r * std::sin(item.start));
    for (int i = 1; i <= chords; ++i) {
      // Each angle is worked out from the start, not from the chord before, so rounding does not
      // add up along the arc.
      const double a = item.start + span * i / chords;
      const double qx = view.dot_x(cx + r * std::cos(a)), qy = view.dot_y(cy + r * std::sin(a));
      canvas.line(px, py, qx, qy, colour);
      px = qx;
      py = qy;
    }
  }

  void text(const SceneItem& item, uint8_t colour) const {
    const SceneText& text = scene.texts[item.count];
    const double x1 = scene.xs[item.first], y1 = scene.ys[item.first];
    const double x2 = scene.xs[item.first + 1], y2 = scene.ys[item.first + 1];
    const double up_x = -std::sin(text.rotation), up_y = std::cos(text.rotation);
    const double lean = std::tan(std::clamp(std::remainder(static_cast<double>(text.obliquing), 2 * PI_10), -1.4, 1.4));
    // The way from the baseline to the top edge, with the same lean as in Scene::text, so the
    // outline matches the box that in_view tests. A change to one needs the same change in the
    // other.
    const double top_x = text.height * (up_x + lean * std::cos(text.rotation));
    const double top_y = text.height * (up_y + lean * std::sin(text.rotation));
    if (text.height * view.scale < canvas.dots_per_row()) {
      const double corners[5][2] = {{x1, y1}, {x2, y2}, {x2 + top_x, y2 + top_y}, {x1 + top_x, y1 + top_y}, {x1, y1}};
      for (int k = 1; k < 5; ++k) {
        canvas.line(view.dot_x(corners[k - 1][0]), view.dot_y(corners[k - 1][1]), view.dot_x(corners[k][0]),
                    view.dot_y(corners[k][1]), colour);
      }
      return;
    }
    const auto n = static_cast<double>(text.text.size());
    for (size_t i = 0; i < text.text.size(); ++i) {
      const auto code = static_cast<uint8_t>(text.text[i]);
      // A blank is not drawn but still keeps its share of the baseline.
      if (code == ' ' || code == 0) continue;
      // Characters sit at the middle of equal shares of the baseline: 4 characters on a baseline
      // from 0 to 8 are centred at 1, 3, 5 and 7. Half the top vector puts them midway up the
      // height.
      const double t = (static_cast<double>(i) + 0.5) / n;
      const double px = x1 + t * (x2 - x1) + top_x / 2, py = y1 + t * (y2 - y1) + top_y / 2;
      const double dot_x = view.dot_x(px), dot_y = view.dot_y(py);
      // A cast rounds towards zero, so -0.4 would otherwise land in the first row or column.
      if (dot_x < 0 || dot_y < 0) continue;
      canvas.character(static_cast<int>(dot_y) / canvas.dots_per_row(), static_cast<int>(dot_x) / canvas.dots_per_column(),
                       cp437_to_unicode(code), colour);
    }
  }

  void dashed(const SceneItem& item) const {
    double x1 = x(item.first), y1 = y(item.first);
    const double x2 = x(item.first + 1), y2 = y(item.first + 1);
    const double length = std::hypot(x2 - x1, y2 - y1);
    // The move is cut into equal pieces of about three dots and every second one is drawn: 15 dots
    // give 5 pieces, with dashes at 0, 2 and 4. Under 6 dots there is no room for a gap and the
    // line is solid.
    const int dashes = std::min(static_cast<int>(length / TRAVEL_DASH), 100000);
    if (dashes < 2) {
      canvas.line(x1, y1, x2, y2, TRAVEL_COLOUR);
      return;
    }
    for (int i = 0; i < dashes; i += 2) {
      const double a = static_cast<double>(i) / dashes, b = static_cast<double>(i + 1) / dashes;
      canvas.line(x1 + a * (x2 - x1), y1 + a * (y2 - y1), x1 + b * (x2 - x1), y1 + b * (y2 - y1), TRAVEL_COLOUR);
    }
  }
};
}  // namespace

uint8_t pc_colour_of_pen(int colour) {
  static const std::array<uint8_t, 256> colours = make_pen_colours();
  return colours[static_cast<size_t>(std::clamp(colour, 0, 255))];
}

void draw_scene(const Scene& scene, const Viewport& view, const SceneVisibility& visibility, DotCanvas& canvas) {
  const Drawer drawer{scene, view, canvas};
  if (visibility.travel) {
    for (const SceneItem& move : scene.travel) {
      if (drawer.in_view(move.box, TRAVEL_COLOUR)) drawer.dashed(move);
    }
  }
  for (const SceneItem& item : scene.items) {
    if (!visibility.layers[item.layer]) continue;
    if (item.kind == SceneKind::TEXT && !visibility.texts) continue;
    const uint8_t colour = pc_colour_of_pen(item.colour);
    // This comes after the visibility checks because in_view can itself draw a dot, which a hidden
    // item must not leave; it needs the colour for the same reason.
    if (!drawer.in_view(item.box, colour)) continue;
    switch (item.kind) {
      case SceneKind::CHAIN: drawer.chain(item, colour); break;
      case SceneKind::CIRCLE:
      case SceneKind::ARC: drawer.arc(item, colour); break;
      case SceneKind::TEXT: drawer.text(item, colour); break;
    }
  }
}
