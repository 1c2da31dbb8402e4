// Fuzz target for the store of the shell's --large, which grows with what it
// holds: the input after its first byte is a DXF file, translated to a
// drawing as `dxftrans --large` translates it (import_dxf_to_drawing into a
// store that grows, the output through a temporary file), and the drawing
// written is read back into a second such store. Bit 0 of the first byte
// picks the 3-D form. Both stores must keep their invariants and the drawing
// read back must hold every entity of the drawing's layers (but those the
// reader removes and counts).
//
// Its memory is bounded: while an input runs, an allocation of more than
// MOST_ALLOCATION_BYTES fails as the host's memory would (std::bad_alloc).
// A file holds few enough entities for that; a block or array expanded
// without end grows the store until then, and running out of memory must
// leave the output as the programs leave it: no temporary file.
//
// Built with clang's libFuzzer (PLANCRAFT_FUZZ); without it the same file
// has a main that runs built-in seeds and a fixed series of mutations of
// them, as a short smoke run in the test suite.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "console/console.h"
#include "console/dos_files.h"
#include "console/status.h"
#include "dxfin/import_driver.h"
#include "store/drawing_reader.h"
#include "store/drawing_store.h"
#include "format/model_messages.h"
#include "store/drawing_writer.h"
#include "format/record_types.h"
#include "platform/machine.h"
#include "fuzz/fuzz_support.h"

namespace {
/// Four times what the largest table column of an input of libFuzzer's
/// 64 KiB can need.
constexpr size_t MOST_ALLOCATION_BYTES = size_t{1} << 20;
bool allocations_bounded = false;
}  // namespace

// The host's memory, made small while an input runs.
void* operator new(size_t size) {
  if (allocations_bounded && size > MOST_ALLOCATION_BYTES) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {
const std::string& drive_folder() {
  static const DriveFolder folder("large-store-fuzz");
  return folder.path;
}

bool temporary_file_left() {
  for (const auto& entry : std::filesystem::directory_iterator(drive_folder())) {
    if (entry.path().filename().string().starts_with("~")) return true;
  }
  return false;
}

/// The entities the drawing writer writes: those of the drawing's layers
/// but block references, which conversion leaves only where it stopped.
int32_t entities_written(DrawingStore& store) {
  int32_t written = 0;
  for (int32_t k = 1; k <= store.entity_count; ++k) {
    if (read_entity_field(store.tables, k, entity_field::LAYER) > LAST_DRAWING_LAYER) continue;
    if (read_entity_field(store.tables, k, entity_field::TYPE_CODE) != TYPE_BLOCK_REFERENCE) ++written;
  }
  return written;
}

/// Reads the drawing written back into a store that grows: every entity
/// of the drawing's layers comes back, but those the reader removes and
/// counts: a mesh the import left unfinished (a header without its rows), a
/// face whose corners the written numbers make one.
void check_read_back(Console& console, bool is_3d, int32_t written) {
  DrawingStore store;
  make_drawing_store_grow(store);
  store.show_messages = false;
  clear_drawing_store(store);
  const std::string name = is_3d ? "C:\\FUZZ.PL3" : "C:\\FUZZ.PL2";
  uint16_t handle = 0;
  int16_t status = STATUS_FAILED;
  open_for_lines(console, name, DOS_OPEN_READ, handle, status);
  check(status == STATUS_OK, "the drawing written opens");
  check(read_drawing(store, console, handle, name) == DrawingReadEnd::END_OF_FILE, "the drawing is read to its end");
  close_file(console, handle);
  check_store(store, {.mesh_rows = true});
  const MessageCounts& report = store.report;
  // A face whose corners the written numbers' four decimals make equal is dropped as it is read.
  using namespace model_message;
  const bool removed = report[MESHES_REMOVED] > 0 || report[RECORDS_SKIPPED] > 0 || report[RECORDS_CUT_SHORT] > 0 ||
                       report[FACES_DROPPED] > 0;
  check(removed ? store.entity_count <= written : store.entity_count == written, "the drawing reads back whole");
}

void translate_one(const uint8_t* data, size_t size) {
  const bool is_3d = size > 0 && (data[0] & 1);
  {
    std::ofstream file(drive_folder() + "/FUZZ.DXF", std::ios::binary | std::ios::trunc);
    if (size > 1) file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  std::filesystem::remove(drive_folder() + (is_3d ? "/FUZZ.PL3" : "/FUZZ.PL2"));
  MachineProfile profile;
  profile.drive_map = "C=" + drive_folder();
  AnsweringTerminal terminal;
  Machine machine(profile, terminal);
  Console console(machine);
  DrawingStore store;
  make_drawing_store_grow(store);
  store.show_messages = false;
  allocations_bounded = true;
  try {
    DxfImportOptions options;
    options.is_3d = is_3d;
    NoProgress progress;
    const DxfImportResult result = import_dxf_to_drawing(console, store, "C:\\FUZZ.DXF",
                                                         is_3d ? "C:\\FUZZ.PL3" : "C:\\FUZZ.PL2", options, progress);
    check_store(store, {.packed_texts = true});
    if (result.ok()) check_read_back(console, is_3d, entities_written(store));
  } catch (const std::bad_alloc&) {
    // What the programs tell as "not enough memory".
  }
  allocations_bounded = false;
  check(!temporary_file_left(), "no temporary file is left");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  translate_one(data, size);
  return 0;
}

#ifndef PLANCRAFT_LIBFUZZER
// Seeds: more texts and entities than the DOS machine's store holds, a block
// inserted in an array, a block that inserts itself, with the option byte
// first.
namespace {
std::string many_texts() {
  std::string text = "\x02  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < 2100; ++i) text += "  0\nTEXT\n 10\n" + std::to_string(i) + "\n 20\n0\n 40\n1\n  1\nT\n";
  return text + "  0\nENDSEC\n  0\nEOF\n";
}

const std::string SEED_TEXTS = many_texts();
const char* const SEEDS[] = {
    SEED_TEXTS.c_str(),
    ("\x01"
     "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nB\n  0\n3DFACE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n 12\n1\n 22\n1\n"
     " 13\n0\n 23\n1\n 33\n1\n  0\nLINE\n 10\n0\n 20\n0\n 11\n2\n 21\n2\n  0\nENDBLK\n  0\nENDSEC\n"
     "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  2\nB\n 70\n40\n 71\n30\n 44\n3\n 45\n3\n  0\nENDSEC\n  0\nEOF\n"),
    ("\x02"
     "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nSELF\n  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n  0\nINSERT\n"
     "  2\nSELF\n 10\n1\n 20\n0\n  0\nENDBLK\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n"
     "  2\nSELF\n  0\nREPEAT\n  0\nPOINT\n 10\n1\n 20\n2\n  0\nENDREP\n 70\n300\n 71\n200\n 40\n1\n 41\n1\n"
     "  0\nENDSEC\n  0\nEOF\n"),
};

constexpr const char* TOKENS[] = {"\n",        " ",        "  0\n",   " 10\n",    " 20\n",     " 70\n",
                                " 71\n",     "  2\n",    "-1\n",    "30000\n",  "INSERT\n",  "BLOCK\n",
                                "ENDBLK\n",  "REPEAT\n", "ENDREP\n", "TEXT\n",  "SECTION\n", "ENTITIES\n",
                                "BLOCKS\n",  "ENDSEC\n", "SELF\n",  "B\n",      "1e30\n",    "POLYLINE\n",
                                "VERTEX\n",  "SEQEND\n", " 66\n",   "1\n"};
}  // namespace

int main(int argc, char** argv) {
  return run_smoke(argc, argv, SEEDS, Mutation{TOKENS, 6, 80}, 2718, 1000,
                   "DXF files translated into a store that grows");
}
#endif
