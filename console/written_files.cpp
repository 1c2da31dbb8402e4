#include "console/written_files.h"

#include "console/text.h"
#include "platform/dos_file_system.h"

void note_written_file(Console& console, WrittenFiles& written, const std::string& dos_name) {
  std::string name;
  if (console.machine.dos.host_path_of(dos_name, name) != DOS_OK) name = dos_name;
  if (!written.noted.insert(name).second) return;
  written.names.push_back(name);
  // Unbuffered, so the line is in the held standard error before any signal can come.
  if (written.report != nullptr) *written.report << written_file_line(written.program, name) << '\n' << std::flush;
}

std::string written_file_line(std::string_view program, const std::string& name) {
  return std::string(program) + ": wrote " + printable_text(name);
}
