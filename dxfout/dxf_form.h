#pragma once
// The forms of DXF file the export writes. The default is the DOS
// program's own: $ACADVER AC1004, texts and layer names in the drawing's
// bytes (code page 437) with no code page declared, which the CAD
// program's own readers expect. The R12 form is what current programs read
// right: $ACADVER AC1009, $DWGCODEPAGE ANSI_1252, and texts and layer names
// in code page 1252, a character that code page lacks as its \U+XXXX
// escape. Either form may declare the drawing's unit ($INSUNITS and
// $MEASUREMENT); nothing is converted.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "dxf/units.h"

enum class DxfRelease { AC1004, R12 };

/// A unit the export declares, by the name the user gives it.
struct DxfUnitChoice {
  std::string_view name;
  int16_t insunits;
  int16_t measurement;
};
constexpr std::array<DxfUnitChoice, 5> DXF_UNIT_CHOICES = {{
    {"mm", dxf_units::MILLIMETRES, dxf_measurement::METRIC},
    {"cm", dxf_units::CENTIMETRES, dxf_measurement::METRIC},
    {"m", dxf_units::METRES, dxf_measurement::METRIC},
    {"in", dxf_units::INCHES, dxf_measurement::IMPERIAL},
    {"ft", dxf_units::FEET, dxf_measurement::IMPERIAL},
}};

struct DxfForm {
  DxfRelease release = DxfRelease::AC1004;
  /// The unit declared; none by default.
  std::optional<DxfUnitChoice> units;
};

/// The release an option names: "R12" (any case). False for any other name.
bool dxf_release_named(std::string_view name, DxfRelease& release);
/// The unit an option names: mm, cm, m, in or ft (any case).
std::optional<DxfUnitChoice> dxf_unit_named(std::string_view name);

/// What an option value may be, for the messages that refuse another.
constexpr std::string_view DXF_RELEASE_VALUES = "R12";
constexpr std::string_view DXF_UNIT_VALUES = "mm, cm, m, in or ft";

/// The header variables that the form writes beyond the default form's,
/// which a header template must not set as well: $DWGCODEPAGE for R12,
/// $INSUNITS and $MEASUREMENT for a unit.
std::vector<std::string_view> dxf_form_variables(const DxfForm& form);
