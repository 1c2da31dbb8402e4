#pragma once
// A scene drawn on a dot canvas through a viewport: chains as lines,
// circles and arcs as chords of about two dots, texts as characters once
// their height reaches a cell and as the outline of their box while they are
// smaller, the pen-up moves as dashed lines. Only what lies in view is
// drawn; an item smaller than a dot is one dot.

#include <array>
#include <cstdint>

#include "plview/dot_canvas.h"
#include "plview/scene.h"
#include "plview/viewport.h"

struct SceneVisibility {
  std::array<bool, 256> layers;
  bool texts = true;
  bool travel = false;
  SceneVisibility() { layers.fill(true); }
};

/// The PC colour (1 to 15, never black) a pen colour is shown in: the DXF
/// palette's colours 1 to 9 as the nearest bright PC colours, the others as
/// the nearest of the 15 by their RGB values.
uint8_t pc_colour_of_pen(int colour);

void draw_scene(const Scene& scene, const Viewport& view, const SceneVisibility& visibility, DotCanvas& canvas);
