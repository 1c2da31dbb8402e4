#include "dxfout/dxf_form.h"

namespace {
bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
}  // namespace

bool dxf_release_named(std::string_view name, DxfRelease& release) {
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
