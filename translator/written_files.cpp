/*
 * Collects the outputs of a run in the order they were first written and turns them into report
 * lines.
 */
#include "translator/written_files.h"

#include <algorithm>

#include "console/text.h"
#include "platform/dos_file_system.h"

void note_written_file(Translator& t, const std::string& dos_name) {
  std::string name;
  // Comparing host paths lets different DOS spellings of one file count once.
  if (t.console.machine.dos.host_path_of(dos_name, name) != DOS_OK) name = dos_name;
  if (std::find(t.written_files.begin(), t.written_files.end(), name) == t.written_files.end()) {
    t.written_files.push_back(name);
  }
}

std::vector<std::string> written_file_lines(const std::vector<std::string>& written_files) {
  std::vector<std::string> lines;
  for (const std::string& name : written_files) lines.push_back("dxftrans: wrote " + printable_text(name));
  return lines;
}
