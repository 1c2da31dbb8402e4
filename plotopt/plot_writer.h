#pragma once
// The drawing writer of plotopt: writes the stored drawing in the plotting
// order, grouped by layer: a header line from the extents, the scale record
// or the settings record, the layer names, then the entities layer by layer
// (the stored layer taken modulo 64; layer 63 is never written), with a
// layer select record wherever the layer changes, and the 0x1A end mark.
// The free space of the output drive is watched while writing.
//
// Beyond the plain procedure the writer stops at the first line write that
// fails (write_status keeps the DOS status), so a short file is never
// reported as written, and a drive that runs full keeps the old file whole
// instead of a part of the new one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plotopt/optimizer.h"

/// The writer does not start, and stops, below this many free bytes.
constexpr int32_t PLOT_FREE_SPACE_RESERVE = 2000;
/// Layers are taken modulo this; the last of them is never written.
constexpr int PLOT_LAYERS = 64;

struct PlotExtents {
  float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
};

/// Over every stored point, but the first three of types 2, 5, 7 and 16;
/// all 0 when the store holds no point. Unlike the extents of dxftrans
/// (store/drawing_extents.h) those types always leave out three points,
/// and no type is left out whole: plotopt reads point lines for every
/// entity record, mesh headers and faces by edges included.
PlotExtents plot_extents(PlotStore& store);

/// The DOS drive number of a name for the free-space test: its drive letter
/// A to Z as 1 to 26, or 0 (the current drive) without one.
int plot_output_drive(std::string_view name);

/// The entities in the order the writer writes them: for each layer 0 to 62
/// in turn, those on it (modulo 64) in plotting order.
std::vector<int32_t> plot_write_sequence(Optimizer& optimizer);

/// Writes the drawing to the file of that DOS name, beside it under a
/// temporary name that takes the name only once the drawing is complete
/// (console/output_file.h); the shell form names the output by host path
/// as well (final_host_path). STATUS_OK; STATUS_FAILED when the drive had
/// fewer than 2000 free bytes at the start, when the file could not be
/// created or put in place (create_status holds the DOS error), or when the
/// drive ran short or a write failed (write_status says which). On every
/// failure a file of that name is left as it was.
int16_t write_plot_drawing(Optimizer& optimizer, std::string_view name, std::string_view final_host_path = {});
