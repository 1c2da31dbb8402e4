#pragma once
// Items 1 and 2 of plotopt's menu: one drawing asked for, read, optimized,
// asked for its output name and saved; or several drawings chosen in the
// file selector, every output name asked for before the first of them is
// read, then each optimized in turn.

#include <cstdint>
#include <string>

#include "plotopt/optimizer.h"

/// What optimize_one_drawing returns for an input that is no drawing (DOS's
/// "invalid data").
constexpr int16_t STATUS_NOT_A_DRAWING = 13;

/// One drawing: asked for, or in batch_mode entry `position` of the
/// selector's list with output_names entry `position` as its output.
/// Whatever was read is optimized and saved, also when reading stopped
/// early. STATUS_OK; STATUS_FAILED after ESC at a prompt (nothing written)
/// or when the drive was full ("The drive is full.  Press any key..."
/// shown, an old file of that name kept); after a message shown: the DOS
/// error of a save that failed otherwise, of an input that could not be
/// opened, or STATUS_NOT_A_DRAWING (nothing written).
int16_t optimize_one_drawing(Optimizer& optimizer, int position = 0);

/// The menu's result line after item 1: the shell form's pen travel line
/// of the drawing saved, or that it was not; empty when it was cancelled.
std::string drawing_outcome_text(const DrawingOutcome& outcome);

/// Up to 50 drawings from the file selector. ESC at any output name ends
/// the batch before a drawing is read; a full drive ends it after that
/// drawing, the drawings saved before it staying. A drawing that cannot be
/// read or saved otherwise is passed over after its message. The result
/// line tells how many were saved, the pen travel of them all before and
/// after, and the drawings that were not.
void optimize_several_drawings(Optimizer& optimizer);
