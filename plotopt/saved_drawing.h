#pragma once
// How the menu program saves an optimized drawing: written as
// write_plot_drawing writes it, under a temporary name in the folder of the
// output, which takes the output's name only once it is complete, in one
// rename. A full drive, a failed write or a failed rename leaves an older
// file of that name as it was and no half-written file behind.

#include <cstdint>
#include <string>
#include <string_view>

#include "plotopt/optimizer.h"

/// The temporary name beside the output: "~P" and six hexadecimal digits of
/// the process number with the extension ".$$$", so two programs writing
/// into one folder never share one.
std::string temporary_drawing_name(std::string_view output_name);

/// STATUS_OK when the drawing has the name; STATUS_FAILED when the drive was
/// full, before writing or while writing; otherwise the DOS error of the
/// create, write or rename that failed.
int16_t save_plot_drawing(Optimizer& optimizer, std::string_view name);
