/*
 * Takes the drive map from the environment into an otherwise default profile, and separately
 * checks a map entry by entry, stopping at the first problem. Loading does no checking, so a
 * caller has to ask for it.
 */
#include "platform/machine_profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

MachineProfile profile_from_environment() {
  MachineProfile profile;
  if (const char* drives = std::getenv("PLANCRAFT_DRIVES")) profile.drive_map = drives;
  return profile;
}

std::string drive_map_problem(std::string_view drive_map) {
  std::string letters_given;
  while (!drive_map.empty()) {
    // The last entry has no ";", so npos is cut to the length. "C=/;D=/tmp" gives ends 3 and 6,
    // and the second removal empties the view and ends the loop.
    const size_t end = std::min(drive_map.find(';'), drive_map.size());
    const std::string entry(drive_map.substr(0, end));
    drive_map.remove_prefix(std::min(end + 1, drive_map.size()));
    if (entry.empty()) continue;
    const std::string named = "PLANCRAFT_DRIVES: \"" + entry + "\": ";
    const char letter = entry[0];
    const bool is_letter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (entry.size() < 3 || !is_letter || entry[1] != '=') return named + "not a drive letter, \"=\" and a folder";
    // Clearing bit 5 turns "d" into "D"; this works because the entry is already known to start
    // with a letter.
    const char upper_letter = static_cast<char>(letter & ~0x20);
    if (letters_given.find(upper_letter) != std::string::npos) {
      return named + "drive " + upper_letter + ": is given before";
    }
    letters_given.push_back(upper_letter);
    struct stat status {};
    if (stat(entry.c_str() + 2, &status) != 0) return named + "no such folder";
    if (!S_ISDIR(status.st_mode)) return named + "not a folder";
  }
  return {};
}
