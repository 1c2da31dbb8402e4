/*
 * Writes the report to a stream instead of a screen, from the same facts and items that the framed
 * version uses. Each start-up file is opened only to learn its state and closed again unread.
 */
#include "checkpl/text_report.h"

#include <string>
#include <string_view>

#include "checkpl/machine_report.h"
#include "console/dos_files.h"

namespace {
// Removes the spaces that serve the screen's columns; a text of spaces alone becomes empty.
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

const char* found_text(StartupFile file) {
  switch (file) {
    case StartupFile::FOUND:
      return "found";
    case StartupFile::NOT_FOUND:
      return "not found";
    case StartupFile::UNREADABLE:
      break;
  }
  return "found, but it cannot be read";
}
}  // namespace

void write_text_report(Console& console, std::ostream& out) {
  const SystemFacts facts = gather_system_facts(console);
  out << REPORT_TITLE << '\n' << MAKER_LINE << '\n';
  // The joined string lives until the end of this statement, so the view into it is still valid
  // while it is written.
  for (const ReportItem& item : report_items(facts)) out << trimmed(item.label + item.value) << '\n';
  int drive = 0;
  current_drive(console, drive);
  for (const std::string_view file : STARTUP_FILES) {
    const std::string name = startup_file_name(drive, file);
    uint16_t handle = 0;
    const StartupFile state = open_startup_file(console, name, handle);
    // Closed inside the loop, so the second file starts with no handle held by the first.
    if (handle != 0) close_file(console, handle);
    out << name << ": " << found_text(state) << '\n';
  }
}
