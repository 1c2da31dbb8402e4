#include "format/drawing_numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

float number_from_token(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return 0.0f;
  float value = 0.0f;
  const char* end = token.data() + token.size();
  const auto [stop, error] = std::from_chars(token.data(), end, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Too large for a single real: the nearest it can hold, keeping the sign.
    const bool negative = token.front() == '-';
    double wide = 0.0;
    std::from_chars(token.data(), end, wide, std::chars_format::general);
    if (std::fabs(wide) < 1.0) return negative ? -0.0f : 0.0f;
    return negative ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
  }
  if (error != std::errc() || stop != end || !std::isfinite(value)) return 0.0f;
  return value;
}

void split_numbers(std::string_view line, NumberList& numbers) {
  numbers.count = 0;
  size_t at = 0;
  const size_t end = line.size();
  while (at < end) {
    while (at < end && line[at] == ' ') ++at;
    if (at == end) break;
    const size_t start = at;
    while (at < end && line[at] != ' ') ++at;
    if (numbers.count < NumberList::CAPACITY) {
      numbers.value[numbers.count++] = number_from_token(line.substr(start, at - start));
    }
  }
}

int32_t round_to_integer(float value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(static_cast<double>(value));
  if (rounded >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

void unpack_style_field(int32_t packed, int& line_type, int& colour) {
  line_type = packed > 0 ? packed / 32 : -1;
  colour = packed - 32 * line_type;
  if (colour == -1) colour = 1;
}

void decode_style(const NumberList& header, int& line_type, int& colour) {
  if (header.count >= 6) {
    line_type = round_to_integer(header.at(5));
    colour = round_to_integer(header.at(6));
    return;
  }
  unpack_style_field(round_to_integer(header.at(5)), line_type, colour);
}
