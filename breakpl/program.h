#pragma once
// The break utility in the terminal: input prompt, then for each part of the
// drawing an output prompt and the counts while the part is written, until
// ESC on an empty input prompt. Parts are written through the DOS file
// services.

#include "breakpl/breakpl.h"

enum class BreakplEnd {
  FINISHED,    // ESC on an empty input prompt
  TERMINATED,  // ESC while a part was written: "PROGRAM TERMINATED."
};

BreakplEnd run_breakpl(Breakpl& program);
