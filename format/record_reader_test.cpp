#include "format/record_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/memory_split.h"

namespace {
RecordHeader header_of(std::string_view line, bool keep_earlier, HeaderNumbers& numbers) {
  NumberList split;
  split_numbers(line, split);
  RecordHeader header;
  decode_record_header(split, keep_earlier, numbers, header);
  return header;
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
      {"1 2 1 0", -1, 32},      // no position 5: a packed 0
      {"1 2 1 0 40 7", 40, 7},  // six numbers: taken as they stand
      {"1 2 1 0 40 7 0 9", 40, 7},
  };
  for (const auto& c : cases) {
    HeaderNumbers numbers;
    const RecordHeader header = header_of(c.line, false, numbers);
    EXPECT_EQ(header.line_type, c.line_type) << c.line;
    EXPECT_EQ(header.colour, c.colour) << c.line;
  }
}

// breakpl's rule: a short header line keeps the later fields earlier lines
// left; the other readers take 0 for them.
TEST(RecordHeader, ShortLinesKeepEarlierNumbersOnlyByTheRule) {
  for (const bool keep : {true, false}) {
    HeaderNumbers numbers;
    RecordHeader header = header_of("1 4 2.5 1.5 3 7", keep, numbers);
    EXPECT_EQ(header.count, 4);
    header = header_of("16 3", keep, numbers);
    EXPECT_EQ(header.type, 16);
    EXPECT_EQ(header.count, 3);
    EXPECT_EQ(header.attribute_1, keep ? 2.5f : 0.0f);
    EXPECT_EQ(header.attribute_2, keep ? 1.5f : 0.0f);
    // Fewer than six numbers: position 5 (3 from the first line) is the packed field.
    EXPECT_EQ(header.line_type, keep ? 0 : -1);
    EXPECT_EQ(header.colour, keep ? 3 : 32);
    header_of("1 1 0 0 0 9 0", keep, numbers);
    header = header_of("2 5 x", keep, numbers);  // a token that is no number is 0
    EXPECT_EQ(header.attribute_1, 0.0f);
    EXPECT_EQ(header.line_type, -1);
    EXPECT_EQ(header.colour, 32);
  }
}

// Points past the kept ones, negative counts and a file cut short.
TEST(RecordReader, PointsKeptReadAndDropped) {
  const std::string data = "1 2\r\n3 4 5\r\n6\r\n7 8\r\n";
  const struct {
    int64_t count;
    int kept;
    int64_t read;
    float last_y, last_z;
  } cases[] = {
      {4, 200, 4, 8, 0}, {4, 2, 4, 4, 5}, {-3, 200, 0, 0, 0}, {6, 200, 4, 8, 0}, {3, 200, 3, 0, 0},
  };
  for (const auto& c : cases) {
    MemorySource source(data);
    LineReader lines(source);
    RecordReader reader(lines, RecordReadRules{.points_kept = c.kept});
    float x[8] = {}, y[8] = {}, z[8] = {};
    ASSERT_EQ(reader.read_points(c.count, x, y, z), c.read) << c.count;
    const int64_t last = std::min<int64_t>({c.read, c.kept, 7});
    EXPECT_EQ(y[last], c.last_y) << c.count;
    EXPECT_EQ(z[last], c.last_z) << c.count;
    EXPECT_EQ(reader.over(), c.read < c.count) << c.count;
  }
}
