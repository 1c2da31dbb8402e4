#pragma once
// Record header lines as the break utility reads and writes them.
//
// Reading: the line's numbers go into slots that are not cleared between
// header lines, so a header with fewer numbers than an earlier one takes its
// later fields from the slots that line left ("1 2" after "1 4 2.5 0 0 7"
// has attribute 1 = 2.5). This differs from the other readers of drawings,
// for which a missing number is 0; it is how this utility has always read
// its headers, and the drawings it wrote were made so.
//
// Writing: a record header carries all six fields in the printing form with
// one more blank between fields (" 1   2   1   0   0   7 "); the header lines
// of the preamble use the number-to-text form, type and count joined
// (" 21 1  0  0  0  0"). Both read back alike, as readers split at any run
// of blanks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/drawing_numbers.h"

struct RecordHeader {
  int32_t type = 0;
  int32_t count = 0;
  float attribute_1 = 0.0f;
  float attribute_2 = 0.0f;
  int line_type = 0;
  int colour = 0;
};

/// The number slots of the header lines read so far: the six fields a
/// header carries (later numbers of a line are not kept).
struct HeaderSlots {
  static constexpr int FIELDS = 6;
  std::array<float, FIELDS> value{};
  /// Numbers on the last line, counted up to FIELDS.
  int count = 0;
  /// Slot n counted from 1: this line's number n, or the last one an
  /// earlier line put there (0 when none did).
  float slot(int n) const { return value[static_cast<size_t>(n - 1)]; }
};

/// A token as the drawing readers read it (number_from_token), with a quick
/// way for the whole numbers header lines are mostly made of.
float header_number(std::string_view token);

/// Reads a header line into the slots and the header. With six numbers or
/// more, line type and colour are numbers 5 and 6; with fewer, slot 5 is the
/// packed style field, unpacked by the rule all readers of drawings share.
void parse_record_header(std::string_view line, HeaderSlots& slots, RecordHeader& header);

/// The header line in the printing form, with its CR LF.
void append_record_header(std::string& out, const RecordHeader& header);
/// The header line of a preamble record, with its CR LF. A negative count
/// keeps one blank before its minus sign, so type and count stay two numbers.
void append_preamble_header(std::string& out, const RecordHeader& header);
/// A point line X, Y, Z in the printing form, with its CR LF.
void append_point_line(std::string& out, const float (&point)[3]);
