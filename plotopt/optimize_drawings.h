#pragma once
// Items 1 and 2 of plotopt's menu: one drawing asked for, read, optimized,
// asked for its output name and saved; or several drawings chosen in the
// file selector, every output name asked for before the first of them is
// read, then each optimized in turn.

#include <cstdint>

#include "plotopt/optimizer.h"

/// One drawing: asked for, or in batch_mode entry `position` of the
/// selector's list with output_names entry `position` as its output.
/// Whatever was read is optimized and saved, also when reading stopped
/// early. STATUS_OK; STATUS_FAILED after ESC at a prompt (nothing written)
/// or when the drawing could not be saved (the drive was full, or another
/// error; its message has been shown); the DOS error when the input could
/// not be opened (its message has been shown, nothing written).
int16_t optimize_one_drawing(Optimizer& optimizer, int position = 0);

/// Up to 50 drawings from the file selector. ESC at any output name ends
/// the batch before a drawing is read; a drawing that could not be saved
/// ends it after that drawing, the drawings saved before it staying.
void optimize_several_drawings(Optimizer& optimizer);
