/*
 * Turns drawing header lines into typed fields and writes fields back in two fixed spacings.
 * parse_record_header passes up to six blank-separated tokens through header_number into slots,
 * then fills the fields by slot position, so one HeaderSlots has to go along with an input's
 * header lines in their order. The append functions add to the end of the caller's string and
 * clear nothing.
 */
#include "breakpl/record_header.h"

#include "format/printed_numbers.h"

namespace {
constexpr std::string_view LINE_END = "\r\n";
constexpr int FIELDS_WITH_STYLE = 6;
}  // namespace

float header_number(std::string_view token) {
  // Digits with an optional sign, and a fraction of zeros only ("1.0000"):
  // up to 9 digits are exact in a double, so the float is rounded once, as
  // the general conversion rounds it.
  size_t at = 0;
  // The sign is kept apart and applied after the conversion, so "-0" gives negative zero, which an
  // integer could not hold.
  const bool negative = !token.empty() && token[0] == '-';
  if (!token.empty() && (token[0] == '-' || token[0] == '+')) at = 1;
  const size_t digits_start = at;
  uint64_t whole = 0;
  // A tenth digit stops the loop short of the token's end, so "1234567890" goes to
  // number_from_token below.
  while (at < token.size() && token[at] >= '0' && token[at] <= '9' && at - digits_start < 9) {
    whole = whole * 10 + static_cast<uint64_t>(token[at] - '0');
    ++at;
  }
  const size_t digits_end = at;
  if (digits_end > digits_start && at < token.size() && token[at] == '.') {
    ++at;
    const size_t zeros = at;
    while (at < token.size() && token[at] == '0') ++at;
    if (at == zeros) return number_from_token(token);  // "1." is left to the general rule
  }
  if (digits_end == digits_start || at != token.size()) return number_from_token(token);
  const auto value = static_cast<float>(static_cast<double>(whole));
  return negative ? -value : value;
}

void parse_record_header(std::string_view line, HeaderSlots& slots, RecordHeader& header) {
  slots.count = 0;
  size_t at = 0;
  while (at < line.size() && slots.count < HeaderSlots::FIELDS) {
    while (at < line.size() && line[at] == ' ') ++at;
    // Trailing blanks end the loop here, before an empty token could take a slot.
    if (at == line.size()) break;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ') ++at;
    slots.value[static_cast<size_t>(slots.count++)] = header_number(line.substr(start, at - start));
  }
  header.type = round_to_integer(slots.slot(1));
  header.count = round_to_integer(slots.slot(2));
  header.attribute_1 = slots.slot(3);
  header.attribute_2 = slots.slot(4);
  // With five numbers or fewer, slot 6 is not read even if an earlier line filled it: "16 3" after
  // "1 4 2.5 1.5 3 7" unpacks the 3 into line type 0 and colour 3.
  if (slots.count >= FIELDS_WITH_STYLE) {
    header.line_type = round_to_integer(slots.slot(5));
    header.colour = round_to_integer(slots.slot(6));
  } else {
    unpack_style_field(round_to_integer(slots.slot(5)), header.line_type, header.colour);
  }
}

void append_record_header(std::string& out, const RecordHeader& header) {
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
  out += LINE_END;
}

void append_preamble_header(std::string& out, const RecordHeader& header) {
  out += integer_to_text(header.type);
  // A number of zero or more brings its own leading blank and a negative one does not, so 21 and
  // -3 would run together as "21-3".
  if (header.count < 0) out.push_back(' ');
  out += integer_to_text(header.count);
  for (const std::string& field : {single_to_text(header.attribute_1), single_to_text(header.attribute_2),
                                   integer_to_text(header.line_type), integer_to_text(header.colour)}) {
    out.push_back(' ');
    out += field;
  }
  out += LINE_END;
}

void append_point_line(std::string& out, const float (&point)[3]) {
  // The printing form ends each number with a blank, so no separator is added: 1 and -2.5 give " 1
  // -2.5 ".
  for (const float value : point) append_printed_single(out, value);
  out += LINE_END;
}
