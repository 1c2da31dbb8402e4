/*
 * Matches option values in any case against the known release and units, and lists the header
 * variables a chosen form adds. An unknown name is reported as false or nullopt, never replaced by
 * a default.
 */
#include "dxfout/dxf_form.h"

#include "console/text.h"

namespace {
/// Command-line values name releases and units in any case.
bool same_ignoring_case(std::string_view a, std::string_view b) { return ascii_lower(a) == ascii_lower(b); }
}  // namespace

bool dxf_release_named(std::string_view name, DxfRelease& release) {
  // A refused name leaves release as the caller set it.
  if (!same_ignoring_case(name, "R12")) return false;
  release = DxfRelease::R12;
  return true;
}

std::optional<DxfUnitChoice> dxf_unit_named(std::string_view name) {
  for (const DxfUnitChoice& choice : DXF_UNIT_CHOICES) {
    if (same_ignoring_case(name, choice.name)) return choice;
  }
  return std::nullopt;
}

std::vector<std::string_view> dxf_form_variables(const DxfForm& form) {
  std::vector<std::string_view> variables;
  if (form.release == DxfRelease::R12) variables.push_back("$DWGCODEPAGE");
  if (form.units) {
    variables.push_back("$INSUNITS");
    variables.push_back("$MEASUREMENT");
  }
  return variables;
}
