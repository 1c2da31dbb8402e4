#pragma once
// What --info tells about a drawing: its entities by record type, points,
// texts, layers with their names and entity counts, the colours and line
// types it uses, its extents and whether the store of the DOS machine
// would hold it; as lines to read or as one JSON object.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/drawing_extents.h"
#include "store/drawing_store.h"
#include "plview/view_drawing.h"

/// What the drawing store of dxftrans holds on the DOS machine (the
/// default machine profile, or the one the environment gives).
struct DosStoreCapacity {
  int32_t entities = 0;
  uint32_t points = 0;
  int32_t texts = 0;
  int32_t text_bytes = 0;
};
DosStoreCapacity dos_store_capacity();

struct LayerSummary {
  int number = 0;
  /// As the drawing names it, and as the DXF export names it.
  std::string name;
  std::string dxf_name;
  int64_t entities = 0;
};

struct DrawingSummary {
  std::string path;
  bool is_3d = false;
  bool from_dxf = false;
  int64_t entities = 0;
  /// Entities by record type code.
  std::map<int, int64_t> record_types;
  int64_t points = 0;
  int64_t texts = 0;
  int64_t text_bytes = 0;
  std::vector<LayerSummary> layers;
  std::map<int, int64_t> colours;
  /// Line-type numbers of the entities whose line-type field is a pattern
  /// (not the dimensions and arrow lines, which keep a style there).
  std::map<int, int64_t> line_types;
  DrawingExtents extents;
  float drawing_scale = 1.0f;
  DosStoreCapacity dos;
  bool dos_store_holds = false;
  MessageCounts report;
};

DrawingSummary summarize_drawing(DrawingStore& store, const ViewDrawing& drawing, const DosStoreCapacity& dos);

/// A short name of a record type ("line", "text", "radial dimension").
std::string record_type_name(int type_code);

/// The summary as lines for a person, control bytes of the file escaped.
std::string summary_text(const DrawingSummary& summary);
/// The summary as one JSON object; names and the path in UTF-8 (the
/// drawing's bytes read as code page 437).
std::string summary_json(const DrawingSummary& summary);
