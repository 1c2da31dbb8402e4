#pragma once
// checkpl's screens: the framed report, then the listings of CONFIG.SYS and
// AUTOEXEC.BAT, each waiting for a key, and the clear screen at the end.
// Everything but the frame goes through the run time's text console.

#include <string_view>

#include "checkpl/machine_report.h"
#include "console/console.h"
#include "console/text_console.h"

/// The program's state: its console, the text console over it and the
/// colour pairs chosen once from the video mode.
struct SystemCheck {
  explicit SystemCheck(Console& check_console) : console(check_console), text(check_console) {}

  Console& console;
  TextConsole text;
  ReportColours colours;
};

/// The whole program: the facts, the report, both listings, the end.
void run_system_check(SystemCheck& check);

/// The report screen of the facts; waits for a key.
void show_report(SystemCheck& check, const SystemFacts& facts);
/// The listing of the start-up file from the root of A: or C: by the
/// current drive (0 for A); waits for a key.
void show_listing(SystemCheck& check, int drive, std::string_view file_name);
