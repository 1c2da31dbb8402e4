#pragma once
// How the menu program saves an optimized drawing: write_plot_drawing
// writes it under a temporary name beside the output, which takes the
// output's name only once it is complete. A full drive, a failed write or a
// failed rename leaves an older file of that name as it was and no
// half-written file behind.

#include <cstdint>
#include <string_view>

#include "plotopt/optimizer.h"

/// STATUS_OK when the drawing has the name; STATUS_FAILED when the drive was
/// full, before writing or while writing; otherwise the DOS error of the
/// create, write or rename that failed.
int16_t save_plot_drawing(Optimizer& optimizer, std::string_view name);
