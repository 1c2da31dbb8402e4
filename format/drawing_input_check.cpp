/*
 * Judges a file's first bytes in two stages and returns the first reason found, or an empty text.
 * The checks shared with DXF files come first, then the first line is cut out and its tokens are
 * tested one by one. Only that line is parsed, so damage further down goes unnoticed here.
 */
#include "format/drawing_input_check.h"

namespace {
constexpr char END_OF_FILE_MARK = '\x1A';

/// A number of a drawing line: a sign, digits with at most one period, an
/// exponent.
bool is_number(std::string_view token) {
  size_t at = 0;
  if (at < token.size() && (token[at] == '-' || token[at] == '+')) ++at;
  bool digits = false, period = false;
  for (; at < token.size(); ++at) {
    const char c = token[at];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !period) {
      period = true;
    } else {
      break;
    }
  }
  // A lone sign or period ends here; "5." and ".5" each have a digit and go on.
  if (!digits) return false;
  if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
    ++at;
    if (at < token.size() && (token[at] == '-' || token[at] == '+')) ++at;
    const size_t exponent = at;
    while (at < token.size() && token[at] >= '0' && token[at] <= '9') ++at;
    if (at == exponent) return false;
  }
  // Leftover characters refuse the token: "1.2.3" stops at its second period.
  return at == token.size();
}

// Skipping CR as well as spaces lets CRLF lines pass; a tab stays inside its token and fails it.
bool is_header_line(std::string_view line) {
  int numbers = 0;
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\r') {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\r') ++end;
    if (!is_number(line.substr(at, end - at))) return false;
    ++numbers;
    at = end;
  }
  return numbers >= 4;
}
}  // namespace

std::string text_file_problem(std::string_view first_bytes, std::string_view kind) {
  if (first_bytes.empty() || first_bytes.front() == END_OF_FILE_MARK) return "the file is empty";
  if (first_bytes.find('\n') == std::string_view::npos && first_bytes.find('\r') != std::string_view::npos) {
    return "no line ends found: CR-only files are not " + std::string(kind);
  }
  return {};
}

std::string drawing_input_problem(std::string_view first_bytes) {
  if (std::string problem = text_file_problem(first_bytes, "drawings"); !problem.empty()) return problem;
  std::string_view line = first_bytes.substr(0, first_bytes.find('\n'));
  // A mark right after the last number would otherwise spoil that token.
  line = line.substr(0, line.find(END_OF_FILE_MARK));
  if (!is_header_line(line)) return "not a drawing: its first line is not a header line";
  return {};
}
