/*
 * Checks with a hand-set clock how often Machine asks its terminal for input, both while a program
 * polls for keys and when it waits for one. CountingTerminal counts the pumps, and its single key
 * lets key_within show that a pump took place.
 */
#include "platform/machine.h"

#include <gtest/gtest.h>

#include "platform/memory_dos_file_system.h"

namespace {
/// A terminal that counts how often it was asked for input and types one
/// key the first time.
class CountingTerminal final : public Terminal {
 public:
  void present(const VideoBuffer&, const MouseDriver&) override {}
  void pump(int, KeyboardBuffer& keyboard, MouseDriver&) override {
    if (pumps++ == 0) keyboard.push_character('x');
  }
  bool has_mouse() const override { return false; }

  int pumps = 0;
};

/// Polls as a busy program does; true as soon as a key waits.
bool key_within(Machine& machine, int polls) {
  // At one clock reading per 256 polls, 5000 polls span at least 19 readings.
  for (int i = 0; i < polls; ++i) {
    if (machine.key_available()) return true;
  }
  return false;
}
}  // namespace

TEST(MachineClock, ABusyProgramLooksForInputOnceEvery20Milliseconds) {
  MemoryDosFileSystem dos(0);
  ManualClock clock;
  CountingTerminal terminal;
  Machine machine(MachineProfile{}, terminal, dos, clock);
  EXPECT_FALSE(key_within(machine, 5000)) << "the clock stands still: the terminal is not asked";
  clock.advance_ms(19);
  EXPECT_FALSE(key_within(machine, 5000));
  EXPECT_EQ(terminal.pumps, 0);
  clock.advance_ms(1);
  EXPECT_TRUE(key_within(machine, 256)) << "at the next clock reading, every 256 polls";
  EXPECT_EQ(terminal.pumps, 1);
  // The key must go, or the next key_within would return true without a new pump.
  machine.keyboard.take();
  clock.advance_ms(10);
  EXPECT_FALSE(key_within(machine, 5000));
  EXPECT_EQ(terminal.pumps, 1) << "10 ms after the last look";
}

TEST(MachineClock, WaitingAsksTheTerminalAtOnceAndRestartsTheInterval) {
  MemoryDosFileSystem dos(0);
  ManualClock clock;
  CountingTerminal terminal;
  Machine machine(MachineProfile{}, terminal, dos, clock);
  clock.advance_ms(500);
  machine.wait_for_input();
  EXPECT_EQ(terminal.pumps, 1);
  machine.keyboard.take();
  // Did the interval still run from the start, 519 ms would have passed and the polls would pump
  // again.
  clock.advance_ms(19);
  EXPECT_FALSE(key_within(machine, 5000));
  EXPECT_EQ(terminal.pumps, 1) << "the wait counts as a look";
}
