#pragma once
// The report as plain lines, for scripts and bug reports: the title, the
// maker's line, each item as its label and value, and each start-up file
// the listings would show with whether it was found.

#include <ostream>

#include "console/console.h"

void write_text_report(Console& console, std::ostream& out);
