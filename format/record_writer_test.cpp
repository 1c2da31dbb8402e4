#include "format/record_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {
std::string header_line(const RecordHeader& header, RecordForm form) {
  std::string line;
  append_record_header(line, header, form);
  return line;
}

std::string point_line(std::initializer_list<float> values, RecordForm form) {
  std::string line;
  append_point_line(line, values.begin(), static_cast<int>(values.size()), form);
  return line;
}
}  // namespace

TEST(RecordWriter, TheFormsOfEachProgram) {
  const RecordHeader line_record{1, 2, 1.0f, 0.0f, 0, 7};
  const RecordHeader half{1, 2, 0.5f, -0.00001f, -1, 16};
  EXPECT_EQ(header_line(line_record, RecordForm::TRANSLATOR), "1 2 1.0000 0.0000 0 7 0\r\n");
  EXPECT_EQ(header_line(half, RecordForm::TRANSLATOR), "1 2 0.5000 -0.0000 -1 16 0\r\n");
  EXPECT_EQ(header_line(line_record, RecordForm::OPTIMIZER), "1 2 1 0 0 7\r\n");
  EXPECT_EQ(header_line(half, RecordForm::OPTIMIZER), "1 2 0.5000 -0 -1 16\r\n");
  EXPECT_EQ(header_line({1, 2, 1.5f, -0.25f, 0, 7}, RecordForm::PRINTED), " 1   2   1.5  -.25   0   7 \r\n");
  EXPECT_EQ(header_line({21, 1, 0, 0, 0, 0}, RecordForm::PRINTED_PREAMBLE), " 21 1  0  0  0  0\r\n");
  EXPECT_EQ(header_line({0, 12, 2.5f, 0, -1, 32}, RecordForm::PRINTED_PREAMBLE), " 0 12  2.5  0 -1  32\r\n");
  EXPECT_EQ(header_line({21, -3, 0, 0, 0, 0}, RecordForm::PRINTED_PREAMBLE), " 21 -3  0  0  0  0\r\n");

  EXPECT_EQ(point_line({160.0f, -48.5f}, RecordForm::OPTIMIZER), "160 -48.5000\r\n");
  EXPECT_EQ(point_line({-0.00001f, 3.0f}, RecordForm::OPTIMIZER), "-0 3\r\n");
  EXPECT_EQ(point_line({-0.00001f, 3.0f, 0.0625f}, RecordForm::TRANSLATOR), "0 3 0.0625\r\n");
  EXPECT_EQ(point_line({1.0f, -2.5f, 1e7f}, RecordForm::PRINTED), " 1 -2.5  1E+07 \r\n");
}

// dxftrans's point lines are 16 times the coordinates, also where the
// product is beyond single precision; what cannot be written stands in.
TEST(RecordWriter, TranslatorPointsInDrawingUnits) {
  const float max = std::numeric_limits<float>::max();
  const struct {
    float value;
    const char* written;
  } cases[] = {
      {0.0625f, "1"},
      {-3.0f, "-48"},
      {-3.03125f, "-48.5000"},
      {-0.000001f, "0"},
      {1e6f, "16000000"},
      {max / 8, "680564693277057719623408366969033850880"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
  };
  for (const auto& c : cases) {
    char line[LONGEST_RECORD_LINE];
    const float values[1] = {c.value};
    EXPECT_EQ(std::string(line, put_point_line(line, values, 1, RecordForm::TRANSLATOR, 16.0f)), c.written) << c.value;
  }
}
