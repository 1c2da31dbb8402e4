#include "format/number_forms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {
// A 53-bit significand times 10^10 needs more than 64 bits.
__extension__ using Wide = unsigned __int128;

/// 10^16 is the highest power the forms need in 64 bits.
constexpr int LONGEST_POWER = 16;
constexpr std::array<uint64_t, LONGEST_POWER + 1> POWERS_OF_TEN = [] {
  std::array<uint64_t, LONGEST_POWER + 1> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

/// From 2^53 on every double is a whole number.
constexpr double FIRST_WHOLE_ONLY = 9007199254740992.0;
/// Below 10^7 a float's 24-bit significand times 10^10 fits in 64 bits, and
/// above 10^-11 its binary exponent keeps the shifts below 64.
constexpr double SINGLE_PATH_BELOW = 1e7;
constexpr double SINGLE_PATH_FROM = 1e-11;
constexpr int FLOAT_FRACTION_WIDTH = 23;
constexpr uint32_t FLOAT_FRACTION_BITS = (uint32_t{1} << FLOAT_FRACTION_WIDTH) - 1;
/// The exponent bias 127 and the 23 fraction bits.
constexpr int FLOAT_SHIFT_BASE = 150;

Wide wide_power_of_ten(int n) {
  if (n <= LONGEST_POWER) return POWERS_OF_TEN[n];
  return wide_power_of_ten(n - LONGEST_POWER) * POWERS_OF_TEN[LONGEST_POWER];
}

/// How one value is written.
struct Form {
  int decimals;
  int significant_digits;
  /// A fraction of only zeros is left out.
  bool trim;
};

constexpr char DIGIT_PAIRS[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

/// The digits of value written backwards from `end`, at least `width` of
/// them (leading zeros); returns where they start.
char* digits_before(char* end, uint64_t value, int width) {
  char* at = end;
  while (value >= 100) {
    const auto pair = static_cast<size_t>(value % 100) * 2;
    value /= 100;
    *--at = DIGIT_PAIRS[pair + 1];
    *--at = DIGIT_PAIRS[pair];
  }
  if (value >= 10) {
    const auto pair = static_cast<size_t>(value) * 2;
    *--at = DIGIT_PAIRS[pair + 1];
    *--at = DIGIT_PAIRS[pair];
  } else {
    *--at = static_cast<char>('0' + value);
  }
  while (end - at < width) *--at = '0';
  return at;
}

/// The sign, then `units` (in units of 10^-decimals) with the point before
/// the last `decimals` digits, written at `out`; returns the end.
template <typename Unsigned>
char* put_units(char* out, bool negative, Unsigned units, const Form& form) {
  // Four decimals (the DXF reals and the drawing lines) divide by a
  // constant, which is a multiplication.
  const uint64_t unit = form.decimals == 4 ? 10000 : POWERS_OF_TEN[form.decimals];
  const auto fraction = static_cast<uint64_t>(form.decimals == 4 ? units % 10000 : units % unit);
  Unsigned whole = form.decimals == 4 ? units / 10000 : units / unit;
  char buffer[64];
  char* const end = buffer + sizeof buffer;
  char* at = end;
  if (form.decimals > 0 && !(form.trim && fraction == 0)) {
    at = digits_before(at, fraction, form.decimals);
    *--at = '.';
  }
  // 16 digits at a time while the whole part needs more than 64 bits: 128-bit
  // division is slow.
  constexpr uint64_t CHUNK = POWERS_OF_TEN[LONGEST_POWER];
  while (whole > UINT64_MAX) {
    at = digits_before(at, static_cast<uint64_t>(whole % CHUNK), LONGEST_POWER);
    whole /= CHUNK;
  }
  at = digits_before(at, static_cast<uint64_t>(whole), 1);
  if (negative) *--at = '-';
  const auto length = static_cast<size_t>(end - at);
  std::memcpy(out, at, length);
  return out + length;
}

/// numerator / 2^shift, rounded half up, for shift >= 0.
template <typename Unsigned>
Unsigned shifted_half_up(Unsigned numerator, int shift) {
  constexpr int BITS = static_cast<int>(sizeof(Unsigned) * 8);
  if (shift == 0) return numerator;
  if (shift >= BITS) return 0;
  const Unsigned kept = numerator >> shift;
  const Unsigned rest = numerator - (kept << shift);
  return rest >= (static_cast<Unsigned>(1) << (shift - 1)) ? kept + 1 : kept;
}

int digits_before_point(double magnitude) {
  int digits = 1;
  while (digits < LONGEST_POWER && magnitude >= static_cast<double>(POWERS_OF_TEN[digits])) ++digits;
  return digits;
}

/// A float below 10^7, in 64-bit arithmetic: nearly every coordinate.
char* put_single(char* out, bool negative, float magnitude, const Form& form) {
  int digits = 1;
  while (digits < SINGLE_DIGITS && magnitude >= static_cast<float>(POWERS_OF_TEN[digits])) ++digits;
  const int kept_decimals = std::min(form.decimals, form.significant_digits - digits);
  // A normal float (this path starts far above the subnormals) is its 24-bit
  // significand / 2^(150 - biased exponent), and the shift is >= 0 below 10^7.
  const uint32_t bits = std::bit_cast<uint32_t>(magnitude);
  const uint64_t significand = (bits & FLOAT_FRACTION_BITS) | (FLOAT_FRACTION_BITS + 1);
  const int shift = FLOAT_SHIFT_BASE - static_cast<int>(bits >> FLOAT_FRACTION_WIDTH);
  const uint64_t kept = shifted_half_up(significand * POWERS_OF_TEN[kept_decimals], shift);
  return put_units(out, negative, kept * POWERS_OF_TEN[form.decimals - kept_decimals], form);
}

/// put_single for the forms of 4 decimals (the DXF reals and the lines of
/// a drawing), with the digits written forwards: the same text, with no copy.
char* put_single_four_decimals(char* out, bool negative, float magnitude, int significant_digits, bool trim) {
  int digits = 1;
  while (digits < SINGLE_DIGITS && magnitude >= static_cast<float>(POWERS_OF_TEN[digits])) ++digits;
  const int kept_decimals = std::min(4, significant_digits - digits);
  const uint32_t bits = std::bit_cast<uint32_t>(magnitude);
  const uint64_t significand = (bits & FLOAT_FRACTION_BITS) | (FLOAT_FRACTION_BITS + 1);
  const int shift = FLOAT_SHIFT_BASE - static_cast<int>(bits >> FLOAT_FRACTION_WIDTH);
  const uint64_t units =
      shifted_half_up(significand * POWERS_OF_TEN[kept_decimals], shift) * POWERS_OF_TEN[4 - kept_decimals];
  const uint64_t whole = units / 10000;
  const uint64_t fraction = units % 10000;
  // Below 10^7 rounding gives at most 8 digits before the point.
  int whole_digits = 1;
  while (whole_digits < SINGLE_DIGITS + 1 && whole >= POWERS_OF_TEN[whole_digits]) ++whole_digits;
  if (negative) *out++ = '-';
  out += whole_digits;
  digits_before(out, whole, 1);
  if (trim && fraction == 0) return out;
  *out++ = '.';
  out += 4;
  digits_before(out, fraction, 4);
  return out;
}

/// Where the quick single writer gives the general form's text: 4
/// decimals, at least 7 significant digits (so every digit of a float below
/// 10^7 before the point is kept), magnitudes of 10^-11 up to 10^7, and
/// zero, whose text has no sign.
/// With every digit kept, a float from 10^7 on is a whole number (every
/// float from 2^23 on is), written exactly; below 2^64 its digits fit 64 bits.
constexpr float FIRST_BEYOND_64_BITS = 18446744073709551616.0f;
bool whole_is_quick(float magnitude, int significant_digits) {
  return significant_digits == ALL_DIGITS && magnitude >= static_cast<float>(SINGLE_PATH_BELOW) &&
         magnitude < FIRST_BEYOND_64_BITS;
}

bool single_is_quick(float magnitude, int decimals, int significant_digits) {
  if (decimals != 4 || significant_digits < SINGLE_DIGITS) return false;
  if (whole_is_quick(magnitude, significant_digits)) return true;
  return magnitude < static_cast<float>(SINGLE_PATH_BELOW) &&
         (magnitude == 0.0f || static_cast<double>(magnitude) >= SINGLE_PATH_FROM);
}

char* put_quick_single(char* at, float value, int significant_digits, bool trim) {
  const float magnitude = std::fabs(value);
  if (whole_is_quick(magnitude, significant_digits)) {
    char digits[24];
    char* const end = digits + sizeof digits;
    const char* first = digits_before(end, static_cast<uint64_t>(magnitude), 1);
    if (std::signbit(value)) *at++ = '-';
    at = std::copy(first, static_cast<const char*>(end), at);
    if (trim) return at;
    std::memcpy(at, ".0000", 5);
    return at + 5;
  }
  if (magnitude == 0.0f) {
    // put_units of no units: "0.0000", or "0" trimmed, whatever the sign.
    *at++ = '0';
    if (trim) return at;
    std::memcpy(at, ".0000", 5);
    return at + 5;
  }
  return put_single_four_decimals(at, std::signbit(value), magnitude, significant_digits, trim);
}

/// A magnitude below 2^53, exactly, in 128-bit arithmetic.
char* put_double(char* out, bool negative, double magnitude, const Form& form) {
  // Below 2^53 at most 16 digits stand before the point.
  const int kept_decimals =
      form.significant_digits - LONGEST_POWER >= form.decimals
          ? form.decimals
          : std::min(form.decimals, form.significant_digits - digits_before_point(magnitude));
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  const auto significand = static_cast<Wide>(static_cast<uint64_t>(std::ldexp(fraction, 53)));
  const int shift = 53 - exponent;  // magnitude = significand / 2^shift, shift >= 0 below 2^53
  if (kept_decimals >= 0) {
    const Wide kept = shifted_half_up(significand * wide_power_of_ten(kept_decimals), shift);
    return put_units(out, negative, kept * wide_power_of_ten(form.decimals - kept_decimals), form);
  }
  // Fewer digits kept than stand before the point: round to 10^dropped.
  const int dropped = -kept_decimals;
  const Wide unit = (static_cast<Wide>(1) << shift) * wide_power_of_ten(dropped);
  Wide kept = significand / unit;
  if (2 * (significand - kept * unit) >= unit) ++kept;
  return put_units(out, negative, kept * wide_power_of_ten(dropped + form.decimals), form);
}

/// A whole number from 2^53 on: its exact digits (which "%.0f" gives for a
/// whole number under every locale), rounded on the digit string.
char* put_whole(char* out, bool negative, double magnitude, const Form& form) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
  std::string digits = buffer;
  const auto kept = static_cast<size_t>(form.significant_digits);
  if (digits.size() > kept) {
    // The first dropped digit decides: the ones after it can only add to it.
    const bool round_up = digits[kept] >= '5';
    std::fill(digits.begin() + static_cast<std::ptrdiff_t>(kept), digits.end(), '0');
    if (round_up) {
      size_t i = kept;
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        digits.insert(0, 1, '1');
      } else {
        ++digits[i - 1];
      }
    }
  }
  if (negative) *out++ = '-';
  out = std::copy(digits.begin(), digits.end(), out);
  if (form.decimals > 0 && !form.trim) {
    *out++ = '.';
    out = std::fill_n(out, form.decimals, '0');
  }
  return out;
}

char* put_form(char* out, double value, const Form& form) {
  if (value == 0.0 || std::isnan(value)) return put_units(out, false, uint64_t{0}, form);
  const bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) magnitude = std::numeric_limits<double>::max();
  if (magnitude < SINGLE_PATH_BELOW && magnitude >= SINGLE_PATH_FROM && form.significant_digits >= SINGLE_DIGITS &&
      static_cast<double>(static_cast<float>(magnitude)) == magnitude) {
    return put_single(out, negative, static_cast<float>(magnitude), form);
  }
  if (magnitude < FIRST_WHOLE_ONLY) return put_double(out, negative, magnitude, form);
  return put_whole(out, negative, magnitude, form);
}

void append_form(std::string& text, double value, const Form& form) {
  char buffer[LONGEST_FIXED_TEXT];
  text.append(buffer, put_form(buffer, value, form));
}

Form form_of(int decimals, int significant_digits, bool trim) {
  return {std::clamp(decimals, 0, MAX_DECIMALS), std::clamp(significant_digits, 1, ALL_DIGITS), trim};
}
}  // namespace

void append_fixed(std::string& text, double value, int decimals, int significant_digits) {
  append_form(text, value, form_of(decimals, significant_digits, false));
}

std::string fixed_text(double value, int decimals, int significant_digits) {
  std::string text;
  append_fixed(text, value, decimals, significant_digits);
  return text;
}

void append_fixed_trimmed(std::string& text, double value, int decimals, int significant_digits) {
  append_form(text, value, form_of(decimals, significant_digits, true));
}

char* write_fixed(char* at, double value, int decimals, int significant_digits) {
  return put_form(at, value, form_of(decimals, significant_digits, false));
}

char* write_fixed_single(char* at, float value, int decimals, int significant_digits) {
  if (single_is_quick(std::fabs(value), decimals, significant_digits)) {
    return put_quick_single(at, value, significant_digits, false);
  }
  return write_fixed(at, value, decimals, significant_digits);
}

char* write_fixed_trimmed(char* at, double value, int decimals, int significant_digits) {
  return put_form(at, value, form_of(decimals, significant_digits, true));
}

char* write_fixed_single_trimmed(char* at, float value, int decimals, int significant_digits) {
  if (single_is_quick(std::fabs(value), decimals, significant_digits)) {
    return put_quick_single(at, value, significant_digits, true);
  }
  return write_fixed_trimmed(at, value, decimals, significant_digits);
}

char* write_right_aligned(char* at, int32_t value, int width) {
  char buffer[16];
  char* const end = buffer + sizeof buffer;
  const bool negative = value < 0;
  // The magnitude as unsigned, so the lowest integer has one too.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
  char* digits = digits_before(end, magnitude, 1);
  if (negative) *--digits = '-';
  const int length = static_cast<int>(end - digits);
  if (length < width) at = std::fill_n(at, width - length, ' ');
  return std::copy(digits, end, at);
}

std::string right_aligned(int32_t value, int width) {
  char digits[16];
  const auto length = static_cast<size_t>(write_right_aligned(digits, value, 0) - digits);
  std::string text;
  if (static_cast<int>(length) < width) text.assign(static_cast<size_t>(width) - length, ' ');
  text.append(digits, length);
  return text;
}
