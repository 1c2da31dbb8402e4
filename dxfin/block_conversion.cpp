#include "dxfin/block_conversion.h"

#include "format/record_types.h"

#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/status.h"
#include "dxfin/entity_deletion.h"

namespace {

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
  void note_stored(int text_count_before);
  /// Takes the processed reference out of the scan: marked for removal, or
  /// removed at once when texts may no longer be told apart.
  void retire(int32_t reference, int32_t& scan);
  void remove_marked(int32_t& scan);
  void prune_members();
  bool marked(int32_t entity) const { return entity < static_cast<int32_t>(marked_.size()) && marked_[entity] != 0; }

  DxfImport& import_;
  DrawingStore& store_;
  std::unordered_map<std::string, int> blocks_;
  /// The entity numbers on each block's pseudo-layer, ascending.
  std::array<std::vector<int32_t>, DrawingStore::LAYER_SLOTS> members_;
  std::vector<uint8_t> marked_;
  std::vector<EntityRemoval> removals_;
  /// Text-carrying entities whose text index names no text of their own
  /// (their text was refused by a full text store).
  int32_t textless_ = 0;
  /// A text was stored while such entities exist: their indexes may now
  /// name it, and only removal at once keeps every index as it would be.
  bool texts_shared_ = false;
  bool one_by_one_ = false;
};

void Conversion::take_stock() {
  for (int b = 1; b <= import_.block_count; ++b) blocks_.try_emplace(import_.block_name[static_cast<size_t>(b)], b);
  for (int32_t k = 1; k <= store_.entity_count; ++k) {
    EntityRecord record;
    read_entity(store_.tables, k, ENTITY_ALL_FIELDS, record);
    if (is_block_layer(record.layer)) members_[record.layer].push_back(k);
    if (carries_text(record.type_code) && record.text_index >= store_.text_count) ++textless_;
  }
  marked_.assign(static_cast<size_t>(store_.entity_count) + 1, 0);
}

int32_t Conversion::find_reference(int32_t from) {
  for (int32_t k = std::max(from, 1); k <= store_.entity_count; ++k) {
    if (read_entity_field(store_.tables, k, entity_field::TYPE_CODE) == TYPE_BLOCK_REFERENCE && !marked(k)) return k;
  }
  return 0;
}

void Conversion::make_room(int block, int32_t& reference, int32_t& scan) {
  if (removals_.empty()) return;
  const std::vector<int32_t>& members = members_[static_cast<size_t>(block + BLOCK_LAYER_BASE)];
  int64_t entities = 0, points = 0, largest = 0, texts = 0, text_bytes = 0;
  for (const int32_t e : members) {
    if (marked(e)) continue;
    EntityRecord record;
    read_entity(store_.tables, e, ENTITY_ALL_FIELDS, record);
    ++entities;
    largest = std::max<int64_t>(largest, record.point_count);
    if (record.type_code != TYPE_MESH_HEADER) points += record.point_count;
    if (carries_text(record.type_code)) {
      ++texts;
      const int32_t length = record.text_index < store_.text_count
                                 ? read_text_byte(store_.tables, store_.text_start[record.text_index])
                                 : 0;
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

void Conversion::note_stored(int text_count_before) {
  const CurrentEntity& e = store_.current_entity;
  if (is_block_layer(store_.current_layer)) members_[static_cast<size_t>(store_.current_layer)].push_back(store_.entity_count);
  if (!carries_text(e.type_code)) return;
  if (store_.text_count == text_count_before) {
    ++textless_;
  } else if (textless_ > 0) {
    texts_shared_ = true;
  }
}

void Conversion::prune_members() {
  for (std::vector<int32_t>& members : members_) {
    while (!members.empty() && members.back() > store_.entity_count) members.pop_back();
  }
}

bool Conversion::expand(int block, const BlockPlacement& placement) {
  const auto layer = static_cast<size_t>(block + BLOCK_LAYER_BASE);
  const int32_t before_expansion = store_.entity_count;
  // The list grows while it is read when the block's copies go to its own
  // pseudo-layer; only the entities from before the expansion are copied.
  const size_t count = members_[layer].size();
  for (size_t i = 0; i < count; ++i) {
    const int32_t e = members_[layer][i];
    if (e > before_expansion) break;
    if (marked(e)) continue;
    load_entity(store_, e);
    place_block_entity(store_.current_entity, placement);
    const int32_t entities_before = store_.entity_count;
    const int32_t texts_before = store_.text_count;
    const int16_t status = store_entity(store_, import_.console);
    if (status == STATUS_FAILED && store_.entity_count <= entities_before) {
      prune_members();
      return false;
    }
    if (store_.entity_count > entities_before) note_stored(texts_before);
  }
  return true;
}

void Conversion::remove_marked(int32_t& scan) {
  if (removals_.empty()) return;
  // Every marked reference lies before the scan.
  scan -= static_cast<int32_t>(removals_.size());
  delete_entities(store_, removals_);
  for (std::vector<int32_t>& members : members_) {
    size_t next = 0;
    size_t kept = 0;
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
  if (one_by_one_) {
    delete_entity(store_, reference);
    for (std::vector<int32_t>& members : members_) {
      size_t kept = 0;
      for (const int32_t e : members) {
        if (e == reference) continue;
        members[kept++] = e > reference ? e - 1 : e;
      }
      members.resize(kept);
    }
    scan = reference;
    return;
  }
  const bool text = entity_carries_text(store_, reference);
  if (!text) --textless_;
  if (marked_.size() <= static_cast<size_t>(reference)) marked_.resize(static_cast<size_t>(store_.entity_count) + 1, 0);
  marked_[static_cast<size_t>(reference)] = 1;
  removals_.push_back({reference, text});
  scan = reference + 1;
  if (texts_shared_) {
    remove_marked(scan);
    one_by_one_ = true;
  }
}

void Conversion::run() {
  take_stock();
  int32_t scan = 1;
  for (int processed = 1;;) {
    int32_t reference = find_reference(scan);
    if (reference == 0) break;
    load_entity(store_, reference);
    const CurrentEntity& loaded = store_.current_entity;
    const auto found = blocks_.find(std::string(kept_name(loaded.text)));
    bool refused = false;
    if (found != blocks_.end()) {
      ++import_.report.references_expanded;
      const BlockPlacement placement = block_placement(import_, found->second, loaded);
      store_.current_layer = loaded.layer;
      if (!one_by_one_) make_room(found->second, reference, scan);
      refused = !expand(found->second, placement);
    } else {
      ++import_.report.references_undefined;
    }
    retire(reference, scan);
    if (refused) {
      import_.report.conversion_stopped_full = true;
      break;
    }
    if (++processed > import_.reference_limit) break;
  }
  remove_marked(scan);
  for (int32_t k = 1; k <= store_.entity_count; ++k) {
    if (read_entity_field(store_.tables, k, entity_field::TYPE_CODE) == TYPE_BLOCK_REFERENCE) {
      ++import_.report.references_left;
    }
  }
}
}  // namespace

int find_block(const DxfImport& import, std::string_view name) {
  const std::string_view kept = kept_name(name);
  for (int b = 1; b <= import.block_count; ++b) {
    if (import.block_name[static_cast<size_t>(b)] == kept) return b;
  }
  return 0;
}

BlockPlacement block_placement(const DxfImport& import, int block, const CurrentEntity& reference) {
  BlockPlacement p;
  p.base = import.block_base[static_cast<size_t>(block)];
  p.insertion = {reference.x[1], reference.y[1], reference.z[1]};
  p.scale = {reference.x[2], reference.y[2], reference.z[2]};
  p.rotation = reference.attribute_2;
  p.sine = std::sin(p.rotation);
  p.cosine = std::cos(p.rotation);
  p.mirrors = p.scale.x * p.scale.y < 0.0f;
  return p;
}

void place_block_entity(CurrentEntity& e, const BlockPlacement& p) {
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
  const int count = std::min(e.count, CurrentEntity::POINT_ROOM);
  for (int i = 1; i <= count; ++i) {
    if (e.type_code == TYPE_BLOCK_REFERENCE && i == 2) {
      // Nested references combine scales by multiplication, rotations by addition.
      e.x[2] *= p.scale.x;
      e.y[2] *= p.scale.y;
      e.z[2] *= p.scale.z;
      e.attribute_2 += p.rotation;
      continue;
    }
    const float dx = (e.x[i] - p.base.x) * p.scale.x;
    const float dy = (e.y[i] - p.base.y) * p.scale.y;
    const float dz = (e.z[i] - p.base.z) * p.scale.z;
    e.x[i] = dx * p.cosine - dy * p.sine + p.insertion.x;
    e.y[i] = dx * p.sine + dy * p.cosine + p.insertion.y;
    e.z[i] = p.insertion.z + dz;
  }
}

void convert_blocks(DxfImport& import) { Conversion(import).run(); }
