/*
 * Reads the groups of one SPLINE entity into a SplinePoints, lays a curve by them and stores it as
 * a chain of straight pieces. Reading stops at the next group 0, which stays the current group on
 * return, or at a negative code. The curve is made only once the whole entity is read, since only
 * then is it known whether control points or fit points shape it.
 */
#include "dxfin/spline_import.h"

#include <optional>
#include <vector>

#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/spline_curve.h"
#include "dxfin/world_points.h"
#include "format/drawing_numbers.h"

namespace {
constexpr int DEFAULT_DEGREE = 3;

/// Groups 10 (X) then 20 and 30 (Y, Z) of the last point begun.
void take_point_group(std::vector<WorldPoint>& points, int16_t offset, float value) {
  // X begins a point, so Y and Z must follow their own X: 10=6, 20=1, 10=6, 20=6 gives (6, 1, 0)
  // and (6, 6, 0). A Y or Z before the first X is dropped.
  if (offset == 0) {
    points.push_back({value, 0.0, 0.0});
  } else if (!points.empty()) {
    (offset == dxf_code::Y - dxf_code::X ? points.back().y : points.back().z) = value;
  }
}

// One component is enough to make the tangent present, the others staying 0. A tangent of zero
// length, or one without its partner, leaves both ends to be estimated in
// spline_through_fit_points.
void take_tangent_group(std::optional<WorldPoint>& tangent, int16_t offset, float value) {
  if (!tangent) tangent = WorldPoint{};
  if (offset == 0) tangent->x = value;
  if (offset == dxf_code::Y - dxf_code::X) tangent->y = value;
  if (offset == dxf_code::Z - dxf_code::X) tangent->z = value;
}
}  // namespace

void dxf_spline_entity(DxfImport& import, int /*kind*/) {
  read_group(import);
  SplinePoints points;
  points.degree = DEFAULT_DEGREE;
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      // Taken as it stands: make_spline_curve clamps it once the number of control points is
      // known.
      case dxf_code::DEGREE: points.degree = round_to_integer(group.value); break;
      case dxf_code::KNOT: points.knots.push_back(group.value); break;
      case dxf_code::WEIGHT: points.weights.push_back(group.value); break;
      case dxf_code::X:
      case dxf_code::Y:
      case dxf_code::Z: take_point_group(points.control, static_cast<int16_t>(group.code - dxf_code::X), group.value); break;
      case dxf_code::FIT_X:
      case dxf_code::FIT_Y:
      case dxf_code::FIT_Z: take_point_group(points.fit, static_cast<int16_t>(group.code - dxf_code::FIT_X), group.value); break;
      case dxf_code::START_TANGENT_X:
      case dxf_code::START_TANGENT_Y:
      case dxf_code::START_TANGENT_Z:
        take_tangent_group(points.start_tangent, static_cast<int16_t>(group.code - dxf_code::START_TANGENT_X), group.value);
        break;
      case dxf_code::END_TANGENT_X:
      case dxf_code::END_TANGENT_Y:
      case dxf_code::END_TANGENT_Z:
        take_tangent_group(points.end_tangent, static_cast<int16_t>(group.code - dxf_code::END_TANGENT_X), group.value);
        break;
      // The counts a file gives for knots and points also end up here; the vectors' own sizes are
      // used instead.
      default: dxf_take_style_group(import); break;
    }
    read_group(import);
  }
  // The file ended inside the entity: nothing of it is kept.
  if (import.group().code < 0) return;
  SplineCurve curve;
  const bool made = make_spline_curve(std::move(points), curve);
  const std::vector<WorldPoint> chain = made ? flatten_spline(curve) : std::vector<WorldPoint>{};
  // A failed curve's empty chain leaves here too, as does one whose points all coincide.
  if (is_single_point(chain)) {
    count_entity_not_translated(import, dxf_name::SPLINE);
    return;
  }
  store_world_chain(import, chain);
}
