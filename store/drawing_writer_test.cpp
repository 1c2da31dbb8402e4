/*
 * Runs the drawing writer on small stores and compares its output byte for byte with hand-worked
 * lines. The add helper fills the store's working entity and stores it on a chosen layer; written
 * then runs the writer with a capture string, so those tests need no output file. The tests of a
 * drive that fills up instead limit the free bytes of a machine profile, write a real file into a
 * temporary directory and read it back after closing it. Expected coordinates are 16 times the
 * stored ones, because the writer scales them on the way out.
 */
#include "store/drawing_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/dos_files.h"
#include "console/status.h"
#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_store.h"

namespace {
std::string real(double value) {
  std::string text;
  append_drawing_real(text, value);
  return text;
}

std::string point_value(double value) {
  std::string text;
  append_point_value(text, value);
  return text;
}

/// Stores an entity of the given points on a layer.
void add(TestStore& s, int type, int layer, std::initializer_list<std::array<float, 3>> points, int colour = 7,
         const std::string& text = "") {
  // The working entity is reused from call to call, so each field the expected lines depend on is
  // set again here.
  Entity& e = s.working;
  e.type_code = type;
  e.count = static_cast<int>(points.size());
  // Points are numbered from 1, as the writer's own loop over them is.
  int i = 1;
  for (const auto& p : points) {
    e.x[i] = p[0];
    e.y[i] = p[1];
    e.z[i] = p[2];
    ++i;
  }
  e.colour = colour;
  e.line_type = 0;
  // These two values appear as "2.0000 0.0000" in the expected header line of each record.
  e.attribute_1 = 2.0f;
  e.attribute_2 = 0.0f;
  e.text = text;
  s.store.current_layer = layer;
  // ASSERT_EQ leaves only this helper, not the calling test, and needs a function that returns
  // void.
  ASSERT_EQ(s.store_entity_now(), STATUS_OK);
}

// Handle and drive keep their defaults of 0: the handle is not used with a capture set, but the
// free space of the current drive is still asked.
std::string written(TestStore& s, bool is_3d, int16_t* status = nullptr) {
  std::string text;
  DrawingOutput out(s.t.console, s.store);
  out.capture = &text;
  out.is_3d = is_3d;
  const int16_t result = write_drawing(out);
  if (status != nullptr) *status = result;
  return text;
}
}  // namespace

// The header form keeps four decimals at all times, while the point form drops them for a whole
// number: -48 gives "-48.0000" and "-48". A tiny negative value keeps its sign in the header form,
// "-0.0000", but a true negative zero does not.
TEST(DrawingWriter, NumberForms) {
  const struct {
    double value;
    const char* header;
    const char* point;
  } cases[] = {
      {16 * 0.0625, "1.0000", "1"},
      {16 * -3.0, "-48.0000", "-48"},
      {16 * -3.03125, "-48.5000", "-48.5000"},
      {16 * -0.000001f, "-0.0000", "0"},
      {-0.0, "0.0000", "0"},
      {0.03125, "0.0313", "0.0313"},     // exactly half a unit: away from zero
      {-0.03125, "-0.0313", "-0.0313"},
      {0.00004999, "0.0000", "0"},
      {2.5e-5, "0.0000", "0"},
      {12345.67890625, "12345.6789", "12345.6789"},
      {3200, "3200.0000", "3200"},
      {1e20, "100000000000000000000.0000", "100000000000000000000"},
      {-1.5e15, "-1500000000000000.0000", "-1500000000000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(real(c.value), c.header) << c.value;
    EXPECT_EQ(point_value(c.value), c.point) << c.value;
  }
}

TEST(DrawingWriter, WholeFileWithLayersMeshesTextsAndBlockDefinitionsLeftOut) {
  TestStore s(StoreBinding::EXPANDED);
  add(s, 1, 0, {{0.0625f, -3.0f, 0.0f}, {10.0f, -3.03125f, -0.000001f}});
  add(s, 1, 23, {{100.0f, 100.0f, 100.0f}, {101.0f, 100.0f, 0.0f}});  // a block definition
  add(s, 88, 0, {{5.0f, 5.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}, 7, "B");     // a reference left over
  add(s, 3, 3, {{1.0f, 2.0f, 0.0f}}, 2, "HELLO");
  add(s, 32, 3, {{0, 0, 0}, {0, 0, 0}}, 4);  // a mesh header of 2 rows, no points of its own
  add(s, 33, 3, {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}}, 4);
  add(s, 33, 3, {{0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, 4);
  add(s, 17, 0, {{2.0f, 2.0f, 0.0f}}, 5, "SEVENTEEN");
  s.store.layer_names[20] = "TOP";

  // Layer 20 is the highest one with a name, so the record counts 21 names, layers 0 to 20, and
  // the 20 unnamed layers below it still take an empty line each.
  std::string names = dxf_lines({"23 21 0 0 0 0"});
  for (int i = 0; i < 20; ++i) names += "\r\n";
  names += "TOP\r\n";
  // The extents cover every point, the block definition's too.
  EXPECT_EQ(written(s, true),
            dxf_lines({"0.0000 -48.5000 1616.0000 1648.5000 0 -0.0000 1648.5000", "40 1 0 0 0 0", "16 16 1"}) + names +
                dxf_lines({"1 2 2.0000 0.0000 0 7 0", "1 -48 0", "160 -48.5000 0",
                           "21 3 0 0 0 0", "3 1 2.0000 0.0000 0 2 0", "16 32 0", "HELLO",
                           "32 2 2.0000 0.0000 0 4 0",
                           "33 2 2.0000 0.0000 0 4 0", "0 0 16", "16 0 16",
                           "33 2 2.0000 0.0000 0 4 0", "0 16 16", "16 16 16",
                           "21 0 0 0 0 0", "17 1 2.0000 0.0000 0 5 0", "32 32 0", "SEVENTEEN"}) +
                "\x1a");
  // The flat form of the same store drops the last two header values and the third coordinate of
  // each point.
  const std::string two_d = written(s, false);
  EXPECT_EQ(two_d.substr(0, two_d.find("\r\n")), "0.0000 -48.5000 1616.0000 1648.5000 0");
  EXPECT_NE(two_d.find("\r\n1 -48\r\n160 -48.5000\r\n"), std::string::npos);
}

TEST(DrawingWriter, NoNamesNoNameRecordAndLeadingLayer0GetsNoSelect) {
  TestStore s(StoreBinding::CONVENTIONAL);
  add(s, 1, 0, {{0, 0, 0}, {1, 1, 0}});
  add(s, 1, 5, {{0, 0, 0}, {1, 1, 0}});
  // The writer starts out with layer 0 as the last layer, so the first entity follows the fixed
  // lines directly and only the change to layer 5 writes a "21" line.
  EXPECT_EQ(written(s, false), dxf_lines({"0.0000 0.0000 16.0000 16.0000 0", "40 1 0 0 0 0", "16 16 1",
                                          "1 2 2.0000 0.0000 0 7 0", "0 0", "16 16", "21 5 0 0 0 0",
                                          "1 2 2.0000 0.0000 0 7 0", "0 0", "16 16"}) +
                                   "\x1a");
}

TEST(DrawingWriter, RefusesToStartBelow4000FreeBytes) {
  ScopedTempDir dir;
  MachineProfile profile = dir.profile();
  // One byte below the reserve; the comparison is "less than", so 4000 would be enough to start.
  profile.free_disk_bytes = 3999;
  TestStore s(StoreBinding::CONVENTIONAL, 3000, 10000, profile);
  add(s, 1, 0, {{0, 0, 0}, {1, 1, 0}});
  int16_t status = STATUS_OK;
  // The empty text shows that the refusal comes before even the header line is built.
  EXPECT_EQ(written(s, false, &status), "");
  EXPECT_EQ(status, STATUS_FAILED);
}

TEST(DrawingWriter, StopsWhenTheDriveRunsShortAndStillEndsTheFile) {
  ScopedTempDir dir;
  MachineProfile profile = dir.profile();
  profile.free_disk_bytes = 9000;
  TestStore s(StoreBinding::CONVENTIONAL, 3000, 10000, profile);
  for (int i = 0; i < 1000; ++i) add(s, 1, 0, {{static_cast<float>(i), 0, 0}, {1, 1, 0}});
  uint16_t handle = 0;
  int16_t status = STATUS_FAILED;
  create_file(s.t.console, "C:\\OUT.PL2", 0, handle, status);
  ASSERT_EQ(status, STATUS_OK);
  DrawingOutput out(s.t.console, s.store);
  out.handle = handle;
  // Drive 3 is C, counting from 1 for A, the drive of the path created above.
  out.drive = 3;
  EXPECT_EQ(write_drawing(out), STATUS_FAILED);
  close_file(s.t.console, handle);
  const std::string file = dir.read("OUT.PL2");
  // The second test, after 8000 bytes, finds about 900 free: below 4000 + 19 x 2.
  EXPECT_GT(file.size(), 8000u);
  EXPECT_LT(file.size(), 8200u);
  EXPECT_EQ(file.substr(file.size() - 3), "\r\n\x1a") << "whole records, then the end mark";

  // Lines longer than the writer's estimate of 19 bytes can outrun the
  // reserve between two tests: the first short write stops the writer.
  ScopedTempDir small;
  MachineProfile tight = small.profile();
  // Enough to pass the test at the start, with only 500 bytes above the reserve.
  tight.free_disk_bytes = 4500;
  TestStore t(StoreBinding::CONVENTIONAL, 3000, 10000, tight);
  for (int k = 0; k < 3; ++k) {
    Entity& e = t.entity(1, 200, 123456.0f);
    e.colour = 7;
    ASSERT_EQ(t.store_entity_now(), STATUS_OK);
  }
  create_file(t.t.console, "C:\\OUT.PL3", 0, handle, status);
  DrawingOutput short_out(t.t.console, t.store);
  short_out.handle = handle;
  short_out.is_3d = true;
  EXPECT_EQ(write_drawing(short_out), STATUS_FAILED);
  close_file(t.t.console, handle);
  // The file fills the drive to its last byte, which leaves no room for the end mark.
  EXPECT_EQ(small.read("OUT.PL3").size(), 4500u);
}
