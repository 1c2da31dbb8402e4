#pragma once
// The terminal back-end for real use: the cell screen drawn through ncursesw
// (code page 437 as Unicode, the 16 PC colours, the mouse pointer), keys
// decoded into BIOS keys, xterm mouse reports fed to the mouse driver.
//
// One terminal at a time. The returned object is the session: destroying it
// gives the terminal back, and so does every other way the program ends
// (exit(), an uncaught exception, a terminating or crash signal, Ctrl-C,
// which ends the program at once as Ctrl-Break did).

#include <memory>
#include <string>

#include "platform/terminal.h"

/// Opens the terminal on standard input and output. Returns nullptr, with
/// the reason in error, when there is no terminal to open (not a terminal,
/// an unknown TERM, or one already open).
std::unique_ptr<Terminal> open_curses_terminal(std::string& error);
