/*
 * Draws one arrowhead at a given tip, size and rotation. The block name is looked up in a table of
 * standard shapes; a name not found there, or one the file defines as a block itself, becomes a
 * block reference. The other shapes are laid out with the tip at the origin, turned and moved into
 * the world, and stored as point chains, faces or circles. Faces and circles overwrite the points
 * of the importer's shared entity.
 */
#include "dxfin/arrowheads.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "dxfin/arc_import.h"
#include "dxfin/block_import.h"
#include "dxfin/line_import.h"
#include "format/record_types.h"

namespace {
/// Half the angle between the sides of the closed and open arrowheads, in degrees.
constexpr double CLOSED_ARROW_ANGLE = 18.924644;

enum class Shape { CLOSED_FILLED, CLOSED_BLANK, CLOSED, OPEN, OBLIQUE, DOT, DOT_SMALL, DOT_BLANK, SMALL, BOX,
                   BOX_FILLED, NONE, BLOCK };

struct NamedShape {
  std::string_view name;
  Shape shape;
  double angle;  // the enclosing angle of an open arrowhead, degrees
};

// Names stand in upper case without a leading underscore, the form shape_of compares. The empty
// name has its own entry, so a missing name draws the closed filled head and not a block
// reference.
constexpr NamedShape SHAPES[] = {
    {"", Shape::CLOSED_FILLED, 0},       {"CLOSEDFILLED", Shape::CLOSED_FILLED, 0},
    {"CLOSEDBLANK", Shape::CLOSED_BLANK, 0}, {"CLOSED", Shape::CLOSED, 0},
    {"OPEN", Shape::OPEN, CLOSED_ARROW_ANGLE}, {"OPEN30", Shape::OPEN, 30},
    {"OPEN90", Shape::OPEN, 90},         {"OBLIQUE", Shape::OBLIQUE, 0},
    {"ARCHTICK", Shape::OBLIQUE, 0},     {"DOT", Shape::DOT, 0},
    {"DOTSMALL", Shape::DOT_SMALL, 0},   {"DOTBLANK", Shape::DOT_BLANK, 0},
    {"SMALL", Shape::SMALL, 0},          {"BOXBLANK", Shape::BOX, 0},
    {"BOXFILLED", Shape::BOX_FILLED, 0}, {"NONE", Shape::NONE, 0},
};

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

/// The standard shape of a block name ("_Open30" is OPEN30), or BLOCK.
NamedShape shape_of(const std::string& block_name) {
  // Only one underscore goes: "_Dot" and "DOT" both find DOT, while "__DOT" keeps one, matches
  // nothing and ends as BLOCK.
  const std::string name = upper(!block_name.empty() && block_name[0] == '_' ? block_name.substr(1) : block_name);
  for (const NamedShape& shape : SHAPES) {
    if (shape.name == name) return shape;
  }
  return {name, Shape::BLOCK, 0};
}

class Arrowhead {
 public:
  // The rotation is in radians. With the tip at (10, 5) and a quarter turn, at(-2, 0) gives (10,
  // 3).
  Arrowhead(DxfImport& import, WorldPoint tip, double size, double rotation)
      : import_(import), tip_(tip), size_(size), c_(std::cos(rotation)), s_(std::sin(rotation)) {}

  /// A point of the shape, given for a tip at the origin pointing along +X.
  WorldPoint at(double x, double y) const { return {tip_.x + x * c_ - y * s_, tip_.y + x * s_ + y * c_, tip_.z}; }

  void chain(const std::vector<WorldPoint>& points) { store_world_chain(import_, points); }

  void face(const std::vector<WorldPoint>& corners) {
    Entity& e = import_.entity;
    // Points are counted from 1, so the count is raised before each write. Z changes sign because
    // the drawing's Z runs opposite to the world's.
    e.count = 0;
    for (const WorldPoint& p : corners) {
      ++e.count;
      e.x[e.count] = static_cast<float>(p.x);
      e.y[e.count] = static_cast<float>(p.y);
      e.z[e.count] = static_cast<float>(-p.z);
    }
    store_face_or_line(import_);
  }

  void circle(double x, double radius) {
    const WorldPoint centre = at(x, 0);
    PlaneArc arc;
    arc.centre = {static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(-centre.z)};
    arc.start = {static_cast<float>(centre.x + radius), arc.centre.y, arc.centre.z};
    arc.end = arc.start;
    arc.radius = static_cast<float>(radius);
    // store_plane_arc adds walls for a thickness other than 0, so it is set to 0 for this call and
    // then put back for whatever is stored next.
    const float thickness = import_.thickness;
    import_.thickness = 0.0f;
    store_plane_arc(import_, arc, Ocs{});
    import_.thickness = thickness;
  }

  void draw(const NamedShape& named) {
    const double s = size_;
    const double h = std::sin(named.angle / 2 * M_PI / 180.0) * s;
    const double closed_h = std::sin(CLOSED_ARROW_ANGLE / 2 * M_PI / 180.0) * s;
    // Half the size: the box has side s and is centred on the tip, so its tail line runs from -r
    // to -s. At size 4 that is from -2 to -4.
    const double r = s / 2;
    switch (named.shape) {
      case Shape::CLOSED_FILLED: face({at(-s, closed_h), at(0, 0), at(-s, -closed_h)}); break;
      case Shape::CLOSED_BLANK: chain({at(-s, closed_h), at(0, 0), at(-s, -closed_h), at(-s, closed_h)}); break;
      case Shape::CLOSED:
        chain({at(-s, closed_h), at(0, 0), at(-s, -closed_h), at(-s, closed_h)});
        chain({at(0, 0), at(-s, 0)});
        break;
      case Shape::OPEN:
        chain({at(-s, h), at(0, 0), at(-s, -h)});
        chain({at(0, 0), at(-s, 0)});
        break;
      case Shape::OBLIQUE: chain({at(-r, -r), at(r, r)}); break;
      case Shape::DOT:
        chain({at(-r, 0), at(-s, 0)});
        circle(0, r / 2);
        break;
      case Shape::DOT_SMALL: circle(0, r / 2); break;
      case Shape::DOT_BLANK:
        circle(0, r);
        chain({at(-r, 0), at(-s, 0)});
        break;
      case Shape::SMALL: circle(0, r); break;
      case Shape::BOX:
        chain({at(-r, -r), at(r, -r), at(r, r), at(-r, r), at(-r, -r)});
        chain({at(-r, 0), at(-s, 0)});
        break;
      case Shape::BOX_FILLED:
        face({at(-r, -r), at(r, -r), at(r, r), at(-r, r)});
        chain({at(-r, 0), at(-s, 0)});
        break;
      // BLOCK does not get here from store_arrowhead, which sends it to store_block_reference
      // first.
      case Shape::NONE:
      case Shape::BLOCK: break;
    }
  }

 private:
  DxfImport& import_;
  WorldPoint tip_;
  double size_;
  double c_, s_;
};
}  // namespace

void store_arrowhead(DxfImport& import, const std::string& block_name, WorldPoint tip, double size, double rotation) {
  // Written as !(size > 0.0) so that NaN is refused too, along with zero and negative sizes.
  if (!(size > 0.0) || !std::isfinite(size) || !is_finite(tip)) return;
  NamedShape named = shape_of(block_name);
  // The file's own block of a standard name draws it as the file has it.
  const bool defined = !block_name.empty() && import.defined_block_names.contains(block_name);
  if (named.shape == Shape::BLOCK || defined) {
    store_block_reference(import, block_name, tip, size, rotation);
    return;
  }
  Arrowhead(import, tip, size, rotation).draw(named);
}
