// DXF import speed: a generated 10 MB DXF file of 30000 mixed entities
// (lines, circles, arcs, texts, polylines of 10 vertices) translated into a
// drawing, written file included, and the reading alone; and block
// conversion of 10000 INSERTs of a block of two lines into a large store,
// against the same conversion done reference by reference (the quadratic
// form). The mixed file is written once into a temporary folder that
// stands for drive C:.
//
//   build/bench_dxf_import [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "console/console.h"
#include "dxfin/block_conversion.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/import_driver.h"
#include "store/drawing_store.h"
#include "platform/machine.h"
#include "tests/fixtures/block_conversion_reference.h"

namespace {
// Generates DXF text in memory and times three stages of turning it into a drawing: the full
// import from file to file, the parse alone, and the block conversion alone. All benchmarks share
// one lazily built temporary folder, which holds the mixed file and the INSERT text, while each
// benchmark run builds its own machine, console and store. Where the stages are called by hand,
// the order is start_dxf_import, dxf_parse_sections, then a conversion, all on the same DxfImport.
// The terminal shows nothing and supplies no keys, so screen and keyboard work stay out of the
// figures.
class SilentTerminal : public Terminal {
 public:
  void present(const VideoBuffer&, const MouseDriver&) override {}
  void pump(int, KeyboardBuffer&, MouseDriver&) override {}
  bool has_mouse() const override { return false; }
};

/// Coordinates as programs that print doubles in full write them.
std::string coordinate(std::mt19937& random) {
  // Quotients stay below 2857143, so 16 significant digits with point and terminator fit easily. A
  // multiple of 7 prints without decimals: 14 gives "2".
  char text[32];
  std::snprintf(text, sizeof text, "%.16g", static_cast<double>(random() % 20000000) / 7.0);
  return text;
}

/// A DXF file as a drawing program of the R12 era writes it: handles, a
/// layer and a colour on every entity, 3-D coordinates.
std::string mixed_dxf(int entities, int& lines) {
  // The fixed seed makes repeated calls give the same text, so the file in the folder and the text
  // parsed by BM_ReadMixedDxf match.
  std::mt19937 random(1);
  std::string dxf = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n3\n";
  const char* layers[] = {"WALLS", "DOORS", "FURNITURE"};
  for (const char* layer : layers) dxf += std::string("  0\nLAYER\n  2\n") + layer + "\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n";
  dxf += "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  int handle = 0x100;
  // Starts every entity, vertices and SEQEND included, and uses up one hexadecimal handle each
  // time. A polyline therefore takes 12 handles, and five consecutive entities take 16.
  const auto head = [&](const char* name) {
    char text[128];
    std::snprintf(text, sizeof text, "  0\n%s\n  5\n%X\n  8\n%s\n 62\n%d\n  6\nCONTINUOUS\n", name, handle++, layers[random() % 3],
                  static_cast<int>(1 + random() % 7));
    dxf += text;
  };
  // The Y and Z group codes follow from the X code: point(11) writes groups 11, 21 and 31, with Z
  // fixed at 0.0.
  const auto point = [&](int code) {
    dxf += " " + std::to_string(code) + "\n" + coordinate(random) + "\n " + std::to_string(code + 10) + "\n" +
           coordinate(random) + "\n " + std::to_string(code + 20) + "\n0.0\n";
  };
  for (int i = 0; i < entities; ++i) {
    switch (i % 5) {
      case 0: head("LINE"); point(10); point(11); break;
      case 1: head("CIRCLE"); point(10); dxf += " 40\n" + coordinate(random) + "\n"; break;
      case 2: head("ARC"); point(10); dxf += " 40\n12.5\n 50\n30.0\n 51\n120.0\n"; break;
      case 3: head("TEXT"); point(10); dxf += " 40\n2.5\n  1\nRoom " + std::to_string(i) + " north wall\n 50\n0.0\n"; break;
      default:
        head("POLYLINE");
        // Group 66 set to 1 announces that VERTEX entities follow, up to the SEQEND written after
        // the loop.
        dxf += " 66\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n0\n";
        for (int v = 0; v < 10; ++v) {
          head("VERTEX");
          point(10);
        }
        head("SEQEND");
        break;
    }
  }
  dxf += "  0\nENDSEC\n  0\nEOF\n";
  // Counts physical lines, two to a DXF group, not groups.
  lines = 0;
  for (char c : dxf) lines += c == '\n';
  return dxf;
}

std::string inserts_dxf(int references) {
  std::string dxf = "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nB\n 10\n0\n 20\n0\n"
                    "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n"
                    "  0\nLINE\n  8\n0\n 10\n1\n 20\n1\n 11\n2\n 21\n1\n  0\nENDBLK\n  0\nENDSEC\n"
                    "  0\nSECTION\n  2\nENTITIES\n";
  // Lays the references out 100 to a row, 3 units apart, each turned by one more degree, wrapping
  // at 360. Reference 250 lands at X 150, Y 6 with an angle of 250.
  for (int i = 0; i < references; ++i) {
    dxf += "  0\nINSERT\n  8\n0\n  2\nB\n 10\n" + std::to_string(i % 100 * 3) + "\n 20\n" +
           std::to_string(i / 100 * 3) + "\n 50\n" + std::to_string(i % 360) + "\n";
  }
  return dxf + "  0\nENDSEC\n  0\nEOF\n";
}

struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dxf-import-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    int lines = 0;
    const std::string mixed = mixed_dxf(30000, lines);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // an import opens it.
    std::ofstream(path + "/MIXED.DXF", std::ios::binary) << mixed;
    std::printf("MIXED.DXF: %zu bytes, %d lines\n", mixed.size(), lines);
    inserts = inserts_dxf(10000);
  }
  ~Folder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::string path;
  std::string inserts;
};

// Built on first use and removed at program exit. Bench reaches it through profile(), so it exists
// before a machine maps its drive.
Folder& folder() {
  static Folder f;
  return f;
}

/// The store start-up reserves on the default machine: expanded memory.
struct Bench {
  // Relies on the member order below: terminal before machine, machine before console.
  Bench() : machine(profile(), terminal), console(machine) {
    ExpandedMemory& ems = machine.ems;
    ems_reserve(store.tables, ems, StoreTable::TEXT_BYTES, TEXT_BYTE_PAGES);
    ems_reserve(store.tables, ems, StoreTable::ENTITY_RECORDS, 35);
    ems_reserve(store.tables, ems, StoreTable::POINTS, 2000);
    // The capacities must be computed from the same page counts as the reservations above, 35 and
    // 2000; change them in pairs.
    store.entity_capacity = expanded_entity_capacity(35);
    store.point_capacity = expanded_point_capacity(2000);
    store.show_messages = false;
    clear_drawing_store(store);
  }
  // Runs before the members are destroyed, while the machine that owns the expanded memory still
  // exists.
  ~Bench() { ems_release_all(store.tables); }
  static MachineProfile profile() {
    MachineProfile p;
    p.drive_map = "C=" + folder().path;
    return p;
  }
  SilentTerminal terminal;
  Machine machine;
  Console console;
  DrawingStore store;
  NoProgress progress;
};

void BM_ImportMixedDxf(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    const DxfImportResult result =
        import_dxf_to_drawing(bench.console, bench.store, "C:\\MIXED.DXF", "C:\\MIXED.PL2", DxfImportOptions{}, bench.progress);
    if (!result.ok()) state.SkipWithError("translation failed");
  }
  // The rate is in bytes of DXF read, not of drawing written.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(folder().path + "/MIXED.DXF")));
}
BENCHMARK(BM_ImportMixedDxf)->Unit(benchmark::kMillisecond);

void BM_ReadMixedDxf(benchmark::State& state) {
  Bench bench;
  int lines = 0;
  // Generated before the loop, so only setting up the import and parsing text already in memory
  // are timed.
  const std::string text = mixed_dxf(30000, lines);
  for (auto _ : state) {
    DxfImport import(bench.store, bench.console, DxfLineSource(text));
    start_dxf_import(import);
    dxf_parse_sections(import);
  }
}
BENCHMARK(BM_ReadMixedDxf)->Unit(benchmark::kMillisecond);

template <bool Quadratic>
void BM_ConvertInserts(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    // Conversion changes the import in place, so each iteration parses afresh with the clock
    // stopped, and both forms start from unconverted references.
    state.PauseTiming();
    DxfImport import(bench.store, bench.console, DxfLineSource(folder().inserts));
    start_dxf_import(import);
    dxf_parse_sections(import);
    state.ResumeTiming();
    if (Quadratic) {
      convert_blocks_one_at_a_time(import);
    } else {
      convert_blocks(import);
    }
    // Overwritten in each iteration, so the report shows the last one's values; they let the two
    // forms be checked for equal results.
    state.counters["expanded"] = import.report.references_expanded;
    state.counters["entities"] = bench.store.entity_count;
  }
}
BENCHMARK(BM_ConvertInserts<false>)->Name("BM_ConvertInserts")->Unit(benchmark::kMillisecond);
// One fixed iteration, because the library would otherwise choose the repeat count for this slow
// form itself.
BENCHMARK(BM_ConvertInserts<true>)->Name("BM_ConvertInsertsOneByOne")->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
