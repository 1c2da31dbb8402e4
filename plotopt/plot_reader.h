#pragma once
// The drawing reader of plotopt: loads a two-dimensional drawing file into
// the store, with its drawing settings, layer names and the layer of each
// entity. It shows its reading screen, asks the console's message sink once
// per entity whether to stop (ESC in the menu program) and stops when the
// store refuses an entity or its text.
//
// Where the file breaks the format, no record is misread and nothing stale
// is kept:
// - every drawing starts on layer 0 with the program-start settings, so
//   nothing carries over from the drawing read before;
// - a record consumes exactly the lines its count gives (a negative count
//   gives none), a settings record after the first entity runs to its "*"
//   line, and a settings block ends at a "*" line wherever it stands;
// - a line keeps 255 characters, as in the rest of the suite, so no text
//   loses its end;
// - an entity record keeps its first 200 points and consumes the rest;
//   one cut short by the end of the file keeps the points read, and a text
//   record without its text line is not stored;
// - an entity record whose type code does not fit the 8-bit type field is
//   read and not stored.

#include <cstdint>
#include <string_view>

#include "plotopt/optimizer.h"

/// The characters of a line that are kept; the rest of a longer line is
/// dropped. The DOS program kept 80, which cut the end off longer texts
/// (dxftrans writes texts of up to 255); plotopt changes no text, so it
/// keeps what the rest of the suite keeps.
constexpr int PLOT_LINE_LENGTH = 255;

/// Reads the drawing of that DOS name into the store, which the caller has
/// cleared. STATUS_OK when it was opened and read, also when reading stopped
/// early (store.report says why); STATUS_FAILED for a file that is no
/// drawing (input_problem says why, format/drawing_input_check.h);
/// otherwise the DOS error of the open, also kept in open_status. The store
/// stays empty on failure.
int16_t read_plot_drawing(Optimizer& optimizer, std::string_view name);
