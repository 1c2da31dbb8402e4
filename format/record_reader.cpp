/*
 * Turns the lines of a drawing file into records: read_records takes a header line, then by its
 * type skips the lines after it, passes them on, or lets the handler read them through the same
 * reader. Line reads all go through note, so the loop and the handler share one line count and one
 * end of file. A handler has to consume exactly the lines of its record, because the loop takes
 * whatever line comes next as a header.
 */
#include "format/record_reader.h"

#include <algorithm>

#include "format/record_types.h"

void decode_record_header(const NumberList& line, bool keep_earlier, HeaderNumbers& numbers, RecordHeader& header) {
  numbers.count = std::min(line.count, HeaderNumbers::FIELDS);
  for (int n = 0; n < HeaderNumbers::FIELDS; ++n) {
    if (n < numbers.count) {
      numbers.value[static_cast<size_t>(n)] = line.value[static_cast<size_t>(n)];
    } else if (!keep_earlier) {
      numbers.value[static_cast<size_t>(n)] = 0.0f;
    }
  }
  const auto& v = numbers.value;
  header.type = round_to_integer(v[0]);
  header.count = round_to_integer(v[1]);
  header.attribute_1 = v[2];
  header.attribute_2 = v[3];
  // How many numbers this line holds decides, not what is stored: with keep_earlier, "16 3" after
  // "1 4 2.5 1.5 3 7" still has 7 in v[5], yet v[4] = 3 is unpacked to line type 0 and colour 3.
  if (numbers.count >= HeaderNumbers::FIELDS) {
    header.line_type = round_to_integer(v[4]);
    header.colour = round_to_integer(v[5]);
  } else {
    unpack_style_field(round_to_integer(v[4]), header.line_type, header.colour);
  }
}

bool RecordReader::note(LineStatus status) {
  if (status == LineStatus::LINE) {
    ++lines_read_;
    return true;
  }
  // Latches the end: the callers test over_ first and do not ask lines_ again.
  over_ = true;
  read_failed_ = status == LineStatus::READ_ERROR;
  return false;
}

bool RecordReader::next_line(std::string_view& line) {
  line = {};
  return !over_ && note(lines_.next(line));
}

bool RecordReader::next_numbers(NumberList& numbers) {
  if (over_) {
    numbers.count = 0;
    return false;
  }
  return note(lines_.next_numbers(numbers));
}

bool RecordReader::next_header(RecordHeader& header) {
  if (!next_numbers(numbers_)) return false;
  decode_record_header(numbers_, rules_.header_keeps_earlier_numbers, header_numbers_, header);
  return true;
}

int64_t RecordReader::skip_lines(int64_t count) {
  int64_t read = 0;
  std::string_view line;
  while (read < count && next_line(line)) ++read;
  return read;
}

void RecordReader::skip_to_star() {
  std::string_view line;
  while (next_line(line) && line != "*") {
  }
}

int64_t RecordReader::read_points(int64_t count, float* x, float* y, float* z) {
  // Points are stored from index 1, so each array needs one place more than the points kept. With
  // count 4 and points_kept 2, two lines are stored, skip_lines reads the other two, and 4 is
  // returned.
  const int64_t kept = std::min<int64_t>(count, rules_.points_kept);
  int64_t read = 0;
  while (read < kept && next_numbers(numbers_)) {
    ++read;
    x[read] = numbers_.at(1);
    y[read] = numbers_.at(2);
    if (z != nullptr) z[read] = numbers_.count >= 3 ? numbers_.at(3) : 0.0f;
  }
  if (read < kept) return read;
  return read + skip_lines(count - read);
}

void read_records(RecordReader& reader, RecordHandler& handler) {
  RecordHeader header;
  NumberList first_line;
  std::string_view line;
  while (reader.next_header(header)) {
    switch (header.type) {
      case TYPE_SKIP_BLOCK: reader.skip_lines(header.count); break;
      case TYPE_SCALE:
      case TYPE_SCALE_2: {
        const bool has_line = header.count >= 1 && reader.next_numbers(first_line);
        handler.scale_record(header, has_line ? &first_line : nullptr);
        // The first line is already read: a count of 3 leaves 2.
        if (has_line) reader.skip_lines(static_cast<int64_t>(header.count) - 1);
        break;
      }
      case TYPE_SETTINGS: handler.settings_record(reader, header); break;
      case TYPE_SETTINGS_BLOCK: handler.settings_block(reader); break;
      case TYPE_LAYER_SELECT: handler.layer_select(header.count & 0xFF); break;
      case TYPE_LAYER_NAMES:
        for (int32_t n = 0; n < header.count && reader.next_line(line); ++n) handler.layer_name(n, line);
        break;
      default:
        if (!handler.entity(reader, header)) return;
        break;
    }
  }
}
