/*
 * Takes entities out of the drawing store and closes the gaps left in its points, texts and
 * records. delete_entity shifts everything behind one entity, while delete_entities handles a list
 * with one packing of the texts and one sweep over the records. Both measure an entity's points
 * with own_points, which clamps against the store's point count, so that count drops only after
 * the measuring. Texts are found through the records and are therefore dealt with before any
 * record moves.
 */
#include "dxfin/entity_deletion.h"

#include "format/record_types.h"

#include <algorithm>
#include <numeric>

namespace {

/// The points that are the entity's own in the point table.
uint32_t own_points(const DrawingStore& store, const EntityRecord& record) {
  // A start at or past the point count gives 0, which also keeps the subtraction below from
  // wrapping.
  if (record.type_code == TYPE_MESH_HEADER || record.first_point_index >= store.point_count) return 0;
  // A record that claims more points than are stored gets what is left: start 8, count 5 and 10
  // stored points give 2.
  return std::min<uint32_t>(record.point_count, store.point_count - record.first_point_index);
}

void move_point(DrawingStore& store, uint32_t from, uint32_t to) {
  float x = 0, y = 0, z = 0;
  read_point(store.tables.points, from, x, y, z);
  write_point(store.tables.points, to, x, y, z);
}

/// Cuts text `index` out of the text store; the later texts move down one index.
void cut_text(DrawingStore& store, int32_t index) {
  const int32_t position = store.text_start[static_cast<size_t>(index)];
  const int32_t size = read_text_byte(store.tables, position) + 1;
  // Byte positions count from 1, so text_bytes_used is itself the last used byte and the bound is
  // inclusive. Going upwards, each byte is read before it is overwritten.
  for (int32_t p = position + size; p <= store.text_bytes_used; ++p) {
    write_text_byte(store.tables, p - size, read_text_byte(store.tables, p));
  }
  for (int32_t i = index + 1; i < store.text_count; ++i) {
    store.text_start[static_cast<size_t>(i - 1)] = static_cast<uint32_t>(store.text_start[static_cast<size_t>(i)] - size);
  }
  --store.text_count;
  store.text_bytes_used -= size;
}

// Subtracts in 64 bits and stops at 0, so a small index cannot wrap to a huge one: 1 lowered by 3
// gives 0.
uint32_t lowered(uint32_t index, int32_t by) {
  return static_cast<uint32_t>(std::max<int64_t>(static_cast<int64_t>(index) - by, 0));
}

bool names_a_stored_text(const DrawingStore& store, const EntityRecord& record) {
  return carries_text(record.type_code) && static_cast<int64_t>(record.text_index) < store.text_count;
}
}  // namespace

bool entity_carries_text(DrawingStore& store, int32_t entity) {
  if (entity < 1 || entity > store.entity_count) return false;
  EntityRecord record;
  read_entity(store.tables, entity, ENTITY_ALL_FIELDS, record);
  return names_a_stored_text(store, record);
}

void delete_entity(DrawingStore& store, int32_t entity) {
  if (entity < 1 || entity > store.entity_count) return;
  EntityRecord record;
  read_entity(store.tables, entity, ENTITY_ALL_FIELDS, record);
  const uint32_t removed = own_points(store, record);
  if (removed > 0) {
    for (uint32_t p = record.first_point_index + removed; p < store.point_count; ++p) move_point(store, p, p - removed);
    store.point_count -= removed;
  }
  // Settled before cut_text lowers the text count; afterwards the index of the last text would no
  // longer pass as stored.
  const bool text = names_a_stored_text(store, record);
  if (text) cut_text(store, record.text_index);
  for (int32_t k = entity + 1; k <= store.entity_count; ++k) {
    EntityRecord later;
    read_entity(store.tables, k, ENTITY_ALL_FIELDS, later);
    later.first_point_index -= removed;
    if (text) later.text_index = lowered(later.text_index, 1);
    write_entity(store.tables, k - 1, ENTITY_ALL_FIELDS, later);
  }
  --store.entity_count;
}

void delete_entities(DrawingStore& store, const std::vector<EntityRemoval>& removals) {
  if (removals.empty()) return;

  // Texts. Each removal, done in turn, would cut the text at its index
  // lowered by the texts cut before it: follow that on the list of the
  // texts that stay, then pack them in their order.
  std::vector<int32_t> staying(static_cast<size_t>(store.text_count));
  std::iota(staying.begin(), staying.end(), 0);
  int32_t cut_so_far = 0;
  for (const EntityRemoval& removal : removals) {
    if (!removal.carries_text) continue;
    // With texts 0 to 3 and removals naming 1 and 2, the first erases text 1 and leaves 0, 2, 3;
    // the second looks at 2 - 1 = 1 and erases text 2.
    const auto index = static_cast<int32_t>(read_entity_field(store.tables, removal.entity, entity_field::TEXT_INDEX)) -
                       cut_so_far;
    if (index >= 0 && index < static_cast<int32_t>(staying.size())) staying.erase(staying.begin() + index);
    ++cut_so_far;
  }
  if (cut_so_far > 0) {
    int32_t position = 1;
    for (size_t i = 0; i < staying.size(); ++i) {
      // The list is ascending, so staying[i] is never below i and the start read here has not yet
      // been overwritten by an earlier round.
      const int32_t from = store.text_start[static_cast<size_t>(staying[i])];
      const int32_t size = read_text_byte(store.tables, from) + 1;
      if (from != position) {
        for (int32_t b = 0; b < size; ++b) write_text_byte(store.tables, position + b, read_text_byte(store.tables, from + b));
      }
      store.text_start[i] = static_cast<uint32_t>(position);
      position += size;
    }
    store.text_count = static_cast<int32_t>(staying.size());
    store.text_bytes_used = position - 1;
  }

  // Records and points in one sweep: each entity that stays moves down by
  // the removed entities before it, its points by their points.
  size_t next = 0;
  uint32_t points_removed = 0;
  int32_t texts_removed = 0;
  int32_t written = 0;
  for (int32_t k = 1; k <= store.entity_count; ++k) {
    EntityRecord record;
    read_entity(store.tables, k, ENTITY_ALL_FIELDS, record);
    // A single cursor walks the removals, so a number out of ascending order would never match and
    // would block those after it.
    if (next < removals.size() && removals[next].entity == k) {
      points_removed += own_points(store, record);
      if (removals[next].carries_text) ++texts_removed;
      ++next;
      continue;
    }
    if (points_removed > 0) {
      const uint32_t count = own_points(store, record);
      for (uint32_t p = 0; p < count; ++p) {
        move_point(store, record.first_point_index + p, record.first_point_index + p - points_removed);
      }
      record.first_point_index -= points_removed;
    }
    record.text_index = lowered(record.text_index, texts_removed);
    ++written;
    // Records before the first removal are already in place and are not written again.
    if (written != k || points_removed > 0 || texts_removed > 0) {
      write_entity(store.tables, written, ENTITY_ALL_FIELDS, record);
    }
  }
  store.entity_count = written;
  store.point_count -= points_removed;
}
