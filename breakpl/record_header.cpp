#include "breakpl/record_header.h"

#include "format/printed_numbers.h"

namespace {
constexpr std::string_view LINE_END = "\r\n";
constexpr int FIELDS_WITH_STYLE = 6;
}  // namespace

void parse_record_header(std::string_view line, HeaderSlots& slots, RecordHeader& header) {
  split_numbers(line, slots.numbers);
  header.type = round_to_integer(slots.slot(1));
  header.count = round_to_integer(slots.slot(2));
  header.attribute_1 = slots.slot(3);
  header.attribute_2 = slots.slot(4);
  if (slots.numbers.count >= FIELDS_WITH_STYLE) {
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
  for (const float value : point) append_printed_single(out, value);
  out += LINE_END;
}
