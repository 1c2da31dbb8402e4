#pragma once
// The start-up of dxftrans, run once before the menu: the colour set from
// the configuration file or the video mode, the mouse reset, the DXF
// header template (asked for when it is not in the current directory) and
// the drawing store's memory.

#include "console/console.h"
#include "translator/translator.h"

enum class StartupEnd {
  READY,
  /// ESC at the template prompt: the screen is blanked and the program ends.
  ABORTED,
  /// "Not enough memory is available." was written; the program ends.
  NO_MEMORY,
  /// The header template sets a variable of the DXF form the environment
  /// asks for (translator.startup_problem says which); the program ends.
  FORM_CLASH,
};

/// Start-up; translator.dxf_form is the form the environment asked for.
StartupEnd run_startup(Translator& translator);

/// The display type that PLCR.SYS (version 4.0), else PLCR1.SYS (version
/// 3.0), in the current directory selects: 2 when the first number of line
/// 3 is 50, else 0 when the fourth is 3 or less, else 1. -1 when neither
/// file is found, the search fails, the version line does not match or
/// line 3 holds fewer than four numbers (and does not start with 50): the
/// video mode decides then.
int display_type_from_configuration(Console& console);

/// Finds DXFHEAD.SYS in the current directory or asks for its drive or
/// path until it is found; false when the user pressed ESC.
bool find_dxf_header_template(Translator& translator);
