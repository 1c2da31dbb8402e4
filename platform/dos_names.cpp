#include "platform/dos_names.h"

#include <cstring>

namespace {
/// The characters DOS takes in a name besides the period.
bool is_dos_name_char(char c) { return is_accepted(c) || (c != '\0' && std::strchr("!#$%&'()@^`{}~", c) != nullptr); }

/// DOS wildcards on one part (name or extension): "*" takes the rest of the
/// part, and what follows it in the pattern is ignored; "?" takes one
/// character, or none at the end of the part.
bool part_matches(std::string_view pattern, std::string_view name) {
  size_t at = 0;
  for (char c : pattern) {
    if (c == '*') return true;
    if (c == '?') {
      if (at < name.size()) ++at;
      continue;
    }
    if (at >= name.size() || name[at] != c) return false;
    ++at;
  }
  return at == name.size();
}
}  // namespace

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upper(c);
  return result;
}

bool same_apart_from_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_accepted(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool valid_part(std::string_view part, bool wildcards) {
  if (part.empty() || part.front() == '.') return false;
  int periods = 0;
  for (char c : part) {
    if (c == '.') {
      ++periods;
    } else if (!is_dos_name_char(c) && !(wildcards && (c == '?' || c == '*'))) {
      return false;
    }
  }
  return periods <= 1;
}

std::string_view without_final_period(std::string_view part) {
  if (part.size() > 1 && part.back() == '.') part.remove_suffix(1);
  return part;
}

bool wildcard_matches(std::string_view pattern, std::string_view name) {
  const size_t pattern_period = pattern.find('.');
  const size_t name_period = name.find('.');
  const std::string_view pattern_extension =
      pattern_period == std::string_view::npos ? std::string_view() : pattern.substr(pattern_period + 1);
  const std::string_view name_extension =
      name_period == std::string_view::npos ? std::string_view() : name.substr(name_period + 1);
  return part_matches(pattern.substr(0, pattern_period), name.substr(0, name_period)) &&
         part_matches(pattern_extension, name_extension);
}
