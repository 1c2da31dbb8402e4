/*
 * Computes the centre and scale that Viewport's conversions use. Fitting derives both from a box,
 * while zooming and panning adjust them and clear fitted.
 */
#include "plview/viewport.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double MARGIN = 0.05;
constexpr double SMALLEST_SCALE = 1e-9;
constexpr double LARGEST_SCALE = 1e9;
}  // namespace

void fit_viewport(Viewport& view, double min_x, double min_y, double max_x, double max_y) {
  view.centre_x = (min_x + max_x) / 2;
  view.centre_y = (min_y + max_y) / 2;
  const double room_x = std::max(view.width, 1) * (1 - 2 * MARGIN);
  const double room_y = std::max(view.height, 1) * (1 - 2 * MARGIN);
  const double width = max_x - min_x, height = max_y - min_y;
  double scale = 1.0;
  // A canvas of 100 by 50 dots has room for 90 by 45, so a box of 10 by 10 units gets min(9, 4.5)
  // = 4.5. A side of no length is left out, which avoids dividing by zero.
  if (width > 0 && height > 0) {
    scale = std::min(room_x / width, room_y / height);
  } else if (width > 0) {
    scale = room_x / width;
  } else if (height > 0) {
    scale = room_y / height;
  }
  view.scale = std::isfinite(scale) ? std::clamp(scale, SMALLEST_SCALE, LARGEST_SCALE) : 1.0;
  view.fitted = true;
}

void zoom_viewport(Viewport& view, double factor, double at_x, double at_y) {
  const double x = view.drawing_x(at_x), y = view.drawing_y(at_y);
  view.scale = std::clamp(view.scale * factor, SMALLEST_SCALE, LARGEST_SCALE);
  // With width 100, centre 0 and scale 1, dot 75 shows x = 25; doubling the scale moves the centre
  // to 25 - 25 / 2 = 12.5.
  view.centre_x = x - (at_x - view.width / 2.0) / view.scale;
  view.centre_y = y + (at_y - view.height / 2.0) / view.scale;
  view.fitted = false;
}

void pan_viewport(Viewport& view, double dx, double dy) {
  view.centre_x -= dx / view.scale;
  view.centre_y += dy / view.scale;
  view.fitted = false;
}
