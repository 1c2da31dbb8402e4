#include "store/drawing_reader.h"

#include "format/record_types.h"

#include <algorithm>
#include <string>

#include "console/messages.h"
#include "console/status.h"
#include "console/text.h"
#include "format/drawing_lines.h"
#include "format/drawing_numbers.h"
#include "format/record_reader.h"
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

/// The rules of dxftrans: 255 characters of a line, 200 points of an
/// entity record, a mesh header without point lines.
constexpr RecordReadRules DXFTRANS_RULES{.header_keeps_earlier_numbers = false,
                                         .points_kept = Entity::MAX_POINTS,
                                         .mesh_header_has_no_points = true};

class Reader : public RecordHandler {
 public:
  Reader(DrawingStore& store, Console& console, uint16_t handle, std::string_view name)
      : store_(store), console_(console), source_(console, handle),
        lines_(source_, LineReader::DEFAULT_BLOCK_BYTES, MAX_TEXT), records_(lines_, DXFTRANS_RULES),
        vx1_(contains_vx1(name)) {}

  DrawingReadEnd run();

  void scale_record(const RecordHeader& header, const NumberList* first_line) override;
  void settings_record(RecordReader& reader, const RecordHeader& header) override;
  void settings_block(RecordReader& reader) override;
  void layer_select(int layer) override { store_.current_layer = layer; }
  void layer_name(int32_t n, std::string_view name) override;
  bool entity(RecordReader& reader, const RecordHeader& header) override;

 private:
  /// The next line into line_; false (and the reading over) at the end of
  /// the file or a read error.
  bool next_line();
  /// The next line split into numbers_.
  bool next_numbers() { return records_.next_numbers(numbers_); }

  void read_header_line();
  bool store_the_entity(int type, int32_t file_count);
  bool poll_for_escape();
  void end_open_mesh(bool cancelled);
  /// At the end of the file: a 0x1A byte before its last byte is told.
  void note_end_mark();

  DrawingStore& store_;
  Console& console_;
  /// The record being read, kept from one record to the next as the
  /// DOS program kept it (a drawing file gives no attribute 2).
  Entity entity_;
  DosByteSource source_;
  LineReader lines_;
  RecordReader records_;
  bool vx1_;
  bool store_full_ = false;
  /// The user asked to stop: ESC polled, or ESC answered the full-store message.
  bool stop_ = false;
  bool entity_record_seen_ = false;
  std::string_view line_;
  NumberList numbers_;

  // The mesh whose rows are being read: its header's entity number (0 for
  // none), the rows it still expects and has, and the rows to read and drop.
  int32_t mesh_header_ = 0;
  int32_t mesh_rows_left_ = 0;
  int32_t mesh_rows_stored_ = 0;
  int64_t mesh_rows_to_skip_ = 0;
};

bool Reader::next_line() { return records_.next_line(line_); }

void Reader::read_header_line() {
  if (!next_numbers()) return;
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

void Reader::scale_record(const RecordHeader&, const NumberList* first_line) {
  if (first_line != nullptr) store_.settings.drawing_scale = scale_or_one(first_line->at(1));
}

void Reader::settings_record(RecordReader& reader, const RecordHeader& header) {
  const int32_t count = header.count;
  DrawingSettings& settings = store_.settings;
  if (entity_record_seen_) {
    // After the entities only the scale line counts; the rest runs to "*".
    if (!next_numbers()) return;
    settings.drawing_scale = scale_or_one(numbers_.at(1));
    reader.skip_to_star();
    return;
  }
  if (count < 1 || !next_numbers()) return;
  settings.drawing_scale = scale_or_one(numbers_.at(1));
  if (count < 2 || !next_numbers()) return;
  // Values the line does not hold leave their slots as they were.
  if (numbers_.count >= 4) settings.integer_slot_4 = round_to_integer(numbers_.at(4));
  if (numbers_.count >= 11) settings.dimension_decimal_places = round_to_integer(numbers_.at(11));
  if (count < 3 || !next_numbers()) return;
  if (numbers_.count >= 2) settings.default_text_size = numbers_.at(2);
  if (numbers_.count >= 3) settings.default_text_angle = numbers_.at(3);
  reader.skip_lines(static_cast<int64_t>(count) - 3);
}

void Reader::settings_block(RecordReader& reader) {
  // One value per line; a "*" line ends the block wherever it stands.
  DrawingSettings& settings = store_.settings;
  float line_2_value = 0.0f;
  for (int number = 1; number <= 13; ++number) {
    if (!next_line() || line_ == "*") {
      // The short variant: "*" as line 3, the scale on line 2.
      if (number == 3 && !reader.over()) settings.drawing_scale = scale_or_one(line_2_value);
      return;
    }
    split_numbers(line_, numbers_);
    if (number == 2) line_2_value = numbers_.at(1);
    if (number == 5) settings.integer_slot_4 = round_to_integer(numbers_.at(1));
    if (number == 12) settings.drawing_scale = scale_or_one(numbers_.at(1));
  }
  // Line 14 is "*", or the extended variant runs on to its "*".
  reader.skip_to_star();
}

void Reader::layer_name(int32_t n, std::string_view name) {
  if (n > LAST_NAMED_LAYER) return;
  store_.layer_names[static_cast<size_t>(n)] = name.substr(0, DrawingStore::LAYER_NAME_LENGTH);
}

void Reader::note_end_mark() {
  EndMark mark;
  lines_.find_end_mark(mark);
  // A drawing ends with the mark: only bytes after it were not read.
  if (!mark.found || mark.bytes_after == 0) return;
  const std::string bytes_after = std::to_string(mark.bytes_after);
  const Message message{model_message::END_MARK_BEFORE_END, bytes_after,
                        static_cast<int>(records_.lines_read()) + (mark.after_text ? 0 : 1)};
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

bool Reader::entity(RecordReader& reader, const RecordHeader& header) {
  entity_record_seen_ = true;
  const int type = header.type;
  Entity& entity = entity_;
  const int32_t file_count = std::max(header.count, 0);
  bool cut_short = false;
  if (type == TYPE_MESH_HEADER) {
    entity.count = std::min(file_count, Entity::MAX_POINTS);
  } else {
    const int64_t read = reader.read_points(file_count, entity.x.data(), entity.y.data(), entity.z.data());
    cut_short = read < file_count;
    if (read > Entity::MAX_POINTS) {
      store_.report[model_message::POINTS_DROPPED] += static_cast<int>(read - Entity::MAX_POINTS);
    }
    entity.count = static_cast<int>(std::min<int64_t>(read, Entity::MAX_POINTS));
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
  entity.attribute_1 = header.attribute_1;
  entity.line_type = header.line_type;
  entity.colour = header.colour;
  return store_the_entity(type, file_count);
}

bool Reader::store_the_entity(int type, int32_t file_count) {
  Entity& entity = entity_;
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

  const int16_t status = store_entity(store_, entity, message_sink(console_));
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
  entity_ = entity_in_kept_style(store_);
  // The writers put no layer select before leading entities of layer 0.
  store_.current_layer = 0;
  read_header_line();

  tell_user(console_, {model_message::LOADING_DRAWING});
  // Keys typed before the reading started do not stop it.
  forget_stop_requests(console_);

  read_records(records_, *this);
  keep_style_of(store_, entity_);
  const bool cancelled = stop_;
  end_open_mesh(cancelled);
  const bool file_over = records_.over();
  const bool read_error = records_.read_failed();
  if (file_over && !read_error) note_end_mark();
  if (cancelled) return DrawingReadEnd::CANCELLED;
  if (store_full_) return DrawingReadEnd::STORE_FULL;
  return read_error ? DrawingReadEnd::READ_ERROR : DrawingReadEnd::END_OF_FILE;
}
}  // namespace

DrawingReadEnd read_drawing(DrawingStore& store, Console& console, uint16_t handle, std::string_view file_name) {
  return Reader(store, console, handle, file_name).run();
}
