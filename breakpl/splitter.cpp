#include "breakpl/splitter.h"

#include <algorithm>
#include <optional>

#include "breakpl/edge_table.h"
#include "format/record_reader.h"
#include "format/record_types.h"
#include "format/record_writer.h"

namespace {
constexpr std::string_view LINE_END = "\r\n";
/// breakpl's rules: a header line with fewer numbers keeps the later
/// fields earlier lines left, as this utility has always read its headers
/// and the drawings it wrote were made so. It keeps lines whole and copies
/// the points of its records as they stand.
constexpr RecordReadRules BREAKPL_RULES{.header_keeps_earlier_numbers = true,
                                        .points_kept = 0,
                                        .mesh_header_has_no_points = false};
/// Bytes of a part held before they are handed to the target.
constexpr size_t PART_BLOCK_BYTES = 256 * 1024;

bool is_layer_record(int type) { return type == TYPE_LAYER_SELECT || type == TYPE_LAYER_NAMES; }
/// The records that set what the entities after them mean: skip blocks,
/// settings, layer selects and names, scales.
bool is_preamble_record(int type) {
  return type == TYPE_SKIP_BLOCK || type == TYPE_SETTINGS_BLOCK || type == TYPE_LAYER_SELECT ||
         type == TYPE_LAYER_NAMES || type == TYPE_SCALE || type == TYPE_SETTINGS || type == TYPE_SCALE_2;
}
/// Preamble records that still take an entity number, as they would after the entities.
bool is_numbered_setting(int type) { return type == TYPE_SCALE || type == TYPE_SETTINGS || type == TYPE_SCALE_2; }

/// What goes into a part in one step: one record, or a mesh with its rows.
/// Its bytes wait at the end of the part's bytes until it goes into a part.
struct Unit {
  PartCounts counts;
  bool is_mesh = false;
  bool writes = false;  // it has bytes to write (an edge has none)
};

class Splitter {
 public:
  Splitter(LineReader& input, SplitTarget& target) : input_(input), records_(input, BREAKPL_RULES), target_(target) {}

  SplitResult run();

 private:
  /// The next line into line_; false at the end of the input or a read error.
  bool next_line();
  /// Reads and parses the next header line; false when there is none.
  bool read_header();
  /// Copies up to count lines; the number copied.
  int64_t copy_lines(std::string& out, int64_t count);
  /// Copies lines up to and including a "*" line; false when the input ended first.
  bool copy_to_star(std::string& out);
  bool read_preamble();

  /// Reads the record or mesh of the waiting header into unit_, and the
  /// header after it.
  void read_unit();
  /// Reads the waiting header's record and appends what it writes to out.
  void read_record(Unit& unit, std::string& out);
  void read_edge(int64_t count, Unit& unit);
  void read_face(int64_t count, Unit& unit, std::string& out);
  void cut_short(CutShort what) { result_.last_record = what; }

  bool fits_in_part(const PartCounts& part, const Unit& unit) const;
  /// Hands the part's bytes before the waiting unit to the target.
  bool flush_part();
  /// Starts the bytes of a part: the preamble, the layer, the waiting unit.
  void start_part_bytes();
  /// Writes one part; false when the split ends with it.
  bool write_one_part();

  LineReader& input_;
  RecordReader records_;
  SplitTarget& target_;
  SplitResult result_;
  std::string_view line_;
  bool read_error_ = false;

  RecordHeader header_;
  bool header_waiting_ = false;

  std::string preamble_;
  std::optional<RecordHeader> layer_in_force_;  // the last layer select after the preamble
  EdgeTable edges_;
  int64_t entity_number_ = 0;
  Unit unit_;
  bool unit_waiting_ = false;
  /// The bytes of the open part not yet handed on, then from unit_start_
  /// those of the waiting unit.
  std::string part_bytes_;
  size_t unit_start_ = 0;
  std::string corners_;  // of the face being read, kept for its storage
  NumberList numbers_;
};

bool Splitter::next_line() {
  const bool got = records_.next_line(line_);
  read_error_ = records_.read_failed();
  return got;
}

bool Splitter::read_header() {
  header_waiting_ = records_.next_header(header_);
  read_error_ = records_.read_failed();
  return header_waiting_;
}

int64_t Splitter::copy_lines(std::string& out, int64_t count) {
  const int64_t copied = input_.copy_lines(out, count);
  if (copied < count) next_line();  // the end, or a read error to note
  return copied;
}

bool Splitter::copy_to_star(std::string& out) {
  while (next_line()) {
    out += line_;
    out += LINE_END;
    if (line_ == "*") return true;
  }
  return false;
}

bool Splitter::read_preamble() {
  if (!next_line()) return false;
  preamble_ = line_;
  preamble_ += LINE_END;
  if (!read_header()) return false;
  while (is_preamble_record(header_.type)) {
    append_record_header(preamble_, header_, RecordForm::PRINTED_PREAMBLE);
    if (header_.type == TYPE_SETTINGS_BLOCK) {
      if (!copy_to_star(preamble_)) return false;
    } else if (header_.type != TYPE_LAYER_SELECT) {
      const int64_t count = std::max(header_.count, 0);
      if (copy_lines(preamble_, count) < count) return false;
    }
    if (is_numbered_setting(header_.type)) ++entity_number_;
    if (!read_header()) return false;
  }
  return true;
}

void Splitter::read_edge(int64_t count, Unit& unit) {
  Edge edge;
  edge.entity_number = entity_number_;
  int64_t read = 0;
  // The first two lines are the ends; further lines of the record are passed over.
  while (read < count && next_line()) {
    if (read < 2) {
      split_numbers(line_, numbers_);
      float* point = read == 0 ? edge.start : edge.end;
      for (int axis = 0; axis < 3; ++axis) point[axis] = numbers_.at(axis + 1);
    }
    ++read;
  }
  if (read < count) cut_short(CutShort::SHORTENED);
  edges_.add(edge);
  unit.counts.points += count;
}

void Splitter::read_face(int64_t count, Unit& unit, std::string& out) {
  static constexpr float ORIGIN[3] = {0.0f, 0.0f, 0.0f};
  std::string& corners = corners_;
  corners.clear();
  int64_t references = 0;
  while (references < count && next_line()) {
    split_numbers(line_, numbers_);
    const int64_t reference = round_to_integer(numbers_.at(1));
    const Edge* edge = edges_.find(reference < 0 ? -reference : reference);
    if (edge == nullptr) ++result_.missing_edge_references;
    // A positive reference runs the edge from start to end, a negative one back.
    const float(&near)[3] = edge == nullptr ? ORIGIN : reference > 0 ? edge->start : edge->end;
    const float(&far)[3] = edge == nullptr ? ORIGIN : reference > 0 ? edge->end : edge->start;
    if (references == 0) append_point_line(corners, near, 3, RecordForm::PRINTED);
    append_point_line(corners, far, 3, RecordForm::PRINTED);
    ++references;
  }
  if (references < count) {
    cut_short(references == 0 ? CutShort::LEFT_OUT : CutShort::SHORTENED);
    if (references == 0) return;
  }
  RecordHeader face = header_;
  face.type = TYPE_FACE;
  face.count = references == 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(references + 1, INT32_MAX));
  append_record_header(out, face, RecordForm::PRINTED);
  out += corners;
  unit.counts.points += face.count;
  ++unit.counts.entities;
  unit.writes = true;
}

void Splitter::read_record(Unit& unit, std::string& out) {
  const RecordHeader record = header_;
  const int64_t count = std::max(record.count, 0);
  if (!is_layer_record(record.type)) ++entity_number_;
  if (record.type == TYPE_LAYER_SELECT) layer_in_force_ = record;

  if (record.type == TYPE_EDGE) {
    read_edge(count, unit);
    ++unit.counts.entities;
  } else if (record.type == TYPE_FACE_BY_EDGES) {
    read_face(count, unit, out);
  } else if (record.type == TYPE_LAYER_SELECT || record.type == TYPE_MESH_HEADER ||
             record.type == TYPE_SETTINGS_BLOCK) {
    append_record_header(out, record, RecordForm::PRINTED);
    unit.writes = true;
    if (record.type == TYPE_SETTINGS_BLOCK && !copy_to_star(out)) {
      // Closed, so that the part stays whole records.
      out += "*";
      out += LINE_END;
      cut_short(CutShort::SHORTENED);
    }
    // A layer number or a mesh's row count is no count of point lines.
    if (record.type == TYPE_SETTINGS_BLOCK || record.type == TYPE_LAYER_SELECT) unit.counts.points += count;
    if (!is_layer_record(record.type)) ++unit.counts.entities;
  } else {
    // The header goes first; a record the end cuts short gets another.
    const size_t start = out.size();
    append_record_header(out, record, RecordForm::PRINTED);
    const size_t header_end = out.size();
    const int64_t lines = copy_lines(out, count);
    const bool text_missing = is_text_record(record.type) && (lines < count || copy_lines(out, 1) == 0);
    if (text_missing || (lines == 0 && count > 0)) {
      out.resize(start);
      cut_short(CutShort::LEFT_OUT);
    } else {
      if (lines < count) {
        RecordHeader written = record;
        written.count = static_cast<int32_t>(lines);
        std::string header;
        append_record_header(header, written, RecordForm::PRINTED);
        out.replace(start, header_end - start, header);
        cut_short(CutShort::SHORTENED);
      }
      unit.counts.points += lines;
      if (!is_layer_record(record.type)) ++unit.counts.entities;
      unit.writes = true;
    }
  }
  read_header();
}

void Splitter::read_unit() {
  unit_start_ = part_bytes_.size();
  unit_ = Unit{};
  unit_.is_mesh = header_.type == TYPE_MESH_HEADER;
  const int64_t rows = unit_.is_mesh ? std::max(header_.count, 0) : 0;
  read_record(unit_, part_bytes_);
  for (int64_t row = 0; row < rows && header_waiting_ && header_.type == TYPE_MESH_ROW; ++row) {
    read_record(unit_, part_bytes_);
  }
  unit_waiting_ = unit_.writes || unit_.counts.entities > 0 || unit_.counts.points > 0;
}

bool Splitter::fits_in_part(const PartCounts& part, const Unit& unit) const {
  return part.entities + unit.counts.entities <= PART_ENTITY_LIMIT &&
         part.points + unit.counts.points < MAX_PART_POINTS;
}

bool Splitter::flush_part() {
  if (unit_start_ == 0) return true;
  const bool written = target_.write_part(std::string_view(part_bytes_).substr(0, unit_start_));
  part_bytes_.erase(0, unit_start_);
  unit_start_ = 0;
  return written;
}

void Splitter::start_part_bytes() {
  std::string waiting = part_bytes_.substr(unit_start_);
  part_bytes_ = preamble_;
  // The entities that follow are on the layer the last layer select chose.
  if (layer_in_force_) append_record_header(part_bytes_, *layer_in_force_, RecordForm::PRINTED_PREAMBLE);
  unit_start_ = part_bytes_.size();
  part_bytes_ += waiting;
}

bool Splitter::write_one_part() {
  switch (target_.open_part()) {
    case PartOpen::OPENED: break;
    case PartOpen::ABANDONED: result_.end = SplitEnd::ABANDONED; return false;
    case PartOpen::FAILED: result_.end = SplitEnd::OPEN_FAILED; return false;
  }
  start_part_bytes();
  PartCounts counts;
  bool empty = true;
  while (unit_waiting_ && counts.entities < PART_ENTITY_LIMIT && counts.points < PART_POINT_LIMIT) {
    if (unit_.is_mesh && !empty && !fits_in_part(counts, unit_)) break;
    if (target_.stop_requested()) {
      target_.discard_part();
      result_.end = SplitEnd::TERMINATED;
      return false;
    }
    counts.entities += unit_.counts.entities;
    counts.points += unit_.counts.points;
    empty = false;
    target_.show_counts(counts);
    unit_start_ = part_bytes_.size();  // the unit's bytes are the part's now
    unit_waiting_ = false;
    if (unit_start_ >= PART_BLOCK_BYTES && !flush_part()) {
      target_.discard_part();
      result_.end = SplitEnd::WRITE_FAILED;
      return false;
    }
    // Records that leave nothing in a part are passed over.
    while (!unit_waiting_ && header_waiting_) read_unit();
  }
  if (!flush_part() || !target_.finish_part(counts)) {
    target_.discard_part();
    result_.end = SplitEnd::WRITE_FAILED;
    return false;
  }
  ++result_.parts_written;
  return true;
}

SplitResult Splitter::run() {
  if (!read_preamble()) {
    result_.end = read_error_ ? SplitEnd::READ_FAILED : SplitEnd::NO_ENTITY;
    return result_;
  }
  while (!unit_waiting_ && header_waiting_) read_unit();
  while (unit_waiting_ && write_one_part()) {
  }
  if (result_.end == SplitEnd::COMPLETE && read_error_) result_.end = SplitEnd::READ_FAILED;
  return result_;
}
}  // namespace

SplitResult split_drawing(LineReader& input, SplitTarget& target) { return Splitter(input, target).run(); }
