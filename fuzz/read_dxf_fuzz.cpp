// Fuzz target for the DXF import: the input after its first byte is a DXF
// file, read (through the DOS file services or from memory) into two small
// stores, one in expanded and one in conventional memory; one store's
// blocks are converted by convert_blocks, the other's reference by
// reference as the file format describes it, and the two must agree. The
// drawing is then written. The first byte picks the reading path, whether
// messages wait for a key, the 3-D form and the store sizes. A broken
// store invariant or a disagreement aborts.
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
#include <memory>
#include <string>

#include "console/console.h"
#include "console/dos_files.h"
#include "ui/message_screen.h"
#include "console/status.h"
#include "dxfin/block_conversion.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/import_driver.h"
#include "store/drawing_store.h"
#include "store/drawing_writer.h"
#include "platform/dos_file_system.h"
#include "platform/machine.h"
#include "translator/model_message_texts.h"
#include "fuzz/fuzz_support.h"
#include "tests/fixtures/block_conversion_reference.h"

namespace {

const std::string& drive_folder() {
  static const DriveFolder folder("read-dxf-fuzz");
  return folder.path;
}

struct FuzzStore {
  FuzzStore(Machine& machine, bool expanded, int32_t entities, uint32_t points) {
    if (expanded) {
      ems_reserve(store.tables, machine.ems, StoreTable::TEXT_BYTES, TEXT_BYTE_PAGES);
      ems_reserve(store.tables, machine.ems, StoreTable::ENTITY_RECORDS, 1);
      ems_reserve(store.tables, machine.ems, StoreTable::POINTS, 2);
      store.entity_capacity = std::min(entities, expanded_entity_capacity(1));
      store.point_capacity = std::min(points, expanded_point_capacity(2));
    } else {
      bind_conventional_text(store.tables);
      bind_conventional_entities(store.tables, entities);
      bind_conventional_points(store.tables, points);
      store.entity_capacity = entities;
      store.point_capacity = points;
    }
    clear_drawing_store(store);
  }
  ~FuzzStore() { ems_release_all(store.tables); }
  DrawingStore store;
};

void import_one(const uint8_t* data, size_t size) {
  const uint8_t options = size > 0 ? data[0] : 0;
  const bool from_file = options & 1;
  const bool show_messages = options & 2;
  const bool is_3d = options & 4;
  const int32_t entities = 20 + 40 * (options >> 3 & 7);  // 20 to 300
  const uint32_t points = 60 + 200u * (options >> 6);     // 60 to 660
  const std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);

  MachineProfile profile;
  profile.drive_map = "C=" + drive_folder();
  profile.expanded_total_pages = 8;
  profile.expanded_free_pages = 8;
  AnsweringTerminal terminal;
  Machine machine(profile, terminal);
  Console console(machine);
  ScreenMessages messages(console, dxftrans_message_texts());
  console.messages = &messages;
  if (from_file) {
    std::ofstream(drive_folder() + "/FUZZ.DXF", std::ios::binary | std::ios::trunc) << text;
  }

  FuzzStore fast(machine, true, entities, points);
  FuzzStore simple(machine, false, entities, points);
  std::unique_ptr<DxfImport> imports[2];
  uint16_t handles[2] = {0, 0};
  FuzzStore* stores[2] = {&fast, &simple};
  for (int i = 0; i < 2; ++i) {
    DrawingStore& store = stores[i]->store;
    store.show_messages = show_messages;
    if (from_file) {
      int16_t status = STATUS_FAILED;
      open_for_lines(console, "C:\\FUZZ.DXF", DOS_OPEN_READ, handles[i], status);
      if (status != STATUS_OK) std::abort();
      imports[i] = std::make_unique<DxfImport>(store, console, DxfLineSource(console, handles[i]));
    } else {
      imports[i] = std::make_unique<DxfImport>(store, console, DxfLineSource(text));
    }
    imports[i]->is_3d = is_3d;
    start_dxf_import(*imports[i]);
    dxf_parse_sections(*imports[i]);
    if (from_file) close_file(console, handles[i]);
    check_store(store, {.packed_texts = true});
  }
  check(store_state(fast.store) == store_state(simple.store), "the two stores read alike");
  convert_blocks(*imports[0]);
  convert_blocks_one_at_a_time(*imports[1]);
  check_store(fast.store, {.packed_texts = true});
  check(report_state(*imports[0]) == report_state(*imports[1]), "the two conversions report alike");
  check(store_state(fast.store) == store_state(simple.store), "the two conversions agree");

  std::string drawing;
  DrawingOutput out(console, fast.store);
  out.capture = &drawing;
  out.is_3d = is_3d;
  check(write_drawing(out) == STATUS_OK, "the drawing is written");
  check(!drawing.empty() && drawing.back() == '\x1a', "the drawing ends with its mark");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  import_one(data, size);
  return 0;
}

#ifndef PLANCRAFT_LIBFUZZER
#include <random>
#include <vector>

// Seeds: layers, blocks with nested and self references, arrays, lines,
// faces and solids, with the option byte first.
namespace {
const char* const SEEDS[] = {
    // Parenthesised: each seed is several literals joined on purpose.
    ("\x01"
     "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\n0\n 62\n7\n  6\nDASHED\n"
     "  0\nLAYER\n  2\nWALLS\n 62\n-3\n  0\nENDTAB\n  0\nENDSEC\n"
     "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nA\n 10\n1\n 20\n1\n 30\n5\n  0\nLINE\n  8\nWALLS\n 10\n1\n 20\n1\n"
     " 11\n2\n 21\n1\n  0\nINSERT\n  2\nB\n 10\n5\n 20\n0\n  0\nENDBLK\n  0\nBLOCK\n  2\nB\n  0\n3DFACE\n 10\n0\n"
     " 20\n0\n 11\n1\n 21\n0\n 12\n1\n 22\n1\n 13\n0\n 23\n1\n 33\n1\n  0\nENDBLK\n  0\nENDSEC\n"
     "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  8\n0\n  2\nA\n 10\n10\n 20\n10\n 41\n-2\n 50\n90\n"
     "  0\nDIMENSION\n  2\nB\n  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n  0\nLINE\n 10\n1\n 20\n0\n 11\n1\n 21\n1\n"
     "  0\nENDSEC\n  0\nEOF\n"),
    ("\x3e"
     "  0\nSECTION\n  2\nENTITIES\n  0\nREPEAT\n  0\nSOLID\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n 12\n0\n 22\n1\n 13\n1\n"
     " 23\n1\n 39\n2\n  0\nTRACE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n 12\n0\n 22\n1\n 13\n1\n 23\n1\n  0\nENDREP\n"
     " 70\n3\n 71\n2\n 40\n10\n 41\n5\n  0\nPOINT\n 10\n1\n 20\n2\n 38\n1\n999\ncomment\n  0\nENDSEC\n  0\nEOF\n"),
    ("\xc5"
     "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nSELF\n  0\nLINE\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n  0\nINSERT\n"
     "  2\nSELF\n 10\n1\n 20\n0\n 41\n0.5\n  0\nENDBLK\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n"
     "  2\nSELF\n  0\nINSERT\n  2\nNONE\n  0\n3DLINE\n 10\n1\n 30\n2\n 11\n3\n  0\nENDSEC\n  0\nEOF\n"),
    // The entities of current programs, in a UTF-8 file: an ellipse, splines
    // by control and by fit points, a hatch of a bulged polyline path and an
    // edge path, and a paragraph text with escapes.
    ("\x0c"
     "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1032\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n  0\nENDSEC\n"
     "  0\nSECTION\n  2\nTABLES\n  0\nLAYER\n  2\n\\U+039B\xc3\xa9\n 62\n3\n  0\nENDSEC\n"
     "  0\nSECTION\n  2\nENTITIES\n  0\nELLIPSE\n  8\n\\U+039B\xc3\xa9\n 10\n1\n 20\n2\n 11\n10\n 21\n0\n 40\n0.5\n"
     " 41\n1\n 42\n0.5\n230\n-1\n  0\nSPLINE\n 71\n3\n 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n 40\n1\n"
     " 40\n1\n 41\n1\n 41\n2\n 41\n1\n 41\n1\n 10\n0\n 20\n0\n 10\n1\n 20\n1\n 10\n2\n 20\n0\n 10\n3\n 20\n1\n"
     "  0\nSPLINE\n 11\n0\n 21\n0\n 11\n5\n 21\n5\n 11\n9\n 21\n0\n 12\n1\n 13\n0\n 23\n-1\n"
     "  0\nHATCH\n 30\n2\n 91\n2\n 92\n2\n 72\n1\n 73\n1\n 93\n3\n 10\n0\n 20\n0\n 42\n1\n 10\n4\n 20\n0\n"
     " 10\n4\n 20\n4\n 97\n0\n 92\n1\n 93\n3\n 72\n1\n 10\n0\n 20\n0\n 11\n5\n 21\n0\n 72\n2\n 10\n5\n 20\n2\n"
     " 40\n2\n 50\n270\n 51\n90\n 73\n1\n 72\n3\n 10\n2\n 20\n4\n 11\n3\n 21\n0\n 40\n0.5\n 50\n0\n 51\n180\n"
     " 73\n0\n 97\n1\n330\n1F\n 75\n1\n 98\n1\n 10\n1\n 20\n1\n"
     "  0\nMTEXT\n 10\n0\n 20\n0\n 40\n2\n 41\n9\n 71\n5\n  3\n{\\fArial|b1;Long}\\P\\S1/4; \n"
     "  1\n%%d \\U+00E9 \xe2\x82\xac^J\\M+18140 last\n 50\n30\n  0\nENDSEC\n  0\nEOF\n"),
    // Planes of their own, bulges, closed and fitted polylines, polyfaces,
    // arrays with attributes, BYBLOCK and unequal scales.
    ("\x25"
     "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nR\n  0\nARC\n  8\n0\n 62\n0\n  6\nBYBLOCK\n 10\n1\n 20\n1\n"
     " 40\n2\n 50\n10\n 51\n200\n210\n0.6\n220\n0\n230\n0.8\n  0\nCIRCLE\n  8\n0\n 40\n1\n  0\nENDBLK\n"
     "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  2\nR\n 66\n1\n 41\n3\n 70\n2\n 71\n3\n 44\n5\n"
     " 45\n4\n 50\n30\n230\n-1\n  0\nATTRIB\n  1\nV\n 40\n1\n  0\nSEQEND\n  0\nPOLYLINE\n 66\n1\n 70\n1\n"
     " 30\n2\n210\n0\n220\n1\n230\n0\n  0\nVERTEX\n 10\n0\n 20\n0\n 42\n1\n  0\nVERTEX\n 10\n4\n 20\n0\n 42\n-0.5\n"
     "  0\nVERTEX\n 10\n4\n 20\n4\n  0\nSEQEND\n  0\nPOLYLINE\n 66\n1\n 70\n64\n  0\nVERTEX\n 10\n0\n 20\n0\n"
     " 70\n192\n  0\nVERTEX\n 10\n1\n 20\n0\n 70\n192\n  0\nVERTEX\n 10\n1\n 20\n1\n 30\n1\n 70\n192\n  0\nVERTEX\n"
     " 70\n128\n 71\n1\n 72\n-2\n 73\n3\n 74\n9\n  0\nSEQEND\n  0\nPOLYLINE\n 70\n4\n  0\nVERTEX\n 10\n0\n"
     " 70\n16\n  0\nVERTEX\n 10\n1\n 20\n1\n 70\n8\n  0\nVERTEX\n 10\n2\n 70\n8\n  0\nSEQEND\n"
     "  0\nLWPOLYLINE\n 70\n1\n 38\n1\n 39\n2\n 10\n0\n 20\n0\n 42\n1\n 10\n3\n 20\n0\n420\n65280\n"
     "  0\n3DFACE\n 13\n0\n 23\n1\n 12\n1\n 22\n1\n 11\n1\n 10\n0\n  0\nENDSEC\n  0\nEOF\n"),
};

constexpr const char* TOKENS[] = {"\n",     "\r",      " ",       "\x1a",   "  0\n", " 10\n", " 11\n", " 13\n",
                                " 62\n",  " 70\n",   "  2\n",   "  8\n",  "-1\n",  "EOF\n", "1e40\n", "0\n",
                                "LINE\n", "INSERT\n", "BLOCK\n", "ENDBLK\n", "REPEAT\n", "ENDREP\n", "3DFACE\n",
                                "SECTION\n", "ENTITIES\n", "BLOCKS\n", "ENDSEC\n", "SELF\n", "A\n", "300\n",
                                "ELLIPSE\n", "SPLINE\n", "HATCH\n", "MTEXT\n", " 91\n", " 92\n", " 72\n", " 40\n",
                                "\\U+03", "\\P", "\xc3",
                                " 42\n", "230\n", "VERTEX\n", "SEQEND\n", "LWPOLYLINE\n", " 71\n", "1e30\n"};
}  // namespace

int main(int argc, char** argv) {
  return run_smoke(argc, argv, SEEDS, Mutation{TOKENS, 6, 80}, 4711, 5000, "DXF files imported");
}
#endif
