/*
 * Checks the drawing reader end to end: a test builds a drawing as text lines, writes it to a
 * temporary drive, opens it on an emulated machine, reads it into a cleared store and then
 * inspects entities, settings, report counters and screen. The fixture runs each test once per
 * store binding. Keys and the cursor position have to be set up before the read, because the
 * reader polls the keyboard once per entity record and writes its messages at the cursor.
 */
#include "store/drawing_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/status.h"
#include "format/model_messages.h"
#include "tests/fixtures/test_store.h"
#include "tests/fixtures/scoped_temp_dir.h"

namespace {


using Lines = std::vector<std::string>;

/// The lines joined with CR LF, as the writers end them.
std::string drawing(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

/// point lines "i 2i" for i = first .. first + count - 1.
Lines point_lines(int count, int first = 1) {
  Lines lines;
  for (int i = first; i < first + count; ++i) lines.push_back(std::to_string(i) + " " + std::to_string(2 * i));
  return lines;
}

// Takes the left operand by value, so a chain of + builds a new list and leaves the named
// constants HEADER_2D and SENTINEL unchanged.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DrawingReaderTest : public testing::TestWithParam<StoreBinding> {
 protected:
  explicit DrawingReaderTest(int32_t entity_capacity = 3000, uint32_t point_capacity = 10000) {
    s_ = std::make_unique<TestStore>(GetParam(), entity_capacity, point_capacity, drive_.profile());
  }

  // Replaces the whole test store. Keyboard, screen and store are reached through s_, so call this
  // before pushing keys, queueing terminal input, setting store flags or keeping a reference from
  // store().
  void resize(int32_t entity_capacity, uint32_t point_capacity) {
    s_ = std::make_unique<TestStore>(GetParam(), entity_capacity, point_capacity, drive_.profile());
  }

  /// Clears the store and reads the text as the file of that name.
  DrawingReadEnd read(const std::string& text, const std::string& name = "TEST.PL2") {
    drive_.write(name, text);
    // read_drawing expects a store its caller has cleared; without this the entities of an earlier
    // read in the same test would still be counted.
    clear_drawing_store(store());
    uint16_t handle = 0;
    // Starts as a failure, so an open that never sets the status is caught by the check below.
    int16_t status = STATUS_FAILED;
    open_for_lines(console(), "C:\\" + name, 0, handle, status);
    EXPECT_EQ(status, STATUS_OK) << name;
    // The name goes in beside the handle because the reader decides the .VX1 division from the
    // name alone.
    const DrawingReadEnd end = read_drawing(store(), console(), handle, name);
    close_file(console(), handle);
    return end;
  }
  DrawingReadEnd read_lines(const Lines& lines, const std::string& name = "TEST.PL2") {
    return read(drawing(lines), name);
  }

  /// Keys that the reader discards before it starts, so the next keys pushed
  /// are those its polls see, one per entity record.
  void push_discarded_keys() {
    // Tests that need ESC at a given record count their keys from the 17th on: the first key
    // pushed after these answers the poll of entity record 1, the next that of record 2, and so
    // on.
    for (int i = 0; i < 16; ++i) s_->t.machine.keyboard.push_character('k');
  }

  DrawingStore& store() { return s_->store; }
  Console& console() { return s_->t.console; }
  TestMachine& machine() { return s_->t; }
  Entity& load(int32_t entity) { return s_->load(entity); }
  // The type codes in store order, read straight from the entity table, so one comparison shows
  // which records were stored, which were removed and where they stand.
  std::vector<int> types() {
    std::vector<int> result;
    for (int32_t k = 1; k <= store().entity_count; ++k) {
      result.push_back(static_cast<int>(read_entity_field(store().tables, k, entity_field::TYPE_CODE)));
    }
    return result;
  }

  // Declared before s_ so that it exists when the store is built from its profile, and is
  // destroyed after the store.
  ScopedTempDir drive_;
  std::unique_ptr<TestStore> s_;
};

// Five numbers, fewer than the seven that carry Z values, so the reader sets origin_z to 0 and
// depth to 1.
const std::string HEADER_2D = "0.0000 0.0000 3200.0000 1600.0000 0";
/// The record a consumption case ends with: its point proves the lines before were consumed exactly.
const Lines SENTINEL = {"1 1 1.0000 0.0000 0 7 0", "77 88"};

}  // namespace

TEST_P(DrawingReaderTest, HeaderLine) {
  read_lines(Lines{"1 2 3200 1600 0"});
  const DrawingHeader& h = store().header;
  EXPECT_EQ(h.origin_x, 1.0f);
  EXPECT_EQ(h.origin_y, 2.0f);
  EXPECT_EQ(h.width, 3200.0f);
  EXPECT_EQ(h.height, 1600.0f);
  EXPECT_EQ(h.origin_z, 0.0f);  // fewer than 7 numbers
  EXPECT_EQ(h.depth, 1.0f);

  read_lines(Lines{"0 0 3200 1600 0 -5 1600"});
  EXPECT_EQ(store().header.origin_z, -5.0f);
  EXPECT_EQ(store().header.depth, 1600.0f);

  // An empty file leaves the values of program start.
  EXPECT_EQ(read(""), DrawingReadEnd::END_OF_FILE);
  // 0 and not the 1 that a short header line gives: with no line to read, read_header_line returns
  // before it assigns anything.
  EXPECT_EQ(store().header.depth, 0.0f);
  EXPECT_EQ(store().entity_count, 0);
}

TEST_P(DrawingReaderTest, WritesTheLoadingMessageAndDiscardsPendingKeys) {
  scr_clear(console());
  scr_goto(console(), 10, 10);
  push_discarded_keys();
  machine().machine.keyboard.push_character(key::ESC);  // the 17th key is seen by the first poll
  // Two sentinels are needed to see the stop. The poll comes after an entity is stored, so the
  // first one stays in the store and the second is never read.
  EXPECT_EQ(read_lines(Lines{HEADER_2D} + SENTINEL + SENTINEL), DrawingReadEnd::CANCELLED);
  EXPECT_EQ(machine().row_text(10, 10, 32), "Loading drawing.  Please wait...");
  EXPECT_EQ(machine().attribute(10, 10), console().ATTR_NORMAL);
  EXPECT_EQ(store().entity_count, 1);
}

// Guards the rule that a record takes exactly its own lines. One line too few and the leftover is
// read as a record header; one too many and the sentinel's header is swallowed, leaving "77 88" to
// be read as a header. Either way the last entity is no longer type 1 at 77, 88. When adding a
// record type, add its case here, with fewer, more or no lines where the format allows them.
TEST_P(DrawingReaderTest, EveryRecordTypeConsumesItsLines) {
  const struct {
    const char* name;
    Lines record;
  } cases[] = {
      {"skip block", {"0 3 0 0 0 0", "1 1 1 1 1", "*", "1 2"}},
      {"negative count skips nothing", {"0 -4 0 0 0 0"}},
      {"scale record 40", {"40 2 0 0 0 0", "16 16 1", "1 1 0 0 0 0"}},
      {"scale record 42", {"42 1 0 0 0 0", "16"}},
      {"scale record without lines", {"40 0 0 0 0 0"}},
      {"settings record first", {"41 4 0 0 0 0", "16 1 1", "1 2 3 4 5 6 7 0 0 0 2", "0 2.5 45 0 0", "9 9"}},
      {"settings record of one line", {"41 1 0 0 0 0", "16 1 1"}},
      {"settings block", {"20 0 0 0 0 0", "0", "0", "0", "0", "5", "0", "0", "0", "0", "0", "0", "16", "0", "*"}},
      {"settings block, short variant", {"20 0 0 0 0 0", "0", "16", "*"}},
      {"settings block, extended variant",
       {"20 0", "0", "0", "0", "0", "5", "0", "0", "0", "0", "0", "0", "16", "0", "1", "2", "3", "4", "5", "6", "7",
        "8 9", "*"}},
      {"settings block ended early", {"20 0", "0", "0", "0", "0", "*"}},
      {"layer select", {"21 3 0 0 0 0"}},
      {"layer names", {"23 3 0 0 0 0", "WALLS", "12345", "*"}},
      {"mesh header with its rows", {"32 2 1 0 0 7 0", "33 2 1 0 0 7 0", "1 1 1", "2 2 2", "33 1 1 0 0 7 0", "3 3 3"}},
      {"text record", {"3 2 1.0000 0.0000 0 7 0", "1 1", "2 2", "12345"}},
      {"geometric record 73", {"73 2 1 0 0 7 0", "1 1", "2 2"}},
      {"geometric record of type 300", {"300 2 1 0 0 7 0", "1 1", "2 2"}},
      {"edge record", {"29 2 1 0 0 7 0", "1 1 1", "2 2 2"}},
      {"face by edges", {"30 3 1 0 0 7 0", "1", "-2", "3"}},
  };
  for (const auto& c : cases) {
    read_lines(Lines{HEADER_2D} + c.record + SENTINEL);
    // At least 1 and not exactly 1, because the mesh, text, geometric, edge and face cases store
    // entities of their own before the sentinel. Stops the test here, since load below needs an
    // entity to exist.
    ASSERT_GE(store().entity_count, 1) << c.name;
    const Entity& last = load(store().entity_count);
    EXPECT_EQ(last.type_code, 1) << c.name;
    EXPECT_EQ(last.count, 1) << c.name;
    // Points count from 1, as entities do: x[1] is the first point.
    EXPECT_EQ(last.x[1], 77.0f) << c.name;
    EXPECT_EQ(last.y[1], 88.0f) << c.name;
  }
}

TEST_P(DrawingReaderTest, Settings) {
  // The values sit by position. On the second line the 4th number goes to integer_slot_4 and the
  // 11th to the decimal places; on the third line the 2nd number is the text size and the 3rd the
  // text angle.
  read_lines(Lines{HEADER_2D, "41 3 0 0 0 0", "16 1 1", "1 2 3 4 5 6 7 0 0 0 2", "0 2.5 45 0 0"});
  EXPECT_EQ(store().settings.drawing_scale, 16.0f);
  EXPECT_EQ(store().settings.integer_slot_4, 4);
  EXPECT_EQ(store().settings.dimension_decimal_places, 2);
  EXPECT_EQ(store().settings.default_text_size, 2.5f);
  EXPECT_EQ(store().settings.default_text_angle, 45.0f);

  // Line 2 without an 11th number leaves the decimal places as they were.
  read_lines(Lines{HEADER_2D, "41 3 0 0 0 0", "16 1 1", "1 2 3 9 5 6 7", "0 2.5 45 0 0"});
  EXPECT_EQ(store().settings.integer_slot_4, 9);
  // 3 is the value of program start, not the 2 of the read before: the reader resets the settings
  // first, and a line of 7 numbers then has no 11th to change them.
  EXPECT_EQ(store().settings.dimension_decimal_places, 3);

  // After an entity a type 41 gives only its scale and runs to its "*".
  read_lines(Lines{HEADER_2D} + SENTINEL +
             Lines{"41 3 0 0 0 0", "8 1 1", "1 2 3 4 5 6 7 0 0 0 2", "0 2.5 45 0 0", "4 4",
                                      "*"} +
             SENTINEL);
  EXPECT_EQ(store().settings.drawing_scale, 8.0f);
  // 0 and the text size of 1 below are the values after the reset. Had the later lines of this
  // record been taken as settings, they would have given 4 and 2.5.
  EXPECT_EQ(store().settings.integer_slot_4, 0);
  EXPECT_EQ(store().settings.default_text_size, 1.0f);
  // The second sentinel is stored only if the reader skipped up to and including the "*".
  EXPECT_EQ(store().entity_count, 2);

  const struct {
    const char* name;
    Lines record;
    float scale;
    int slot_4;
  } blocks[] = {
      {"line 12 gives the scale, line 5 slot 4",
       {"20 0", "9", "0", "0", "0", "5", "0", "0", "0", "0", "0", "0", "16", "0", "*"}, 16.0f, 5},
      {"a scale of 0 is 1", {"20 0", "9", "0", "0", "0", "5", "0", "0", "0", "0", "0", "0", "0", "0", "*"}, 1.0f, 5},
      {"short variant: line 2 gives the scale", {"20 0", "9", "12", "*"}, 12.0f, 0},
      {"scale record of 0 is 1", {"40 1 0 0 0 0", "0 16 1"}, 1.0f, 0},
  };
  for (const auto& b : blocks) {
    read_lines(Lines{HEADER_2D} + b.record);
    EXPECT_EQ(store().settings.drawing_scale, b.scale) << b.name;
    EXPECT_EQ(store().settings.integer_slot_4, b.slot_4) << b.name;
  }
}

TEST_P(DrawingReaderTest, LayersAndLayerNames) {
  Lines names;
  // 25 names pass the last layer the reader keeps, number 20. The names for 21 to 24 must still be
  // consumed, or they would be read as records.
  for (int i = 0; i < 25; ++i) names.push_back("NAME" + std::to_string(i) + "-LONGER");
  read_lines(Lines{HEADER_2D, "23 25 0 0 0 0"} + names + SENTINEL +
             Lines{"21 5 0 0 0 0"} + SENTINEL + Lines{"21 300 0 0 0 0"} +
             SENTINEL);
  EXPECT_EQ(store().layer_names[0], "NAME0-LON");  // cut to 9 characters
  EXPECT_EQ(store().layer_names[20], "NAME20-LO");
  EXPECT_EQ(store().layer_names[21], "");
  EXPECT_EQ(store().layer_names[24], "");
  ASSERT_EQ(store().entity_count, 3);  // all 25 name lines consumed
  // Leading entities are on layer 0, the layer the writers mean there.
  EXPECT_EQ(load(1).layer, 0);
  // A layer select holds for the entities after it until the next one.
  EXPECT_EQ(load(2).layer, 5);
  // The entity keeps the low byte of the layer number: 300 & 0xFF is 44.
  EXPECT_EQ(load(3).layer, 300 & 0xFF);
}

// Two reads into the same store: the first leaves a scale, a layer and a layer name behind, the
// second drawing sets none of them. read() clears the store and the reader resets the settings, so
// the checks cover both steps together.
TEST_P(DrawingReaderTest, NothingCarriesOverFromTheDrawingReadBefore) {
  read_lines(Lines{HEADER_2D, "40 1 0 0 0 0", "16 16 1", "21 4 0 0 0 0", "23 1 0 0 0 0", "WALLS"});
  EXPECT_EQ(store().settings.drawing_scale, 16.0f);
  EXPECT_EQ(store().current_layer, 4);
  store().kept_style.attribute_2 = 9.0f;  // as a DXF import may leave it
  read_lines(Lines{HEADER_2D} + SENTINEL);
  EXPECT_EQ(store().settings.drawing_scale, 1.0f);
  EXPECT_EQ(store().layer_names[0], "");
  EXPECT_EQ(load(1).layer, 0);
  EXPECT_EQ(load(1).attribute_2, 0.0f);
}

TEST_P(DrawingReaderTest, RecordHeaderFields) {
  // The first header has seven numbers and gives line type 3 and colour 12 in its 5th and 6th
  // places; its 4th, 9.75, is the value that must not reach attribute_2. The headers of five
  // numbers pack line type and colour into the 5th.
  read_lines(Lines{HEADER_2D, "1 1 2.5 9.75 3 12 0", "1 1", "1 1 0 0 70", "1 1", "1 1 0 0 0", "1 1", "1 1 0 0 -33",
              "1 1", "2 1 x 0 0 7", "1 y 5"});
  ASSERT_EQ(store().entity_count, 5);
  EXPECT_EQ(load(1).attribute_1, 2.5f);
  EXPECT_EQ(load(1).attribute_2, 0.0f);  // attribute 2 is not read from the file
  EXPECT_EQ(load(1).line_type, 3);
  EXPECT_EQ(load(1).colour, 12);
  // 70 is 2 * 32 + 6.
  EXPECT_EQ(load(2).line_type, 2);  // packed 70
  EXPECT_EQ(load(2).colour, 6);
  // 0 is -1 * 32 + 32, so the colour comes out as 32 and not as 0.
  EXPECT_EQ(load(3).line_type, -1);  // packed 0
  EXPECT_EQ(load(3).colour, 32);
  // Negative values do not follow the sum of the two cases above: -1 * 32 + 1 would be -31, not
  // -33. Keep this case when touching the unpacking.
  EXPECT_EQ(load(4).line_type, -1);  // packed -33
  EXPECT_EQ(load(4).colour, 1);
  // A token that is not a number reads as 0.
  EXPECT_EQ(load(5).attribute_1, 0.0f);
  EXPECT_EQ(load(5).x[1], 1.0f);
  // The bad token still holds its place: Y is 0 and not the 5 that follows it.
  EXPECT_EQ(load(5).y[1], 0.0f);
}

TEST_P(DrawingReaderTest, PointLines) {
  read_lines(Lines{"0 0 10 10 0 0 10", "1 3 1 0 0 7 0", "1 2", "1 2 3", "1 2 3 4", "3 1 1 0 0 7 0", "5 5", "1234"});
  const Entity& line = load(1);
  EXPECT_EQ(line.z[1], 0.0f);  // two numbers: Z = 0
  EXPECT_EQ(line.z[2], 3.0f);
  EXPECT_EQ(line.z[3], 3.0f);  // the fourth number is ignored
  EXPECT_EQ(load(2).text, "1234");  // a text line is text even when it holds digits
}

TEST_P(DrawingReaderTest, PointCountsOutsideTheRecordLimits) {
  // Negative: no point lines; above 200: the first 200 points, every line consumed.
  read_lines(Lines{HEADER_2D, "1 -3 1 0 0 7 0", "1 250 1 0 0 7 0"} + point_lines(250) + SENTINEL);
  ASSERT_EQ(store().entity_count, 3);
  EXPECT_EQ(load(1).count, 0);
  EXPECT_EQ(load(2).count, 200);
  EXPECT_EQ(load(2).x[200], 200.0f);
  EXPECT_EQ(load(3).x[1], 77.0f);
  // 0 points from the first entity, 200 from the second and 1 from the sentinel. The 50 read past
  // the limit are counted in the report instead.
  EXPECT_EQ(store().point_count, 201u);
  EXPECT_EQ(store().report[model_message::POINTS_DROPPED], 50);
}

TEST_P(DrawingReaderTest, AnEntityCutShortByTheEndOfTheFileKeepsThePointsItHas) {
  // The header promises 5 points and the file ends after 3, so the stored count has to be the
  // number read; otherwise two points left over from an earlier record would be stored too.
  read_lines(Lines{HEADER_2D, "1 5 1 0 0 7 0"} + point_lines(3));
  ASSERT_EQ(store().entity_count, 1);
  EXPECT_EQ(load(1).count, 3);
  EXPECT_EQ(store().point_count, 3u);
  EXPECT_EQ(store().report[model_message::RECORDS_CUT_SHORT], 1);

  // A text record whose text line is missing is not stored.
  read_lines(Lines{HEADER_2D} + SENTINEL + Lines{"3 1 1 0 0 7 0", "5 5"});
  EXPECT_EQ(types(), std::vector<int>{1});
  EXPECT_EQ(store().text_count, 0);
}

TEST_P(DrawingReaderTest, A0x1AMarkBeforeTheLastByteIsToldWithTheBytesAfterIt) {
  const std::string records = drawing(Lines{HEADER_2D} + SENTINEL);  // lines 1 to 3
  const struct {
    const char* name;
    std::string text;
    int line;
    int64_t bytes_after;
  } cases[] = {
      {"the mark that ends every drawing", records + "\x1a", 0, 0},
      {"bytes after the mark", records + "\x1a\r\n1 1 1 0 0 7 0\r\n5 5\r\n", 4, 22},
      {"the mark inside a line", records + "3 4\x1a" "5", 4, 1},
      {"a mark in a long file", records + "\x1a" + std::string(300000, 'x'), 4, 300000},
  };
  for (const auto& c : cases) {
    scr_clear(console());
    // The message waits for a key, so one is queued for the cases that show it; the check for
    // leftover events below proves that it was taken.
    if (c.line > 0) machine().terminal.character(' ');
    EXPECT_EQ(read(c.text), DrawingReadEnd::END_OF_FILE) << c.name;
    EXPECT_EQ(store().entity_count, 1) << c.name;
    EXPECT_EQ(store().report.first_line[model_message::END_MARK_BEFORE_END], c.line) << c.name;
    EXPECT_EQ(store().report.first_text[model_message::END_MARK_BEFORE_END], c.bytes_after == 0 ? "" : std::to_string(c.bytes_after)) << c.name;
    const std::string told = "Line " + std::to_string(c.line) + ": the file ends at a 0x1A mark; " +
                             std::to_string(c.bytes_after) + " bytes after it were not read.";
    // Written at the cursor, after the loading message, wrapping to the next row.
    const std::string screen = machine().row_text(0) + machine().row_text(1);
    // The loading message fills columns 0 to 31, so this text starts at column 32 and runs on into
    // row 1. The comparison with c.line > 0 also checks that the first case, with nothing after
    // its mark, shows no such text.
    EXPECT_EQ(screen.substr(32, told.size()) == told, c.line > 0) << c.name << ": " << screen;
    EXPECT_EQ(machine().terminal.events_left(), 0u) << c.name << ": the key waited for";
  }
}

TEST_P(DrawingReaderTest, Vx1FilesDivideTheSizeFactorOf18And19By7) {
  // 14 / 7 gives 2 for types 18 and 19, while type 1 has to keep its 14. The same lines are read
  // under three names: the extension counts in either case of letters, and another extension
  // leaves the values alone.
  const Lines lines = {HEADER_2D, "18 1 14 0 0 7 0", "1 1", "19 1 14 0 0 7 0", "1 1",
                                          "1 1 14 0 0 7 0", "1 1"};
  read_lines(lines, "PLAN.VX1");
  EXPECT_EQ(load(1).attribute_1, 2.0f);
  EXPECT_EQ(load(2).attribute_1, 2.0f);
  EXPECT_EQ(load(3).attribute_1, 14.0f);
  read_lines(lines, "plan.vx1");
  EXPECT_EQ(load(1).attribute_1, 2.0f);
  read_lines(lines, "PLAN.PL2");
  EXPECT_EQ(load(1).attribute_1, 14.0f);
}

TEST_P(DrawingReaderTest, MeshRowsBelongToTheirHeader) {
  read_lines(Lines{HEADER_2D, "32 2 1 0 0 7 0", "33 2 1 0 0 7 0", "1 1 1", "2 2 2", "33 2 1 0 0 7 0", "3 3 3",
                   "4 4 4"} +
             SENTINEL);
  EXPECT_EQ(types(), (std::vector<int>{32, 33, 33, 1}));
  const Entity& header = load(1);
  EXPECT_EQ(header.count, 2);
  // The first and last row are entity numbers: the header is entity 1 and its rows are 2 and 3.
  EXPECT_EQ(header.first_mesh_row, 2);
  EXPECT_EQ(header.last_mesh_row, 3);
  // Two rows of 2 points and the sentinel's 1. The header's count is a number of rows and adds no
  // points.
  EXPECT_EQ(store().point_count, 5u);

  // A header_count of -1 marks the case whose header is removed, so there is no count to check. In
  // the second case the type 1 record closes the mesh with the one row it has; the type 33 after
  // it no longer belongs to a header and is stored as an entity of its own.
  const struct {
    const char* name;
    Lines lines;
    std::vector<int> types;
    int header_count;
  } cases[] = {
      {"ended by the end of the file", {"32 3 1 0 0 7 0", "33 1 1 0 0 7 0", "1 1 1", "33 1 1 0 0 7 0", "2 2 2"},
       {32, 33, 33}, 2},
      {"ended by another entity",
       {"32 3 1 0 0 7 0", "33 1 1 0 0 7 0", "1 1 1", "1 1 1 0 0 7 0", "5 5", "33 1 1 0 0 7 0", "2 2 2"},
       {32, 33, 1, 33}, 1},
      {"a header without rows goes", {"1 1 1 0 0 7 0", "5 5", "32 3 1 0 0 7 0"}, {1}, -1},
      {"a header of count 0 stays", {"32 0 1 0 0 7 0", "1 1 1 0 0 7 0", "5 5"}, {32, 1}, 0},
  };
  for (const auto& c : cases) {
    read_lines(Lines{HEADER_2D} + c.lines);
    EXPECT_EQ(types(), c.types) << c.name;
    if (c.header_count >= 0) {
      EXPECT_EQ(load(1).count, c.header_count) << c.name;
    }
  }
}

TEST_P(DrawingReaderTest, EscDuringAMeshRemovesAllOfIt) {
  const Lines lines = {HEADER_2D,        "1 2 1 0 0 7 0",  "1 1",   "2 2",
                                          "32 3 1 0 0 7 0", "33 2 1 0 0 7 0", "1 1 1", "2 2 2",
                                          "33 2 1 0 0 7 0", "3 3 3",          "4 4 4", "33 2 1 0 0 7 0",
                                          "5 5 5",          "6 6 6"};
  // One key is taken per entity record: "a" by the line, "b" by the mesh header, "c" by the first
  // row and ESC by the second. One of three rows is then still missing, so the mesh is open and is
  // taken out whole.
  push_discarded_keys();
  for (char k : std::string("abc")) machine().machine.keyboard.push_character(static_cast<uint8_t>(k));
  machine().machine.keyboard.push_character(key::ESC);  // after the second row
  EXPECT_EQ(read_lines(lines), DrawingReadEnd::CANCELLED);
  EXPECT_EQ(types(), std::vector<int>{1});
  // Back to the 2 points of the line: removing the mesh resets the point count to the header's
  // first point index, which drops the 4 points of its two rows.
  EXPECT_EQ(store().point_count, 2u);

  // ESC after the last row: the mesh is complete and stays.
  push_discarded_keys();
  for (char k : std::string("abcd")) machine().machine.keyboard.push_character(static_cast<uint8_t>(k));
  machine().machine.keyboard.push_character(key::ESC);
  // ESC now answers the fifth record, the third and last row. The reader closed the mesh when that
  // row was stored, so there is nothing open to remove; the read still ends as cancelled and the
  // sentinel is not reached.
  EXPECT_EQ(read_lines(lines + SENTINEL), DrawingReadEnd::CANCELLED);
  EXPECT_EQ(types(), (std::vector<int>{1, 32, 33, 33, 33}));
}

TEST_P(DrawingReaderTest, TheStoreRefusesAndReadingGoesOnTheReaderStopsAtItsOwnTest) {
  // The point capacity is what both halves of the test run against; the entity capacity of 3000
  // stays out of the way.
  resize(3000, 1000);
  Lines seven_hundred = {HEADER_2D};
  for (int k = 0; k < 7; ++k) seven_hundred = seven_hundred + Lines{"1 100 1 0 0 7 0"} + point_lines(100);

  // 700 + 200 passes the reader's test (below 1000), the store refuses
  // (700 + 400 > 1000), and the entity after it is read.
  machine().terminal.character(' ');
  scr_clear(console());
  EXPECT_EQ(read_lines(seven_hundred + Lines{"1 200 1 0 0 7 0"} + point_lines(200) + SENTINEL),
            DrawingReadEnd::END_OF_FILE);
  // Seven entities of 100 points and the sentinel; the refused one leaves no gap in the numbering,
  // and its 200 point lines were still consumed.
  EXPECT_EQ(store().entity_count, 8);
  EXPECT_EQ(store().point_count, 701u);
  EXPECT_EQ(load(8).x[1], 77.0f);
  EXPECT_EQ(store().report[model_message::ENTITY_REFUSED], 1);
  EXPECT_EQ(machine().row_text(0, 32, 35), "Drawing is too big - out of memory.");
  EXPECT_EQ(machine().terminal.events_left(), 0u);

  // With 800 stored the reader's own test (800 + 200 reaches 1000) ends reading.
  machine().terminal.character(' ');
  scr_clear(console());
  const Lines eight_hundred =
      seven_hundred + Lines{"1 100 1 0 0 7 0"} + point_lines(100);
  EXPECT_EQ(read_lines(eight_hundred + Lines{"1 200 1 0 0 7 0"} + point_lines(200) + SENTINEL),
            DrawingReadEnd::STORE_FULL);
  // The entity that failed the test is not stored, and nothing after it is read, so the sentinel
  // is missing here, unlike in the first half.
  EXPECT_EQ(store().entity_count, 8);
  EXPECT_EQ(store().point_count, 800u);
  const std::string message = "Not enough memory is available to read the drawing.";
  // 51 characters from column 32: 48 fit on row 0 and the last 3 stand at the start of row 1.
  EXPECT_EQ(machine().row_text(0, 32, 48) + machine().row_text(1, 0, 3), message);  // it wraps at column 80
  EXPECT_EQ(machine().row_text(3, 0, 28), "Press any key to continue...");
  EXPECT_EQ(machine().terminal.events_left(), 0u);
  EXPECT_EQ(store().report[model_message::READING_STOPPED_FULL], 1);
}

TEST_P(DrawingReaderTest, TheRowsOfARefusedMeshAreNotStored) {
  resize(6, 1000);
  // No key is queued in this test, so the refusal must not put up a message that waits for one.
  // Set after resize, which makes a new store.
  store().show_messages = false;
  // Entity count 1 + 5 rows reaches the capacity of 6: the header is refused.
  read_lines(Lines{HEADER_2D} + SENTINEL +
             Lines{"32 5 1 0 0 7 0", "33 1 1 0 0 7 0", "1 1 1", "33 1 1 0 0 7 0", "2 2 2",
                                      "33 1 1 0 0 7 0", "3 3 3", "33 1 1 0 0 7 0", "4 4 4", "33 1 1 0 0 7 0",
                                      "5 5 5"} +
             SENTINEL);
  // The sentinels before and after the mesh. The second is stored because the refusal ends with
  // the mesh: it sets 5 rows to skip, the header's count, and the fifth row uses up the last.
  EXPECT_EQ(types(), (std::vector<int>{1, 1}));
  EXPECT_EQ(store().report[model_message::ENTITY_REFUSED], 1);
  // One for each row; the refused header is counted under ENTITY_REFUSED instead.
  EXPECT_EQ(store().report[model_message::RECORDS_SKIPPED], 5);
}

// Runs every test above against both store bindings, so an expectation that holds for only one of
// them fails.
INSTANTIATE_TEST_SUITE_P(Memories, DrawingReaderTest,
                         testing::Values(StoreBinding::EXPANDED, StoreBinding::CONVENTIONAL),
                         [](const testing::TestParamInfo<StoreBinding>& binding) {
                           // Becomes part of the test name, so binding_name has to give a
                           // different name for each binding, made of letters, digits and
                           // underscores.
                           return binding_name(binding.param);
                         });
