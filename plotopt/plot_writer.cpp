/*
 * Turns the stored entities into a drawing file, sending its text through one PlotOutput that
 * gathers lines into blocks, counts bytes and remembers the first failed write. write_plot_drawing
 * runs the steps in a fixed order: free-space check, create, header, settings, layer names,
 * records, end mark. plot_write_sequence has to run before the first record, because it sizes the
 * plot_reversed flags that write_record indexes by entity number. The last block goes out with the
 * end mark, so the choice between finishing and abandoning the file comes after it.
 */
#include "plotopt/plot_writer.h"

#include <cmath>
#include <limits>
#include <span>

#include "console/dos_files.h"
#include "console/output_file.h"
#include "console/status.h"
#include "store/drawing_extents.h"
#include "store/drawing_writer.h"
#include "format/record_writer.h"
#include "format/record_types.h"
#include "platform/dos_file_system.h"
#include "plotopt/plot_message_texts.h"

namespace {
/// The byte counts the free-space watch gives the records it does not count line by line.
constexpr int32_t SCALE_RECORD_BYTES = 55;
// A flat figure for the four lines of the settings record, charged whatever their real length.
constexpr int32_t SETTINGS_RECORD_BYTES = 130;
constexpr int32_t LAYER_SELECT_BYTES = 13;
/// Lines are handed to DOS in blocks of about this size.
constexpr size_t WRITE_BLOCK_BYTES = 16384;
constexpr int SETTINGS_DECIMALS = 6;
// The default text angle gets eight decimals and the other settings six: 45.125 is written as
// "45.12500000", a scale of 8 as "8.000000".
constexpr int TEXT_ANGLE_DECIMALS = 8;

/// The defining points of curves and arcs are no part of the drawing's extents.
uint32_t optimizer_points_left_out(const EntityRecord& record) {
  // With 3 left out, a three-point arc adds nothing to the extents, while a fourth point of such a
  // record would still count.
  const int t = record.type_code;
  return t == TYPE_FULL_ELLIPSE || t == TYPE_CLOCKWISE_ARC || t == TYPE_ELLIPSE_ARC || t == TYPE_ARC ? 3 : 0;
}

/// max - min in single precision, as the coordinates are, or exactly when that overflows.
double extent(float low, float high) {
  // From -3e38 to 3e38 the float difference is infinite; the same subtraction in double gives
  // 6e38.
  const float difference = high - low;
  return std::isinf(difference) ? static_cast<double>(high) - low : difference;
}

// record_line(23, 6) gives "23 6 0 0 0 0"; the four trailing fields are fixed zeros.
std::string record_line(int type, int count) { return std::to_string(type) + " " + std::to_string(count) + " 0 0 0 0"; }

/// The output file: lines collected and handed to DOS in blocks, the bytes
/// the free-space watch counts, and the first write that failed.
class PlotOutput {
 public:
  // The handle stays the caller's and is not closed here. No destructor flushes either, so lines
  // still in the buffer are lost unless end_mark is called.
  PlotOutput(Optimizer& optimizer, uint16_t handle, int drive)
      : console_(optimizer.console), handle_(handle), drive_(drive) {}

  // The size is tested after the append, so a block may run past 16384 bytes but a line is not
  // split between two blocks.
  void line(std::string_view text) {
    buffer_.append(text);
    buffer_.append("\r\n");
    if (buffer_.size() >= WRITE_BLOCK_BYTES) flush();
  }
  // The 2 added is for the CR LF that line() appends.
  void counted_line(std::string_view text) {
    line(text);
    counted_ += static_cast<int32_t>(text.size()) + 2;
  }
  // For records sent through line(), whose bytes would otherwise escape the watch.
  void count(int32_t bytes) { counted_ += bytes; }

  /// The watch before an entity: true while there is room to go on.
  bool room_to_go_on() {
    // The drive is asked only after more than 2000 counted bytes, not before each entity.
    if (counted_ <= PLOT_FREE_SPACE_RESERVE) return true;
    // Buffered bytes have not reached the drive yet; without this flush the free figure would come
    // out too high.
    flush();
    if (free_bytes(console_, drive_) < PLOT_FREE_SPACE_RESERVE) return false;
    // Starts the next stretch; the count therefore means bytes since the last look that found
    // room.
    counted_ = 0;
    return true;
  }

  // Flushes whatever is left, so failed() gives its final answer only after this call.
  void end_mark() {
    buffer_.push_back('\x1A');
    flush();
  }
  bool failed() const { return failure_ != STATUS_OK; }
  /// The DOS status of the first block write that failed (27 a short one).
  int16_t failure() const { return failure_; }

  /// Free bytes of the drive; an unknown figure (an invalid drive) counts as plenty.
  static int32_t free_bytes(Console& console, int drive) {
    int32_t free = 0;
    drive_free_bytes(console, drive, free);
    return free < 0 ? std::numeric_limits<int32_t>::max() : free;
  }

 private:
  void flush() {
    if (buffer_.empty()) return;
    // After a failure the later blocks are dropped, not written: nothing follows the gap in the
    // file, the first status is kept, and the buffer still gets emptied.
    if (failure_ == STATUS_OK) {
      int16_t status = STATUS_OK;
      write_block(console_, buffer_, handle_, status);
      failure_ = status;
    }
    buffer_.clear();
  }

  Console& console_;
  uint16_t handle_;
  int drive_;
  int16_t failure_ = STATUS_OK;
  std::string buffer_;
  int32_t counted_ = 0;
};

// settings_record_seen picks the form: record 40 with the scale line alone, or record 41 with
// scale, integers and reals.
void write_settings(PlotOutput& out, const PlotSettings& s) {
  std::string line;
  // Each call clears and refills the shared string but returns a copy, so scale_line survives the
  // later call for the reals.
  const auto reals = [&line](std::initializer_list<std::pair<float, int>> values) {
    line.clear();
    for (const auto& [value, decimals] : values) {
      if (!line.empty()) line.push_back(' ');
      append_drawing_real_decimals(line, value, decimals);
    }
    return line;
  };
  const std::string scale_line = reals({{s.drawing_scale, SETTINGS_DECIMALS},
                                        {s.scale_slot_2, SETTINGS_DECIMALS},
                                        {s.scale_slot_3, SETTINGS_DECIMALS}});
  if (!s.settings_record_seen) {
    out.line(record_line(40, 1));
    out.line(scale_line);
    out.count(SCALE_RECORD_BYTES);
    return;
  }
  out.line(record_line(41, 3));
  out.line(scale_line);
  std::string integers;
  for (const int value : s.integer_slots) integers += (integers.empty() ? "" : " ") + std::to_string(value);
  // Each of these brings its own leading space, which relies on integer_slots having put at least
  // one number in front.
  for (const int value : s.further_integers) integers += " " + std::to_string(value);
  out.line(integers);
  out.line(reals({{s.real_slot_1, SETTINGS_DECIMALS},
                  {s.default_text_size, SETTINGS_DECIMALS},
                  {s.default_text_angle, TEXT_ANGLE_DECIMALS},
                  {s.real_slot_4, SETTINGS_DECIMALS},
                  {s.real_slot_5, SETTINGS_DECIMALS}}));
  out.count(SETTINGS_RECORD_BYTES);
}

// Searches down from the top slot for the last named layer, then writes the names from layer 0 up
// to it, with empty lines for the gaps. Names on 0, 1 and 5 give a count of 6 and six lines. They
// go through line(), so the free-space watch does not count them.
void write_layer_names(PlotOutput& out, const PlotStore& store) {
  // -1 means no name found yet; it keeps the search going and, if it remains, suppresses the
  // record.
  int named = -1;
  for (int layer = PlotStore::LAYER_SLOTS - 1; layer >= 0 && named < 0; --layer) {
    if (!store.layer_names[static_cast<size_t>(layer)].empty()) named = layer;
  }
  if (named < 0) return;
  out.line(record_line(23, named + 1));
  for (int layer = 0; layer <= named; ++layer) out.line(store.layer_names[static_cast<size_t>(layer)]);
}

/// One record: the run's first entity, and the entities --merge joined to
/// it, each without the point it shares with the one before.
void write_record(PlotOutput& out, PlotStore& store, std::span<const int32_t> run,
                  const std::vector<uint8_t>& reversed) {
  EntityRecord record;
  read_entity(store.tables, run.front(), ENTITY_ALL_FIELDS, record);
  // The header precedes the points, so the total is summed in a pass of its own. Runs of 2, 2 and
  // 3 points give 2 + 1 + 2 = 5. The header takes the count as eight bits, so a run must not total
  // more than 255.
  int points = record.point_count;
  for (size_t k = 1; k < run.size(); ++k) {
    points += static_cast<int>(read_entity_field(store.tables, run[k], entity_field::POINT_COUNT)) - 1;
  }
  // The optimizer's forms: every ".0000" removed, no trailing 0.
  const RecordHeader header{record.type_code, static_cast<uint8_t>(points), record.attribute_1, record.attribute_2,
                            record.line_type, record.colour};
  // One buffer serves the header and the points in turn; that works because line() copies the text
  // before the next call overwrites it.
  char line[LONGEST_RECORD_LINE];
  out.counted_line({line, put_record_header(line, header, RecordForm::OPTIMIZER)});
  for (size_t k = 0; k < run.size(); ++k) {
    EntityRecord part;
    read_entity(store.tables, run[k], (1u << entity_field::POINT_COUNT) | (1u << entity_field::FIRST_POINT_INDEX),
                part);
    // The flags are indexed by entity number, not by position in the run.
    const bool backwards = reversed[static_cast<size_t>(run[k])] != 0;
    // i counts in the direction of writing, so the point skipped in a joined entity is the one
    // written first: its stored last point when it runs backwards.
    for (uint32_t i = k == 0 ? 0 : 1; i < part.point_count; ++i) {
      // With three points backwards, i = 0, 1, 2 reads the stored points 2, 1, 0.
      const uint32_t point = backwards ? part.point_count - 1 - i : i;
      float xy[2] = {0, 0};
      read_point(store.tables.points, part.first_point_index + point, xy[0], xy[1]);
      out.counted_line({line, put_point_line(line, xy, 2, RecordForm::OPTIMIZER)});
    }
  }
  if (is_text_record(record.type_code)) out.counted_line(load_plot_text(store, record.text_index));
}
}  // namespace

PlotExtents plot_extents(PlotStore& store) {
  const DrawingExtents e =
      table_extents(store.tables, store.entity_count, store.point_count, optimizer_points_left_out);
  // Filled by position: PlotExtents holds both x values before the y values.
  return {e.min_x, e.max_x, e.min_y, e.max_y};
}

int plot_output_drive(std::string_view name) {
  // A colon counts only as the second character, so a bare name such as "OUT.PL2" gives 0.
  if (name.size() < 2 || name[1] != ':') return 0;
  const char letter = name[0] >= 'a' && name[0] <= 'z' ? static_cast<char>(name[0] - 'a' + 'A') : name[0];
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : 0;
}

std::vector<int32_t> plot_write_sequence(Optimizer& optimizer) {
  PlotStore& store = optimizer.store;
  const int32_t n = store.entity_count;
  // Entities are numbered from 1 and entry 0 is a filler, hence n + 1 entries; any other size
  // means the order does not fit this store.
  if (optimizer.plot_order.size() != static_cast<size_t>(n) + 1) {
    // No order computed for this drawing: the store's order.
    optimizer.plot_order.resize(static_cast<size_t>(n) + 1);
    for (int32_t e = 0; e <= n; ++e) optimizer.plot_order[static_cast<size_t>(e)] = e;
  }
  // Keeps the flags already present and adds zeros for missing entries, so write_record can index
  // any entity.
  optimizer.plot_reversed.resize(static_cast<size_t>(n) + 1, 0);
  // Indexed by plotting position k, not by entity number.
  std::vector<uint8_t> layer(static_cast<size_t>(n) + 1);
  std::vector<int32_t> on_layer(PLOT_LAYERS + 1, 0);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t e = optimizer.plot_order[static_cast<size_t>(k)];
    layer[static_cast<size_t>(k)] =
        static_cast<uint8_t>(read_entity_field(store.tables, e, entity_field::LAYER) % PLOT_LAYERS);
    // Counted one slot higher, so that after the running sum on_layer[l] is where layer l starts.
    // Layers 3, 0, 0 in plotting order give layer 0 the start 0 and layer 3 the start 2.
    ++on_layer[layer[static_cast<size_t>(k)] + 1u];
  }
  // Counting sort by layer keeps the plotting order within each layer.
  for (int l = 1; l <= PLOT_LAYERS; ++l) on_layer[static_cast<size_t>(l)] += on_layer[static_cast<size_t>(l - 1)];
  // The start of layer 63 equals the number of entities on layers 0 to 62, which is the length
  // wanted.
  std::vector<int32_t> sequence(static_cast<size_t>(on_layer[PLOT_LAYERS - 1]));
  for (int32_t k = 1; k <= n; ++k) {
    const uint8_t l = layer[static_cast<size_t>(k)];
    if (l == PLOT_LAYERS - 1) continue;
    // The increment turns the layer's start into its next free place.
    sequence[static_cast<size_t>(on_layer[l]++)] = optimizer.plot_order[static_cast<size_t>(k)];
  }
  return sequence;
}

int16_t write_plot_drawing(Optimizer& optimizer, std::string_view name, std::string_view final_host_path) {
  Console& console = optimizer.console;
  PlotStore& store = optimizer.store;
  // Cleared first, so a return before the create leaves both at STATUS_OK; a caller can tell a
  // short drive at the start by that.
  optimizer.create_status = STATUS_OK;
  optimizer.write_status = STATUS_OK;
  const int drive = plot_output_drive(name);
  if (PlotOutput::free_bytes(console, drive) < PLOT_FREE_SPACE_RESERVE) return STATUS_FAILED;
  OutputFile output;
  int16_t status = STATUS_OK;
  create_output_file(console, name, final_host_path, output, status);
  if (status != STATUS_OK) {
    optimizer.create_status = status;
    return STATUS_FAILED;
  }

  PlotOutput out(optimizer, output.handle, drive);
  const PlotExtents extents = plot_extents(store);
  // The origin is the lower left corner of the extents.
  std::string header;
  append_drawing_real(header, extents.min_x);
  header.push_back(' ');
  append_drawing_real(header, extents.min_y);
  header.push_back(' ');
  append_drawing_real(header, extent(extents.min_x, extents.max_x));
  header.push_back(' ');
  append_drawing_real(header, extent(extents.min_y, extents.max_y));
  header += " 0";
  out.line(header);
  write_settings(out, store.settings);
  write_layer_names(out, store);

  // Needed before the loop, since it also brings plot_reversed to full size.
  const std::vector<int32_t> sequence = plot_write_sequence(optimizer);
  store.report[plot_message::LAYER_63_ENTITIES] = store.entity_count - static_cast<int32_t>(sequence.size());
  // Starting at 0 means entities on layer 0 come first without a layer select record.
  int last_layer = 0;
  // Joins planned for this drawing's order only.
  const std::vector<uint8_t>& joined = optimizer.plot_joined;
  const bool merging = joined.size() == static_cast<size_t>(store.entity_count) + 1;
  const auto joins_before = [&joined, merging](int32_t entity) {
    return merging && joined[static_cast<size_t>(entity)] != 0;
  };
  for (size_t first = 0; first < sequence.size();) {
    if (out.failed()) break;
    if (!out.room_to_go_on()) {
      status = STATUS_FAILED;
      break;
    }
    // A run takes in the entities flagged as joined to their predecessor. The flag of its first
    // entity is not consulted, so each pass consumes at least one. The layer select below looks at
    // that first entity alone, so joins have to stay within one layer.
    size_t end = first + 1;
    while (end < sequence.size() && joins_before(sequence[end])) ++end;
    const int32_t entity = sequence[first];
    const auto layer = static_cast<int>(read_entity_field(store.tables, entity, entity_field::LAYER) % PLOT_LAYERS);
    if (layer != last_layer) {
      out.line(record_line(21, layer));
      out.count(LAYER_SELECT_BYTES);
      last_layer = layer;
    }
    write_record(out, store, std::span<const int32_t>(sequence).subspan(first, end - first), optimizer.plot_reversed);
    first = end;
  }
  out.end_mark();
  // A failed write takes precedence over a short drive, as its DOS status says more than
  // STATUS_FAILED.
  if (out.failed()) {
    optimizer.write_status = out.failure();
    status = STATUS_FAILED;
  } else if (status != STATUS_OK) {
    optimizer.write_status = STATUS_FAILED;
  }
  // A full drive keeps the old drawing whole rather than a part of the new one.
  if (status != STATUS_OK) {
    abandon_output_file(console, output);
    return status;
  }
  // Putting the file in place can still fail, which is why both statuses are looked at again for
  // the result.
  finish_output_file(console, output, optimizer.create_status, optimizer.write_status);
  return optimizer.create_status == STATUS_OK && optimizer.write_status == STATUS_OK ? STATUS_OK : STATUS_FAILED;
}
