#pragma once
// The record reader every reader of drawing files shares: record header
// lines, point lines, the lines of the records that carry settings and
// layers, and the record loop that hands each record to the program that
// reads it (the drawing reader of dxftrans, plotopt's reader; breakpl,
// which copies records instead of loading them, reads its header lines and
// lines through it and runs its own loop).
//
// What the programs read differently is a small set of rules: how much of
// a line they keep (their LineReader's kept length), whether a header line
// with fewer numbers takes the later fields an earlier one left, how many
// points of an entity record they keep, and whether a mesh header is
// followed by point lines.

#include <array>
#include <cstdint>
#include <string_view>

#include "format/drawing_lines.h"
#include "format/drawing_numbers.h"

struct RecordReadRules {
  /// A header line with fewer numbers than an earlier one takes its later
  /// fields from those the earlier lines left (breakpl has always read its
  /// headers so: "1 2" after "1 4 2.5 0 0 7" has attribute 1 = 2.5);
  /// otherwise a field the line does not hold is 0.
  bool header_keeps_earlier_numbers = false;
  /// Points an entity record keeps; the rest are read and dropped.
  int points_kept = 200;
  /// dxftrans reads a mesh header (type 32) without point lines: its count
  /// is the number of its rows. plotopt reads count point lines after it.
  bool mesh_header_has_no_points = false;
};

/// The fields of a record header line.
struct RecordHeader {
  int32_t type = 0;
  int32_t count = 0;
  float attribute_1 = 0.0f;
  float attribute_2 = 0.0f;
  int line_type = 0;
  int colour = 0;
};

/// The numbers of the header lines read so far: the six fields a header
/// carries (later numbers of a line are not kept).
struct HeaderNumbers {
  static constexpr int FIELDS = 6;
  std::array<float, FIELDS> value{};
  /// Numbers on the last line, counted up to FIELDS.
  int count = 0;
};

/// Takes a header line's numbers into `numbers`, where positions the line
/// does not hold keep what earlier lines left or become 0, and decodes the
/// header: type and count rounded, the attributes, and line type and colour
/// from positions 5 and 6, or from the packed style field of position 5
/// when the line holds fewer than six numbers.
void decode_record_header(const NumberList& line, bool keep_earlier, HeaderNumbers& numbers, RecordHeader& header);

class RecordReader {
 public:
  RecordReader(LineReader& lines, const RecordReadRules& rules) : lines_(lines), rules_(rules) {}

  /// The next line; false once the file has ended (or a read error ended
  /// it), and every later call is false too.
  bool next_line(std::string_view& line);
  /// The next line split into numbers; false as next_line.
  bool next_numbers(NumberList& numbers);
  /// The next line read as a record header line.
  bool next_header(RecordHeader& header);
  /// Reads up to count lines (none for a negative count); the number read.
  int64_t skip_lines(int64_t count);
  /// Reads up to and including a line that is exactly "*".
  void skip_to_star();
  /// Reads count point lines (none for a negative count) and keeps the
  /// first points_kept of them: X, Y and, when z is given, Z (0 on a line
  /// of fewer than three numbers) at x[1], y[1], z[1] onwards. Returns the
  /// lines read, fewer than count when the file ended.
  int64_t read_points(int64_t count, float* x, float* y, float* z);

  const RecordReadRules& rules() const { return rules_; }
  LineReader& lines() { return lines_; }
  /// Lines read so far.
  int64_t lines_read() const { return lines_read_; }
  bool over() const { return over_; }
  bool read_failed() const { return read_failed_; }

 private:
  bool note(LineStatus status);

  LineReader& lines_;
  RecordReadRules rules_;
  HeaderNumbers header_numbers_;
  NumberList numbers_;
  int64_t lines_read_ = 0;
  bool over_ = false;
  bool read_failed_ = false;
};

/// What a program takes from the records the loop reads.
class RecordHandler {
 public:
  virtual ~RecordHandler() = default;
  /// A scale record (40 or 42) and the numbers of its first line, when it
  /// has one; the loop reads its other lines.
  virtual void scale_record(const RecordHeader& header, const NumberList* first_line) = 0;
  /// A settings record (41) or block (20): the handler reads its lines.
  virtual void settings_record(RecordReader& reader, const RecordHeader& header) = 0;
  virtual void settings_block(RecordReader& reader) = 0;
  /// A layer select record: the layer of the entities after it (the count
  /// field's low 8 bits).
  virtual void layer_select(int layer) = 0;
  /// Name n (from 0) of a layer name record, its whole line as kept.
  virtual void layer_name(int32_t n, std::string_view name) = 0;
  /// An entity record: the handler reads its lines (read_points, the text
  /// line of a text record). False ends the reading.
  virtual bool entity(RecordReader& reader, const RecordHeader& header) = 0;
};

/// Reads records until the file ends or the handler ends the reading.
void read_records(RecordReader& reader, RecordHandler& handler);
