#pragma once
// Where the drawing lies on the terminal's dots: a centre in drawing units
// and a scale in dots per drawing unit, Y up. The dots are square (two
// braille dots or one half block across a cell, four or two down), so a
// circle stays round.

struct Viewport {
  /// The canvas in dots.
  int width = 0;
  int height = 0;
  double centre_x = 0;
  double centre_y = 0;
  double scale = 1;
  /// Set by fit, cleared by every zoom and pan: a resize fits again.
  bool fitted = true;

  double dot_x(double x) const { return width / 2.0 + (x - centre_x) * scale; }
  double dot_y(double y) const { return height / 2.0 - (y - centre_y) * scale; }
  double drawing_x(double dot) const { return centre_x + (dot - width / 2.0) / scale; }
  double drawing_y(double dot) const { return centre_y - (dot - height / 2.0) / scale; }
};

/// The whole box in view, with a margin of a twentieth; a box of no size
/// (one point, no points) is shown at one dot a unit.
void fit_viewport(Viewport& view, double min_x, double min_y, double max_x, double max_y);
/// By the factor (above 1 closer), keeping the drawing point under the dot
/// where it is. The scale stays between 1e-9 and 1e9 dots a unit.
void zoom_viewport(Viewport& view, double factor, double at_x, double at_y);
/// The drawing moves by the dots (right and down positive).
void pan_viewport(Viewport& view, double dx, double dy);
