#pragma once
// The drawing reader of dxftrans: loads a drawing file, opened for line
// reading, into the drawing store. It keeps the header values, the drawing
// settings the export needs, the names of layers 0 to 20 and the layer of
// each entity, and stores every entity record through store_entity. It
// tells one loading message, asks once per entity record whether the user
// wants it to stop (ESC) and stops with a message when the store is full;
// the messages go to the console's sink (console/messages.h).
//
// Rules for files that break the format, chosen so that no record is
// misread and no stale data is stored:
// - every drawing starts on layer 0 with the program-start settings and
//   header values, so nothing carries over from the drawing or DXF file read
//   before; attribute 2 is not read from the file and is 0;
// - a record consumes exactly the lines its count gives (a negative count
//   gives none); an entity keeps its first 200 points, the rest are read
//   and dropped; a settings block ends at the first "*" line wherever it
//   stands; a scale of 0 or a missing one reads as 1;
// - an entity cut short by the end of the file keeps the points it has; a
//   text record without its text line is not stored;
// - a mesh header owns the type 33 records that follow it, up to its count
//   (at most 200): when the mesh ends early (another entity record, the end
//   of the file, a full store) its count becomes the rows it has, and a
//   header without rows is removed; on ESC an unfinished mesh is removed
//   whole. The rows of a mesh the store refused or removed are read and
//   not stored, as are the rows after the 200th;
// - an entity record whose type code does not fit the 8-bit type field
//   (below 0, above 255) is read and not stored.

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "store/drawing_store.h"

/// How reading ended; the translation goes on with what was stored in every case.
enum class DrawingReadEnd { END_OF_FILE, READ_ERROR, CANCELLED, STORE_FULL };

/// Reads the file on handle (opened for line reading) into the store, which
/// the caller has cleared. The name decides the ".VX1" attribute division.
DrawingReadEnd read_drawing(DrawingStore& store, Console& console, uint16_t handle, std::string_view file_name);
