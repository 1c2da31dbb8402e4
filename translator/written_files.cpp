#include "translator/written_files.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos_file_system.h"

void note_written_file(Translator& t, const std::string& dos_name) {
  std::string name;
  if (t.console.machine.dos.host_path_of(dos_name, name) != DOS_OK) name = dos_name;
  if (std::find(t.written_files.begin(), t.written_files.end(), name) == t.written_files.end()) {
    t.written_files.push_back(name);
  }
}

std::vector<std::string> written_file_lines(const std::vector<std::string>& written_files) {
  std::vector<std::string> lines;
  for (const std::string& name : written_files) {
    std::string line = "dxftrans: wrote ";
    for (const char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        line += escaped;
      } else {
        line += c;
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}
