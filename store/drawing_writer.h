#pragma once
// The drawing writer of dxftrans: saves the drawing store, filled from a DXF
// file, as a two- or three-dimensional drawing file. Coordinates go out
// multiplied by 16 with a scale record of 16; the header line holds the
// extents; layer names, then every entity of the drawing layers 0 to 21,
// with a layer select record wherever the layer changes. The free space of
// the output drive is watched while writing, and the file always ends with
// the 0x1A mark.
//
// Beyond the file format's rules the writer does not write block
// references (type 88): they stand for entities of a block and are no
// drawing record; and it stops at the first write that fails (a full drive
// shows as a short write), so the status tells the caller.

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "format/record_types.h"
#include "store/drawing_store.h"
#include "format/record_writer.h"

/// Layers above this hold block definitions of a DXF import, never written.
constexpr int LAST_DRAWING_LAYER = 21;
/// Drawing units per DXF unit of a drawing made from a DXF file.
constexpr float DRAWING_UNITS_PER_DXF_UNIT = 16.0f;
/// The writer refuses to start, and stops, below this many free bytes.
constexpr int32_t FREE_SPACE_RESERVE = 4000;

/// The drawing file being written. Lines are built in place in a block and
/// handed to DOS a block at a time, which gives the same file as a write
/// per line; the block goes out before every free-space test, so the drive
/// is asked about the bytes written so far. With capture set, lines are
/// kept there (each with CR LF) instead of written; the free space of
/// `drive` is still asked.
struct DrawingOutput {
  DrawingOutput(Console& output_console, DrawingStore& output_store)
      : console(output_console), store(output_store) {}

  Console& console;
  DrawingStore& store;
  uint16_t handle = 0;
  /// The drive whose free space is watched: 0 the current one, 1 A, ...
  int drive = 0;
  bool is_3d = false;
  /// Bytes written since the free space was last tested.
  int32_t bytes_since_check = 0;
  /// The first write that failed (27: fewer bytes written, a full drive).
  int16_t first_failure = 0;
  std::string* capture = nullptr;
  /// The lines not yet handed to DOS; the block is made on the first line.
  std::vector<char> pending;
  size_t pending_size = 0;
};


/// Writes the whole file from the store. STATUS_OK; STATUS_FAILED when the
/// drive had fewer than 4000 free bytes at the start (nothing is written)
/// or ran short while writing (the records so far and the end mark stay);
/// else the DOS error of the first write that failed.
int16_t write_drawing(DrawingOutput& out);
