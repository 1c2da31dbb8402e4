#pragma once
// Gives the terminal back however a program ends: normal return, exit(),
// an uncaught exception, a terminating signal (INT, TERM, HUP, QUIT) or a
// crash (SEGV, BUS, FPE, ILL, ABRT). The terminal back-end arms it once its
// set-up is done and disarms it in its own orderly shutdown.
//
// This is process-wide by nature: signal handlers and exit hooks have no
// other place to find the terminal. While armed, text written to standard
// error is held back and written out once the terminal is restored, so it
// does not land in the middle of the screen.

#include <termios.h>

#include <string_view>

struct TerminalRestore {
  /// The terminal's descriptor and the modes it had before the back-end
  /// changed them.
  int tty_fd = 0;
  termios modes{};
  /// The back-end's orderly shutdown, called from exit(), std::terminate and
  /// Ctrl-C; it must end by calling disarm_terminal_restore().
  void (*orderly_shutdown)() = nullptr;
};

/// Installs the signal handlers, the exit hook and the terminate handler.
/// Called before the terminal library starts, so the library leaves these
/// signals to us.
void arm_terminal_restore(const TerminalRestore& restore);

/// Bytes that undo the back-end's screen modes (attributes, mouse reporting,
/// keypad, cursor, alternate screen), written when a signal ends the program.
void set_terminal_undo_sequence(std::string_view undo_sequence);

/// The orderly shutdown has given the terminal back: lets held standard error
/// out and puts back the signal and terminate handlers that were there before.
void disarm_terminal_restore();

/// Ctrl-C: gives the terminal back, then ends the program as SIGINT would.
[[noreturn]] void end_program_by_break();
