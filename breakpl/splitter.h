#pragma once
// Splits one drawing, streamed line by line, into parts the CAD program can
// load: every part starts with the input's preamble and is closed once it
// holds 2999 entity records or 9800 points. Faces given by edges become
// faces given by their corners; edge records are kept for them and not
// written.
//
// So that every part means what its records meant in the input:
// - the preamble is the first line and every record before the first entity
//   record that sets how the entities read: skip blocks, settings blocks and
//   records, scale records, layer selects and layer names (scales and
//   settings still take their entity numbers, which edges are known by);
// - a part after the first starts, behind the preamble, with the last layer
//   select read before it, so its entities stay on their layer.
//
// Choices for drawings that break the format, so that every part is a
// complete drawing and nothing of the input is lost silently:
// - a record consumes the lines its count gives (a negative count none); an
//   edge record takes its two points from the first two of them, a settings
//   block (type 20) runs to its "*" line wherever it stands;
// - a mesh header (type 32) has no lines of its own and owns the type 33
//   rows that follow, up to its count: the mesh goes into one part whole,
//   into the next one when it does not fit the room left in this one;
// - a face is counted with the corner points it is written with, so that
//   faces cannot carry a part past the points the CAD program loads;
// - a face reference that matches no edge stands for 0, 0, 0 and is counted;
// - a record cut short by the end of the file is written with the lines it
//   has, its count set to their number (a settings block closed by its "*"
//   line); a text record without its text line, and a record without any of
//   its lines, is left out;
// - the running entity number is 64-bit, so drawings of any size number
//   their edges right.

#include <cstdint>
#include <string>
#include <string_view>

#include "format/drawing_lines.h"

constexpr int64_t MAX_PART_ENTITIES = 3000;
constexpr int64_t MAX_PART_POINTS = 10000;
/// A part takes no more records once it holds this many entities...
constexpr int64_t PART_ENTITY_LIMIT = MAX_PART_ENTITIES - 1;
/// ...or this many points: room for one more entity of up to 200 points.
constexpr int64_t PART_POINT_LIMIT = MAX_PART_POINTS - 200;

struct PartCounts {
  int64_t entities = 0;
  int64_t points = 0;
};

enum class PartOpen { OPENED, ABANDONED, FAILED };

/// Where the parts go and what the program shows while it works.
class SplitTarget {
 public:
  virtual ~SplitTarget() = default;
  /// Asks for and opens the next part. ABANDONED: the user gave up the
  /// drawing; FAILED: the part cannot be created.
  virtual PartOpen open_part() = 0;
  /// Appends to the open part; false when the write failed.
  virtual bool write_part(std::string_view bytes) = 0;
  /// The part is complete: it takes its name. False when that failed.
  virtual bool finish_part(const PartCounts& counts) = 0;
  /// The part is given up: nothing of it stays.
  virtual void discard_part() = 0;
  /// Asked before each record: true ends the work at once.
  virtual bool stop_requested() { return false; }
  /// The open part's counts after each record.
  virtual void show_counts(const PartCounts&) {}
};

enum class SplitEnd {
  COMPLETE,      // every record went into a part
  NO_ENTITY,     // the file ended before its first entity record: no part
  ABANDONED,     // the user gave the drawing up at an output prompt
  TERMINATED,    // stopped while a part was written; that part was discarded
  READ_FAILED,   // the input could not be read to its end
  OPEN_FAILED,   // a part could not be created
  WRITE_FAILED,  // a part could not be written or named; it was discarded
};

enum class CutShort { NONE, SHORTENED, LEFT_OUT };

struct SplitResult {
  SplitEnd end = SplitEnd::COMPLETE;
  int parts_written = 0;
  int64_t missing_edge_references = 0;
  /// What became of a last record that the end of the file cut short.
  CutShort last_record = CutShort::NONE;
};

SplitResult split_drawing(LineReader& input, SplitTarget& target);
