/*
 * Walks the store from front to back, turning each block reference it meets into placed copies at
 * the end of the store and marking the reference as done. Copies that land on a block's
 * pseudo-layer join that block's member list, so a later expansion of the block carries them too.
 * The member lists, the marks and the scan position all hold entity numbers, so a removal has to
 * renumber them together. The functions outside the class are the geometry: they build a placement
 * from a loaded reference and carry one entity through it, without using the conversion's state.
 */
#include "dxfin/block_conversion.h"

#include "format/model_messages.h"
#include "format/record_types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/status.h"
#include "dxf/geometry.h"
#include "dxfin/arc_import.h"
#include "dxfin/entity_deletion.h"

namespace {

/// Drawing layers 0 to 20 are the layer table's entries 0 to 20.
constexpr int LAST_TABLE_LAYER = 20;

bool is_block_layer(int layer) { return layer > LAST_DRAWING_LAYER; }

std::string_view kept_name(std::string_view name) { return name.substr(0, DxfImport::BLOCK_NAME_LENGTH); }

class Conversion {
 public:
  explicit Conversion(DxfImport& import) : import_(import), store_(import.store) {}
  void run();

 private:
  void take_stock();
  int32_t find_reference(int32_t from);
  /// Room for every copy of the block, counting the marked references as
  /// still there; when there is none, the marked ones are removed first,
  /// so the store refuses a copy exactly when it would have without them.
  void make_room(int block, int32_t& reference, int32_t& scan);
  /// False when the store refused a copy for lack of room.
  bool expand(int block, const BlockPlacement& placement);
  /// Takes the processed reference out of the scan: marked for removal.
  void retire(int32_t reference, int32_t& scan);
  void remove_marked(int32_t& scan);
  void prune_members();
  // Copies stored since the marks were last sized have numbers past the end of the array; they
  // count as unmarked.
  bool marked(int32_t entity) const { return entity < static_cast<int32_t>(marked_.size()) && marked_[entity] != 0; }

  DxfImport& import_;
  DrawingStore& store_;
  /// The block of each reference name, 0 for none.
  std::vector<int> block_of_name_;
  /// The entity numbers on each block's pseudo-layer, ascending; indexed by layer.
  std::vector<std::vector<int32_t>> members_;
  // Set for the same references that removals_ lists, so that a single entity can be looked up by
  // its number.
  std::vector<uint8_t> marked_;
  // In ascending order, because references are retired in scan order; the merge in remove_marked
  // depends on it.
  std::vector<EntityRemoval> removals_;
};

// Must run before the scan: expansion reads the member lists instead of searching the store for a
// block's entities.
void Conversion::take_stock() {
  block_of_name_ = blocks_of_reference_names(import_);
  members_.resize(static_cast<size_t>(block_layer(import_.block_count)) + 1);
  for (int32_t k = 1; k <= store_.entity_count; ++k) {
    const auto layer = static_cast<size_t>(read_entity_field(store_.tables, k, entity_field::LAYER));
    if (is_block_layer(static_cast<int>(layer)) && layer < members_.size()) members_[layer].push_back(k);
  }
  // One element more than there are entities, because entity numbers start at 1.
  marked_.assign(static_cast<size_t>(store_.entity_count) + 1, 0);
}

// The entity count is read afresh on each step and call, so references among newly stored copies
// are found as well. Returns 0 at the end of the store.
int32_t Conversion::find_reference(int32_t from) {
  for (int32_t k = std::max(from, 1); k <= store_.entity_count; ++k) {
    if (read_entity_field(store_.tables, k, entity_field::TYPE_CODE) == TYPE_BLOCK_REFERENCE && !marked(k)) return k;
  }
  return 0;
}

// Estimates the block's needs from above. An estimate that is too high costs an early removal pass
// but leaves the same store; one that is too low would let the store refuse a copy while marked
// references still take up room.
void Conversion::make_room(int block, int32_t& reference, int32_t& scan) {
  if (removals_.empty()) return;
  const std::vector<int32_t>& members = members_[static_cast<size_t>(block_layer(block))];
  int64_t entities = 0, points = 0, largest = 0, texts = 0, text_bytes = 0;
  for (const int32_t e : members) {
    if (marked(e)) continue;
    EntityRecord record;
    read_entity(store_.tables, e, ENTITY_ALL_FIELDS, record);
    ++entities;
    // An arc may come out as a line record of up to 200 points, a nested
    // reference with a frame.
    int64_t copy_points = record.point_count;
    if (record.type_code == TYPE_ARC) copy_points = Entity::MAX_POINTS;
    if (record.type_code == TYPE_BLOCK_REFERENCE) copy_points = FRAMED_REFERENCE_POINTS;
    // The largest copy is added once more to the entity and point sums below, as headroom.
    largest = std::max<int64_t>(largest, copy_points);
    // A mesh header's count is its rows, not points of its own.
    if (record.type_code != TYPE_MESH_HEADER) points += copy_points;
    if (carries_text(record.type_code)) {
      ++texts;
      const int32_t length = static_cast<int64_t>(record.text_index) < store_.text_count
                                 ? read_text_byte(store_.tables, store_.text_start[record.text_index])
                                 : 0;
      // A stored text is a length byte and its characters: a text of 5 characters takes 6 bytes.
      text_bytes += length + 1;
    }
  }
  const bool fits = store_.entity_count + entities + largest <= store_.entity_capacity &&
                    store_.point_count + points + largest <= store_.point_capacity &&
                    store_.text_count + texts <= store_.text_capacity &&
                    store_.text_bytes_used + text_bytes <= store_.text_byte_capacity;
  if (fits) return;
  // Every marked reference lies before the one at hand.
  reference -= static_cast<int32_t>(removals_.size());
  remove_marked(scan);
}

// Drops members numbered past the store's present end. The lists are ascending, so looking at
// their backs is enough.
void Conversion::prune_members() {
  for (std::vector<int32_t>& members : members_) {
    while (!members.empty() && members.back() > store_.entity_count) members.pop_back();
  }
}

bool Conversion::expand(int block, const BlockPlacement& placement) {
  const auto layer = static_cast<size_t>(block_layer(block));
  const int32_t before_expansion = store_.entity_count;
  // The list grows while it is read when the block's copies go to its own
  // pseudo-layer; only the entities from before the expansion are copied.
  const size_t count = members_[layer].size();
  // Goes by index, not by iterator: the push_back below may reallocate this very list.
  for (size_t i = 0; i < count; ++i) {
    const int32_t e = members_[layer][i];
    // The list is ascending, so the first number past the old end means that the rest are copies
    // of this expansion too.
    if (e > before_expansion) break;
    if (marked(e)) continue;
    load_entity(store_, e, import_.entity);
    place_block_entity(import_.entity, placement);
    const int32_t entities_before = store_.entity_count;
    const int16_t status = store_entity(store_, import_.entity, import_.messages);
    // Two signs are needed for a refusal: the failed status and a store that has not grown.
    if (status == STATUS_FAILED && store_.entity_count <= entities_before) {
      prune_members();
      return false;
    }
    const auto copy_layer = static_cast<size_t>(store_.current_layer);
    if (store_.entity_count > entities_before && is_block_layer(store_.current_layer) &&
        copy_layer < members_.size()) {
      // The reference stood inside a block definition, so its copy is now a member of that block
      // and goes along when the block itself is inserted.
      members_[copy_layer].push_back(store_.entity_count);
    }
  }
  return true;
}

// Takes out the marked references in one pass and brings every kept entity number up to date.
void Conversion::remove_marked(int32_t& scan) {
  if (removals_.empty()) return;
  // Every marked reference lies before the scan.
  scan -= static_cast<int32_t>(removals_.size());
  delete_entities(store_, removals_);
  for (std::vector<int32_t>& members : members_) {
    size_t next = 0;
    size_t kept = 0;
    // A merge of two ascending lists: next is the number of removed entities before e, which is
    // how far e moves down. With 3 and 7 removed, the members 2, 3, 5, 9 become 2, 4, 7.
    for (const int32_t e : members) {
      while (next < removals_.size() && removals_[next].entity < e) ++next;
      if (next < removals_.size() && removals_[next].entity == e) continue;
      members[kept++] = e - static_cast<int32_t>(next);
    }
    members.resize(kept);
  }
  removals_.clear();
  marked_.assign(static_cast<size_t>(store_.entity_count) + 1, 0);
}

void Conversion::retire(int32_t reference, int32_t& scan) {
  // A reference that is itself a copy may lie past the end of the marks, which grow here when
  // needed.
  if (marked_.size() <= static_cast<size_t>(reference)) marked_.resize(static_cast<size_t>(store_.entity_count) + 1, 0);
  marked_[static_cast<size_t>(reference)] = 1;
  // A reference carries no text, so removing it moves no text index.
  removals_.push_back({reference, false});
  scan = reference + 1;
}

// Each round handles one reference, defined or not, and retires it even when its expansion was
// refused.
void Conversion::run() {
  take_stock();
  int32_t scan = 1;
  for (int processed = 1;;) {
    int32_t reference = find_reference(scan);
    if (reference == 0) break;
    load_entity(store_, reference, import_.entity);
    const Entity& loaded = import_.entity;
    const int name = reference_name_index(import_, loaded);
    const int block = name < 0 ? 0 : block_of_name_[static_cast<size_t>(name)];
    bool refused = false;
    if (block != 0) {
      ++import_.report.references_expanded;
      // Must be worked out before the expansion: loaded is the import's working entity, which
      // expand overwrites with each member it copies.
      const BlockPlacement placement = block_placement(import_, block, loaded);
      // The layer on which the copies are stored; expand also reads it to decide whether they join
      // a member list.
      store_.current_layer = loaded.layer;
      // May renumber the store, and with it the reference and the member lists, so it comes before
      // expand reads those lists.
      make_room(block, reference, scan);
      refused = !expand(block, placement);
    } else {
      ++import_.report.counts[model_message::REFERENCES_UNDEFINED];
    }
    retire(reference, scan);
    if (refused) {
      import_.report.counts[model_message::CONVERSION_STOPPED_FULL] = 1;
      break;
    }
    // The count starts at 1, so exactly reference_limit references are processed: with a limit of
    // 3, the third raises it to 4 and ends the loop.
    if (++processed > import_.reference_limit) break;
  }
  remove_marked(scan);
  // Counted after the removal, so that processed references are not taken for ones left over.
  // References inside block definitions count too.
  for (int32_t k = 1; k <= store_.entity_count; ++k) {
    if (read_entity_field(store_.tables, k, entity_field::TYPE_CODE) == TYPE_BLOCK_REFERENCE) {
      ++import_.report.counts[model_message::REFERENCES_LEFT];
    }
  }
}

// The inner map acts first: each column is the image of an axis under inner, carried on by outer.
LinearMap compose(const LinearMap& outer, const LinearMap& inner) {
  return {apply_map(outer, inner.x_column), apply_map(outer, inner.y_column), apply_map(outer, inner.z_column)};
}

/// The rotation and the scales of a placement, then its frame, as one map.
LinearMap whole_map(const BlockPlacement& p) {
  // The columns show that scaling comes before turning: with an X scale of 2 and 90 degrees, the X
  // axis goes to (0, 2, 0).
  LinearMap m{{p.cosine * p.scale.x, p.sine * p.scale.x, 0.0f},
              {-p.sine * p.scale.y, p.cosine * p.scale.y, 0.0f},
              {0.0f, 0.0f, p.scale.z}};
  return p.framed ? compose(p.frame, m) : m;
}

DxfVector point_of(const Entity& e, int i) { return {e.x[i], e.y[i], e.z[i]}; }

void set_point(Entity& e, int i, DxfVector v) {
  e.x[i] = v.x;
  e.y[i] = v.y;
  e.z[i] = v.z;
}

/// The scales, the rotation and the frame of a reference.
void take_reference_map(const Entity& reference, BlockPlacement& p) {
  p.scale = point_of(reference, 2);
  p.rotation = reference.attribute_2;
  p.sine = std::sin(p.rotation);
  p.cosine = std::cos(p.rotation);
  // The point count alone tells whether the reference has a frame; points 3 to 5 are not read
  // otherwise.
  p.framed = reference.count >= FRAMED_REFERENCE_POINTS;
  if (p.framed) p.frame = {point_of(reference, 3), point_of(reference, 4), point_of(reference, 5)};
}

/// A block point where the placement puts it.
DxfVector place_point(const BlockPlacement& p, DxfVector v) {
  // With base (1, 1), scales 3 and 1, 90 degrees and insertion (5, 5), the point (2, 3) gives dx 3
  // and dy 2, is turned to (-2, 3) and ends at (3, 8).
  const float dx = (v.x - p.base.x) * p.scale.x;
  const float dy = (v.y - p.base.y) * p.scale.y;
  const float dz = (v.z - p.base.z) * p.scale.z;
  if (!p.framed) return {dx * p.cosine - dy * p.sine + p.insertion.x, dx * p.sine + dy * p.cosine + p.insertion.y, p.insertion.z + dz};
  const DxfVector turned = apply_map(p.frame, {dx * p.cosine - dy * p.sine, dx * p.sine + dy * p.cosine, dz});
  return {turned.x + p.insertion.x, turned.y + p.insertion.y, turned.z + p.insertion.z};
}

float length_of(DxfVector v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

/// The placement draws a circle of the block as a circle in a level plane.
bool keeps_circles(const BlockPlacement& p) {
  // Signs do not matter here: a mirrored circle is still a circle.
  if (!p.framed) return std::fabs(p.scale.x) == std::fabs(p.scale.y);
  const LinearMap m = whole_map(p);
  if (m.x_column.z != 0.0f || m.y_column.z != 0.0f) return false;
  const float a = length_of(m.x_column);
  const float b = length_of(m.y_column);
  constexpr float TOLERANCE = 1e-5f;
  const float dot = m.x_column.x * m.y_column.x + m.x_column.y * m.y_column.y;
  // Round means columns of equal length at right angles. Both tolerances are relative to the
  // lengths, so they work alike for small and large scales.
  return std::fabs(a - b) <= TOLERANCE * std::max(a, b) && std::fabs(dot) <= TOLERANCE * a * b;
}

/// A three-point arc of the block as a line record along it, still in the
/// block's coordinates.
void arc_to_chain(Entity& e) {
  // The radius is the distance from the centre to the start point. The arc is still circular at
  // this stage, which is why this runs before any point is placed.
  const Vector2 to_start = vector_2d(e.x[1], e.y[1], e.x[2], e.y[2]);
  const Vector2 to_end = vector_2d(e.x[1], e.y[1], e.x[3], e.y[3]);
  const float start = direction_angle(to_start.dx, to_start.dy);
  const float end = e.x[2] == e.x[3] && e.y[2] == e.y[3] ? start : direction_angle(to_end.dx, to_end.dy);
  e.type_code = TYPE_LINE;
  if (!arc_points(e, {e.x[1], e.y[1], e.z[1]}, to_start.length, start, end)) e.count = 1;  // no radius: the centre
}

/// A nested reference's placement after this one: its scales multiplied
/// and its rotation added where that is the same map, else one frame for
/// the whole of both.
void place_nested_reference(Entity& e, const BlockPlacement& p) {
  // The outer scales act after the inner rotation, so the two can change places only when X and Y
  // are scaled alike or there is no inner rotation. The Z scale does not matter, as the rotation
  // is about Z.
  const bool commutes = !p.framed && e.count < FRAMED_REFERENCE_POINTS &&
                        (p.scale.x == p.scale.y || e.attribute_2 == 0.0f);
  if (commutes) {
    e.x[2] *= p.scale.x;
    e.y[2] *= p.scale.y;
    e.z[2] *= p.scale.z;
    e.attribute_2 += p.rotation;
    return;
  }
  BlockPlacement inner;
  take_reference_map(e, inner);
  // Built from the reference's old scales, rotation and frame, so it must precede the lines that
  // overwrite them.
  const LinearMap both = compose(whole_map(p), whole_map(inner));
  // The frame now holds the whole map; unit scales and a zero rotation keep it from being applied
  // twice.
  set_point(e, 2, {1.0f, 1.0f, 1.0f});
  set_point(e, 3, both.x_column);
  set_point(e, 4, both.y_column);
  set_point(e, 5, both.z_column);
  e.attribute_2 = 0.0f;
  e.count = FRAMED_REFERENCE_POINTS;
}
}  // namespace

std::vector<int> blocks_of_reference_names(const DxfImport& import) {
  std::unordered_map<std::string_view, int> blocks;
  // try_emplace keeps the first block of a name, as find_block does. The keys are views into the
  // import's names, which stay unchanged during the call.
  for (int b = 1; b <= import.block_count; ++b) blocks.try_emplace(import.block_name[static_cast<size_t>(b)], b);
  std::vector<int> numbers;
  numbers.reserve(import.reference_names.size());
  for (const std::string& name : import.reference_names) {
    const auto found = blocks.find(name);
    numbers.push_back(found == blocks.end() ? 0 : found->second);
  }
  return numbers;
}

int find_block(const DxfImport& import, std::string_view name) {
  const std::string_view kept = kept_name(name);
  for (int b = 1; b <= import.block_count; ++b) {
    if (import.block_name[static_cast<size_t>(b)] == kept) return b;
  }
  return 0;
}

DxfVector apply_map(const LinearMap& m, DxfVector v) {
  return {m.x_column.x * v.x + m.y_column.x * v.y + m.z_column.x * v.z,
          m.x_column.y * v.x + m.y_column.y * v.y + m.z_column.y * v.z,
          m.x_column.z * v.x + m.y_column.z * v.y + m.z_column.z * v.z};
}

LinearMap drawing_frame(const Ocs& ocs) {
  // Z is reversed on both sides of the map: once in the vector that goes in, once in the one that
  // comes out. The third column's Z is therefore negated twice and keeps its sign, and the world
  // axes give the identity.
  return {{ocs.x_axis.x, ocs.x_axis.y, -ocs.x_axis.z},
          {ocs.y_axis.x, ocs.y_axis.y, -ocs.y_axis.z},
          {-ocs.z_axis.x, -ocs.z_axis.y, ocs.z_axis.z}};
}

int reference_name_index(const DxfImport& import, const Entity& reference) {
  const float number = reference.attribute_1;
  // The range is checked while the number is still a float, so the cast below cannot overflow; a
  // NaN fails the test and gives -1.
  const bool known = number >= 0.0f && number < static_cast<float>(import.reference_names.size());
  return known ? static_cast<int>(number) : -1;
}

std::string_view reference_name(const DxfImport& import, const Entity& reference) {
  const int number = reference_name_index(import, reference);
  return number < 0 ? std::string_view() : std::string_view(import.reference_names[static_cast<size_t>(number)]);
}

BlockPlacement block_placement(const DxfImport& import, int block, const Entity& reference) {
  BlockPlacement p;
  p.base = import.block_base[static_cast<size_t>(block)];
  p.insertion = point_of(reference, 1);
  take_reference_map(reference, p);
  if (p.framed) {
    const LinearMap m = whole_map(p);
    // The sign of the area that the X and Y columns span, seen from above; negative means that the
    // direction of turning is reversed.
    p.mirrors = m.x_column.x * m.y_column.y - m.x_column.y * m.y_column.x < 0.0f;
  } else {
    // Two negative scales make a half turn, not a mirroring: -1 times -1 is positive.
    p.mirrors = p.scale.x * p.scale.y < 0.0f;
  }
  p.colour = reference.colour;
  p.line_type = reference.line_type;
  // A reference on a pseudo-layer keeps the default markers, so its copies wait for the outer
  // reference to give them a layer's colour and line type.
  if (reference.layer <= LAST_TABLE_LAYER) {
    const bool in_table = reference.layer < import.layer_count;
    p.layer_colour = in_table ? import.layer_colour[static_cast<size_t>(reference.layer)] : 1;
    p.layer_line_type = in_table ? import.layer_line_type[static_cast<size_t>(reference.layer)] : 0;
  }
  return p;
}

void place_block_entity(Entity& e, const BlockPlacement& p) {
  // BYBLOCK is settled first: the colour taken from the reference may itself be the layer marker,
  // which the next lines then replace. The line type works the same way.
  if (e.colour == COLOUR_BY_BLOCK) e.colour = p.colour;
  if (e.line_type == LINE_TYPE_BY_BLOCK) e.line_type = p.line_type;
  if (e.colour == COLOUR_BY_DRAWN_LAYER) e.colour = p.layer_colour;
  if (e.line_type == LINE_TYPE_BY_DRAWN_LAYER) e.line_type = p.layer_line_type;
  // Must come before the points are moved, since it needs a true circle. An arc changed here is a
  // line record afterwards, so the exchange of its ends below passes it by.
  if (e.type_code == TYPE_ARC && e.count >= 3 && !keeps_circles(p)) arc_to_chain(e);
  if (p.mirrors) {
    // The copy keeps its drawn side.
    if (e.type_code == TYPE_CLOCKWISE_ARC) {
      e.type_code = TYPE_ELLIPSE_ARC;
    } else if (e.type_code == TYPE_ELLIPSE_ARC) {
      e.type_code = TYPE_CLOCKWISE_ARC;
    }
    if (e.type_code == TYPE_ARC && e.count >= 3) {
      std::swap(e.x[2], e.x[3]);
      std::swap(e.y[2], e.y[3]);
      std::swap(e.z[2], e.z[3]);
    }
  }
  if (e.type_code == TYPE_MESH_HEADER) return;  // its count is its rows
  const bool reference = e.type_code == TYPE_BLOCK_REFERENCE;
  // Only point 1 of a reference is a position. The others are scales and frame columns, which must
  // not be moved; place_nested_reference combines them.
  const int count = reference ? 1 : std::min(e.count, Entity::POINT_ROOM);
  for (int i = 1; i <= count; ++i) set_point(e, i, place_point(p, point_of(e, i)));
  if (reference) place_nested_reference(e, p);
}

void convert_blocks(DxfImport& import) { Conversion(import).run(); }
