#include "dxfout/dxf_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Exact products of a 53-bit significand and 10^4 need more than 64 bits.
__extension__ using Wide = unsigned __int128;

constexpr int DXF_DECIMALS = 4;
constexpr int SINGLE_DIGITS = 7;
constexpr int DOUBLE_DIGITS = 16;

std::string zero(bool negative, int decimals) {
  std::string text = negative ? "-0" : "0";
  if (decimals > 0) text += "." + std::string(static_cast<size_t>(decimals), '0');
  return text;
}

std::string wide_to_text(Wide value) {
  char digits[48];
  int at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + static_cast<int>(value % 10));
    value /= 10;
  } while (value != 0);
  return std::string(digits + at, sizeof digits - at);
}

Wide power_of_ten(int n) {
  Wide p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// magnitude x 10^decimals rounded half up, exactly: the magnitude is taken
// apart into its integer significand and binary exponent.
Wide scaled_half_up(double magnitude, int decimals) {
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;  // magnitude = significand / 2^shift
  const Wide scaled = static_cast<Wide>(significand) * power_of_ten(decimals);
  if (shift <= 0) return scaled << -shift;
  if (shift >= 120) return 0;
  const Wide kept = scaled >> shift;
  const Wide rest = scaled - (kept << shift);
  return rest >= (static_cast<Wide>(1) << (shift - 1)) ? kept + 1 : kept;
}

// value_in_units is the result in units of 10^-decimals.
std::string fixed_text(bool negative, Wide value_in_units, int decimals) {
  const Wide unit = power_of_ten(decimals);
  std::string text = (negative ? "-" : "") + wide_to_text(value_in_units / unit);
  if (decimals == 0) return text;
  std::string fraction = wide_to_text(value_in_units % unit);
  fraction.insert(0, static_cast<size_t>(decimals) - fraction.size(), '0');
  return text + "." + fraction;
}

// Integer magnitudes with more digits than are kept: round the exact digit
// string; the first dropped digit decides, as the rest can only add to it.
std::string rounded_integer_text(bool negative, double magnitude, int kept_digits, int decimals) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
  std::string digits = buffer;
  const bool round_up = digits[kept_digits] >= '5';
  for (size_t i = kept_digits; i < digits.size(); ++i) digits[i] = '0';
  if (round_up) {
    int i = kept_digits - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits.insert(0, 1, '1');
    } else {
      ++digits[i];
    }
  }
  std::string text = (negative ? "-" : "") + digits;
  if (decimals > 0) text += "." + std::string(static_cast<size_t>(decimals), '0');
  return text;
}

int integer_digits(double magnitude) {
  int digits = 1;
  double next = 10.0;
  while (digits < 22 && magnitude >= next) {
    ++digits;
    next *= 10.0;  // exact up to 10^22
  }
  if (digits == 22 && magnitude >= next) {
    char buffer[400];
    return std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
  }
  return digits;
}

// The real form: at most significant_digits digits kept and at most
// `decimals` of them after the point, the rest printed as zeros.
std::string real_text(double value, int significant_digits, int decimals) {
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0 || std::isnan(magnitude)) return zero(false, decimals);
  if (std::isinf(magnitude)) {
    return rounded_integer_text(negative, 1.79769313486231570e308, significant_digits, decimals);
  }
  // Below half a unit of the last decimal no kept digit can be non-zero.
  if (magnitude < 0.1 * std::pow(10.0, -decimals)) return zero(negative, decimals);
  const double all_decimals_below = std::pow(10.0, significant_digits - decimals);
  if (magnitude < all_decimals_below) {
    const Wide units = scaled_half_up(magnitude, decimals);
    return units == 0 ? zero(negative, decimals) : fixed_text(negative, units, decimals);
  }
  const int digits = integer_digits(magnitude);
  const int kept_decimals = significant_digits - digits;
  if (kept_decimals < 0) return rounded_integer_text(negative, magnitude, significant_digits, decimals);
  const Wide kept = scaled_half_up(magnitude, kept_decimals);
  return fixed_text(negative, kept * power_of_ten(decimals - kept_decimals), decimals);
}

// Single-precision values below 10^7 (nearly every coordinate) take this
// path: a float's 24-bit significand times 10^10 fits in 64 bits, so the
// same exact half-up rounding needs no wide arithmetic.
constexpr uint64_t POWERS_OF_TEN[] = {1ull,          10ull,          100ull,          1000ull,
                                      10000ull,      100000ull,      1000000ull,      10000000ull,
                                      100000000ull,  1000000000ull,  10000000000ull,  100000000000ull,
                                      1000000000000ull, 10000000000000ull, 100000000000000ull};

uint64_t float_scaled_half_up(float magnitude, int decimals) {
  int exponent = 0;
  const float fraction = std::frexp(magnitude, &exponent);
  const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 24));
  const int shift = 24 - exponent;  // magnitude = significand / 2^shift, shift >= 0 below 10^7
  const uint64_t scaled = significand * POWERS_OF_TEN[decimals];
  if (shift <= 0) return scaled;
  if (shift >= 64) return 0;
  const uint64_t kept = scaled >> shift;
  const uint64_t rest = scaled - (kept << shift);
  return rest >= (uint64_t{1} << (shift - 1)) ? kept + 1 : kept;
}

std::string float_fixed_text(bool negative, uint64_t units, int decimals) {
  char text[48];
  int at = sizeof text;
  for (int i = 0; i < decimals; ++i) {
    text[--at] = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) text[--at] = '.';
  do {
    text[--at] = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  if (negative) text[--at] = '-';
  return std::string(text + at, sizeof text - static_cast<size_t>(at));
}

std::string float_real_text(float value, int decimals) {
  const float magnitude = std::fabs(value);
  if (!(magnitude < 1e7f) || magnitude < 1e-11f) {
    return real_text(static_cast<double>(value), SINGLE_DIGITS, decimals);
  }
  const bool negative = std::signbit(value);
  // Digits before the point, at most 7 here.
  int digits = 1;
  while (digits < SINGLE_DIGITS && magnitude >= static_cast<float>(POWERS_OF_TEN[digits])) ++digits;
  const int kept_decimals = std::min(decimals, SINGLE_DIGITS - digits);
  const uint64_t kept = float_scaled_half_up(magnitude, kept_decimals);
  if (kept == 0) return zero(negative, decimals);
  return float_fixed_text(negative, kept * POWERS_OF_TEN[decimals - kept_decimals], decimals);
}
}  // namespace

std::string dxf_real(float value) { return float_real_text(value, DXF_DECIMALS); }

std::string dxf_real_double(double value) { return real_text(value, DOUBLE_DIGITS, DXF_DECIMALS); }

std::string real_with_decimals(float value, int decimals) {
  return float_real_text(value, std::clamp(decimals, 0, MAX_REAL_DECIMALS));
}

std::string dxf_int6(int16_t value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), ' ');
  return digits;
}
