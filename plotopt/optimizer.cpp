/*
 * Turns a setting on only when its variable is exactly "1"; otherwise the value already in the
 * optimizer stays.
 */
#include "plotopt/optimizer.h"

#include <cstdlib>
#include <string_view>

void read_optimizer_environment(Optimizer& optimizer) {
  const char* reverse = std::getenv("PLOTOPT_REVERSE");
  if (reverse != nullptr && std::string_view(reverse) == "1") optimizer.reverse_lines = true;
  const char* tour = std::getenv("PLOTOPT_TOUR");
  if (tour != nullptr && std::string_view(tour) == "1") optimizer.tour = true;
}
