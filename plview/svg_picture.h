#pragma once
// The SVG picture of a stored drawing: every entity drawn by the exporters
// of the DXF export into the SVG writer, so the picture holds what the DXF
// file holds; and the picture written to a file or standard output.

#include <string>

#include "console/console.h"
#include "store/drawing_store.h"

/// The document; with_travel adds the pen-up moves between the entities.
std::string drawing_svg(DrawingStore& store, bool with_travel);

/// Writes the document to the host path, "-" for standard output. An
/// existing file is replaced only once the new one is complete. False with
/// the reason in one line.
bool write_drawing_svg(Console& console, DrawingStore& store, bool with_travel, const std::string& path,
                       std::string& problem);
