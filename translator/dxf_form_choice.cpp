/*
 * Reads the DXF form out of the two environment values and finds out whether a header template
 * stands in its way; both functions answer with an error text, or with an empty string when
 * nothing is wrong.
 */
#include "translator/dxf_form_choice.h"

std::string dxf_form_from_environment(const char* dxf, const char* units, DxfForm& form) {
  const std::string_view dxf_value = dxf == nullptr ? "" : dxf;
  const std::string_view units_value = units == nullptr ? "" : units;
  if (!dxf_value.empty() && !dxf_release_named(dxf_value, form.release)) {
    return "PLANCRAFT_DXF=" + std::string(dxf_value) + ": the DXF form is " + std::string(DXF_RELEASE_VALUES) +
           " or none";
  }
  if (!units_value.empty()) {
    // A refused unit leaves form.units empty, while a release read just above stays set.
    form.units = dxf_unit_named(units_value);
    if (!form.units) {
      return "PLANCRAFT_UNITS=" + std::string(units_value) + ": the unit is " + std::string(DXF_UNIT_VALUES);
    }
  }
  return {};
}

std::string dxf_form_clash(Translator& t, std::string_view template_shown, const DxfFormRequest& request) {
  if (t.dxfhead_path.empty()) return {};
  const std::string_view variable = template_variable_clash(t.console, t.dxfhead_path, t.dxf_form);
  if (variable.empty()) return {};
  // A clash over $DWGCODEPAGE is put down to the release, one over another variable to the units.
  const std::string& asked = variable == "$DWGCODEPAGE" ? request.release : request.units;
  return asked + ": the header template " + std::string(template_shown) + " sets " + std::string(variable) +
         " itself";
}
