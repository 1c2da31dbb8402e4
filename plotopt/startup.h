#pragma once
// The start-up of plotopt's menu program, run once before the menu: the
// mouse reset, the colour set from the video mode, and the drawing store's
// memory.

#include "plotopt/optimizer.h"

/// False when the store does not fit: "Not enough memory is available."
/// has been written and expanded memory released; the program ends.
bool optimizer_startup(Optimizer& optimizer);
