#pragma once
// The files a run of the menu program wrote. The menu tells nothing when a
// translation succeeds, so the program names them on standard error once
// the terminal is given back, and the user sees what the run produced.

#include <string>
#include <vector>

#include "translator/translator.h"

/// Notes an output that a translation wrote: its host path, the file a user
/// opens outside the program, or its DOS name when the drives cannot tell
/// it. A file written again is noted once, where it was first written.
void note_written_file(Translator& t, const std::string& dos_name);

/// One line for each file, its control bytes shown as \xNN.
std::vector<std::string> written_file_lines(const std::vector<std::string>& written_files);
