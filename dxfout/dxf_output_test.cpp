#include "dxfout/dxf_output.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "console/dos_files.h"
#include "platform/clock.h"
#include "platform/memory_dos_file_system.h"
#include "tests/fixtures/export_fixture.h"
#include "tests/fixtures/test_machine.h"

namespace {
/// The quotient as it was taken before: in the widest arithmetic at hand.
float scaled_in_long_double(float v, float scale) {
  const long double divisor = scale == 0.0f ? 1.0L : static_cast<long double>(scale);
  return static_cast<float>(static_cast<long double>(v) / divisor);
}

/// The same bits, or both not a number (the written form of any NaN is 0).
bool same_float(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}
}  // namespace

// Two floats divided in double and rounded to float give the correctly
// rounded quotient, as wider arithmetic does: the scaled coordinates stay
// what they were, bit for bit.
TEST(DxfScaled, QuotientInDoubleIsTheLongDoubleOne) {
  ExportFixture f;
  const float edges[] = {0.0f, -0.0f, 1.0f, 3.0f, 0.1f, 16.0f, -2.5f, 1e-30f, 1e30f, 1e-45f, 3.4028235e38f,
                         1.17549435e-38f, std::numeric_limits<float>::infinity(), std::nanf("")};
  std::mt19937 random(3);
  const auto random_float = [&] {
    float value = 0.0f;
    do {
      value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    } while (!std::isfinite(value));
    return value;
  };
  for (int i = 0; i < 300000; ++i) {
    const float v = i < 196 ? edges[i % 14] : random_float();
    const float scale = i < 196 ? edges[i / 14] : (i % 3 == 0 ? edges[static_cast<size_t>(i) % 14] : random_float());
    f.s.store.settings.drawing_scale = scale;
    ASSERT_TRUE(same_float(dxf_scaled(f.out, v), scaled_in_long_double(v, scale))) << v << " / " << scale;
  }
}

// The groups whose digits are built in the block read as the groups of
// their texts.
TEST(DxfOutput, NumberGroupsAreTheGroupsOfTheirTexts) {
  const float values[] = {0.0f, -0.0f, 12.5f, -0.00003f, 123456.789f, 9999999.5f, 3.4028235e38f, -1e-20f,
                          std::numeric_limits<float>::infinity(), std::nanf("")};
  for (const float scale : {1.0f, 0.0f, 3.0f, 0.3f}) {
    for (const float v : values) {
      ExportFixture in_place, from_text;
      in_place.s.store.settings.drawing_scale = from_text.s.store.settings.drawing_scale = scale;
      dxf_group_coord(in_place.out, dxf_code::X, v);
      dxf_group_coord_z(in_place.out, dxf_code::Z, v);
      dxf_group_real(in_place.out, dxf_code::ROTATION, v);
      dxf_group(from_text.out, dxf_code::X, dxf_coord(from_text.out, v));
      dxf_group(from_text.out, dxf_code::Z, dxf_coord_z(from_text.out, v));
      dxf_group(from_text.out, dxf_code::ROTATION, dxf_real(v));
      EXPECT_EQ(in_place.text, from_text.text) << v << " / " << scale;
    }
  }
  ExportFixture f;
  for (const int16_t value : {int16_t{0}, int16_t{7}, int16_t{-1}, int16_t{32767}, int16_t{-32768}}) {
    f.text.clear();
    dxf_group_int6(f.out, dxf_code::COLOUR, value);
    EXPECT_EQ(f.text, " 62\r\n" + dxf_int6(value) + "\r\n") << value;
  }
}

// Written to a file the lines are the captured ones, in order, across the
// block ends, with a line longer than a block among them.
TEST(DxfOutput, FileHoldsTheLinesInOrderAcrossBlocks) {
  MemoryDosFileSystem dos(1 << 30);
  ManualClock clock;
  TestMachine machine(dos, clock);
  ExportFixture captured;
  DxfOutput out(machine.console, captured.s.store);
  uint16_t handle = 0;
  int16_t status = STATUS_FAILED;
  create_file(machine.console, "C:\\OUT.DXF", 0, handle, status);
  ASSERT_EQ(status, STATUS_OK);
  out.handle = handle;
  const auto write_all = [](DxfOutput& o) {
    for (int i = 0; i < 30000; ++i) {
      dxf_group_coord(o, dxf_code::X, static_cast<float>(i) * 0.37f);
      dxf_group(o, dxf_code::LAYER_NAME, "WALLS");
      if (i == 12345) dxf_write_line(o, std::string(200000, 'x'));
      if (i % 1000 == 0) dxf_write_lines(o, dxf_group_text(dxf_code::STRUCTURE, "VERTEX"), 2);
    }
  };
  write_all(out);
  dxf_flush(out);
  close_file(machine.console, handle);
  write_all(captured.out);
  EXPECT_EQ(out.first_failure, STATUS_OK);
  EXPECT_EQ(out.lines_written, captured.out.lines_written);
  const std::optional<std::string> bytes = dos.file_bytes("C:\\OUT.DXF");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(*bytes == captured.text);
}
