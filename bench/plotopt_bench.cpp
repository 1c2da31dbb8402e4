// The chaining of plotopt's pen-travel order on one group of short
// two-point lines in the expanded-memory store: the plain procedure, which
// compares every unplaced line at every step, against the fast order (the
// whole optimize_plot_order, its sort included). Both give the same order.
//
//   build/bench_plotopt [--benchmark_filter=...]
//
// The plain chaining of 100000 lines takes minutes; it runs once.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "console/console.h"
#include "platform/machine.h"
#include "plotopt/optimizer.h"
#include "plotopt/plot_order.h"
#include "tests/fixtures/plot_order_reference.h"

namespace {
class SilentTerminal : public Terminal {
 public:
  void present(const VideoBuffer&, const MouseDriver&) override {}
  void pump(int, KeyboardBuffer&, MouseDriver&) override {}
  bool has_mouse() const override { return false; }
};

/// Lines up to 20 units long, spread over a square that gives every
/// drawing the same density.
struct LineDrawing {
  explicit LineDrawing(int lines) : machine(MachineProfile{}, terminal), console(machine), optimizer(console, store) {
    ExpandedMemory& ems = machine.ems;
    const int entity_pages = (lines + 1 + ENTITY_RECORDS_PER_PAGE - 1) / ENTITY_RECORDS_PER_PAGE;
    const int point_pages = (2 * lines + static_cast<int>(PlotPointTable::POINTS_PER_PAGE) - 1) /
                            static_cast<int>(PlotPointTable::POINTS_PER_PAGE);
    ems_reserve(store.tables, ems, StoreTable::TEXT_BYTES, TEXT_BYTE_PAGES);
    ems_reserve(store.tables, ems, StoreTable::ENTITY_RECORDS, entity_pages);
    ems_reserve(store.tables, ems, StoreTable::POINTS, point_pages);
    store.entity_capacity = lines;
    store.point_capacity = static_cast<uint32_t>(point_pages) * PlotPointTable::POINTS_PER_PAGE;
    store.show_messages = false;
    clear_plot_store(store);
    std::mt19937 random(99);
    const float side = 60.0f * std::sqrt(static_cast<float>(lines));
    std::uniform_real_distribution<float> where(0.0f, side);
    std::uniform_real_distribution<float> offset(-10.0f, 10.0f);
    PlotEntity line;
    line.type_code = 1;
    line.count = 2;
    line.colour = 7;
    for (int i = 0; i < lines; ++i) {
      line.x[1] = where(random);
      line.y[1] = where(random);
      line.x[2] = line.x[1] + offset(random);
      line.y[2] = line.y[1] + offset(random);
      store_plot_entity(store, console, line);
    }
  }

  SilentTerminal terminal;
  Machine machine;
  Console console;
  PlotStore store;
  Optimizer optimizer;
};

void BM_DirectChaining(benchmark::State& state) {
  LineDrawing drawing(static_cast<int>(state.range(0)));
  const std::vector<int16_t> key = reference_keys(drawing.store);
  for (auto _ : state) {
    state.PauseTiming();
    ReferenceOrder r;
    r.order.resize(key.size());
    r.reversed.assign(key.size(), 0);
    for (size_t e = 0; e < key.size(); ++e) r.order[e] = static_cast<int32_t>(e);
    sort_plot_order(r.order, key);
    state.ResumeTiming();
    reference_chain(drawing.store, r, key, false);
    benchmark::DoNotOptimize(r.order.data());
  }
}
BENCHMARK(BM_DirectChaining)->Arg(30000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FastOrder(benchmark::State& state) {
  LineDrawing drawing(static_cast<int>(state.range(0)));
  drawing.optimizer.reverse_lines = state.range(1) != 0;
  for (auto _ : state) {
    optimize_plot_order(drawing.optimizer);
    benchmark::DoNotOptimize(drawing.optimizer.plot_order.data());
  }
}
BENCHMARK(BM_FastOrder)->Args({30000, 0})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
