// Fuzz target for plotopt's reader, order and writer: the input after its
// first byte is a drawing file, read through the DOS file services into a
// small store, ordered, written and read back. The first byte picks the
// memory of the store, whether messages wait for a key, whether lines may
// be reversed and after how many entity records ESC is pressed. The store's
// invariants, the order (a permutation whose reversed entities are line
// records) and the written file (it reads back to the entities and points
// written) are checked; a broken one aborts.
//
// Built with clang's libFuzzer (PLANCRAFT_FUZZ); without it the same file
// has a main that runs built-in seeds and a fixed series of mutations of
// them, as a short smoke run in the test suite.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/status.h"
#include "format/model_messages.h"
#include "format/record_types.h"
#include "fuzz/fuzz_support.h"
#include "platform/machine.h"
#include "plotopt/optimizer.h"
#include "plotopt/plot_order.h"
#include "plotopt/plot_reader.h"
#include "plotopt/plot_store.h"
#include "plotopt/plot_writer.h"

namespace {

const std::string& drive_folder() {
  static const DriveFolder folder("read-plot-drawing-fuzz");
  return folder.path;
}

void bind_small_store(PlotStore& store, Machine& machine, bool expanded) {
  store = PlotStore{};
  if (expanded) {
    ems_reserve(store.tables, machine.ems, StoreTable::TEXT_BYTES, TEXT_BYTE_PAGES);
    ems_reserve(store.tables, machine.ems, StoreTable::ENTITY_RECORDS, 1);
    ems_reserve(store.tables, machine.ems, StoreTable::POINTS, 1);
    store.entity_capacity = expanded_entity_capacity(1);
    store.point_capacity = PlotPointTable::POINTS_PER_PAGE;
  } else {
    bind_conventional_text(store.tables);
    bind_conventional_entities(store.tables, 300);
    bind_conventional_points(store.tables, 1500);
    store.entity_capacity = 300;
    store.point_capacity = 1500;
  }
  clear_plot_store(store);
}

/// Counts within capacities and points consecutive, adding up.
void check_plot_store(PlotStore& store) {
  check(store.entity_count >= 0 && store.entity_count <= store.entity_capacity, "entity count");
  check(store.point_count <= store.point_capacity, "point count");
  check(store.text_count >= 0 && store.text_count <= store.text_capacity, "text count");
  check(store.text_bytes_used >= 0 && store.text_bytes_used < store.text_byte_capacity, "text bytes");
  uint32_t next_point = 0;
  for (int32_t k = 1; k <= store.entity_count; ++k) {
    EntityRecord record;
    read_entity(store.tables, k, ENTITY_ALL_FIELDS, record);
    check(record.first_point_index == next_point, "points are consecutive");
    check(record.point_count <= PlotEntity::MAX_POINTS, "points of an entity");
    next_point += record.point_count;
    if (is_text_record(record.type_code)) {
      check(load_plot_text(store, record.text_index).size() <= PLOT_LINE_LENGTH, "text length");
    }
  }
  check(next_point == store.point_count, "point count is the sum of the entities'");
}

/// The order is a permutation of the entities; only line records are reversed.
void check_order(Optimizer& o) {
  const int32_t n = o.store.entity_count;
  check(o.plot_order.size() == static_cast<size_t>(n) + 1, "order size");
  std::vector<uint8_t> seen(static_cast<size_t>(n) + 1, 0);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t e = o.plot_order[static_cast<size_t>(k)];
    check(e >= 1 && e <= n && !seen[static_cast<size_t>(e)], "order is a permutation");
    seen[static_cast<size_t>(e)] = 1;
    if (o.plot_reversed[static_cast<size_t>(e)]) {
      check(o.reverse_lines && read_entity_field(o.store.tables, e, entity_field::TYPE_CODE) == 1,
            "only line records are reversed");
    }
  }
}

void read_one(const uint8_t* data, size_t size) {
  const uint8_t options = size > 0 ? data[0] : 0;
  const bool expanded = options & 1;
  const bool show_messages = options & 2;
  const bool reverse = options & 4;
  const int escape_after = options >> 3;  // entity records; 0: never

  {
    std::ofstream file(drive_folder() + "/IN.PL2", std::ios::binary | std::ios::trunc);
    if (size > 1) file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  MachineProfile profile;
  profile.drive_map = "C=" + drive_folder();
  profile.expanded_total_pages = 8;
  profile.expanded_free_pages = 8;
  AnsweringTerminal terminal;
  Machine machine(profile, terminal);
  Console console(machine);
  PlotStore store;
  bind_small_store(store, machine, expanded);
  store.show_messages = show_messages;
  Optimizer optimizer(console, store);
  optimizer.reverse_lines = reverse;

  if (escape_after > 0) {
    for (int i = 0; i < 16; ++i) machine.keyboard.push_character('k');
    for (int i = 1; i < escape_after; ++i) machine.keyboard.push_character('a');
    machine.keyboard.push_character(27);
  }
  if (read_plot_drawing(optimizer, "C:\\IN.PL2") != STATUS_OK) {
    // A file that is no drawing is refused with its reason, storing nothing.
    if (optimizer.input_problem.empty() || store.entity_count != 0) std::abort();
    return;
  }
  check_plot_store(store);
  optimize_plot_order(optimizer);
  check_order(optimizer);
  if (write_plot_drawing(optimizer, "C:\\OUT.PL2") != STATUS_OK) std::abort();

  // What was written reads back whole: the entities off layer 63 and their points.
  int32_t written_entities = 0;
  uint32_t written_points = 0;
  for (const int32_t e : plot_write_sequence(optimizer)) {
    ++written_entities;
    written_points += read_entity_field(store.tables, e, entity_field::POINT_COUNT);
  }
  while (machine.keyboard.available()) machine.keyboard.take();
  clear_plot_store(store);
  if (read_plot_drawing(optimizer, "C:\\OUT.PL2") != STATUS_OK) std::abort();
  check_plot_store(store);
  check(store.entity_count == written_entities, "the written entities read back");
  check(store.point_count == written_points, "the written points read back");
  check(store.report[model_message::POINTS_DROPPED] == 0 && store.report[model_message::RECORDS_CUT_SHORT] == 0, "the written file is whole");
  ems_release_all(store.tables);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  read_one(data, size);
  return 0;
}

#ifndef PLANCRAFT_LIBFUZZER
// Seeds: a header and each kind of record, with the option byte first.
namespace {
const char* const SEEDS[] = {
    // Parenthesised: each seed is several literals joined on purpose.
    ("\x01"
     "0 0 3200 1600 0\r\n23 2 0 0 0 0\r\nWALLS\r\nDOORS\r\n21 1 0 0 0 0\r\n1 2 1 0 0 7 0\r\n0 0\r\n10 10\r\n"
     "3 1 1 0 0 7 0\r\n5 5\r\nA text\r\n21 64 0 0 0 0\r\n1 2 1 0 0 3\r\n1 1\r\n2 2\r\n21 63\r\n1 1 0 0 0 1\r\n4 4\r\n"),
    ("\x06"
     "0 0 10 10 0\n41 3 0 0 0 0\n16 1 1\n1 2 3 4 5 6 7 0 0 0 2\n0 2.5 45 0 0\n32 2 1 0 0 7 0\n1 1\n2 2\n"
     "1 3 0.5 0 70\n-1 -1\n2 2\n3 -3\n41 1 0 0 0 0\n8\n9\n*\n22 1 0 0 0 2\n7 7\ntext 22\n"),
    ("\x05"
     "0 0 10 10 0\n20 0\n0\n0\n0\n0\n5\n0\n0\n0\n0\n0\n0\n0\n0\n*\n16 3 14 0 70\n1 1\n2 2\n3 3\n40 1\n16 16 1\n"
     "0 2 0 0\nx\ny\n42 1\n4\n\x1a"
     "1 1 1 0 0 7\n"),
    ("\x0c"
     "0 0 1 1 0\n20 0\n1\n*\n1 2 0 0 0 7\n1 1\n2 2\n1 2 0 0 0 7\n2 2\n1 1\n1 2 0 0 0 7\n0 0\n3 3\n"
     "300 1 0 0 0 1\n5 5\n1 250 0 0 0 1\n1 1\n"),
};

constexpr const char* TOKENS[] = {"\n", "\r", " ", "*", "-", "0", "1", "9", "16", "20", "21", "22", "23", "41",
                                  "63", "64", "200", "255", "256", "1e40", "-1", ".", "x", "\x1a"};
}  // namespace

int main(int argc, char** argv) {
  return run_smoke(argc, argv, SEEDS, Mutation{TOKENS, 4, 64}, 4321, 8000, "drawings optimized");
}
#endif
