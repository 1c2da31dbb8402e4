/*
 * Turns a measured number into the text a dimension displays. The entry function limits the
 * places, takes the sign off, has the magnitude written in the form the mode selects, and puts the
 * sign back last. The fractional form returns an empty string for a value that rounds to zero, so
 * the entry function supplies the "0".
 */
#include "dxfout/dimension_text.h"

#include <algorithm>
#include <cmath>

#include "format/number_forms.h"

namespace {
constexpr char FOOT_MARK = '\'';
constexpr char INCH_MARK = '"';

// A real holding a whole number, as its digits.
std::string whole(float x) { return fixed_text(x, 0); }

// The value with `places` decimals and at most 7 significant digits.
std::string decimal(float x, int places) { return fixed_text(x, places, SINGLE_DIGITS); }

// The nearest integer, a tie going to the even one.
float nearest(float x) { return std::nearbyint(x); }

std::string fraction(int numerator, int denominator) {
  while (numerator % 2 == 0 && denominator > 1) {
    numerator /= 2;
    denominator /= 2;
  }
  return " " + std::to_string(numerator) + "/" + std::to_string(denominator);
}

// exp and log work in single precision and may land just under the power; without nearest, the
// callers' cast to int would cut such an 8 to 7.
float power_of_two(int places) {
  return nearest(std::exp(static_cast<float>(places) * std::log(2.0f)));
}

std::string fractional_text(float v, int places) {
  auto denominator = static_cast<int>(power_of_two(places));
  float w = std::trunc(v);
  auto numerator = static_cast<int>(nearest((v - w) * static_cast<float>(denominator)));
  // Rounding can fill the unit: 0.99 at 3 places is 7.92 eighths, which becomes 8 of 8 and carries
  // to "1".
  if (numerator == denominator) {
    numerator = 0;
    w += 1.0f;
  }
  std::string text = w == 0.0f ? std::string() : whole(w);
  if (numerator > 0) text += fraction(numerator, denominator);
  return text;
}

std::string feet_and_inches_text(float v, int mode, int places) {
  const auto units = static_cast<int16_t>(12 * static_cast<int>(power_of_two(places)));
  // Half a step is added before the feet are split off, so the truncation below rounds to nearest
  // and a nearly full foot carries. For 10.03125 at 3 places a step is 1/96 foot: about 3.5 steps
  // are cut to 3, giving 0.375 inches.
  v += 1.0f / (2.0f * units);
  const float feet = std::trunc(v);
  const float product = (v - feet) * static_cast<float>(units);
  const float k = std::trunc(product);
  const float inches = 12.0f * (k / static_cast<float>(units));
  const int denominator = units / 12;
  std::string text = feet == 0.0f ? std::string() : whole(feet) + FOOT_MARK;
  if (!(inches > 0.0f)) return text + "0" + INCH_MARK;
  if (mode == UNITS_FEET_DECIMAL_INCHES) return text + decimal(inches, places) + INCH_MARK;
  const float whole_inches = std::trunc(inches);
  const auto numerator = static_cast<int>(nearest((inches - whole_inches) * static_cast<float>(denominator)));
  if (numerator <= 0) return text + (whole_inches == 0.0f ? "0" : whole(whole_inches)) + INCH_MARK;
  return text + (whole_inches == 0.0f ? std::string() : whole(whole_inches)) + fraction(numerator, denominator) +
         INCH_MARK;
}
}  // namespace

std::string dimension_value_text(float value, int mode, int places) {
  places = std::clamp(places, 0, MAX_DIMENSION_PLACES);
  const bool negative = value < 0.0f;
  if (negative) value = -value;
  std::string text;
  if (mode == UNITS_DECIMAL) {
    text = decimal(value, places);
  } else if (mode == UNITS_FRACTIONAL) {
    text = fractional_text(value, places);
  } else {
    text = feet_and_inches_text(value, mode, places);
  }
  if (negative) text.insert(0, "-");
  // A tiny negative value in the fractional form leaves only "-", which also becomes an unsigned
  // "0".
  if (text.empty() || text == "-") text = "0";
  return text;
}
