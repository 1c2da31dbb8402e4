// Loading a large drawing into the expanded-memory store, against the cost
// of reading the same file's lines. The drawing has 30000 line records and
// 2 million three-dimensional points (about 37 MB); it is written once into
// a temporary folder that stands for drive C:.
//
//   build/bench_store [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "ui/message_screen.h"
#include "console/status.h"
#include "format/drawing_numbers.h"
#include "store/drawing_reader.h"
#include "store/drawing_store.h"
#include "platform/machine.h"
#include "translator/model_message_texts.h"

namespace {
// POINTS has to equal the sum of the record sizes that BigDrawing writes: 20000 * 67 + 10000 * 66
// = 1340000 + 660000 = 2000000. Changing either constant means changing that split too, because
// the line count and the check after a load rest on both.
constexpr int ENTITIES = 30000;
constexpr uint32_t POINTS = 2'000'000;
const char* const FILE_NAME = "BIG.PL3";

// Shows nothing and delivers no keys or mouse input, so the timings hold no cost of a real screen.
class SilentTerminal : public Terminal {
 public:
  void present(const VideoBuffer&, const MouseDriver&) override {}
  void pump(int, KeyboardBuffer&, MouseDriver&) override {}
  bool has_mouse() const override { return false; }
};

/// Three-dimensional point lines of the written form, with varied values.
std::string point_line(uint32_t i) {
  // x covers 0 to 39999, y -15000 to 14999 and the third value 0 to 96. The remainder is cast to
  // int before 15000 is taken off, since an unsigned difference would wrap. Point 12345 gives
  // "12345.55 11415 26".
  const auto x = static_cast<int>(i % 40000);
  const auto y = static_cast<int>((i * 7) % 30000) - 15000;
  std::string line = std::to_string(x) + "." + std::to_string(i % 10) + "5 " + std::to_string(y) + " " +
                     std::to_string(static_cast<int>(i % 97));
  return line;
}

/// The folder, the drawing in it, and a machine whose drive C: is that folder.
struct BigDrawing {
  BigDrawing() {
    // mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and
    // folder is set only after it has succeeded.
    std::string pattern = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    std::ofstream file(folder + "/" + FILE_NAME, std::ios::binary);
    file << "0.0000 0.0000 40000.0000 30000.0000 0 0.0000 30000.0000\r\n";
    uint32_t point = 0;
    for (int e = 0; e < ENTITIES; ++e) {
      // 20000 records of 67 points and 10000 of 66: 2 million in all.
      const int count = e < 20000 ? 67 : 66;
      // The second number is the count of point lines that follow, so it must agree with the loop
      // below; the sixth cycles through 1 to 16.
      file << "1 " << count << " 1.0000 0.0000 0 " << (e % 16 + 1) << " 0\r\n";
      // The point number runs on from record to record, so it reaches POINTS after the last one.
      for (int p = 0; p < count; ++p) file << point_line(point++) << "\r\n";
    }
    file << '\x1a';
    // Closing flushes the stream; a size taken earlier could miss bytes still in its buffer.
    file.close();
    bytes = std::filesystem::file_size(folder + "/" + FILE_NAME);
    // The header, the records and the points: 2030001 lines. The end mark adds a byte but no line.
    lines = 1 + ENTITIES + POINTS;

    MachineProfile profile;
    profile.drive_map = "C=" + folder;
    machine = std::make_unique<Machine>(profile, terminal);
    console = std::make_unique<Console>(*machine);
    // The reader tells and polls as in the menu program.
    messages = std::make_unique<ScreenMessages>(*console, dxftrans_message_texts());
    console->messages = messages.get();
  }
  ~BigDrawing() {
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  // Opens the drawing through the mapped drive and gives the caller a handle to close. The status
  // starts as failed, so an open that left it untouched would also abort.
  uint16_t open() {
    uint16_t handle = 0;
    int16_t status = STATUS_FAILED;
    open_for_lines(*console, std::string("C:\\") + FILE_NAME, 0, handle, status);
    if (status != STATUS_OK) std::abort();
    return handle;
  }

  std::string folder;
  uintmax_t bytes = 0;
  int64_t lines = 0;
  // Members are destroyed in reverse order, so the terminal has to stand before the machine built
  // on it, and the machine before the console.
  SilentTerminal terminal;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Console> console;
  std::unique_ptr<ScreenMessages> messages;
};

// The drawing is written on the first call and shared by the later ones. The benchmarks call this
// ahead of their timed loops, so writing the file is not measured.
BigDrawing& big_drawing() {
  static BigDrawing drawing;
  return drawing;
}

/// The store as start-up reserves it from 2048 free pages: 2 for the text
/// bytes, 35 for the entity records, the other 2011 for the points.
struct ExpandedStore {
  // The machine outlives each benchmark, so pages reserved for an earlier store are given back
  // first. An older ExpandedStore on the same memory must not be used after this.
  explicit ExpandedStore(ExpandedMemory& ems) {
    ems.release_all();
    ems_reserve(store.tables, ems, StoreTable::TEXT_BYTES, 2);
    ems_reserve(store.tables, ems, StoreTable::ENTITY_RECORDS, 35);
    // Asked only after the two fixed reservations, so that the points get what is left: 2048 - 2 -
    // 35 = 2011.
    const int point_pages = ems.free_pages();
    ems_reserve(store.tables, ems, StoreTable::POINTS, point_pages);
    store.entity_capacity = expanded_entity_capacity(35);
    store.point_capacity = expanded_point_capacity(point_pages);
  }
  DrawingStore store;
};

// Call this after the timed loop, when the iteration count is final. Each iteration must have gone
// through the whole file, since the totals are per-pass amounts times iterations.
void report_rates(benchmark::State& state, const BigDrawing& drawing) {
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(POINTS) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(drawing.bytes) * state.iterations());
  state.counters["lines"] = static_cast<double>(drawing.lines);
}

/// The floor: every line of the file through the line-read service.
void BM_ReadFileLines(benchmark::State& state) {
  BigDrawing& drawing = big_drawing();
  std::string line;
  for (auto _ : state) {
    const uint16_t handle = drawing.open();
    int16_t status = STATUS_OK;
    int64_t count = 0;
    // Any status other than STATUS_OK ends the loop, a read error as well as the end of the file;
    // the count check below tells a short read from a full one.
    for (read_line(*drawing.console, 255, line, handle, status); status == STATUS_OK;
         read_line(*drawing.console, 255, line, handle, status)) {
      ++count;
    }
    close_file(*drawing.console, handle);
    if (count != drawing.lines) state.SkipWithError("line count");
    benchmark::DoNotOptimize(count);
  }
  report_rates(state, drawing);
}
BENCHMARK(BM_ReadFileLines)->Unit(benchmark::kMillisecond);

/// The lines read and split into numbers, as the reader must.
void BM_ReadAndSplitFileLines(benchmark::State& state) {
  BigDrawing& drawing = big_drawing();
  std::string line;
  NumberList numbers;
  for (auto _ : state) {
    const uint16_t handle = drawing.open();
    int16_t status = STATUS_OK;
    float sum = 0.0f;
    for (read_line(*drawing.console, 255, line, handle, status); status == STATUS_OK;
         read_line(*drawing.console, 255, line, handle, status)) {
      split_numbers(line, numbers);
      // Using one number from each line makes the sum depend on the splitting, so that work cannot
      // be dropped as unused.
      sum += numbers.at(1);
    }
    close_file(*drawing.console, handle);
    benchmark::DoNotOptimize(sum);
  }
  report_rates(state, drawing);
}
BENCHMARK(BM_ReadAndSplitFileLines)->Unit(benchmark::kMillisecond);

/// read_drawing into the expanded-memory store.
void BM_LoadDrawingIntoExpandedStore(benchmark::State& state) {
  BigDrawing& drawing = big_drawing();
  ExpandedStore expanded(drawing.machine->ems);
  DrawingStore& store = expanded.store;
  // The counter belongs to the shared machine and carries on from earlier benchmarks, so only the
  // difference is reported, averaged over the loads.
  const long maps_before = drawing.machine->ems.map_calls();
  for (auto _ : state) {
    // One store serves all iterations, so it is emptied before each load; the clearing, opening
    // and closing are part of the measured time.
    clear_drawing_store(store);
    const uint16_t handle = drawing.open();
    read_drawing(store, *drawing.console, handle, FILE_NAME);
    close_file(*drawing.console, handle);
    if (store.entity_count != ENTITIES || store.point_count != POINTS) state.SkipWithError("not all stored");
  }
  report_rates(state, drawing);
  state.counters["maps/load"] = static_cast<double>(drawing.machine->ems.map_calls() - maps_before) /
                                static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadDrawingIntoExpandedStore)->Unit(benchmark::kMillisecond);

/// Every point read back in order with read_point.
void BM_ReadEveryPointBack(benchmark::State& state) {
  BigDrawing& drawing = big_drawing();
  ExpandedStore expanded(drawing.machine->ems);
  DrawingStore& store = expanded.store;
  clear_drawing_store(store);
  const uint16_t handle = drawing.open();
  read_drawing(store, *drawing.console, handle, FILE_NAME);
  close_file(*drawing.console, handle);
  for (auto _ : state) {
    float sum = 0.0f;
    float x, y, z;
    // Points are numbered from 0, unlike the entities, which load_entity takes from 1 up to and
    // including entity_count.
    for (uint32_t i = 0; i < store.point_count; ++i) {
      read_point(store.tables.points, i, x, y, z);
      sum += x + y + z;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(POINTS) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadEveryPointBack)->Unit(benchmark::kMillisecond);

/// Every entity loaded with load_entity, as the export walks the store.
void BM_LoadEveryEntity(benchmark::State& state) {
  BigDrawing& drawing = big_drawing();
  ExpandedStore expanded(drawing.machine->ems);
  DrawingStore& store = expanded.store;
  clear_drawing_store(store);
  const uint16_t handle = drawing.open();
  read_drawing(store, *drawing.console, handle, FILE_NAME);
  close_file(*drawing.console, handle);
  for (auto _ : state) {
    float sum = 0.0f;
    Entity entity;
    for (int32_t k = 1; k <= store.entity_count; ++k) {
      load_entity(store, k, entity);
      sum += entity.x[1];
    }
    benchmark::DoNotOptimize(sum);
  }
  // The loop steps through entities, but the rate is in points, so that it can be set beside the
  // other benchmarks.
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(POINTS) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadEveryEntity)->Unit(benchmark::kMillisecond);

/// The page arithmetic alone: 2 million write_point calls, and the same
/// writes into a plain array.
void BM_WritePointsExpanded(benchmark::State& state) {
  // Only the machine's expanded memory is needed here, yet the drawing is still written if no
  // earlier benchmark has done so.
  BigDrawing& drawing = big_drawing();
  ExpandedStore expanded(drawing.machine->ems);
  DrawingPointTable& points = expanded.store.tables.points;
  for (auto _ : state) {
    // The writes go straight to the point table without reading a file. Floats hold whole numbers
    // exactly up to 16777216, so each index is stored unchanged.
    for (uint32_t i = 0; i < POINTS; ++i) write_point(points, i, static_cast<float>(i), 1.0f, 2.0f);
    benchmark::ClobberMemory();
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(POINTS) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WritePointsExpanded)->Unit(benchmark::kMillisecond);

void BM_WritePointsPlainArray(benchmark::State& state) {
  // Allocated and zeroed outside the timed loop: 6 million floats, 24 MB.
  std::vector<float> values(3 * static_cast<size_t>(POINTS));
  for (auto _ : state) {
    for (uint32_t i = 0; i < POINTS; ++i) {
      // Point i takes the places 3i to 3i + 2, so point 5 fills 15, 16 and 17. The values match
      // those of BM_WritePointsExpanded, which leaves the way of storing them as the difference.
      values[3 * i] = static_cast<float>(i);
      values[3 * i + 1] = 1.0f;
      values[3 * i + 2] = 2.0f;
    }
    benchmark::ClobberMemory();
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(POINTS) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WritePointsPlainArray)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
