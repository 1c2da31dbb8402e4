/*
 * Turns the hexadecimal groups of a proxy entity into bytes, then walks those bytes as a run of
 * sized commands and stores what they draw. dxf_proxy_entity gathers groups until the entity ends
 * and only then builds a ProxyDrawing, because that copies the entity's style when it is
 * constructed. Its draw gives each command a Bytes reader of its own, and command passes that
 * reader to the method for its type. The methods share a stack of transforms and a current colour,
 * so commands must run in file order. An entity that draws nothing is counted as not translated.
 */
#include "dxfin/proxy_graphics_import.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dxf/colours.h"
#include "dxf/group_codes.h"
#include "dxf/ocs.h"
#include "dxfin/arc_import.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/dxf_text_encoding.h"
#include "dxfin/line_import.h"
#include "dxfin/text_import.h"
#include "dxfin/world_points.h"
#include "dxfin/world_text.h"
#include "format/record_types.h"

namespace {
constexpr int16_t GRAPHICS_SIZE = 92;
constexpr int16_t LARGE_GRAPHICS_SIZE = 160;
constexpr int16_t BINARY_CHUNK = 310;
constexpr size_t RECORD_HEADER_BYTES = 8;  // its size and its count of commands
constexpr size_t COMMAND_HEADER_BYTES = 8;  // a command's size and type

// The command types this import draws or follows.
enum Command : uint32_t {
  CIRCLE = 2,
  CIRCLE_THROUGH_3_POINTS = 3,
  ARC = 4,
  ARC_THROUGH_3_POINTS = 5,
  POLYLINE = 6,
  POLYGON = 7,
  SHELL = 9,
  TEXT = 10,
  TEXT_WITH_STYLE = 11,
  COLOUR = 14,
  PUSH_TRANSFORM = 29,
  PUSH_TRANSFORM_2 = 30,
  POP_TRANSFORM = 31,
  POLYLINE_WITH_NORMAL = 32,
  UNICODE_TEXT = 36,
  UNICODE_TEXT_WITH_STYLE = 38,
};

/// Little-endian values from one command's bytes; a read past its end
/// fails and every later one too.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  // Gives 0 after a failed read, so a count tested against it then passes only if the count is 0
  // as well.
  size_t left() const { return ok_ ? size_ - at_ : 0; }

  uint32_t word() {
    uint32_t value = 0;
    take(&value, sizeof value);
    return value;
  }
  double real() {
    double value = 0.0;
    take(&value, sizeof value);
    return value;
  }
  WorldPoint point() {
    const double x = real();
    const double y = real();
    const double z = real();
    return {x, y, z};
  }
  /// A string ended by a 0 byte, the whole padded to 4 bytes.
  std::string padded_text() {
    std::string text;
    while (ok_ && at_ < size_ && data_[at_] != 0) text.push_back(static_cast<char>(data_[at_++]));
    if (at_ >= size_) ok_ = false;
    // Steps over the 0 byte and then up to a multiple of 4, counted from the start of the
    // command's body. "AB" with two 0 bytes, read from 0: the letters end at 2, the step gives 3,
    // the rounding 4.
    ++at_;
    at_ = (at_ + 3) & ~size_t{3};
    return text;
  }
  /// UTF-16 ended by a 0 unit, the whole padded to 4 bytes.
  std::u32string padded_unicode_text() {
    std::u32string text;
    while (ok_ && at_ + 2 <= size_) {
      const char32_t unit = static_cast<char32_t>(data_[at_] | (data_[at_ + 1] << 8));
      at_ += 2;
      if (unit == 0) {
        at_ = (at_ + 3) & ~size_t{3};
        return text;
      }
      text.push_back(unit >= 0xD800 && unit < 0xE000 ? U'?' : unit);  // a surrogate pair: a character the drawing lacks
    }
    ok_ = false;
    return text;
  }

 private:
  // Copies the bytes as they stand, which relies on a little-endian machine. A failed read leaves
  // `value` untouched, so word() and real() return the zero they began with; callers read all
  // their fields first and test ok() once.
  void take(void* value, size_t bytes) {
    if (!ok_ || size_ - at_ < bytes) {
      ok_ = false;
      return;
    }
    std::memcpy(value, data_ + at_, bytes);
    at_ += bytes;
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

/// A transform of world points: x' = m[0] x + m[1] y + m[2] z + m[3], and
/// the next rows alike.
using Transform = std::array<double, 16>;
constexpr Transform IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The transform `b` acts on a point first and `a` on the result, with points as columns and the
// move in the fourth number of each row.
Transform product(const Transform& a, const Transform& b) {
  Transform c{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a[static_cast<size_t>(row * 4 + k)] * b[static_cast<size_t>(k * 4 + column)];
      c[static_cast<size_t>(row * 4 + column)] = sum;
    }
  }
  return c;
}

class ProxyDrawing {
 public:
  explicit ProxyDrawing(DxfImport& import) : import_(import), style_(import.entity) {}

  // Steps from command to command by their stated sizes. The record's own size and count are
  // passed over: the length of `graphics` sets the end. A command counts once in the result,
  // however many faces it stores.
  int draw(const std::vector<uint8_t>& graphics) {
    size_t at = RECORD_HEADER_BYTES;
    while (graphics.size() >= at + COMMAND_HEADER_BYTES) {
      Bytes head(graphics.data() + at, COMMAND_HEADER_BYTES);
      const uint32_t size = head.word();
      const uint32_t type = head.word();
      // A size includes its own 8-byte header, so a smaller one is refused; a size of 0 would keep
      // the loop on the same command for ever. The loop's condition has already made the
      // subtraction here non-negative.
      if (size < COMMAND_HEADER_BYTES || size > graphics.size() - at) break;
      // The reader covers just this command. A method may leave bytes unread or fail halfway
      // without moving the start of the next command.
      Bytes body(graphics.data() + at + COMMAND_HEADER_BYTES, size - COMMAND_HEADER_BYTES);
      if (command(type, body)) ++drawn_;
      at += size;
    }
    return drawn_;
  }

 private:
  /// True when the command drew something.
  bool command(uint32_t type, Bytes& b) {
    switch (type) {
      case CIRCLE: {
        const WorldPoint centre = b.point();
        const double radius = b.real();
        const WorldPoint normal = b.point();
        return b.ok() && arc(centre, radius, normal, {}, 2 * M_PI);
      }
      case CIRCLE_THROUGH_3_POINTS:
      case ARC_THROUGH_3_POINTS: {
        const WorldPoint p1 = b.point(), p2 = b.point(), p3 = b.point();
        return b.ok() && arc_through(p1, p2, p3, type == CIRCLE_THROUGH_3_POINTS);
      }
      case ARC: {
        const WorldPoint centre = b.point();
        const double radius = b.real();
        const WorldPoint normal = b.point();
        const WorldPoint start = b.point();
        const double sweep = b.real();
        return b.ok() && arc(centre, radius, normal, start, sweep);
      }
      case POLYLINE:
      case POLYGON:
      // The three share a layout up to the end of the points. Whatever follows the points is left
      // unread.
      case POLYLINE_WITH_NORMAL: return polyline(b, type == POLYGON);
      case SHELL: return shell(b);
      case TEXT:
      case UNICODE_TEXT:
      case TEXT_WITH_STYLE:
      case UNICODE_TEXT_WITH_STYLE: return text(b, type);
      case COLOUR: colour(b.word()); return false;
      case PUSH_TRANSFORM:
      case PUSH_TRANSFORM_2: {
        Transform m{};
        for (double& value : m) value = b.real();
        // Each stack entry is the product of all the transforms standing at that moment, so
        // current() needs only the last one and a pop brings back the one before. The new
        // transform goes on the right: it acts on the points first, the enclosing ones after it.
        if (b.ok()) transforms_.push_back(product(current(), m));
        return false;
      }
      case POP_TRANSFORM:
        // A pop with nothing pushed is passed over.
        if (!transforms_.empty()) transforms_.pop_back();
        return false;
      default: return false;
    }
  }

  const Transform& current() const { return transforms_.empty() ? IDENTITY : transforms_.back(); }

  // Uses the first three rows only; the fourth is never read, so there is no division for
  // perspective.
  WorldPoint placed(WorldPoint p) const {
    const Transform& m = current();
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
  }
  /// A direction: the transform without its move.
  WorldPoint turned(WorldPoint v) const { return placed(v) - placed({0, 0, 0}); }

  /// The style of the entity, and the colour the last colour command set.
  void restyle() {
    // The store functions take their style from this shared entity, so each drawing method calls
    // this before it stores.
    Entity& e = import_.entity;
    e.colour = colour_;
    e.line_type = style_.line_type;
    e.attribute_1 = style_.attribute_1;
    e.attribute_2 = style_.attribute_2;
  }

  void colour(uint32_t number) {
    if (number == static_cast<uint32_t>(dxf_value::COLOUR_BY_LAYER) || number == 0) {
      colour_ = style_.colour;  // by layer, or by block: the entity's own
    } else {
      // Only the low 16 bits go to the lookup: 0x10005 is looked up as 5.
      colour_ = drawing_colour_of_number(static_cast<int32_t>(number & 0xFFFF));
    }
  }

  // Takes points that are already placed; placing them again here would apply the transform twice.
  bool chain(const std::vector<WorldPoint>& points) {
    restyle();
    if (points.size() == 1) {
      // One point draws a point.
      return store_world_chain(import_, {points[0], points[0]}) > 0;
    }
    return store_world_chain(import_, points) > 0;
  }

  /// An arc from `start` (a direction in its plane; none: the plane's X
  /// axis) sweeping counter-clockwise about the normal.
  bool arc(WorldPoint centre, double radius, WorldPoint normal, WorldPoint start, double sweep) {
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(sweep) || !is_finite(centre)) return false;
    const ObjectAxes axes = object_axes(DxfVector{static_cast<float>(normal.x), static_cast<float>(normal.y),
                                                  static_cast<float>(normal.z)});
    // Removes the part of `start` that lies along the normal, so that `u` is in the arc's plane. A
    // start that is zero or parallel to the normal leaves no direction, and the X axis of the
    // plane takes its place.
    WorldPoint u = unit(start - dot(start, axes.z) * axes.z);
    if (!(length(u) > 0.0) || !is_finite(u)) u = axes.x;
    const WorldPoint v = cross(axes.z, u);
    // Limits the sweep to one full turn but keeps its sign: 3 pi becomes 2 pi, and -3 pi becomes
    // -2 pi.
    const double turn = std::min(std::fabs(sweep), 2 * M_PI) * (sweep < 0 ? -1 : 1);
    // Untransformed and counter-clockwise about a level normal: the drawing's own arc.
    if (transforms_.empty() && turn > 0 && std::fabs(axes.z.x) == 0.0 && std::fabs(axes.z.y) == 0.0) {
      return level_arc(centre, radius, axes, u, turn);
    }
    // One step for at most pi / 95 of the turn: a quarter turn gives 47.5, so 48 steps and 49
    // points. The minimum of 2 keeps a point between the ends of a very small arc.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(turn) / (M_PI / 95))));
    std::vector<WorldPoint> points;
    for (int i = 0; i <= steps; ++i) {
      const double t = turn * i / steps;
      points.push_back(placed(centre + radius * std::cos(t) * u + radius * std::sin(t) * v));
    }
    return chain(points);
  }

  bool level_arc(WorldPoint centre, double radius, const ObjectAxes& axes, WorldPoint u, double turn) {
    const Ocs ocs = ocs_for_extrusion(0.0f, 0.0f, static_cast<float>(axes.z.z));
    const auto in_plane = [&ocs](WorldPoint p) {
      const auto along = [&p](const Normal& axis) { return p.x * axis.x + p.y * axis.y + p.z * axis.z; };
      return std::array<double, 3>{along(ocs.x_axis), along(ocs.y_axis), along(ocs.z_axis)};
    };
    const auto c = in_plane(centre);
    const auto direction = in_plane(u);
    const double start = std::atan2(direction[1], direction[0]);
    // The end angle isn't brought back into one turn: a start of 3 and a turn of 2 give 5. A full
    // circle has the same start and end angle, and below its end point is copied from its start so
    // that the two match exactly.
    const double end = turn >= 2 * M_PI ? start : start + turn;
    const auto z = static_cast<float>(-c[2]);  // the drawing's way
    PlaneArc a;
    a.centre = {static_cast<float>(c[0]), static_cast<float>(c[1]), z};
    a.start = {static_cast<float>(c[0] + radius * std::cos(start)), static_cast<float>(c[1] + radius * std::sin(start)), z};
    a.end = turn >= 2 * M_PI ? a.start
                             : ChainPoint{static_cast<float>(c[0] + radius * std::cos(end)),
                                          static_cast<float>(c[1] + radius * std::sin(end)), z};
    a.radius = static_cast<float>(radius);
    a.start_angle = static_cast<float>(start);
    a.end_angle = static_cast<float>(end);
    restyle();
    // Whether the arc was stored is judged by the growth of the store's count.
    const int32_t before = import_.store.entity_count;
    store_plane_arc(import_, a, ocs);
    return import_.store.entity_count > before;
  }

  /// The circle or arc through three points (start, one between, end).
  bool arc_through(WorldPoint p1, WorldPoint p2, WorldPoint p3, bool whole) {
    const WorldPoint a = p2 - p1, b = p3 - p1;
    const WorldPoint normal = cross(a, b);
    const double square = dot(normal, normal);
    // Three points in a line, or two that coincide, have no circle; a straight line from the first
    // to the last is drawn. It is placed here because chain doesn't do so, whereas arc below takes
    // unplaced points.
    if (!(square > 0.0)) return chain({placed(p1), placed(p3)});
    // The centre: p1 + (|a|^2 (b x n) + |b|^2 (n x a)) / (2 |n|^2).
    const WorldPoint centre = p1 + (1.0 / (2 * square)) * (dot(a, a) * cross(b, normal) + dot(b, b) * cross(normal, a));
    const double radius = length(p1 - centre);
    const WorldPoint n = unit(normal);
    const WorldPoint u = unit(p1 - centre);
    const WorldPoint w = cross(n, u);
    const WorldPoint to_end = p3 - centre;
    // The normal comes from the order of the points, so going counter-clockwise from the first
    // passes the second before the third. The sweep must therefore be positive: an end at -pi/2
    // becomes 3 pi/2.
    double sweep = std::atan2(dot(to_end, w), dot(to_end, u));
    if (sweep <= 0) sweep += 2 * M_PI;
    return arc(centre, radius, n, u, whole ? 2 * M_PI : sweep);
  }

  bool polyline(Bytes& b, bool closed) {
    const uint32_t count = b.word();
    // A point takes 24 bytes. Dividing the bytes left, rather than multiplying the count, can't
    // overflow, and a false count is refused before any point is stored.
    if (!b.ok() || count > b.left() / 24) return false;
    std::vector<WorldPoint> points;
    for (uint32_t i = 0; i < count; ++i) points.push_back(placed(b.point()));
    // Closes the outline by repeating its first point, so a triangle has 4. With two points that
    // would only draw the line back over itself.
    if (closed && points.size() > 2) points.push_back(points.front());
    return !points.empty() && chain(points);
  }

  bool shell(Bytes& b) {
    const uint32_t vertices = b.word();
    if (!b.ok() || vertices > b.left() / 24) return false;
    std::vector<WorldPoint> corners;
    for (uint32_t i = 0; i < vertices; ++i) corners.push_back(placed(b.point()));
    const uint32_t entries = b.word();
    if (!b.ok() || entries > b.left() / 4) return false;
    bool drew = false;
    for (uint32_t read = 0; read < entries && b.ok();) {
      const auto count = static_cast<int32_t>(b.word());
      // A negative count is read by its magnitude and its loop drawn as a face like the others.
      // The 64-bit step is needed because the lowest 32-bit value has no positive counterpart.
      const uint32_t n = static_cast<uint32_t>(count < 0 ? -static_cast<int64_t>(count) : count);
      // Entries include the counts themselves: 4 0 1 2 3 is one face and 5 entries.
      read += 1 + n;
      if (n > b.left() / 4) return drew;
      restyle();
      Entity& e = import_.entity;
      e.count = 0;
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t index = b.word();
        // The index is read before this test, so a skipped corner doesn't shift the ones after it.
        // Corners fill the slots from 1 up to MAX_POINTS - 1, and those beyond are dropped.
        if (index >= corners.size() || e.count >= Entity::MAX_POINTS - 1) continue;
        ++e.count;
        e.x[e.count] = static_cast<float>(corners[index].x);
        e.y[e.count] = static_cast<float>(corners[index].y);
        e.z[e.count] = static_cast<float>(-corners[index].z);
      }
      if (e.count == 0) continue;
      store_mesh_face(import_);
      drew = true;
    }
    return drew;
  }

  bool text(Bytes& b, uint32_t type) {
    const WorldPoint start = b.point();
    const WorldPoint normal = b.point();
    const WorldPoint direction = b.point();
    const bool unicode = type == UNICODE_TEXT || type == UNICODE_TEXT_WITH_STYLE;
    const bool styled = type == TEXT_WITH_STYLE || type == UNICODE_TEXT_WITH_STYLE;
    std::string content;
    std::string scratch;
    double height = 1.0, width = 1.0;
    // The two layouts differ in order: with a style the string comes before the height and width,
    // without one it comes last. Values that aren't used must still be read to reach the next.
    if (styled) {
      content = unicode ? unicode_to_drawing(b.padded_unicode_text()) : std::string(dxf_drawing_text(import_, b.padded_text(), scratch));
      b.word();  // the length of the string
      b.word();
      height = b.real();
      width = b.real();
    } else {
      height = b.real();
      width = b.real();
      b.real();  // the oblique angle
      content = unicode ? unicode_to_drawing(b.padded_unicode_text()) : std::string(dxf_drawing_text(import_, b.padded_text(), scratch));
    }
    if (!b.ok() || content.empty() || !(height > 0.0) || !std::isfinite(height)) return false;
    const ObjectAxes axes = object_axes(DxfVector{static_cast<float>(normal.x), static_cast<float>(normal.y),
                                                  static_cast<float>(normal.z)});
    WorldPoint along = unit(turned(direction));
    if (!(length(along) > 0.0) || !is_finite(along)) along = turned(axes.x);
    TextPlacement at;
    at.start = placed(start);
    at.along = unit(along);
    at.up = unit(cross(unit(turned(axes.z)), at.along));
    // The height grows with the transform's stretch along the plane's Y axis: 6 under a doubling
    // becomes 12.
    at.height = height * length(turned(axes.y));
    at.width_factor = static_cast<float>((width > 0.0 && std::isfinite(width) ? width : 1.0) * DRAWING_WIDTH_FACTOR);
    restyle();
    return store_world_text(import_, content, at) > 0;
  }

  DxfImport& import_;
  // Must stay declared before `colour_`, which takes its first value from it.
  const Entity style_;
  int colour_ = style_.colour;
  std::vector<Transform> transforms_;
  int drawn_ = 0;
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// The bytes of one group 310, appended; false for a value that is no
/// hexadecimal.
bool append_hex(std::vector<uint8_t>& bytes, std::string_view text) {
  // An odd length is refused before any byte is added. A bad digit further on leaves the earlier
  // bytes in place, so the caller must drop the whole record on false.
  if (text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = hex_digit(text[i]);
    const int low = hex_digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return true;
}
}  // namespace

int draw_proxy_graphics(DxfImport& import, const std::vector<uint8_t>& graphics) {
  return ProxyDrawing(import).draw(graphics);
}

void dxf_proxy_entity(DxfImport& import, int /*kind*/) {
  std::vector<uint8_t> graphics;
  // The graphics are the 310 groups right after their size; those after
  // group 93 are the application's own data.
  enum { BEFORE, READING, DONE } graphics_state = BEFORE;
  bool broken = false;
  import.thickness = 0.0f;
  read_group(import);
  // Stops at the group with code 0 that opens the next entity, and leaves it as the current group
  // for the caller.
  while (import.group().code > 0) {
    const DxfGroup& group = import.group();
    if (group.code == BINARY_CHUNK && graphics_state == READING) {
      // Once a chunk has failed, the later ones are no longer decoded.
      broken = broken || !append_hex(graphics, group.text);
    } else if ((group.code == GRAPHICS_SIZE || group.code == LARGE_GRAPHICS_SIZE) && graphics_state == BEFORE) {
      graphics_state = READING;
    } else {
      // Any other group closes the run of chunks for good. The size's value is never compared with
      // the bytes gathered.
      if (graphics_state == READING) graphics_state = DONE;
      dxf_take_style_group(import);
    }
    read_group(import);
  }
  // The file ended inside the entity: nothing of it is kept.
  if (import.group().code < 0) return;
  if (broken || draw_proxy_graphics(import, graphics) == 0) {
    count_entity_not_translated(import, dxf_name::PROXY_ENTITY);
  }
}
