#pragma once
// Turns what the terminal library reads (a key code or a character) into the
// BIOS keys a PC keyboard gives. Pure functions over plain values, so the
// whole table is tested without a terminal; the terminal back-end only reads
// and hands over.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/keyboard_buffer.h"

/// The key codes of the terminal library that the decoder knows, with the
/// library's own numbers (the back-end checks them against its header).
namespace curses_key {
constexpr uint32_t DOWN = 0402;
constexpr uint32_t UP = 0403;
constexpr uint32_t LEFT = 0404;
constexpr uint32_t RIGHT = 0405;
constexpr uint32_t HOME = 0406;
constexpr uint32_t BACKSPACE = 0407;
constexpr uint32_t F0 = 0410;  // F(n) is F0 + n
constexpr uint32_t DC = 0512;
constexpr uint32_t IC = 0513;
constexpr uint32_t SF = 0520;  // scroll forward: Shift-Down on xterm
constexpr uint32_t SR = 0521;  // scroll backward: Shift-Up on xterm
constexpr uint32_t NPAGE = 0522;
constexpr uint32_t PPAGE = 0523;
constexpr uint32_t ENTER = 0527;
constexpr uint32_t A1 = 0534;  // keypad top left
constexpr uint32_t A3 = 0535;
constexpr uint32_t B2 = 0536;
constexpr uint32_t C1 = 0537;
constexpr uint32_t C3 = 0540;
constexpr uint32_t BTAB = 0541;
constexpr uint32_t END = 0550;
constexpr uint32_t FIND = 0552;
constexpr uint32_t SDC = 0577;
constexpr uint32_t SELECT = 0601;
constexpr uint32_t SEND = 0602;
constexpr uint32_t SHOME = 0607;
constexpr uint32_t SIC = 0610;
constexpr uint32_t SLEFT = 0611;
constexpr uint32_t SNEXT = 0614;
constexpr uint32_t SPREVIOUS = 0616;
constexpr uint32_t SRIGHT = 0622;
constexpr uint32_t MOUSE = 0631;
constexpr uint32_t RESIZE = 0632;
constexpr uint32_t F(int n) { return F0 + static_cast<uint32_t>(n); }
}  // namespace curses_key

/// One thing the terminal library read: a key code, or a character (a wide
/// character, or a byte where the locale is not UTF-8).
struct CursesInput {
  bool is_key_code = false;
  uint32_t value = 0;

  static CursesInput key_code(uint32_t code) { return {true, code}; }
  static CursesInput character(char32_t c) { return {false, static_cast<uint32_t>(c)}; }
  bool is_character(char32_t c) const { return !is_key_code && value == static_cast<uint32_t>(c); }
  bool operator==(const CursesInput&) const = default;
};

/// The BIOS key for one input, or nothing for inputs the PC had no key for
/// (F11, mouse and resize events, characters outside code page 437).
std::optional<BiosKey> decode_key(CursesInput input);

/// Ctrl-C, which arrives as character 3 while the terminal is raw and ends the
/// program at once, as Ctrl-Break did.
inline bool is_break_key(CursesInput input) { return input.is_character(3); }

/// Marks the inputs of one batch (what arrived together) that belong to an
/// escape sequence the terminal description did not know: ESC [ parameters
/// final, or ESC O and one character. Read one by one they would begin with
/// ESC, which the programs take as "cancel".
std::vector<bool> unknown_escape_sequences(std::span<const CursesInput> batch);

/// Where the locale is plain ASCII the library hands over bytes: a run of
/// bytes that is valid UTF-8 becomes its character, any other byte from
/// 0x80 up is read as Latin-1. Key codes pass through.
std::vector<CursesInput> widen_ascii_locale_bytes(std::span<const CursesInput> batch);

/// Common escape sequences for keys that terminal descriptions often lack
/// (tmux sends ESC [1~ and ESC [4~ for Home and End under TERM=xterm); the
/// back-end teaches those not yet bound to the library.
struct KeySequence {
  const char* sequence;
  uint32_t key_code;
};
std::span<const KeySequence> common_key_sequences();
