#pragma once
// The two name prompts of plotopt, each at row 10, column 10 with rows 10
// to 24 blanked before every try, so a retry replaces the prompt instead of
// adding a line below it. A name typed without a period gets ".PL2"; the
// name is used upper case and without blanks, while the retry texts show
// it as typed.

#include <cstdint>

#include "plotopt/optimizer.h"

/// The most characters a name prompt takes.
constexpr int DRAWING_NAME_LENGTH = 40;

/// Insists on a two-dimensional drawing that exists: an empty name opens
/// the file selector for one drawing, a three-dimensional name (".PL3") is
/// refused with a message. STATUS_OK with current_drawing_name set, or
/// STATUS_FAILED after ESC or a cancelled selector.
int16_t ask_input_drawing(Optimizer& optimizer);

/// Insists on a valid name other than "LINE"; an existing file is re-used
/// only when the user answers Y. STATUS_OK with current_drawing_name set,
/// or STATUS_FAILED after ESC, also at the re-use question.
int16_t ask_output_drawing(Optimizer& optimizer);

/// The plotopt form of the file selector with plotopt's title and drawing
/// extensions; its result code.
int select_plot_files(Optimizer& optimizer, int mode);
