#pragma once
// The four-item main menu of plotopt: one drawing, several drawings, the
// listing of the drawings on disk, and the end of the program.

#include "plotopt/optimizer.h"

constexpr int OPTIMIZER_MENU_ITEMS = 4;

enum class OptimizerEnd {
  /// Item 4: the screen is blank and expanded memory given back.
  STOPPED,
  /// Start-up wrote "Not enough memory is available."
  NO_MEMORY,
};

/// Start-up, then the menu until item 4.
OptimizerEnd optimizer_menu(Optimizer& optimizer);
