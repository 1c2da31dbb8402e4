/*
 * Puts an $INSUNITS code into words by using it as the index into a fixed table, so the order of
 * the entries is the mapping.
 */
#include "dxf/units.h"

#include <array>

namespace {
/// $INSUNITS 0 to 24.
constexpr std::array<std::string_view, 25> UNIT_NAMES = {
    "unitless",         "inches",      "feet",        "miles",          "millimetres",
    "centimetres",      "metres",      "kilometres",  "microinches",    "mils",
    "yards",            "angstroms",   "nanometres",  "microns",        "decimetres",
    "decametres",       "hectometres", "gigametres",  "astronomical units", "light years",
    "parsecs",          "US survey feet", "US survey inches", "US survey yards", "US survey miles",
};
}  // namespace

std::string_view dxf_units_name(int32_t insunits) {
  // 24 gives "US survey miles"; -1 and 25 give an empty view.
  if (insunits < 0 || static_cast<size_t>(insunits) >= UNIT_NAMES.size()) return {};
  return UNIT_NAMES[static_cast<size_t>(insunits)];
}
