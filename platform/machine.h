#pragma once
// The stand-in PC: its profile, screen, keyboard, mouse driver, DOS file
// system and memory, and the terminal that shows the screen and brings the
// input. Every program and every test builds its own.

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
  Machine(const MachineProfile& profile, Terminal& terminal);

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
  DosFileSystem dos;
  ExpandedMemory ems;
  ConventionalMemory conventional;
  Terminal& terminal;

 private:
  uint64_t shown_video_ = 0;
  uint64_t shown_mouse_ = 0;
  unsigned polls_ = 0;
  int64_t last_pump_ns_ = 0;
};
