/*
 * Tests plotopt's drawing reader by feeding it small drawings as text and checking the store, the
 * report counters and the screen afterwards. PlotBench's read supplies the drawing; where a failed
 * open or a refused file is tested, read_plot_drawing is called directly. In the entity records
 * the second number of the header line is the count of point lines that follow.
 */
#include "plotopt/plot_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "format/model_messages.h"
#include "tests/fixtures/plot_bench.h"

namespace {
// Repeats a record header, each time with one point line whose x is the running number, so the
// header has to announce one point. lines_of(1, 3, record) gives the points 1 0, 2 0 and 3 0.
std::string lines_of(int first, int count, const char* record) {
  std::string text;
  for (int i = first; i < first + count; ++i) text += std::string(record) + "\n" + std::to_string(i) + " 0\n";
  return text;
}

/// The rows one after the other, as a text written past a row end continues.
std::string screen_text(const TestMachine& t) {
  std::string text;
  for (int row = 0; row < SCREEN_ROWS; ++row) text += t.row_text(row);
  return text;
}

TEST(PlotReader, ShowsItsScreenAndStopsWhenTheStoreIsFull) {
  PlotBench bench(StoreBinding::CONVENTIONAL, 2, 100);
  bench.t.terminal.character(' ');  // the key the message waits for
  bench.read("0 0 0 0 0\n" + lines_of(1, 3, "1 1 1 0 0 7"));
  EXPECT_EQ(bench.t.row_text(1, 21, 38), "Plancraft Plotter Optimization Program");
  EXPECT_EQ(bench.t.attribute(1, 21), bench.t.console.ATTR_BRIGHT);
  EXPECT_EQ(bench.t.row_text(10, 10, 42), "Reading Plancraft drawing.  Please wait...");
  EXPECT_EQ(bench.t.row_text(11, 0, 42), "Drawing is too large for available memory.");
  EXPECT_EQ(bench.t.attribute(11, 0), bench.t.console.ATTR_BRIGHT);
  EXPECT_EQ(bench.t.row_text(12, 0, 28), "Press any key to continue...");
  EXPECT_EQ(bench.t.attribute(12, 0), bench.t.console.ATTR_DIM);
  // Nothing left in the queue shows that the message waited for the key and took it.
  EXPECT_EQ(bench.t.terminal.events_left(), 0u);
  EXPECT_EQ(bench.store.entity_count, 2);
  EXPECT_EQ(bench.store.report[model_message::ENTITY_REFUSED], 1);
}

TEST(PlotReader, StopsWhenTheTextStoreIsFullKeepingTheEntity) {
  PlotBench bench;
  bench.store.text_capacity = 1;
  bench.read("0 0 0 0 0\n3 1 1 0 0 7\n1 1\nFIRST\n3 1 1 0 0 7\n2 2\nSECOND\n" + lines_of(3, 1, "1 1 1 0 0 7"));
  EXPECT_NE(screen_text(bench.t).find("Too much text is in the drawing."), std::string::npos);
  // The refused text makes the store call fail, which ends the reading: the second entity is
  // counted, but the third record is never stored.
  EXPECT_EQ(bench.store.entity_count, 2);
  EXPECT_EQ(bench.store.text_count, 1);
  EXPECT_EQ(bench.store.report[model_message::TEXT_NOT_STORED], 1);
  // The refused text is written as an empty line, so the file stays readable.
  ASSERT_EQ(bench.write(), STATUS_OK);
  const std::string written = bench.dir.read("OUT.PL2");
  // Entity 2 comes before entity 1 in the expected text, so this also depends on the order in
  // which the entities are written.
  EXPECT_NE(written.find("3 1 1 0 0 7\r\n2 2\r\n\r\n3 1 1 0 0 7\r\n1 1\r\nFIRST\r\n"), std::string::npos);
}

TEST(PlotReader, ConsumesWhatItDoesNotKeep) {
  std::string long_record = "1 205 1 0 0 7\n";
  for (int i = 1; i <= 205; ++i) long_record += std::to_string(i) + " 1\n";
  PlotBench bench;
  bench.read("0 0 0 0 0\n" + long_record + "300 1 1 0 0 7\n8 8\n1 1 1 0 0 3\n9 9\n3 1 1 0 0 7\n4 4\n");
  // The first 200 points, the record of type 300 read and dropped, and the
  // text record without its text line not stored.
  ASSERT_EQ(bench.store.entity_count, 2);
  EXPECT_EQ(read_entity_field(bench.store.tables, 1, entity_field::POINT_COUNT), 200u);
  EXPECT_EQ(read_entity_field(bench.store.tables, 2, entity_field::COLOUR), 3u);
  // 200 points of the first record and one of the second; the points of the type 300 record and of
  // the unfinished text record add nothing.
  EXPECT_EQ(bench.store.point_count, 201u);
  EXPECT_EQ(bench.store.report[model_message::POINTS_DROPPED], 5);
  EXPECT_EQ(bench.store.report[model_message::RECORDS_SKIPPED], 1);
  EXPECT_EQ(bench.store.report[model_message::RECORDS_CUT_SHORT], 1);

  // A second drawing in the same store: the counts of 1 below would be 3 entities and 2 short
  // records if anything carried over from the first.
  bench.read("0 0 0 0 0\n1 5 1 0 0 7\n1 1\n2 2\n");
  ASSERT_EQ(bench.store.entity_count, 1);
  EXPECT_EQ(read_entity_field(bench.store.tables, 1, entity_field::POINT_COUNT), 2u);
  EXPECT_EQ(bench.store.report[model_message::RECORDS_CUT_SHORT], 1);
}

TEST(PlotReader, EntitiesBeforeTheFirstLayerSelectAreOnLayerZero) {
  PlotBench bench;
  // Stands for a layer left by an earlier drawing; the reader has to put it back to 0 itself.
  bench.store.current_layer = 1;
  bench.read("0 0 0 0 0\n" + lines_of(1, 1, "1 1 1 0 0 7") + "21 5 0 0 0 0\n" + lines_of(2, 1, "1 1 1 0 0 7"));
  EXPECT_EQ(read_entity_field(bench.store.tables, 1, entity_field::LAYER), 0u);
  EXPECT_EQ(read_entity_field(bench.store.tables, 2, entity_field::LAYER), 5u);
}

TEST(PlotReader, EscapeStopsAfterTheEntityBeingStored) {
  PlotBench bench;
  // The 16 keys waiting before are discarded; then one poll per entity.
  for (int i = 0; i < 16; ++i) bench.t.machine.keyboard.push_character('k');
  // The poll after entity 1 takes this key and goes on; the poll after entity 2 takes the ESC
  // (27), so two of the five entities are stored.
  bench.t.machine.keyboard.push_character('a');
  bench.t.machine.keyboard.push_character(27);
  bench.read("0 0 0 0 0\n" + lines_of(1, 5, "1 1 1 0 0 7"));
  EXPECT_EQ(bench.store.entity_count, 2);
  EXPECT_TRUE(bench.store.cancelled);
}

TEST(PlotReader, AFileThatCannotBeOpenedLeavesTheStoreEmpty) {
  PlotBench bench;
  EXPECT_EQ(read_plot_drawing(bench.optimizer, "C:\\MISSING.PL2"), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(bench.optimizer.open_status, DOS_FILE_NOT_FOUND);
  EXPECT_EQ(bench.store.entity_count, 0);
}
}  // namespace

TEST(PlotReader, AFileThatIsNoDrawingIsRefusedAndStoresNothing) {
  // An empty file, one with CR line ends alone and one whose first line holds no numbers; each
  // gets a fresh bench, so no result depends on the case before.
  for (const auto& [bytes, problem] : {std::pair<std::string, std::string>{"", "the file is empty"},
                                       {"0 0 10 10 0\r1 1 1 0 0 7\r5 5\r", "no line ends found: CR-only files are not drawings"},
                                       {"PLAN\r\n1 1 1 0 0 7\r\n5 5\r\n", "not a drawing: its first line is not a header line"}}) {
    PlotBench bench;
    bench.dir.write("IN.PL2", bytes);
    EXPECT_EQ(read_plot_drawing(bench.optimizer, "C:\\IN.PL2"), STATUS_FAILED) << problem;
    EXPECT_EQ(bench.optimizer.input_problem, problem);
    EXPECT_EQ(bench.store.entity_count, 0) << problem;
  }
}
