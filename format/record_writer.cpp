/*
 * Writes the header and point lines of drawing records in the layout a RecordForm selects. The put
 * functions write into the caller's buffer, which must be large enough, and return the position
 * after the last character, so calls chain; they add no line end. The append functions extend a
 * string, and those for whole lines finish with CR LF. The two printed forms take their numbers
 * from the printed number functions, while the other forms write reals with four decimals and
 * replace values that are not finite through writable_real.
 */
#include "format/record_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "format/printed_numbers.h"

namespace {
constexpr int DECIMALS = 4;
constexpr std::string_view LINE_END = "\r\n";

char* put_integer(char* at, int value) { return write_right_aligned(at, value, 0); }

char* put_blank(char* at) {
  *at = ' ';
  return at + 1;
}

/// A real with 4 decimals; `trim` drops a fraction of only zeros.
char* put_real(char* at, float value, bool trim) {
  if (std::isfinite(value)) {
    return trim ? write_fixed_single_trimmed(at, value, DECIMALS, ALL_DIGITS)
                : write_fixed_single(at, value, DECIMALS, ALL_DIGITS);
  }
  // The replacement for an infinity is beyond the range of a float, so this path has to stay in
  // double.
  const double stand_in = writable_real(value);
  return trim ? write_fixed_trimmed(at, stand_in, DECIMALS) : write_fixed(at, stand_in, DECIMALS);
}

/// dxftrans's value of a point line: factor times the value, trimmed, "-0"
/// as 0. A factor that is a power of two (16) multiplies exactly wherever
/// the float holds the product.
char* put_translator_point_value(char* at, float value, float factor) {
  const float scaled = factor * value;
  char* end = std::isfinite(scaled) ? write_fixed_single_trimmed(at, scaled, DECIMALS, ALL_DIGITS)
                                    : write_fixed_trimmed(at, writable_real(static_cast<double>(factor) * value),
                                                          DECIMALS);
  // The length test limits this to a bare "-0"; "-0.5" keeps its sign.
  if (end - at == 2 && at[0] == '-' && at[1] == '0') {
    at[0] = '0';
    return at + 1;
  }
  return end;
}

// Each printed number already ends in a blank and starts with a blank or a minus sign. With the
// extra blank, type 1 and count 2 give " 1   2 ", three blanks apart, and the line ends in a
// blank.
void append_printed_header(std::string& out, const RecordHeader& header) {
  append_printed_integer(out, header.type);
  out.push_back(' ');
  append_printed_integer(out, header.count);
  out.push_back(' ');
  append_printed_single(out, header.attribute_1);
  out.push_back(' ');
  append_printed_single(out, header.attribute_2);
  out.push_back(' ');
  append_printed_integer(out, header.line_type);
  out.push_back(' ');
  append_printed_integer(out, header.colour);
}

void append_preamble_header(std::string& out, const RecordHeader& header) {
  out += integer_to_text(header.type);
  // A negative count keeps one blank before its minus sign, so type and
  // count stay two numbers.
  if (header.count < 0) out.push_back(' ');
  out += integer_to_text(header.count);
  // Type and count are parted only by the sign column, but these fields get a blank of their own
  // as well: " 1 2  1.5  0  0  7", with no blank at the end.
  for (const std::string& field : {single_to_text(header.attribute_1), single_to_text(header.attribute_2),
                                   integer_to_text(header.line_type), integer_to_text(header.colour)}) {
    out.push_back(' ');
    out += field;
  }
}

char* put_text(char* at, const std::string& text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}
}  // namespace

double writable_real(double value) {
  if (std::isnan(value)) return 0.0;
  // This is the product of the largest finite single and a factor of 16, so an infinity is written
  // no smaller than such a scaled value.
  constexpr double largest = 16.0 * std::numeric_limits<float>::max();
  if (std::isinf(value)) return value < 0 ? -largest : largest;
  return value;
}

void append_drawing_real(std::string& text, double value) { append_fixed(text, writable_real(value), DECIMALS); }

void append_point_value(std::string& text, double value) {
  // The text may already hold other numbers, so only the part from start on is compared, and only
  // its sign is erased.
  const size_t start = text.size();
  append_fixed_trimmed(text, writable_real(value), DECIMALS);
  if (text.compare(start, std::string::npos, "-0") == 0) text.erase(start, 1);
}

void append_drawing_real_decimals(std::string& text, double value, int decimals) {
  append_fixed(text, writable_real(value), std::clamp(decimals, 0, MAX_DECIMALS));
}

char* put_record_header(char* at, const RecordHeader& header, RecordForm form) {
  if (form == RecordForm::PRINTED || form == RecordForm::PRINTED_PREAMBLE) {
    std::string line;
    if (form == RecordForm::PRINTED) {
      append_printed_header(line, header);
    } else {
      append_preamble_header(line, header);
    }
    return put_text(at, line);
  }
  const bool trim = form == RecordForm::OPTIMIZER;
  at = put_blank(put_integer(at, header.type));
  at = put_blank(put_integer(at, header.count));
  at = put_blank(put_real(at, header.attribute_1, trim));
  at = put_blank(put_real(at, header.attribute_2, trim));
  at = put_blank(put_integer(at, header.line_type));
  at = put_integer(at, header.colour);
  if (form == RecordForm::TRANSLATOR) {
    // A seventh number, which decode_record_header ignores: it keeps six, and line type and colour
    // are still taken from positions 5 and 6.
    std::memcpy(at, " 0", 2);
    at += 2;
  }
  return at;
}

char* put_point_line(char* at, const float* values, int axes, RecordForm form, float factor) {
  if (form == RecordForm::PRINTED || form == RecordForm::PRINTED_PREAMBLE) {
    std::string line;
    for (int axis = 0; axis < axes; ++axis) append_printed_single(line, factor * values[axis]);
    return put_text(at, line);
  }
  for (int axis = 0; axis < axes; ++axis) {
    // Blanks go only between the values here, whereas the printed form above also has one after
    // the last value.
    if (axis > 0) at = put_blank(at);
    at = form == RecordForm::TRANSLATOR ? put_translator_point_value(at, values[axis], factor)
                                        : put_real(at, factor * values[axis], true);
  }
  return at;
}

void append_record_header(std::string& out, const RecordHeader& header, RecordForm form) {
  if (form == RecordForm::PRINTED) {
    append_printed_header(out, header);
  } else if (form == RecordForm::PRINTED_PREAMBLE) {
    append_preamble_header(out, header);
  } else {
    char line[LONGEST_RECORD_LINE];
    // The returned end pointer sets the length, so the buffer needs no terminating null.
    out.append(line, put_record_header(line, header, form));
  }
  out += LINE_END;
}

void append_point_line(std::string& out, const float* values, int axes, RecordForm form) {
  if (form == RecordForm::PRINTED || form == RecordForm::PRINTED_PREAMBLE) {
    for (int axis = 0; axis < axes; ++axis) append_printed_single(out, values[axis]);
  } else {
    char line[LONGEST_RECORD_LINE];
    out.append(line, put_point_line(line, values, axes, form));
  }
  out += LINE_END;
}
