#pragma once
// The console state every program carries: the machine it talks to, the four
// attribute roles, the mouse flags and remainders, the line-read slots of
// the DOS file services and the sink of the work's messages. Operations
// are free functions taking it first.

#include <array>
#include <cstdint>

#include "platform/machine.h"

class MessageSink;

/// Names longer than this are refused as DOS refuses a path it cannot take
/// (path not found): the name buffer holds 159 characters and the zero.
constexpr size_t MAX_FILE_NAME = 159;

/// One of the four files that can be read by lines at a time.
struct LineReadSlot {
  static constexpr int BUFFER_BYTES = 128;
  uint16_t handle = 0;  // 0: the slot is free
  int position = 0;
  int count = 0;
  /// A 0x1A byte ended the file just after text of a line, which was
  /// handed out as the last line.
  bool mark_after_text = false;
  std::array<uint8_t, BUFFER_BYTES> buffer{};
};

struct Console {
  explicit Console(Machine& console_machine) : machine(console_machine) {}

  Machine& machine;

  // Attribute roles; the start-up of a program picks one of the three sets.
  uint8_t ATTR_NORMAL = 0x1E;
  uint8_t ATTR_BRIGHT = 0x1F;
  uint8_t ATTR_DIM = 0x17;
  uint8_t ATTR_HIGHLIGHT = 0x71;

  bool mouse_present = false;
  int mouse_buttons = 0;
  /// Vertical mouse motion not yet turned into arrow keys by read_key.
  int16_t motion_rest = 0;
  /// Mickeys not yet reported by mouse_motion, per axis.
  int16_t mouse_rest_x = 0;
  int16_t mouse_rest_y = 0;
  /// Wheel notches read from the driver and not yet taken as steps.
  int16_t wheel_rest = 0;

  std::array<LineReadSlot, 4> line_slots{};
  /// The longest name the DOS file services take. The shell forms lift
  /// DOS's limit: a host path given on the command line may be deeper.
  size_t longest_file_name = MAX_FILE_NAME;

  /// Where the messages of the work below the program go (messages.h); the
  /// program sets it. None: nothing is told and no stop is ever asked.
  MessageSink* messages = nullptr;
};

/// Display types: which colour set the screens use.
constexpr int DISPLAY_MONOCHROME = 0;
constexpr int DISPLAY_COLOUR = 1;
constexpr int DISPLAY_ALTERNATIVE = 2;

/// Sets the four roles from the colour set of a display type; every type
/// other than DISPLAY_COLOUR and DISPLAY_ALTERNATIVE is monochrome.
void set_attribute_roles(Console& console, int display_type);
/// The display type the BIOS video mode gives: the mode AND 1, so colour
/// for the colour text modes (and mode 7), monochrome for modes 0 and 2.
int display_type_from_video_mode(Console& console);
