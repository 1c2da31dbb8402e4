#include "ui/file_name_check.h"

#include "console/dos_files.h"

namespace {
// The character classes and states of the name check.
enum NameClass { NAME_CHARACTER, PERIOD, BACKSLASH, COLON, OTHER };
constexpr int REJECT = 0;
// Rows: states 1 to 6 (index 0 unused); columns: the classes.
constexpr int NAME_TRANSITIONS[7][5] = {
    {REJECT, REJECT, REJECT, REJECT, REJECT},
    {2, REJECT, 5, REJECT, REJECT},  // 1 start
    {4, 6, 5, 3, REJECT},            // 2 one character read
    {4, REJECT, 5, REJECT, REJECT},  // 3 after a drive colon
    {4, 6, 5, REJECT, REJECT},       // 4 inside a name
    {4, REJECT, REJECT, REJECT, REJECT},  // 5 after a backslash
    {6, REJECT, REJECT, REJECT, REJECT},  // 6 inside an extension
};
constexpr bool NAME_FINAL[7] = {false, false, true, false, true, true, true};

NameClass name_class(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
    return NAME_CHARACTER;
  }
  if (c == '.') return PERIOD;
  if (c == '\\') return BACKSLASH;
  if (c == ':') return COLON;
  return OTHER;
}

}  // namespace

bool is_well_formed_name(std::string_view name) {
  int state = 1;
  for (char c : name) {
    state = NAME_TRANSITIONS[state][name_class(c)];
    if (state == REJECT) return false;
  }
  return !name.empty() && NAME_FINAL[state];
}

void check_file_name(Console& console, std::string_view name, int& result) {
  if (!is_well_formed_name(name)) {
    result = FILE_NAME_INVALID;
    return;
  }
  file_exists(console, name, result);
}
