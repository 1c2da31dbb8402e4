// Exporting a large drawing to DXF, against the cost of moving the bytes of
// the DXF file it writes. The drawing has 30000 line records of 10 points on
// ten layers, in its two- and three-dimensional forms; it is written once
// into a temporary folder that stands for drive C:, with the shipped header
// template beside it, and each export replaces C:\BIG.DXF.
//
// The floors: the written file read back in large blocks (what `cat` does)
// and its bytes written to a new file in large blocks (what `cp` does), and
// the same lines handed one by one to the line-write service, which is how
// the export writes them. The loading alone is timed too, so that the share
// of the writing shows.
//
//   build/bench_export [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/dos_files.h"
#include "ui/message_screen.h"
#include "console/status.h"
#include "dxfout/export_driver.h"
#include "store/drawing_reader.h"
#include "store/drawing_store.h"
#include "platform/machine.h"
#include "translator/model_message_texts.h"

namespace {
constexpr int ENTITIES = 30000;
constexpr int POINTS_PER_LINE = 10;
constexpr int LAYERS = 10;
constexpr size_t BLOCK = 128 * 1024;
const char* const TEMPLATE_NAME = "DXFHEAD.SYS";

class SilentTerminal : public Terminal {
 public:
  void present(const VideoBuffer&, const MouseDriver&) override {}
  void pump(int, KeyboardBuffer&, MouseDriver&) override {}
  bool has_mouse() const override { return false; }
};

/// Point lines of the written form, with varied values: whole numbers and
/// numbers with decimals, some negative.
std::string point_line(uint32_t i, bool is_3d) {
  const auto x = static_cast<int>(i % 40000);
  const auto y = static_cast<int>((i * 7) % 30000) - 15000;
  std::string line = std::to_string(x);
  if (i % 3 != 0) line += "." + std::to_string(i % 10) + "500";
  line += " " + std::to_string(y);
  if (is_3d) line += " " + std::to_string(-static_cast<int>(i % 97));
  return line;
}

std::string source_template() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / TEMPLATE_NAME).string();
}

/// The folder with both drawings and the template, and a machine whose
/// drive C: is that folder.
struct BigDrawings {
  BigDrawings() {
    std::string pattern = (std::filesystem::temp_directory_path() / "export-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    write_drawing("BIG.PL2", false);
    write_drawing("BIG.PL3", true);
    std::error_code error;
    has_template = std::filesystem::copy_file(source_template(), folder + "/" + TEMPLATE_NAME, error);

    MachineProfile profile;
    profile.drive_map = "C=" + folder;
    machine = std::make_unique<Machine>(profile, terminal);
    console = std::make_unique<Console>(*machine);
    // The reader tells and polls as in the menu program.
    messages = std::make_unique<ScreenMessages>(*console, dxftrans_message_texts());
    console->messages = messages.get();
  }
  ~BigDrawings() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  void write_drawing(const std::string& name, bool is_3d) {
    std::ofstream file(folder + "/" + name, std::ios::binary);
    file << "0.0000 -15000.0000 40000.0000 30000.0000 0";
    if (is_3d) file << " -96.0000 30000.0000";
    file << "\r\n40 1 0 0 0 0\r\n16 16 1\r\n23 " << LAYERS << " 0 0 0 0\r\n";
    for (int layer = 0; layer < LAYERS; ++layer) file << "LAYER_" << layer << "\r\n";
    uint32_t point = 0;
    for (int e = 0; e < ENTITIES; ++e) {
      // Ten runs of 3000 records, one layer each.
      if (e % (ENTITIES / LAYERS) == 0 && e > 0) file << "21 " << e / (ENTITIES / LAYERS) << " 0 0 0 0\r\n";
      file << "1 " << POINTS_PER_LINE << " 1.0000 0.0000 " << e % 9 << " " << (e % 16 + 1) << " 0\r\n";
      for (int p = 0; p < POINTS_PER_LINE; ++p) file << point_line(point++, is_3d) << "\r\n";
    }
    file << '\x1a';
  }

  std::string dos(const std::string& name) const { return "C:\\" + name; }
  std::string host(const std::string& name) const { return folder + "/" + name; }

  std::string folder;
  bool has_template = false;
  SilentTerminal terminal;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Console> console;
  NoProgress progress;
  std::unique_ptr<ScreenMessages> messages;
};

BigDrawings& big_drawings() {
  static BigDrawings drawings;
  return drawings;
}

/// The store as start-up reserves it from 2048 free pages: 2 for the text
/// bytes, 35 for the entity records, the other 2011 for the points.
struct ExpandedStore {
  explicit ExpandedStore(ExpandedMemory& ems) {
    ems.release_all();
    ems_reserve(store.tables, ems, StoreTable::TEXT_BYTES, 2);
    ems_reserve(store.tables, ems, StoreTable::ENTITY_RECORDS, 35);
    const int point_pages = ems.free_pages();
    ems_reserve(store.tables, ems, StoreTable::POINTS, point_pages);
    store.entity_capacity = expanded_entity_capacity(35);
    store.point_capacity = expanded_point_capacity(point_pages);
    store.show_messages = false;
  }
  DrawingStore store;
};

const char* drawing_name(const benchmark::State& state) { return state.range(0) != 0 ? "BIG.PL3" : "BIG.PL2"; }

std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The export once, so the floors have its output to move.
const std::string& exported_bytes(bool is_3d) {
  static std::string files[2];
  std::string& bytes = files[is_3d ? 1 : 0];
  if (bytes.empty()) {
    BigDrawings& drawings = big_drawings();
    ExpandedStore expanded(drawings.machine->ems);
    const std::string name = is_3d ? "FLOOR.DXF" : "FLOOR2.DXF";
    translate_drawing_to_dxf(*drawings.console, expanded.store, drawings.dos(is_3d ? "BIG.PL3" : "BIG.PL2"),
                             drawings.dos(name), drawings.dos(TEMPLATE_NAME), is_3d, drawings.progress);
    bytes = read_host_file(drawings.host(name));
  }
  return bytes;
}

void report_bytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
}

/// translate_drawing_to_dxf: load, extents, header, template, layers and
/// every entity, written through the DOS file system.
void BM_ExportDrawing(benchmark::State& state) {
  BigDrawings& drawings = big_drawings();
  if (!drawings.has_template) state.SkipWithError("the header template was not found");
  ExpandedStore expanded(drawings.machine->ems);
  const bool is_3d = state.range(0) != 0;
  for (auto _ : state) {
    const DxfExportResult result = translate_drawing_to_dxf(*drawings.console, expanded.store,
                                                            drawings.dos(drawing_name(state)), drawings.dos("BIG.DXF"),
                                                            drawings.dos(TEMPLATE_NAME), is_3d, drawings.progress);
    if (!result.ok() || expanded.store.entity_count != ENTITIES) state.SkipWithError("export failed");
  }
  report_bytes(state, static_cast<size_t>(std::filesystem::file_size(drawings.host("BIG.DXF"))));
  state.counters["points/s"] = benchmark::Counter(
      static_cast<double>(ENTITIES) * POINTS_PER_LINE * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportDrawing)->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The loading step of the export alone.
void BM_LoadDrawing(benchmark::State& state) {
  BigDrawings& drawings = big_drawings();
  ExpandedStore expanded(drawings.machine->ems);
  DrawingStore& store = expanded.store;
  for (auto _ : state) {
    clear_drawing_store(store);
    uint16_t handle = 0;
    int16_t status = STATUS_FAILED;
    open_for_lines(*drawings.console, drawings.dos(drawing_name(state)), 0, handle, status);
    if (status != STATUS_OK) state.SkipWithError("open failed");
    read_drawing(store, *drawings.console, handle, drawing_name(state));
    close_file(*drawings.console, handle);
    if (store.entity_count != ENTITIES) state.SkipWithError("not all stored");
  }
}
BENCHMARK(BM_LoadDrawing)->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The vertex coordinates of the export alone: every stored point's X and Y
/// (and Z) in the real form, divided by the drawing scale.
void BM_FormatCoordinates(benchmark::State& state) {
  BigDrawings& drawings = big_drawings();
  ExpandedStore expanded(drawings.machine->ems);
  DrawingStore& store = expanded.store;
  uint16_t handle = 0;
  int16_t status = STATUS_FAILED;
  open_for_lines(*drawings.console, drawings.dos(drawing_name(state)), 0, handle, status);
  read_drawing(store, *drawings.console, handle, drawing_name(state));
  close_file(*drawings.console, handle);
  DxfOutput out(*drawings.console, store);
  const bool is_3d = state.range(0) != 0;
  for (auto _ : state) {
    size_t characters = 0;
    float x, y, z;
    for (uint32_t i = 0; i < store.point_count; ++i) {
      read_point(store.tables.points, i, x, y, z);
      characters += dxf_coord(out, x).size() + dxf_coord(out, y).size();
      if (is_3d) characters += dxf_coord_z(out, z).size();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.counters["values/s"] = benchmark::Counter(
      static_cast<double>(store.point_count) * (is_3d ? 3 : 2) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormatCoordinates)->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// Every line of the exported file through the line-write service, as the
/// export hands them over.
void BM_WriteExportedLinesThroughDos(benchmark::State& state) {
  BigDrawings& drawings = big_drawings();
  const std::string& bytes = exported_bytes(state.range(0) != 0);
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.emplace_back(bytes.data() + start, end - start);
    start = end + 2;
  }
  for (auto _ : state) {
    uint16_t handle = 0;
    int16_t status = STATUS_FAILED;
    create_file(*drawings.console, drawings.dos("LINES.DXF"), 0, handle, status);
    if (status != STATUS_OK) state.SkipWithError("create failed");
    for (std::string_view line : lines) write_line(*drawings.console, 255, line, handle, status);
    close_file(*drawings.console, handle);
  }
  report_bytes(state, bytes.size());
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_WriteExportedLinesThroughDos)->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The exported file read back in 128 KiB blocks: `cat FILE > /dev/null`.
void BM_ReadExportedFileLikeCat(benchmark::State& state) {
  BigDrawings& drawings = big_drawings();
  const std::string& bytes = exported_bytes(state.range(0) != 0);
  const std::string path = drawings.host(state.range(0) != 0 ? "FLOOR.DXF" : "FLOOR2.DXF");
  std::vector<char> block(BLOCK);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) state.SkipWithError("open failed");
    size_t total = 0;
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) total += static_cast<size_t>(got);
    ::close(fd);
    if (total != bytes.size()) state.SkipWithError("short read");
  }
  report_bytes(state, bytes.size());
}
BENCHMARK(BM_ReadExportedFileLikeCat)->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The same bytes written to a new file in 128 KiB blocks: `cp` or `dd`.
void BM_WriteExportedBytesLikeCp(benchmark::State& state) {
  BigDrawings& drawings = big_drawings();
  const std::string& bytes = exported_bytes(state.range(0) != 0);
  const std::string path = drawings.host("COPY.DXF");
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) state.SkipWithError("create failed");
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t put = ::write(fd, bytes.data() + at, std::min(BLOCK, bytes.size() - at));
      if (put <= 0) {
        state.SkipWithError("write failed");
        break;
      }
      at += static_cast<size_t>(put);
    }
    ::close(fd);
  }
  report_bytes(state, bytes.size());
}
BENCHMARK(BM_WriteExportedBytesLikeCp)->ArgName("3d")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
