#pragma once
// What a split tells its user besides the parts themselves: the shell form
// writes a line for each part and each warning, the screen program shows
// them in one result line below its input prompt until the next drawing.

#include <string>
#include <vector>

#include "breakpl/splitter.h"

/// "NAME: 2999 entities, 9412 points".
std::string part_line(const std::string& name, const PartCounts& counts);

/// The face references that matched no edge and a last record that the end
/// of the file cut short, one warning each.
std::vector<std::string> split_warnings(const SplitResult& result);

/// "C:\BIG.PL3: 2 parts written (PART1.PL3: 2999 entities, 9412 points;
/// PART2.PL3: ...)", then the warnings.
std::string split_result_text(const std::string& input, const std::vector<std::string>& part_lines,
                              const SplitResult& result);
