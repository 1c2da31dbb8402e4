// Cost of the console's hot paths: a keyboard poll with no key waiting (the
// readers poll once per entity) and a screen write.

#include <benchmark/benchmark.h>

#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/headless_terminal.h"
#include "platform/machine.h"

namespace {
void BM_KbdPollNoKey(benchmark::State& state) {
  HeadlessTerminal terminal;
  Machine machine(MachineProfile{}, terminal);
  Console console(machine);
  for (auto _ : state) benchmark::DoNotOptimize(kbd_poll(console));
}
BENCHMARK(BM_KbdPollNoKey);

void BM_ScrWriteLine(benchmark::State& state) {
  HeadlessTerminal terminal;
  Machine machine(MachineProfile{}, terminal);
  Console console(machine);
  for (auto _ : state) {
    scr_goto(console, 10, 10);
    scr_write(console, "Translating HOUSE.PL2 to HOUSE.DXF...", 60, 0x1E);
  }
}
BENCHMARK(BM_ScrWriteLine);
}  // namespace

BENCHMARK_MAIN();
