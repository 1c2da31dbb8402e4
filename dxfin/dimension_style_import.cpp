/*
 * Collects the values that dimensions and leaders are drawn with, in layers: built-in defaults,
 * then the header's variables, then a DIMSTYLE entry's own groups. Each entry starts as a copy of
 * the header's style, so the header variables have to be taken before the entries are read.
 * Arrowheads stay as handles in the style and become block names only on lookup, so the order of
 * the style and block record tables does not matter.
 */
#include "dxfin/dimension_style_import.h"

#include "dxf/group_codes.h"
#include "format/drawing_numbers.h"

namespace {
constexpr int16_t HANDLE = 5;
constexpr int16_t TABLE_ENTRY_HANDLE = 105;  // a DIMSTYLE's own handle
constexpr int16_t DIMSCALE = 40;
constexpr int16_t DIMASZ = 41;
constexpr int16_t DIMTXT = 140;
constexpr int16_t DIMGAP = 147;
constexpr int16_t DIMTAD = 77;
constexpr int16_t DIMBLK = 342;
constexpr int16_t DIMLDRBLK = 341;

/// The metric defaults of a drawing whose $MEASUREMENT is 1.
DimensionStyle metric_style() {
  DimensionStyle style;
  style.arrow_size = 2.5;
  style.text_height = 2.5;
  style.gap = 0.625;
  style.text_above = 1;
  return style;
}

/// The style of a drawing's header: its defaults, metric or not, and the values it gives.
DimensionStyle header_style(const DxfImport& import) {
  // A value counts as given even when it is 0; only an absent one falls back. With $MEASUREMENT 1
  // and $DIMTXT 5, the text height is 5 and the arrow size stays 2.5.
  const auto& given = import.header_dimension_values;
  DimensionStyle style = given.metric ? metric_style() : DimensionStyle{};
  style.scale = given.scale.value_or(style.scale);
  style.arrow_size = given.arrow_size.value_or(style.arrow_size);
  style.text_height = given.text_height.value_or(style.text_height);
  style.gap = given.gap.value_or(style.gap);
  style.text_above = given.text_above.value_or(style.text_above);
  if (!(style.scale > 0.0)) style.scale = 1.0;
  return style;
}
}  // namespace

void dxf_read_dimension_style(DxfImport& import) {
  DimensionStyle style = header_style(import);
  style.name.clear();
  // Moves off the entry's own code-0 group, on which the loop would end at once.
  read_group(import);
  // The end of the file, code -1, stops the loop as well, so a truncated entry is still stored.
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::NAME: style.name = group.text; break;
      case TABLE_ENTRY_HANDLE: style.handle = group.text; break;
      case DIMSCALE: style.scale = group.value; break;
      case DIMASZ: style.arrow_size = group.value; break;
      case DIMTXT: style.text_height = group.value; break;
      case DIMGAP: style.gap = group.value; break;
      case DIMTAD: style.text_above = round_to_integer(group.value); break;
      case DIMBLK: style.arrow = group.text; break;
      case DIMLDRBLK: style.leader_arrow = group.text; break;
      default: break;
    }
    read_group(import);
  }
  // Checked again because the entry's own group 40 may have replaced the header's scale; the
  // negated test also catches NaN. The number stored below is the index the style is about to get,
  // and a repeated name keeps its first number.
  if (!(style.scale > 0.0)) style.scale = 1.0;
  import.dimension_style_numbers.try_emplace(style.name, import.dimension_styles.size());
  import.dimension_styles.push_back(std::move(style));
}

void dxf_read_block_record(DxfImport& import) {
  std::string handle;
  std::string name;
  read_group(import);
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    if (group.code == HANDLE) handle = group.text;
    if (group.code == dxf_code::NAME) name = group.text;
    read_group(import);
  }
  // The first record of a handle wins, and one without a handle could not be looked up.
  if (!handle.empty()) import.block_record_names.try_emplace(handle, name);
}

bool take_dimension_variable(DxfImport& import, std::string_view variable, const DxfGroup& value) {
  auto& given = import.header_dimension_values;
  const double number = value.value;
  if (variable == "$MEASUREMENT") {
    // Only the flag is kept here; the defaults are chosen in header_style, so $MEASUREMENT may
    // come before or after the other variables.
    given.metric = round_to_integer(value.value) == 1;
  } else if (variable == "$DIMASZ") {
    given.arrow_size = number;
  } else if (variable == "$DIMSCALE") {
    given.scale = number;
  } else if (variable == "$DIMGAP") {
    given.gap = number;
  } else if (variable == "$DIMTXT") {
    given.text_height = number;
  } else if (variable == "$DIMTAD") {
    given.text_above = round_to_integer(value.value);
  } else {
    return false;
  }
  return true;
}

DimensionStyle dimension_style(const DxfImport& import, std::string_view name) {
  const auto found = import.dimension_style_numbers.find(std::string(name));
  if (found != import.dimension_style_numbers.end()) return import.dimension_styles[found->second];
  return header_style(import);
}

std::string block_of_handle(const DxfImport& import, const std::string& handle) {
  if (handle.empty()) return {};
  const auto found = import.block_record_names.find(handle);
  return found == import.block_record_names.end() ? std::string() : found->second;
}
