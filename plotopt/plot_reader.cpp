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
#include "format/drawing_numbers.h"
#include "format/model_messages.h"
#include "format/record_types.h"
#include "platform/dos_file_system.h"

namespace {
constexpr int EXTENDED_SETTINGS_BLOCK_LINES = 21;
constexpr int SETTINGS_RECORD_LINES = 3;

class PlotReader {
 public:
  PlotReader(Optimizer& optimizer, uint16_t handle)
      : store_(optimizer.store), console_(optimizer.console), title_(optimizer.program_title), handle_(handle) {}

  void run();

 private:
  /// The next line into line_; false once the file has ended.
  bool next_line();
  void skip_lines(int32_t count);
  void skip_to_star();
  /// Splits line_ into numbers_.
  void split() { split_numbers(line_, numbers_); }
  /// The slot takes number n of the line when the line holds it.
  void take(int n, float& slot) const {
    if (numbers_.count >= n) slot = numbers_.at(n);
  }
  void take(int n, int& slot) const {
    if (numbers_.count >= n) slot = round_to_integer(numbers_.at(n));
  }

  void show_reading_screen();
  void read_scale_record(int type, int32_t count);
  void read_settings_record(int32_t count);
  void read_settings_block();
  void read_layer_names(int32_t count);
  /// False when reading ends with this record.
  bool read_entity(int32_t type, int32_t count);

  PlotStore& store_;
  Console& console_;
  const std::string& title_;
  uint16_t handle_;
  bool file_over_ = false;
  std::string line_;
  NumberList numbers_;
  PlotEntity entity_;
  std::vector<int16_t> integers_;
};

bool PlotReader::next_line() {
  if (file_over_) return false;
  int16_t status = STATUS_OK;
  read_line(console_, PLOT_LINE_LENGTH, line_, handle_, status);
  if (status == STATUS_OK) return true;
  file_over_ = true;
  line_.clear();
  return false;
}

void PlotReader::skip_lines(int32_t count) {
  for (int32_t i = 0; i < count && next_line(); ++i) {
  }
}

void PlotReader::skip_to_star() {
  while (next_line() && line_ != "*") {
  }
}

void PlotReader::show_reading_screen() {
  scr_fill(console_, 0, 0, 24, 79, console_.ATTR_NORMAL);
  scr_goto(console_, 1, 21);
  scr_write(console_, title_, 0, console_.ATTR_BRIGHT);
  scr_goto(console_, 10, 10);
  scr_write(console_, "Reading Plancraft drawing.  Please wait...", 0, console_.ATTR_NORMAL);
}

void PlotReader::read_scale_record(int type, int32_t count) {
  if (count < 1 || !next_line()) return;
  split();
  PlotSettings& settings = store_.settings;
  take(1, settings.drawing_scale);
  if (type == TYPE_SCALE) {
    take(2, settings.scale_slot_2);
    take(3, settings.scale_slot_3);
  }
  skip_lines(count - 1);
}

void PlotReader::read_settings_record(int32_t count) {
  PlotSettings& settings = store_.settings;
  if (store_.entity_count > 0) {
    // After the first entity only the scale counts; the rest runs to "*".
    if (!next_line() || line_ == "*") return;
    split();
    take(1, settings.drawing_scale);
    skip_to_star();
    return;
  }
  settings.settings_record_seen = true;
  if (count < 1 || !next_line()) return;
  split();
  take(1, settings.drawing_scale);
  take(2, settings.scale_slot_2);
  take(3, settings.scale_slot_3);
  if (count < 2 || !next_line()) return;
  int found = 0;
  parse_int_list(line_, integers_, found);
  for (int i = 0; i < found; ++i) {
    const auto slot = static_cast<size_t>(i);
    if (slot < settings.integer_slots.size()) {
      settings.integer_slots[slot] = integers_[slot];
    } else {
      settings.further_integers.push_back(integers_[slot]);
    }
  }
  if (count < 3 || !next_line()) return;
  split();
  take(1, settings.real_slot_1);
  take(2, settings.default_text_size);
  take(3, settings.default_text_angle);
  take(4, settings.real_slot_4);
  take(5, settings.real_slot_5);
  skip_lines(count - SETTINGS_RECORD_LINES);
}

void PlotReader::read_settings_block() {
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
      if (ended && !file_over_) {
        s.drawing_scale = line_2_value;
      } else {
        s.integer_slots[1] = round_to_integer(line_2_value);
      }
    }
    if (ended) return;
    split();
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

void PlotReader::read_layer_names(int32_t count) {
  for (int32_t layer = 0; layer < count && next_line(); ++layer) {
    if (layer >= PlotStore::LAYER_SLOTS) continue;  // read and dropped
    store_.layer_names[static_cast<size_t>(layer)] = line_.substr(0, PlotStore::LAYER_NAME_LENGTH);
  }
}

bool PlotReader::read_entity(int32_t type, int32_t count) {
  PlotEntity& e = entity_;
  int32_t read = 0;
  while (read < count && next_line()) {
    ++read;
    if (read > PlotEntity::MAX_POINTS) continue;
    split();
    e.x[static_cast<size_t>(read)] = numbers_.at(1);
    e.y[static_cast<size_t>(read)] = numbers_.at(2);
  }
  if (read > PlotEntity::MAX_POINTS) store_.report[model_message::POINTS_DROPPED] += read - PlotEntity::MAX_POINTS;
  if (read < count) ++store_.report[model_message::RECORDS_CUT_SHORT];
  e.count = std::min(read, PlotEntity::MAX_POINTS);
  if (is_text_record(type)) {
    if (!next_line()) {
      if (read == count) ++store_.report[model_message::RECORDS_CUT_SHORT];
      return false;
    }
    e.text = line_;
  }
  if (type < 0 || type > UINT8_MAX) {
    ++store_.report[model_message::RECORDS_SKIPPED];
    return true;
  }
  e.type_code = type;
  if (store_plot_entity(store_, console_, e) != STATUS_OK) return false;
  if (stop_requested(console_)) {
    store_.cancelled = true;
    return false;
  }
  return true;
}

void PlotReader::run() {
  store_.settings = PlotSettings{};
  store_.current_layer = 0;
  next_line();  // the header line: the writer computes its own
  show_reading_screen();
  // Keys typed before the reading started do not stop it.
  forget_stop_requests(console_);

  bool reading = true;
  while (reading && next_line()) {
    split();
    const int32_t type = round_to_integer(numbers_.at(1));
    const int32_t count = round_to_integer(numbers_.at(2));
    switch (type) {
      case TYPE_SKIP_BLOCK: skip_lines(count); break;
      case TYPE_SCALE:
      case TYPE_SCALE_2: read_scale_record(type, count); break;
      case TYPE_SETTINGS: read_settings_record(count); break;
      case TYPE_SETTINGS_BLOCK: read_settings_block(); break;
      case TYPE_LAYER_SELECT: store_.current_layer = count & 0xFF; break;
      case TYPE_LAYER_NAMES: read_layer_names(count); break;
      default:
        entity_.attribute_1 = numbers_.at(3);
        entity_.attribute_2 = numbers_.at(4);
        decode_style(numbers_, entity_.line_type, entity_.colour);
        reading = read_entity(type, count);
        break;
    }
  }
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
  if (!optimizer.input_problem.empty()) return STATUS_FAILED;
  open_for_lines(optimizer.console, name, DOS_OPEN_READ, handle, status);
  optimizer.open_status = status;
  if (status != STATUS_OK) return status;
  PlotReader(optimizer, handle).run();
  close_file(optimizer.console, handle);
  return STATUS_OK;
}
