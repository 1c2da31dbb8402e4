#pragma once
// The stand-in PC: its profile, screen, keyboard, mouse driver, DOS file
// system, memory and clock, and the terminal that shows the screen and
// brings the input. Every program and every test builds its own.

#include <memory>

#include "platform/clock.h"
#include "platform/conventional_memory.h"
#include "platform/dos_file_system.h"
#include "platform/expanded_memory.h"
#include "platform/keyboard_buffer.h"
#include "platform/machine_profile.h"
#include "platform/mouse_driver.h"
#include "platform/terminal.h"
#include "platform/video_buffer.h"

class Machine {
 public:
  /// On the host's file system and clock.
  Machine(const MachineProfile& profile, Terminal& terminal);
  /// On a file system and a clock of the caller's, which outlive the machine.
  Machine(const MachineProfile& profile, Terminal& terminal, DosFileSystem& dos_file_system, const Clock& clock);

  /// Whether a key waits (BIOS function 01h). Cheap enough to call once per
  /// entity: only every few hundred calls, and at most every 20 ms, does it
  /// show the screen and let the terminal deliver input.
  bool key_available();
  /// Shows the screen and blocks until input arrives or a short time passes,
  /// so waiting loops use no measurable CPU.
  void wait_for_input();
  /// Shows the screen if anything changed since it was last shown.
  void present();

  MachineProfile profile;
  VideoBuffer video;
  KeyboardBuffer keyboard;
  MouseDriver mouse;

 private:
  std::unique_ptr<DosFileSystem> host_dos_;
  HostClock host_clock_;

 public:
  DosFileSystem& dos;
  const Clock& clock;
  ExpandedMemory ems;
  ConventionalMemory conventional;
  Terminal& terminal;

 private:
  Machine(const MachineProfile& profile, Terminal& terminal, std::unique_ptr<DosFileSystem> host_dos,
          DosFileSystem* dos_file_system, const Clock* clock);

  uint64_t shown_video_ = 0;
  uint64_t shown_mouse_ = 0;
  unsigned polls_ = 0;
  int64_t last_pump_ns_ = 0;
};
