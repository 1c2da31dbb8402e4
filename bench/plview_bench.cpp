// plview's work against the DXF export of the same drawing: the SVG picture
// (load, draw, write) beside translate_drawing_to_dxf (load, write), both
// into a store that grows to the drawing; the summary of --info; and the
// terminal view's redraw of the whole drawing fitted to a 240 x 70 terminal
// and zoomed in eight times, once the scene is built. Each at 10000 and
// 100000 entities, so the growth shows: per ten entities six lines of ten
// points, an arc, a circle, an ellipse and a text, on ten layers.
//
//   build/bench_plview [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "dxfout/entity_export.h"
#include "dxfout/export_driver.h"
#include "platform/batch_terminal.h"
#include "platform/machine.h"
#include "plview/drawing_summary.h"
#include "plview/scene.h"
#include "plview/svg_picture.h"
#include "plview/terminal_view.h"
#include "plview/view_drawing.h"

namespace {
constexpr int LAYERS = 10;
constexpr int TERMINAL_ROWS = 70;
constexpr int TERMINAL_COLUMNS = 240;
const char* const TEMPLATE_NAME = "DXFHEAD.SYS";

std::string template_source() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / TEMPLATE_NAME).string();
}

/// A folder that is drive C:, with the drawings of each size and the template.
struct Drawings {
  Drawings() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plview-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::error_code error;
    std::filesystem::copy_file(template_source(), folder + "/" + TEMPLATE_NAME, error);
    MachineProfile profile;
    profile.drive_map = "C=" + folder;
    machine = std::make_unique<Machine>(profile, terminal);
    console = std::make_unique<Console>(*machine);
  }
  ~Drawings() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  /// The drawing of that many entities, written on first use.
  const std::string& drawing(int entities) {
    std::string& name = names[entities];
    if (!name.empty()) return name;
    name = "D" + std::to_string(entities) + ".PL2";
    std::ofstream file(folder + "/" + name, std::ios::binary);
    file << "0.0000 0.0000 40000.0000 30000.0000 0\r\n40 1 0 0 0 0\r\n16 16 1\r\n23 " << LAYERS << " 0 0 0 0\r\n";
    for (int layer = 0; layer < LAYERS; ++layer) file << "LAYER_" << layer << "\r\n";
    for (int e = 0; e < entities; ++e) {
      if (e % (entities / LAYERS) == 0 && e > 0) file << "21 " << e / (entities / LAYERS) << " 0 0 0 0\r\n";
      const int x = (e * 37) % 39000, y = (e * 91) % 29000;
      const int colour = e % 16 + 1;
      switch (e % 10) {
        case 6:
          file << "16 3 1.0000 0.0000 0 " << colour << " 0\r\n"
               << x + 200 << " " << y + 200 << "\r\n" << x + 400 << " " << y + 200 << "\r\n"
               << x + 200 << " " << y + 400 << "\r\n";
          break;
        case 7:
          file << "16 3 1.0000 0.0000 0 " << colour << " 0\r\n"
               << x + 200 << " " << y + 200 << "\r\n" << x + 300 << " " << y + 200 << "\r\n"
               << x + 300 << " " << y + 200 << "\r\n";
          break;
        case 8:
          file << "2 3 1.0000 0.0000 0 " << colour << " 0\r\n"
               << x + 300 << " " << y + 300 << "\r\n" << x + 600 << " " << y + 300 << "\r\n"
               << x + 300 << " " << y + 450 << "\r\n";
          break;
        case 9:
          file << "3 3 1.0000 0.0000 0 " << colour << " 0\r\n"
               << x << " " << y << "\r\n" << x + 400 << " " << y << "\r\n" << x << " " << y + 50 << "\r\nROOM "
               << e % 1000 << "\r\n";
          break;
        default:
          file << "1 10 1.0000 0.0000 " << e % 9 << " " << colour << " 0\r\n";
          for (int p = 0; p < 10; ++p) file << x + p * 60 << " " << y + (p % 3) * 40 << "\r\n";
          break;
      }
    }
    file << '\x1a';
    return name;
  }

  std::string dos(const std::string& name) const { return "C:\\" + name; }
  std::string host(const std::string& name) const { return folder + "/" + name; }

  std::string folder;
  BatchTerminal terminal;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Console> console;
  NoProgress progress;
  std::map<int, std::string> names;
};

Drawings& drawings() {
  static Drawings made;
  return made;
}

void count_entities(benchmark::State& state) {
  state.counters["entities/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

/// The export of dxftrans --large: load into a growing store, write the DXF file.
void BM_DxfExport(benchmark::State& state) {
  Drawings& d = drawings();
  const std::string& name = d.drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DrawingStore store;
    store.show_messages = false;
    make_drawing_store_grow(store);
    const DxfExportResult result =
        translate_drawing_to_dxf(*d.console, store, d.dos(name), d.dos("OUT.DXF"), d.dos(TEMPLATE_NAME), false, d.progress);
    if (!result.ok()) state.SkipWithError("export failed");
  }
  count_entities(state);
  state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(d.host("OUT.DXF"))) / 1e6;
}
BENCHMARK(BM_DxfExport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// plview -o OUT.SVG: load, draw the primitives into the SVG writer, write.
void BM_Svg(benchmark::State& state) {
  Drawings& d = drawings();
  const std::string& name = d.drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DrawingStore store;
    ViewDrawing drawing;
    std::string problem;
    if (!load_view_drawing(*d.console, store, d.host(name), drawing, problem) ||
        !write_drawing_svg(*d.console, store, false, d.host("OUT.SVG"), problem)) {
      state.SkipWithError(problem.c_str());
    }
  }
  count_entities(state);
  state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(d.host("OUT.SVG"))) / 1e6;
}
BENCHMARK(BM_Svg)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// plview --info: load and summarise.
void BM_Info(benchmark::State& state) {
  Drawings& d = drawings();
  const std::string& name = d.drawing(static_cast<int>(state.range(0)));
  const DosStoreCapacity dos = dos_store_capacity();
  for (auto _ : state) {
    DrawingStore store;
    ViewDrawing drawing;
    std::string problem;
    if (!load_view_drawing(*d.console, store, d.host(name), drawing, problem)) state.SkipWithError(problem.c_str());
    benchmark::DoNotOptimize(summary_text(summarize_drawing(store, drawing, dos)));
  }
  count_entities(state);
}
BENCHMARK(BM_Info)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// One redraw of the terminal view: the scene drawn into a 240 x 70
/// picture, fitted (zoom 1) or eight times closer at the middle.
void BM_Redraw(benchmark::State& state) {
  Drawings& d = drawings();
  const std::string& name = d.drawing(static_cast<int>(state.range(0)));
  DrawingStore store;
  ViewDrawing drawing;
  std::string problem;
  if (!load_view_drawing(*d.console, store, d.host(name), drawing, problem)) state.SkipWithError(problem.c_str());
  Scene scene;
  ExportTarget target(scene, store);
  export_entities(target);
  ViewSession session;
  session.scene = &scene;
  session.title = name;
  session.extents = {0, 0, 40000, 30000};
  resize_view(session, TERMINAL_ROWS, TERMINAL_COLUMNS);
  if (state.range(1) > 1) {
    zoom_viewport(session.view, static_cast<double>(state.range(1)), session.view.width / 2.0,
                  session.view.height / 2.0);
  }
  for (auto _ : state) benchmark::DoNotOptimize(render_view(session));
  count_entities(state);
}
BENCHMARK(BM_Redraw)->ArgNames({"entities", "zoom"})->Args({10000, 1})->Args({100000, 1})->Args({10000, 8})
    ->Args({100000, 8})->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
