/*
 * Converts line type numbers and names through LINE_TYPE_NAMES; entry 0 is the fallback both ways,
 * so the name search starts at 1.
 */
#include "dxf/line_types.h"

std::string_view linetype_name(int line_type) {
  if (line_type < 0 || line_type >= static_cast<int>(LINE_TYPE_NAMES.size())) return LINE_TYPE_NAMES[0];
  return LINE_TYPE_NAMES[static_cast<size_t>(line_type)];
}

int line_type_index(std::string_view name) {
  for (size_t i = 1; i < LINE_TYPE_NAMES.size(); ++i) {
    if (name == LINE_TYPE_NAMES[i]) return static_cast<int>(i);
  }
  return 0;
}
