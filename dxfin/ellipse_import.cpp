#include "dxfin/ellipse_import.h"

#include <algorithm>
#include <cmath>

#include "dxf/ellipse_approximation.h"
#include "dxf/group_codes.h"
#include "dxfin/dxf_sections.h"
#include "store/drawing_writer.h"

namespace {
constexpr double FULL_TURN = 2.0 * M_PI;
/// A sweep this close to a full turn (or to none) is a full turn, its end
/// point its start: the parameters are read in single precision, so 2 pi
/// itself reads a few parts in 10^7 away.
constexpr double FULL_TURN_TOLERANCE = 1e-5;
/// The step is single precision: a sweep of whole steps but for that
/// rounding (a few parts in 10^8) takes no extra step.
constexpr double STEP_ROUNDING = 1e-6;
}  // namespace

double counter_clockwise_sweep(double start, double end) {
  double sweep = std::fmod(end - start, FULL_TURN);
  if (sweep <= FULL_TURN_TOLERANCE) sweep += FULL_TURN;
  return std::min(sweep, FULL_TURN);
}

void append_ellipse_points(const WorldEllipseArc& arc, std::vector<WorldPoint>& chain) {
  const double semi_axis = std::max(length(arc.major), length(arc.minor)) * DRAWING_UNITS_PER_DXF_UNIT;
  const double step = ellipse_step(static_cast<float>(semi_axis));
  const double sweep = std::fabs(arc.sweep);
  const auto steps = static_cast<int>(std::max(1.0, std::ceil(sweep / step * (1.0 - STEP_ROUNDING))));
  const auto point_at = [&arc](double t) { return arc.centre + std::cos(t) * arc.major + std::sin(t) * arc.minor; };
  const size_t first = chain.size();
  for (int i = 0; i <= steps; ++i) chain.push_back(point_at(arc.start + arc.sweep * i / steps));
  if (sweep >= FULL_TURN - FULL_TURN_TOLERANCE) chain.back() = chain[first];
}

void dxf_ellipse_entity(DxfImport& import, int /*kind*/) {
  read_group(import);
  import.extrusion = DxfVector{0.0f, 0.0f, 1.0f};
  WorldEllipseArc arc;
  double ratio = 1.0;
  double start = 0.0;
  double end = FULL_TURN;
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    switch (group.code) {
      case dxf_code::X: arc.centre.x = group.value; break;
      case dxf_code::Y: arc.centre.y = group.value; break;
      case dxf_code::Z: arc.centre.z = group.value; break;
      case dxf_code::AXIS_END_X: arc.major.x = group.value; break;
      case dxf_code::AXIS_END_Y: arc.major.y = group.value; break;
      case dxf_code::AXIS_END_Z: arc.major.z = group.value; break;
      case dxf_code::AXIS_RATIO: ratio = group.value; break;
      case dxf_code::START_PARAMETER: start = group.value; break;
      case dxf_code::END_PARAMETER: end = group.value; break;
      default:
        if (!dxf_take_style_group(import)) dxf_take_extrusion(import);
        break;
    }
    read_group(import);
  }
  // The file ended inside the entity: nothing of it is kept.
  if (import.group().code < 0) return;
  const ObjectAxes axes = object_axes(import.extrusion);
  arc.minor = ratio * cross(axes.z, arc.major);
  arc.start = start;
  arc.sweep = counter_clockwise_sweep(start, end);
  const bool is_curve = length(arc.major) > 0.0 && ratio > 0.0 && std::isfinite(ratio) && is_finite(arc.centre) &&
                        is_finite(arc.major) && std::isfinite(start) && std::isfinite(end);
  if (!is_curve) {
    count_entity_not_translated(import, dxf_name::ELLIPSE);
    return;
  }
  std::vector<WorldPoint> chain;
  append_ellipse_points(arc, chain);
  store_world_chain(import, chain);
}
