// Fuzz target for the drawing reader: the input after its first byte is a
// drawing file, read through the DOS file services into a small store; the
// first byte picks the memory of the store, whether messages wait for a
// key, a ".VX1" name and after how many entity records ESC is pressed.
// After reading, every stored entity and text is loaded again and the
// store's invariants are checked; a broken one aborts.
//
// Built with clang's libFuzzer (PLANCRAFT_FUZZ); without it the same file
// has a main that runs built-in seeds and a fixed series of mutations of
// them, as a short smoke run in the test suite.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/dos_files.h"
#include "ui/message_screen.h"
#include "console/status.h"
#include "store/drawing_reader.h"
#include "store/drawing_store.h"
#include "platform/machine.h"
#include "translator/model_message_texts.h"
#include "fuzz/fuzz_support.h"

namespace {

const std::string& drive_folder() {
  static const DriveFolder folder("read-drawing-fuzz");
  return folder.path;
}

void read_one(const uint8_t* data, size_t size) {
  const uint8_t options = size > 0 ? data[0] : 0;
  const bool expanded = options & 1;
  const bool show_messages = options & 2;
  const std::string name = options & 4 ? "FUZZ.VX1" : "FUZZ.PL3";
  const int escape_after = options >> 3;  // entity records; 0: never

  const std::string host_file = drive_folder() + "/" + name;
  {
    std::ofstream file(host_file, std::ios::binary | std::ios::trunc);
    if (size > 1) file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }

  MachineProfile profile;
  profile.drive_map = "C=" + drive_folder();
  profile.expanded_total_pages = 8;
  profile.expanded_free_pages = 8;
  AnsweringTerminal terminal;
  Machine machine(profile, terminal);
  Console console(machine);
  ScreenMessages messages(console, dxftrans_message_texts());
  console.messages = &messages;

  // Small capacities, so full stores are common.
  DrawingStore store;
  if (expanded) {
    ems_reserve(store.tables, machine.ems, StoreTable::TEXT_BYTES, TEXT_BYTE_PAGES);
    ems_reserve(store.tables, machine.ems, StoreTable::ENTITY_RECORDS, 1);
    ems_reserve(store.tables, machine.ems, StoreTable::POINTS, 2);
    store.entity_capacity = expanded_entity_capacity(1);
    store.point_capacity = expanded_point_capacity(2);
  } else {
    bind_conventional_text(store.tables);
    bind_conventional_entities(store.tables, 500);
    bind_conventional_points(store.tables, 2000);
    store.entity_capacity = 500;
    store.point_capacity = 2000;
  }
  store.show_messages = show_messages;
  clear_drawing_store(store);

  if (escape_after > 0) {
    for (int i = 0; i < 16; ++i) machine.keyboard.push_character('k');
    for (int i = 1; i < escape_after; ++i) machine.keyboard.push_character('a');
    machine.keyboard.push_character(27);
  }

  uint16_t handle = 0;
  int16_t status = STATUS_FAILED;
  open_for_lines(console, "C:\\" + name, 0, handle, status);
  if (status != STATUS_OK) std::abort();
  read_drawing(store, console, handle, name);
  close_file(console, handle);
  check_store(store, {.mesh_rows = true});
  for (int32_t t = 0; t < store.text_count; ++t) check(load_text(store, t).size() <= 255, "text length");
  ems_release_all(store.tables);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  read_one(data, size);
  return 0;
}

#ifndef PLANCRAFT_LIBFUZZER
#include <random>
#include <vector>

// Seeds: a header and each kind of record, with the option byte first.
namespace {
const char* const SEEDS[] = {
    // Parenthesised: each seed is several literals joined on purpose.
    ("\x01"
     "0 0 3200 1600 0 0 1600\r\n23 2 0 0 0 0\r\nWALLS\r\nDOORS\r\n21 1 0 0 0 0\r\n1 2 1 0 0 7 0\r\n0 0\r\n10 10\r\n"
     "3 1 1 0 0 7 0\r\n5 5\r\nA text\r\n31 4 1 0 0 7 0\r\n0 0 0\r\n1 0 0\r\n1 1 0\r\n0 0 0\r\n"),
    ("\x02"
     "0 0 10 10 0\n41 3 0 0 0 0\n16 1 1\n1 2 3 4 5 6 7 0 0 0 2\n0 2.5 45 0 0\n32 2 1 0 0 7 0\n33 2 1 0 0 7 0\n"
     "1 1 1\n2 2 2\n33 2 1 0 0 7 0\n3 3 3\n4 4 4\n41 1 0 0 0 0\n8\n9\n*\n"),
    ("\x05"
     "0 0 10 10 0\n20 0\n0\n0\n0\n0\n5\n0\n0\n0\n0\n0\n0\n0\n0\n*\n18 3 14 0 70\n1 1\n2 2\n3 3\n40 1\n16 16 1\n"
     "0 2 0 0\nx\ny\n42 1\n4\n\x1a"
     "1 1 1 0 0 7\n"),
    ("\x19"
     "0 0 1 1 0\n32 3 0 0 0 7\n33 1 0 0 0 7\n1 1\n33 1 0 0 0 7\n2 2\n33 1 0 0 0 7\n3 3\n1 -5 0 0 0 7\n1 250\n"),
};

constexpr const char* TOKENS[] = {"\n", "\r", " ", "*", "-", "0", "1", "9", "32", "33", "255", "300", "1e40",
                                "-1", "200", "41", "20", "23", ".", "x", "\x1a"};
}  // namespace

int main(int argc, char** argv) {
  return run_smoke(argc, argv, SEEDS, Mutation{TOKENS, 4, 64}, 12345, 20000, "drawings read");
}
#endif
