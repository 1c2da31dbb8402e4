/*
 * Checks that a file looks like a drawing, then loads it line by line into the plot store.
 * read_plot_drawing does both and runs a PlotReader, which passes itself to read_records as the
 * handler; the callbacks pull their further lines through the same RecordReader, so each has to
 * consume the lines of its own record and no more. Settings and the current layer go straight into
 * the store, while entities pass through store_plot_entity, which puts them on the layer selected
 * last. An entity callback that returns false ends the reading.
 */
#include "plotopt/plot_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "console/messages.h"
#include "format/drawing_input_check.h"
#include "console/screen.h"
#include "console/status.h"
#include "console/text.h"
#include "format/drawing_lines.h"
#include "format/drawing_numbers.h"
#include "format/model_messages.h"
#include "format/record_reader.h"
#include "format/record_types.h"
#include "platform/dos_file_system.h"

namespace {
constexpr int EXTENDED_SETTINGS_BLOCK_LINES = 21;
constexpr int SETTINGS_RECORD_LINES = 3;

/// plotopt's rules: 255 characters of a line, 200 points of an entity
/// record, count point lines after a mesh header as after any entity record.
constexpr RecordReadRules PLOTOPT_RULES{.header_keeps_earlier_numbers = false,
                                        .points_kept = PlotEntity::MAX_POINTS,
                                        .mesh_header_has_no_points = false};

class PlotReader : public RecordHandler {
 public:
  PlotReader(Optimizer& optimizer, uint16_t handle)
      : store_(optimizer.store), console_(optimizer.console), title_(optimizer.program_title),
        source_(optimizer.console, handle), lines_(source_, LineReader::DEFAULT_BLOCK_BYTES, PLOT_LINE_LENGTH),
        records_(lines_, PLOTOPT_RULES) {}

  void run();

  void scale_record(const RecordHeader& header, const NumberList* first_line) override;
  void settings_record(RecordReader& reader, const RecordHeader& header) override;
  void settings_block(RecordReader& reader) override;
  void layer_select(int layer) override { store_.current_layer = layer; }
  void layer_name(int32_t n, std::string_view name) override;
  bool entity(RecordReader& reader, const RecordHeader& header) override;

 private:
  /// The next line into line_; false once the file has ended.
  bool next_line() { return records_.next_line(line_); }
  /// The next line split into numbers_.
  bool next_numbers() { return records_.next_numbers(numbers_); }
  /// The slot takes number n of the line when the line holds it.
  void take(int n, float& slot) const { take_from(numbers_, n, slot); }
  void take(int n, int& slot) const {
    if (numbers_.count >= n) slot = round_to_integer(numbers_.at(n));
  }
  // Numbers count from 1, and a line that is too short leaves the slot alone: a line "16" sets
  // slot 1 to 16 while slots 2 and 3 keep their values.
  static void take_from(const NumberList& numbers, int n, float& slot) {
    if (numbers.count >= n) slot = numbers.at(n);
  }

  void show_reading_screen();

  PlotStore& store_;
  Console& console_;
  const std::string& title_;
  // lines_ is built on source_ and records_ on lines_. Members are initialised in declaration
  // order, so these three must stay in this order.
  DosByteSource source_;
  LineReader lines_;
  RecordReader records_;
  std::string_view line_;
  NumberList numbers_;
  // Reused for each entity record, so old points beyond count and an old text stay in it;
  // store_plot_entity reads points 1 to count and stores the text for text records alone.
  PlotEntity entity_;
  std::vector<int16_t> integers_;
};

void PlotReader::show_reading_screen() {
  scr_fill(console_, 0, 0, 24, 79, console_.ATTR_NORMAL);
  scr_goto(console_, 1, 21);
  scr_write(console_, title_, 0, console_.ATTR_BRIGHT);
  scr_goto(console_, 10, 10);
  scr_write(console_, "Reading Plancraft drawing.  Please wait...", 0, console_.ATTR_NORMAL);
}

void PlotReader::scale_record(const RecordHeader& header, const NumberList* first_line) {
  if (first_line == nullptr) return;
  PlotSettings& settings = store_.settings;
  take_from(*first_line, 1, settings.drawing_scale);
  if (header.type == TYPE_SCALE) {
    take_from(*first_line, 2, settings.scale_slot_2);
    take_from(*first_line, 3, settings.scale_slot_3);
  }
}

void PlotReader::settings_record(RecordReader& reader, const RecordHeader& header) {
  const int32_t count = header.count;
  PlotSettings& settings = store_.settings;
  if (store_.entity_count > 0) {
    // After the first entity only the scale counts; the rest runs to "*".
    if (!next_line() || line_ == "*") return;
    split_numbers(line_, numbers_);
    take(1, settings.drawing_scale);
    reader.skip_to_star();
    return;
  }
  settings.settings_record_seen = true;
  // count is the number of lines the record has, and each stage stops once they are used up, so
  // the next record's header is not taken for settings. With count 2 the real slots keep their
  // values.
  if (count < 1 || !next_numbers()) return;
  take(1, settings.drawing_scale);
  take(2, settings.scale_slot_2);
  take(3, settings.scale_slot_3);
  if (count < 2 || !next_line()) return;
  int found = 0;
  parse_int_list(line_, integers_, found);
  // With eleven integers on the line, indexes 0 to 6 fill the slots and 7 to 10 are appended to
  // further_integers.
  for (int i = 0; i < found; ++i) {
    const auto slot = static_cast<size_t>(i);
    if (slot < settings.integer_slots.size()) {
      settings.integer_slots[slot] = integers_[slot];
    } else {
      settings.further_integers.push_back(integers_[slot]);
    }
  }
  if (count < 3 || !next_numbers()) return;
  take(1, settings.real_slot_1);
  take(2, settings.default_text_size);
  take(3, settings.default_text_angle);
  take(4, settings.real_slot_4);
  take(5, settings.real_slot_5);
  // count is at least 3 here, so the number to skip cannot be negative: count 5 skips 2 lines.
  reader.skip_lines(static_cast<int64_t>(count) - SETTINGS_RECORD_LINES);
}

void PlotReader::settings_block(RecordReader& reader) {
  PlotSettings& s = store_.settings;
  s.settings_record_seen = true;
  // Line 2 is integer slot 2, or the drawing scale of the short variant,
  // whose line 3 is "*": it is taken once line 3 has decided.
  bool line_2_has_number = false;
  float line_2_value = 0.0f;
  // Each line's first number goes to its slot; line 14 decides between the
  // block's end ("*") and the extended variant of 21 lines.
  for (int number = 1; number <= EXTENDED_SETTINGS_BLOCK_LINES; ++number) {
    const bool ended = !next_line() || line_ == "*";
    if (number == 3 && line_2_has_number) {
      if (ended && !reader.over()) {
        s.drawing_scale = line_2_value;
      } else {
        s.integer_slots[1] = round_to_integer(line_2_value);
      }
    }
    if (ended) return;
    split_numbers(line_, numbers_);
    switch (number) {
      case 1: take(1, s.real_slot_a); break;
      case 2:
        line_2_has_number = numbers_.count >= 1;
        line_2_value = numbers_.at(1);
        break;
      case 3: take(1, s.real_slot_1); break;
      case 4: take(1, s.real_slot_5); break;
      case 5: take(1, s.integer_slots[3]); break;
      case 6: take(1, s.default_text_size); break;
      case 7: take(1, s.default_text_angle); break;
      case 8: take(1, s.real_slot_4); break;
      case 9: take(1, s.real_slot_b); break;
      case 10: take(1, s.real_slot_c); break;
      case 11: take(1, s.integer_slot_a); break;
      case 12: take(1, s.drawing_scale); break;
      case 13: take(1, s.integer_slots[0]); break;
      case 14: take(1, s.integer_slots[2]); break;
      case 15: take(1, s.integer_slots[4]); break;
      default: break;  // five integers and two reals that are not kept
    }
  }
}

void PlotReader::layer_name(int32_t n, std::string_view name) {
  if (n >= PlotStore::LAYER_SLOTS) return;  // read and dropped
  store_.layer_names[static_cast<size_t>(n)] = name.substr(0, PlotStore::LAYER_NAME_LENGTH);
}

bool PlotReader::entity(RecordReader& reader, const RecordHeader& header) {
  PlotEntity& e = entity_;
  const int32_t type = header.type;
  const int32_t count = header.count;
  e.attribute_1 = header.attribute_1;
  e.attribute_2 = header.attribute_2;
  e.line_type = header.line_type;
  e.colour = header.colour;
  // read counts the points consumed, including those beyond the arrays: a record of 205 points
  // gives read 205, reports 5 dropped and stores 200.
  const int64_t read = reader.read_points(count, e.x.data(), e.y.data(), nullptr);
  if (read > PlotEntity::MAX_POINTS) store_.report[model_message::POINTS_DROPPED] += static_cast<int>(read - PlotEntity::MAX_POINTS);
  if (read < count) ++store_.report[model_message::RECORDS_CUT_SHORT];
  e.count = static_cast<int>(std::min<int64_t>(read, PlotEntity::MAX_POINTS));
  if (is_text_record(type)) {
    if (!next_line()) {
      // A record whose points were already cut short has been counted above; this test keeps it
      // from being counted twice.
      if (read == count) ++store_.report[model_message::RECORDS_CUT_SHORT];
      return false;
    }
    e.text = line_;
  }
  // Tested only after the points and any text line are consumed, so a record of type 300 is
  // dropped whole and the next line read is a header again.
  if (type < 0 || type > UINT8_MAX) {
    ++store_.report[model_message::RECORDS_SKIPPED];
    return true;
  }
  e.type_code = type;
  if (store_plot_entity(store_, console_, e) != STATUS_OK) return false;
  // Polled after storing, so the entity in hand is kept when the user stops.
  if (stop_requested(console_)) {
    store_.cancelled = true;
    return false;
  }
  return true;
}

void PlotReader::run() {
  // clear_plot_store resets neither the settings nor the current layer, so both are reset here.
  store_.settings = PlotSettings{};
  store_.current_layer = 0;
  next_line();  // the header line: the writer computes its own
  show_reading_screen();
  // Keys typed before the reading started do not stop it.
  forget_stop_requests(console_);
  read_records(records_, *this);
}
}  // namespace

int16_t read_plot_drawing(Optimizer& optimizer, std::string_view name) {
  uint16_t handle = 0;
  int16_t status = STATUS_OK;
  optimizer.input_problem.clear();
  std::string first_bytes;
  read_file_start(optimizer.console, name, INPUT_CHECK_BYTES, first_bytes, status);
  optimizer.open_status = status;
  if (status != STATUS_OK) return status;
  optimizer.input_problem = drawing_input_problem(first_bytes);
  // open_status stays STATUS_OK in this case; input_problem is what tells a refused file from a
  // failed open.
  if (!optimizer.input_problem.empty()) return STATUS_FAILED;
  open_for_lines(optimizer.console, name, DOS_OPEN_READ, handle, status);
  optimizer.open_status = status;
  if (status != STATUS_OK) return status;
  // The reader is a temporary and is destroyed at the end of this statement, before the handle it
  // reads from is closed. An early stop returns here as well, so the file is closed then too.
  PlotReader(optimizer, handle).run();
  close_file(optimizer.console, handle);
  return STATUS_OK;
}
