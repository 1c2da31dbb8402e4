/*
 * Turns the counts and the ending of a split into text, with split_warnings as the common source
 * of the warning wording.
 */
#include "breakpl/split_summary.h"

std::string part_line(const std::string& name, const PartCounts& counts) {
  return name + ": " + std::to_string(counts.entities) + " entities, " + std::to_string(counts.points) + " points";
}

std::vector<std::string> split_warnings(const SplitResult& result) {
  std::vector<std::string> warnings;
  if (result.missing_edge_references > 0) {
    warnings.push_back(std::to_string(result.missing_edge_references) +
                       " face references to missing edges, written as the point 0, 0, 0");
  }
  // last_record holds a single value, so at most one of these two warnings appears.
  if (result.last_record == CutShort::SHORTENED) {
    warnings.push_back("the file ends inside its last record, which was written with the lines it has");
  } else if (result.last_record == CutShort::LEFT_OUT) {
    warnings.push_back("the file ends inside its last record, which was left out");
  }
  return warnings;
}

std::string split_result_text(const std::string& input, const std::vector<std::string>& part_lines,
                              const SplitResult& result) {
  std::string text = input + ": " + std::to_string(part_lines.size()) + (part_lines.size() == 1 ? " part" : " parts") +
                     " written";
  // The first line opens the bracket and later ones follow a semicolon: lines A and B give " (A;
  // B)". With no part the text stays "0 parts written", without brackets.
  for (size_t i = 0; i < part_lines.size(); ++i) text += (i == 0 ? " (" : "; ") + part_lines[i];
  if (!part_lines.empty()) text += ")";
  for (const std::string& warning : split_warnings(result)) text += "; " + warning;
  return text;
}
