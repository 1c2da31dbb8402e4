#include "format/drawing_reader.h"

#include "format/record_types.h"

#include <algorithm>
#include <string>

#include "console/messages.h"
#include "console/status.h"
#include "console/text.h"
#include "format/bulk_line_reader.h"
#include "format/drawing_numbers.h"
#include "format/model_messages.h"

namespace {
constexpr int LAST_NAMED_LAYER = 20;
constexpr float VX1_SIZE_FACTOR = 7.0f;

bool contains_vx1(std::string_view name) {
  std::string upper(name);
  upcase_text(upper);
  return upper.find(".VX1") != std::string::npos;
}

float scale_or_one(float scale) { return scale == 0.0f ? 1.0f : scale; }

class Reader {
 public:
  Reader(DrawingStore& store, Console& console, uint16_t handle, std::string_view name)
      : store_(store), console_(console), lines_(console, handle), vx1_(contains_vx1(name)) {}

  DrawingReadEnd run();

 private:
  /// The next line into line_; false (and the reading over) at the end of
  /// the file or a read error.
  bool next_line();
  void skip_lines(int32_t count);
  /// Reads up to and including a line that is exactly "*".
  void skip_to_star();

  void read_header_line();
  void read_scale_record(int32_t count);
  void read_settings_record(int32_t count);
  void read_settings_block();
  void read_layer_names(int32_t count);
  /// False when reading ends with this record.
  bool read_entity(int type, int32_t count, float attribute_1, int line_type, int colour);
  bool store_the_entity(int type, int32_t file_count);
  bool poll_for_escape();
  void end_open_mesh(bool cancelled);
  /// At the end of the file: a 0x1A byte before its last byte is told.
  void note_end_mark();

  DrawingStore& store_;
  Console& console_;
  BulkLineReader lines_;
  bool vx1_;
  bool file_over_ = false;
  bool read_error_ = false;
  bool store_full_ = false;
  /// The user asked to stop: ESC polled, or ESC answered the full-store message.
  bool stop_ = false;
  bool entity_record_seen_ = false;
  int32_t lines_read_ = 0;
  std::string line_;
  NumberList numbers_;

  // The mesh whose rows are being read: its header's entity number (0 for
  // none), the rows it still expects and has, and the rows to read and drop.
  int32_t mesh_header_ = 0;
  int32_t mesh_rows_left_ = 0;
  int32_t mesh_rows_stored_ = 0;
  int64_t mesh_rows_to_skip_ = 0;
};

bool Reader::next_line() {
  if (file_over_) return false;
  int16_t status = STATUS_OK;
  lines_.read_line(static_cast<int>(MAX_TEXT), line_, status);
  if (status == STATUS_OK) {
    ++lines_read_;
    return true;
  }
  file_over_ = true;
  read_error_ = status != STATUS_END_OF_FILE;
  line_.clear();
  return false;
}

void Reader::skip_lines(int32_t count) {
  for (int32_t i = 0; i < count && next_line(); ++i) {
  }
}

void Reader::skip_to_star() {
  while (next_line() && line_ != "*") {
  }
}

void Reader::read_header_line() {
  if (!next_line()) return;
  split_numbers(line_, numbers_);
  DrawingHeader& header = store_.header;
  header.origin_x = numbers_.at(1);
  header.origin_y = numbers_.at(2);
  header.width = numbers_.at(3);
  header.height = numbers_.at(4);
  header.header_flag = round_to_integer(numbers_.at(5));
  if (numbers_.count >= 7) {
    header.origin_z = numbers_.at(6);
    header.depth = numbers_.at(7);
  } else {
    header.origin_z = 0.0f;
    header.depth = 1.0f;
  }
}

void Reader::read_scale_record(int32_t count) {
  if (count < 1 || !next_line()) return;
  split_numbers(line_, numbers_);
  store_.settings.drawing_scale = scale_or_one(numbers_.at(1));
  skip_lines(count - 1);
}

void Reader::read_settings_record(int32_t count) {
  DrawingSettings& settings = store_.settings;
  if (entity_record_seen_) {
    // After the entities only the scale line counts; the rest runs to "*".
    if (!next_line()) return;
    split_numbers(line_, numbers_);
    settings.drawing_scale = scale_or_one(numbers_.at(1));
    skip_to_star();
    return;
  }
  if (count < 1 || !next_line()) return;
  split_numbers(line_, numbers_);
  settings.drawing_scale = scale_or_one(numbers_.at(1));
  if (count < 2 || !next_line()) return;
  split_numbers(line_, numbers_);
  // Values the line does not hold leave their slots as they were.
  if (numbers_.count >= 4) settings.integer_slot_4 = round_to_integer(numbers_.at(4));
  if (numbers_.count >= 11) settings.dimension_decimal_places = round_to_integer(numbers_.at(11));
  if (count < 3 || !next_line()) return;
  split_numbers(line_, numbers_);
  if (numbers_.count >= 2) settings.default_text_size = numbers_.at(2);
  if (numbers_.count >= 3) settings.default_text_angle = numbers_.at(3);
  skip_lines(count - 3);
}

void Reader::read_settings_block() {
  // One value per line; a "*" line ends the block wherever it stands.
  DrawingSettings& settings = store_.settings;
  float line_2_value = 0.0f;
  for (int number = 1; number <= 13; ++number) {
    if (!next_line() || line_ == "*") {
      // The short variant: "*" as line 3, the scale on line 2.
      if (number == 3 && !file_over_) settings.drawing_scale = scale_or_one(line_2_value);
      return;
    }
    split_numbers(line_, numbers_);
    if (number == 2) line_2_value = numbers_.at(1);
    if (number == 5) settings.integer_slot_4 = round_to_integer(numbers_.at(1));
    if (number == 12) settings.drawing_scale = scale_or_one(numbers_.at(1));
  }
  // Line 14 is "*", or the extended variant runs on to its "*".
  skip_to_star();
}

void Reader::read_layer_names(int32_t count) {
  for (int32_t i = 0; i < count && next_line(); ++i) {
    if (i <= LAST_NAMED_LAYER) store_.layer_names[i] = line_.substr(0, DrawingStore::LAYER_NAME_LENGTH);
  }
}

void Reader::note_end_mark() {
  EndMark mark;
  lines_.find_end_mark(mark);
  // A drawing ends with the mark: only bytes after it were not read.
  if (!mark.found || mark.bytes_after == 0) return;
  const std::string bytes_after = std::to_string(mark.bytes_after);
  const Message message{model_message::END_MARK_BEFORE_END, bytes_after, lines_read_ + (mark.after_text ? 0 : 1)};
  store_.report.note(message);
  if (store_.show_messages) tell_user(console_, message);
}

bool Reader::poll_for_escape() {
  stop_ = stop_requested(console_);
  return stop_;
}

/// Ends the mesh being read. Cancelled: it goes whole. Otherwise a mesh
/// short of rows keeps those it has, and one without rows goes.
void Reader::end_open_mesh(bool cancelled) {
  mesh_rows_to_skip_ = 0;
  if (mesh_header_ == 0 || mesh_rows_left_ == 0) {
    mesh_header_ = 0;
    return;
  }
  if (cancelled || mesh_rows_stored_ == 0) {
    store_.point_count = read_entity_field(store_.tables, mesh_header_, entity_field::FIRST_POINT_INDEX);
    store_.entity_count = mesh_header_ - 1;
    ++store_.report[model_message::MESHES_REMOVED];
  } else {
    write_entity_field(store_.tables, mesh_header_, entity_field::POINT_COUNT,
                       static_cast<uint32_t>(mesh_rows_stored_));
    ++store_.report[model_message::RECORDS_CUT_SHORT];
  }
  mesh_header_ = 0;
  mesh_rows_left_ = 0;
}

bool Reader::read_entity(int type, int32_t count, float attribute_1, int line_type, int colour) {
  entity_record_seen_ = true;
  CurrentEntity& entity = store_.current_entity;
  const int32_t file_count = std::max(count, 0);
  bool cut_short = false;
  if (type == TYPE_MESH_HEADER) {
    entity.count = std::min(file_count, CurrentEntity::MAX_POINTS);
  } else {
    int32_t read = 0;
    while (read < file_count && next_line()) {
      ++read;
      if (read > CurrentEntity::MAX_POINTS) continue;
      split_numbers(line_, numbers_);
      entity.x[read] = numbers_.at(1);
      entity.y[read] = numbers_.at(2);
      entity.z[read] = numbers_.count >= 3 ? numbers_.at(3) : 0.0f;
    }
    cut_short = read < file_count;
    if (read > CurrentEntity::MAX_POINTS) store_.report[model_message::POINTS_DROPPED] += read - CurrentEntity::MAX_POINTS;
    entity.count = std::min(read, CurrentEntity::MAX_POINTS);
  }
  if (is_text_record(type)) {
    if (cut_short || !next_line()) {
      ++store_.report[model_message::RECORDS_CUT_SHORT];
      return false;
    }
    entity.text = line_;
  }
  if (cut_short) ++store_.report[model_message::RECORDS_CUT_SHORT];

  entity.type_code = type;
  entity.attribute_1 = attribute_1;
  entity.line_type = line_type;
  entity.colour = colour;
  return store_the_entity(type, file_count);
}

bool Reader::store_the_entity(int type, int32_t file_count) {
  CurrentEntity& entity = store_.current_entity;
  const bool mesh_row = type == TYPE_MESH_ROW;
  if (mesh_row && mesh_header_ == 0 && mesh_rows_to_skip_ > 0) {
    --mesh_rows_to_skip_;
    ++store_.report[model_message::RECORDS_SKIPPED];
    return !poll_for_escape();
  }
  if (!mesh_row) end_open_mesh(false);
  if (type < 0 || type > 255) {
    ++store_.report[model_message::RECORDS_SKIPPED];
    return !poll_for_escape();
  }

  // A store that grows makes its room itself.
  if (!store_.grows && (store_.entity_count >= store_.entity_capacity ||
                        store_.point_count + static_cast<uint32_t>(entity.count) >= store_.point_capacity)) {
    store_full_ = true;
    ++store_.report[model_message::READING_STOPPED_FULL];
    if (store_.show_messages) stop_ = tell_user(console_, {model_message::READING_STOPPED_FULL});
    return false;
  }
  if (vx1_ && (type == TYPE_LINEAR_DIMENSION || type == TYPE_ANGULAR_DIMENSION)) entity.attribute_1 /= VX1_SIZE_FACTOR;

  const int16_t status = store_entity(store_, console_);
  if (type == TYPE_MESH_HEADER) {
    if (status == STATUS_OK && entity.count > 0) {
      mesh_header_ = store_.entity_count;
      mesh_rows_left_ = entity.count;
      mesh_rows_stored_ = 0;
    }
    // Rows of a refused header, and those after the 200th, are dropped.
    mesh_rows_to_skip_ = status == STATUS_OK ? file_count - entity.count : file_count;
  } else if (mesh_row && mesh_header_ != 0) {
    if (status == STATUS_OK) {
      ++mesh_rows_stored_;
      if (--mesh_rows_left_ == 0) mesh_header_ = 0;
    } else if (store_.entity_count < mesh_header_) {
      // The store removed the mesh: its remaining rows have nowhere to go.
      mesh_rows_to_skip_ += mesh_rows_left_ - 1;
      mesh_header_ = 0;
      mesh_rows_left_ = 0;
    }
  }
  return !poll_for_escape();
}

DrawingReadEnd Reader::run() {
  reset_drawing_settings(store_);
  // The writers put no layer select before leading entities of layer 0.
  store_.current_layer = 0;
  read_header_line();

  tell_user(console_, {model_message::LOADING_DRAWING});
  // Keys typed before the reading started do not stop it.
  forget_stop_requests(console_);

  bool reading = true;
  while (reading && next_line()) {
    split_numbers(line_, numbers_);
    const int32_t type = round_to_integer(numbers_.at(1));
    const int32_t count = round_to_integer(numbers_.at(2));
    const float attribute_1 = numbers_.at(3);
    int line_type = 0;
    int colour = 0;
    decode_style(numbers_, line_type, colour);
    switch (type) {
      case TYPE_SKIP_BLOCK: skip_lines(count); break;
      case TYPE_SCALE:
      case TYPE_SCALE_2: read_scale_record(count); break;
      case TYPE_SETTINGS: read_settings_record(count); break;
      case TYPE_SETTINGS_BLOCK: read_settings_block(); break;
      case TYPE_LAYER_SELECT: store_.current_layer = count & 0xFF; break;
      case TYPE_LAYER_NAMES: read_layer_names(count); break;
      default:
        reading = read_entity(type, count, attribute_1, line_type, colour);
        break;
    }
  }
  const bool cancelled = stop_;
  end_open_mesh(cancelled);
  if (file_over_ && !read_error_) note_end_mark();
  if (cancelled) return DrawingReadEnd::CANCELLED;
  if (store_full_) return DrawingReadEnd::STORE_FULL;
  return read_error_ ? DrawingReadEnd::READ_ERROR : DrawingReadEnd::END_OF_FILE;
}
}  // namespace

DrawingReadEnd read_drawing(DrawingStore& store, Console& console, uint16_t handle, std::string_view file_name) {
  return Reader(store, console, handle, file_name).run();
}
