#pragma once
// The number rules of drawing files: a line is a list of numbers separated by
// spaces, each read as a single-precision real; integers are those reals
// rounded; old record headers pack the line type and colour in one field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// Numbers of one line. A 255-character line holds at most 128 of them.
struct NumberList {
  static constexpr int CAPACITY = 200;
  std::array<float, CAPACITY> value{};
  int count = 0;

  /// Number n counted from 1, or 0 when the line does not hold it.
  float at(int n) const { return n >= 1 && n <= count ? value[n - 1] : 0.0f; }
};

/// Splits the line at spaces and converts every token. A token that is not a
/// number (a stray letter, "1,5") reads as 0, so the line keeps its count.
void split_numbers(std::string_view line, NumberList& numbers);

/// Splits the line that starts at `at` and ends at the first LF before
/// `end` (a CR just before it is dropped) in the same pass that finds that
/// LF, when the line is in the plain form of the writers: spaces and plain
/// decimals ("-12.5", "7", ".5"), at most `longest` characters. Returns the
/// byte after the LF; null for any other line, which the caller then finds
/// and splits with split_numbers (numbers is then undefined).
const char* split_number_line(const char* at, const char* end, size_t longest, NumberList& numbers);

/// One token as a single-precision real; 0 when it is not a number.
float number_from_token(std::string_view token);

/// The real rounded to the nearest integer, halves away from zero, held to
/// the range of a 32-bit integer.
int32_t round_to_integer(float value);

/// Line type and colour of a record header line: positions 5 and 6 when the
/// line holds 6 numbers or more, otherwise position 5 as the packed field
/// line type x 32 + colour.
void decode_style(const NumberList& header, int& line_type, int& colour);
void unpack_style_field(int32_t packed, int& line_type, int& colour);

/// A coordinate as the stores keep it. The readers hold a number beyond
/// single precision at the largest float; that, an infinity or no number at
/// all would be written as a number of 40 digits or none a reader takes, so
/// it becomes 0 and is counted in zeroed.
void keep_storable_coordinate(float& value, int& zeroed);
