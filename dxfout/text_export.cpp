#include "dxfout/text_export.h"

#include <cmath>

#include "dxf/geometry.h"
#include "format/model_messages.h"

namespace {
/// Degrees rounded to single precision, as the angles are written.
float single_degrees(float radians) { return static_cast<float>(degrees(radians)); }
}  // namespace

void export_text(DxfOutput& out) {
  CurrentEntity& e = out.store.current_entity;
  const auto length_in_characters = static_cast<int>(e.text.size());
  if (e.count < 1 || length_in_characters == 0) return;
  const DrawingSettings& settings = out.store.settings;
  const auto grid_length =
      static_cast<float>(TEXT_CHARACTER_WIDTH * length_in_characters - TEXT_TRAILING_SPACE);
  const float default_angle = radians(settings.default_text_angle);
  const float along_x = std::cos(default_angle);
  const float along_y = std::sin(default_angle);

  if (e.count < 2) {
    const float length = grid_length * settings.default_text_size;
    e.x[2] = e.x[1] + length * along_x;
    e.y[2] = e.y[1] + length * along_y;
    e.z[2] = e.z[1];
  }
  // A baseline of no length in plan has no direction: it is laid along the
  // default angle, centred on its point. (Judged in plan, not in space: two
  // points one above the other give no direction either.)
  if (vector_2d(e.x[1], e.y[1], e.x[2], e.y[2]).length <= 0.0f) {
    const float length = grid_length * settings.default_text_size / TEXT_CHARACTER_WIDTH;
    e.x[1] -= length / 2 * along_x;
    e.y[1] -= length / 2 * along_y;
    e.x[2] = e.x[1] + length * along_x;
    e.y[2] = e.y[1] + length * along_y;
  }

  const Vector2 baseline = vector_2d(e.x[1], e.y[1], e.x[2], e.y[2]);
  // A size of 0, or one that is no finite number, gives no TEXT a reader can show.
  if (!(baseline.length > 0.0f) || !std::isfinite(baseline.length)) {
    ++out.counts[model_message::TEXTS_PASSED_OVER];
    return;
  }
  const float unit = baseline.length / grid_length;
  if (e.count < 3) {
    const float height = TEXT_CHARACTER_HEIGHT * unit;
    e.x[3] = e.x[1] + height * (-baseline.dy / baseline.length);
    e.y[3] = e.y[1] + height * (baseline.dx / baseline.length);
    e.z[3] = e.z[1];
  }
  const float rotation = direction_angle(baseline.dx, baseline.dy);
  const Vector2 up = vector_2d(e.x[1], e.y[1], e.x[3], e.y[3]);
  const float up_angle = direction_angle(up.dx, up.dy);
  // A quarter turn in single precision, as direction_angle gives it, so
  // upright text comes out with an obliquing angle of exactly 0.
  constexpr auto quarter_turn = static_cast<float>(PI_10 / 2);
  const float obliquing = quarter_turn + rotation - up_angle;

  dxf_entity_head(out, dxf_name::TEXT, dxf_layer_name(out.store, e.layer), e.colour, e.line_type);
  dxf_group_coord(out, dxf_code::X, e.x[1]);
  dxf_group_coord(out, dxf_code::Y, e.y[1]);
  if (out.is_3d) dxf_group_coord_z(out, dxf_code::Z, e.z[1]);
  dxf_group_coord(out, dxf_code::TEXT_HEIGHT, up.length);
  dxf_group_real(out, dxf_code::ROTATION, single_degrees(rotation));
  dxf_group_real(out, dxf_code::OBLIQUE_ANGLE, single_degrees(obliquing));
  dxf_group(out, dxf_code::PRIMARY_TEXT, e.text);
  dxf_group_int6(out, dxf_code::JUSTIFICATION, dxf_value::JUSTIFY_ALIGNED);
  dxf_group_coord(out, dxf_code::ALIGNMENT_X, e.x[2]);
  dxf_group_coord(out, dxf_code::ALIGNMENT_Y, e.y[2]);
  if (out.is_3d) dxf_group_coord_z(out, dxf_code::ALIGNMENT_Z, e.z[2]);
}
