#include "dxfout/text_export.h"

#include <array>
#include <cmath>

#include "dxf/geometry.h"
#include "format/model_messages.h"

void export_text(ExportTarget& target, const Entity& e) {
  export_text(target, e, text_defaults_of(target.store.settings));
}

void export_text(ExportTarget& target, const Entity& entity, const TextDefaults& defaults) {
  const auto length_in_characters = static_cast<int>(entity.text.size());
  if (entity.count < 1 || length_in_characters == 0) return;
  // The corners, completed where the entity lacks them.
  std::array<float, 4> x{0.0f, entity.x[1], entity.x[2], entity.x[3]};
  std::array<float, 4> y{0.0f, entity.y[1], entity.y[2], entity.y[3]};
  std::array<float, 4> z{0.0f, entity.z[1], entity.z[2], entity.z[3]};
  const auto grid_length =
      static_cast<float>(TEXT_CHARACTER_WIDTH * length_in_characters - TEXT_TRAILING_SPACE);
  const float default_angle = radians(defaults.angle);
  const float along_x = std::cos(default_angle);
  const float along_y = std::sin(default_angle);

  if (entity.count < 2) {
    const float length = grid_length * defaults.size;
    x[2] = x[1] + length * along_x;
    y[2] = y[1] + length * along_y;
    z[2] = z[1];
  }
  // A baseline of no length in plan has no direction: it is laid along the
  // default angle, centred on its point. (Judged in plan, not in space: two
  // points one above the other give no direction either.)
  if (vector_2d(x[1], y[1], x[2], y[2]).length <= 0.0f) {
    const float length = grid_length * defaults.size / TEXT_CHARACTER_WIDTH;
    x[1] -= length / 2 * along_x;
    y[1] -= length / 2 * along_y;
    x[2] = x[1] + length * along_x;
    y[2] = y[1] + length * along_y;
  }

  const Vector2 baseline = vector_2d(x[1], y[1], x[2], y[2]);
  // A size of 0, or one that is no finite number, gives no text a reader can show.
  if (!(baseline.length > 0.0f) || !std::isfinite(baseline.length)) {
    ++target.counts[model_message::TEXTS_PASSED_OVER];
    return;
  }
  const float unit = baseline.length / grid_length;
  if (entity.count < 3) {
    const float height = TEXT_CHARACTER_HEIGHT * unit;
    x[3] = x[1] + height * (-baseline.dy / baseline.length);
    y[3] = y[1] + height * (baseline.dx / baseline.length);
    z[3] = z[1];
  }
  const float rotation = direction_angle(baseline.dx, baseline.dy);
  const Vector2 up = vector_2d(x[1], y[1], x[3], y[3]);
  const float up_angle = direction_angle(up.dx, up.dy);
  // A quarter turn in single precision, as direction_angle gives it, so
  // upright text comes out with an obliquing angle of exactly 0.
  constexpr auto quarter_turn = static_cast<float>(PI_10 / 2);
  const float obliquing = quarter_turn + rotation - up_angle;

  TextPrimitive text;
  text.start = {x[1], y[1], z[1]};
  text.end = {x[2], y[2], z[2]};
  text.height = up.length;
  text.rotation = rotation;
  text.obliquing = obliquing;
  text.text = entity.text;
  target.sink.text(style_of(entity), text);
}
