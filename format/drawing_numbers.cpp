#include "format/drawing_numbers.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>

namespace {
/// 10^22 is the highest power of ten a double holds exactly.
constexpr size_t MOST_EXACT_DECIMALS = 22;
constexpr std::array<double, MOST_EXACT_DECIMALS + 1> EXACT_POWERS_OF_TEN = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
/// Digits beyond these might not fit 64 bits; a double holds up to 2^53 exactly.
constexpr size_t MOST_QUICK_DIGITS = 19;
constexpr uint64_t LARGEST_EXACT_SIGNIFICAND = uint64_t{1} << 53;
/// The double bits a float drops, and their pattern when the double lies
/// exactly halfway between two floats.
constexpr uint64_t FLOAT_DROPPED_BITS = (uint64_t{1} << 29) - 1;
constexpr uint64_t FLOAT_HALFWAY = uint64_t{1} << 28;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// A number of digits with at most one point and a leading "-" ("-12.5000",
/// "7", ".5") that ends at `end` or at a space (or, with LINE_ENDS, at a CR
/// or LF), of at most 19 digits
/// (leading zeros too) and 22 decimals, read by one division: the
/// significand and the power of ten are exact doubles, so the quotient is
/// the double nearest the number, and its nearest float is the number's
/// nearest float unless the double lies exactly halfway between two floats.
/// Returns where the number ends; null for every other token and for that
/// case, which the general conversion then reads.
template <bool LINE_ENDS>
const char* quick_number(const char* at, const char* const end, float& value) {
  const bool negative = at < end && *at == '-';
  if (negative) ++at;
  // More than 19 digits may wrap around: those tokens are not taken here.
  uint64_t significand = 0;
  const char* const whole_start = at;
  for (; at < end && is_digit(*at); ++at) significand = significand * 10 + static_cast<uint64_t>(*at - '0');
  auto digits = static_cast<size_t>(at - whole_start);
  size_t decimals = 0;
  if (at < end && *at == '.') {
    const char* const fraction_start = ++at;
    for (; at < end && is_digit(*at); ++at) significand = significand * 10 + static_cast<uint64_t>(*at - '0');
    decimals = static_cast<size_t>(at - fraction_start);
    digits += decimals;
  }
  const bool token_ends = at == end || *at == ' ' || (LINE_ENDS && (*at == '\r' || *at == '\n'));
  if (!token_ends || digits == 0 || digits > MOST_QUICK_DIGITS || decimals > MOST_EXACT_DECIMALS ||
      significand > LARGEST_EXACT_SIGNIFICAND) {
    return nullptr;
  }
  const double whole = static_cast<double>(significand);
  const double magnitude = decimals == 0 ? whole : whole / EXACT_POWERS_OF_TEN[decimals];
  if ((std::bit_cast<uint64_t>(magnitude) & FLOAT_DROPPED_BITS) == FLOAT_HALFWAY) return nullptr;
  const auto single = static_cast<float>(magnitude);
  value = negative ? -single : single;
  return at;
}
}  // namespace

float number_from_token(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty()) return 0.0f;
  const char* const end = token.data() + token.size();
  if (float quick = 0.0f; quick_number<false>(token.data(), end, quick) == end) return quick;
  float value = 0.0f;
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
  const char* at = line.data();
  const char* const end = at + line.size();
  while (at < end) {
    while (at < end && *at == ' ') ++at;
    if (at == end) break;
    // Most tokens are plain decimals, read as they are found.
    float value = 0.0f;
    const char* stop = quick_number<false>(at, end, value);
    if (stop == nullptr) {
      stop = at;
      while (stop < end && *stop != ' ') ++stop;
      value = number_from_token(std::string_view(at, static_cast<size_t>(stop - at)));
    }
    if (numbers.count < NumberList::CAPACITY) numbers.value[numbers.count++] = value;
    at = stop;
  }
}

const char* split_number_line(const char* at, const char* const end, size_t longest, NumberList& numbers) {
  numbers.count = 0;
  const char* const content_end = static_cast<size_t>(end - at) > longest ? at + longest : end;
  for (;;) {
    while (at < content_end && *at == ' ') ++at;
    if (at == end) return nullptr;
    if (*at == '\n') return at + 1;
    if (*at == '\r') return at + 1 < end && at[1] == '\n' ? at + 2 : nullptr;
    if (at == content_end) return nullptr;  // longer than the line kept
    float value = 0.0f;
    const char* const stop = quick_number<true>(at, content_end, value);
    if (stop == nullptr) return nullptr;
    if (numbers.count < NumberList::CAPACITY) numbers.value[numbers.count++] = value;
    at = stop;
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

void keep_storable_coordinate(float& value, int& zeroed) {
  if (std::isfinite(value) && std::fabs(value) < std::numeric_limits<float>::max()) return;
  value = 0.0f;
  ++zeroed;
}
