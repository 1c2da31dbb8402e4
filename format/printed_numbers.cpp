#include "format/printed_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {
/// Digit places the run time writes without an exponent.
constexpr int FIXED_DIGIT_PLACES = 7;

/// Appends the digits of a finite, non-zero magnitude.
void append_magnitude(std::string& out, float magnitude) {
  if (magnitude < 1e7f && magnitude == std::floor(magnitude)) {
    // A whole number of up to 7 digits: its digits are the shortest form.
    char buffer[12];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint32_t>(magnitude));
    out.append(buffer, static_cast<size_t>(result.ptr - buffer));
    return;
  }
  // The shortest digits that read back to the same single, as d.ddde+XX.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int count = static_cast<int>(digits.size());
  // Places of the fixed form: the integer digits, or the digits after the point.
  const int places = exponent >= 0 ? std::max(count, exponent + 1) : count - exponent - 1;
  if (places <= std::max(FIXED_DIGIT_PLACES, count)) {
    if (exponent >= 0) {
      if (count <= exponent + 1) {
        out += digits;
        out.append(static_cast<size_t>(exponent + 1 - count), '0');
      } else {
        out.append(digits, 0, static_cast<size_t>(exponent + 1));
        out.push_back('.');
        out.append(digits, static_cast<size_t>(exponent + 1));
      }
    } else {
      out.push_back('.');
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    }
    return;
  }
  out.push_back(digits[0]);
  if (count > 1) {
    out.push_back('.');
    out.append(digits, 1);
  }
  out.push_back('E');
  out.push_back(exponent < 0 ? '-' : '+');
  const int size = std::abs(exponent);
  out.push_back(static_cast<char>('0' + size / 10));
  out.push_back(static_cast<char>('0' + size % 10));
}

/// The sign column and the digits.
void append_signed(std::string& out, float value, bool sign_blank) {
  if (!std::isfinite(value) || value == 0.0f) {
    if (sign_blank) out.push_back(' ');
    out.push_back('0');
    return;
  }
  if (value < 0.0f) {
    out.push_back('-');
  } else if (sign_blank) {
    out.push_back(' ');
  }
  append_magnitude(out, std::fabs(value));
}

void append_signed(std::string& out, int64_t value) {
  out.push_back(value < 0 ? '-' : ' ');
  // The magnitude as unsigned, so the most negative value has one too.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  out.append(buffer, static_cast<size_t>(result.ptr - buffer));
}
}  // namespace

std::string shortest_single_form(float value) {
  std::string out;
  append_signed(out, value, false);
  return out;
}

void append_printed_single(std::string& line, float value) {
  append_signed(line, value, true);
  line.push_back(' ');
}

void append_printed_integer(std::string& line, int64_t value) {
  append_signed(line, value);
  line.push_back(' ');
}

std::string printed_single(float value) {
  std::string out;
  append_printed_single(out, value);
  return out;
}

std::string printed_integer(int64_t value) {
  std::string out;
  append_printed_integer(out, value);
  return out;
}

std::string single_to_text(float value) {
  std::string out;
  append_signed(out, value, true);
  return out;
}

std::string integer_to_text(int64_t value) {
  std::string out;
  append_signed(out, value);
  return out;
}
