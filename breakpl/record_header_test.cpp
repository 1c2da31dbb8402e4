/*
 * Checks that header lines are parsed, carried over and written to the exact byte, and that the
 * quick number reading agrees with the general one. The two helpers wrap parsing and writing so
 * that a test can compare whole lines; the slots stay with the test, which decides whether lines
 * share them.
 */
#include "breakpl/record_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
RecordHeader header_of(std::string_view line, HeaderSlots& slots) {
  // A fresh header each time, so a value from an earlier line can only come through the slots.
  RecordHeader header;
  parse_record_header(line, slots, header);
  return header;
}

std::string written(const RecordHeader& header) {
  std::string line;
  append_record_header(line, header);
  return line;
}
}  // namespace

TEST(RecordHeader, StyleFromPositionsFiveAndSixOrThePackedField) {
  const struct {
    const char* line;
    int line_type, colour;
  } cases[] = {
      {"1 2 1 0 35", 1, 3},     // packed: line type 1, colour 3
      {"1 2 1 0 70", 2, 6},
      {"1 2 1 0 0", -1, 32},    // as every reader of drawings unpacks it
      {"1 2 1 0 -33", -1, 1},
      {"1 2 1 0 40 7", 40, 7},  // six numbers: taken as they stand
  };
  for (const auto& c : cases) {
    // New slots for each case keep the results independent of the order of the table.
    HeaderSlots slots;
    const RecordHeader header = header_of(c.line, slots);
    EXPECT_EQ(header.line_type, c.line_type) << c.line;
    EXPECT_EQ(header.colour, c.colour) << c.line;
  }
}

TEST(RecordHeader, ShortLinesKeepTheSlotsEarlierLinesFilled) {
  HeaderSlots slots;
  RecordHeader header = header_of("1 4 2.5 1.5 3 7", slots);
  EXPECT_EQ(header.count, 4);
  header = header_of("16 3", slots);
  EXPECT_EQ(header.type, 16);
  EXPECT_EQ(header.count, 3);
  EXPECT_EQ(header.attribute_1, 2.5f);
  EXPECT_EQ(header.attribute_2, 1.5f);
  // Fewer than six numbers: slot 5 (3 from the first line) is the packed field.
  EXPECT_EQ(header.line_type, 0);
  // The 7 left in slot 6 is not taken, as a line of two numbers goes through the packed field.
  EXPECT_EQ(header.colour, 3);
  // The seventh number is dropped; this line leaves 0 in slot 5, which the next, shorter line
  // unpacks to -1 and 32.
  header = header_of("1 1 0 0 0 9 0", slots);
  header = header_of("2 5 x", slots);  // a token that is no number is 0
  EXPECT_EQ(header.attribute_1, 0.0f);
  EXPECT_EQ(header.line_type, -1);
  EXPECT_EQ(header.colour, 32);
}

TEST(RecordHeader, WrittenForms) {
  RecordHeader header{1, 2, 1.5f, -0.25f, 0, 7};
  EXPECT_EQ(written(header), " 1   2   1.5  -.25   0   7 \r\n");
  std::string preamble;
  append_preamble_header(preamble, RecordHeader{21, 1, 0, 0, 0, 0});
  append_preamble_header(preamble, RecordHeader{0, 12, 2.5f, 0, -1, 32});
  // The negative count covers the extra blank that keeps 21 and -3 apart.
  append_preamble_header(preamble, RecordHeader{21, -3, 0, 0, 0, 0});
  EXPECT_EQ(preamble, " 21 1  0  0  0  0\r\n 0 12  2.5  0 -1  32\r\n 21 -3  0  0  0  0\r\n");
  std::string points;
  append_point_line(points, {1.0f, -2.5f, 1e7f});
  EXPECT_EQ(points, " 1 -2.5  1E+07 \r\n");

  // Both forms read back to the same fields.
  HeaderSlots slots;
  // The six numbers fill every slot, so this line and the next can share them without carrying
  // anything over.
  EXPECT_EQ(written(header_of(" 1   2   1.5  -.25   0   7 ", slots)), written(header));
  std::string again;
  append_preamble_header(again, header_of(" 21 -3  0  0  0  0", slots));
  EXPECT_EQ(again, " 21 -3  0  0  0  0\r\n");
}

// The quick reading of whole numbers gives what the drawing readers' rule gives.
TEST(RecordHeader, HeaderNumbersReadAsTheReadersReadThem) {
  // The list sits on the edges of the quick way: nine digits against ten, zeros against other
  // fractions, doubled signs, and 16777217, the first whole number a float cannot hold.
  const char* tokens[] = {"0", "-0", "+0", "7", "+7", "-7", "007", "1.0000", "-1.0000", "12.", "1.", ".0", "0.5",
                          "1.00001", "123456789", "1234567890", "99999999999", "16777217", "-16777217.000", "1e3",
                          "1-2", "--1", "+-1", "-+1", "+", "-", "", ".", "x", "1x", "2147483648.0"};
  for (const char* token : tokens) {
    const float quick = header_number(token), general = number_from_token(token);
    // Comparing bytes tells -0 from 0, which == would treat as equal.
    EXPECT_EQ(std::memcmp(&quick, &general, sizeof quick), 0) << '"' << token << '"';
  }
  // The fixed seed gives the same tokens on every run, so a failure can be repeated.
  std::mt19937 random(5);
  const char alphabet[] = "0123456789.-+";
  for (int i = 0; i < 100000; ++i) {
    std::string token;
    // Tokens have 1 to 14 characters, on both sides of the nine-digit limit; the 13 leaves out the
    // alphabet's closing null.
    for (int n = 1 + static_cast<int>(random() % 14); n > 0; --n) token.push_back(alphabet[random() % 13]);
    const float quick = header_number(token), general = number_from_token(token);
    ASSERT_EQ(std::memcmp(&quick, &general, sizeof quick), 0) << '"' << token << '"';
  }
}
