#pragma once
// The three tables of a drawing store (points, entity records, text bytes),
// each kept either in expanded memory or in conventional-memory arrays, and
// the few expanded-memory services the store uses: find the manager,
// reserve pages for a table, release everything at the end.
//
// Entity records and text bytes share physical page 3: each remembers the
// logical page it last mapped there, and whichever maps it makes the other
// map again on its next access. Points use physical pages 0 to 2
// (point_table.h). Start-up binds every table once; the binding holds for
// the whole run and the contents persist across translations.

#include <array>
#include <cstdint>
#include <new>
#include <vector>

#include "store/point_table.h"
#include "platform/expanded_memory.h"

/// One entity of the store, as its record holds it.
struct EntityRecord {
  uint8_t type_code = 0;
  /// Points; for a mesh header the number of its mesh rows.
  uint8_t point_count = 0;
  int8_t line_type = 0;
  float attribute_1 = 0.0f;
  float attribute_2 = 0.0f;
  uint8_t colour = 0;
  uint32_t first_point_index = 0;
  /// 16 bits in expanded memory, where the store holds 2000 texts; wider
  /// in conventional memory, for a store that grows past 65535 texts.
  uint32_t text_index = 0;
  /// 8 bits in expanded memory; wider in conventional memory, for the
  /// pseudo-layers of more than 234 blocks in a store that grows.
  uint32_t layer = 0;
};

/// The fields of an entity as its record keeps them, cut to their widths:
/// type, count, line type (its low 8 bits) and colour of 8 bits; the text
/// index and the layer whole (expanded memory keeps their low 16 and 8
/// bits, conventional memory all of them).
inline EntityRecord pack_entity_record(int type_code, int count, int line_type, float attribute_1, float attribute_2,
                                       int colour, uint32_t first_point_index, int32_t text_index, int layer) {
  EntityRecord record;
  record.type_code = static_cast<uint8_t>(type_code);
  record.point_count = static_cast<uint8_t>(count);
  record.line_type = static_cast<int8_t>(static_cast<uint8_t>(line_type));
  record.attribute_1 = attribute_1;
  record.attribute_2 = attribute_2;
  record.colour = static_cast<uint8_t>(colour);
  record.first_point_index = first_point_index;
  record.text_index = static_cast<uint32_t>(text_index);
  record.layer = static_cast<uint32_t>(layer);
  return record;
}

/// Field numbers of an entity record; bit n of a field mask selects field n.
namespace entity_field {
constexpr int TYPE_CODE = 0;
constexpr int POINT_COUNT = 1;
constexpr int LINE_TYPE = 2;
constexpr int ATTRIBUTE_1 = 3;
constexpr int ATTRIBUTE_2 = 4;
constexpr int COLOUR = 5;
constexpr int FIRST_POINT_INDEX = 6;
constexpr int TEXT_INDEX = 7;
constexpr int LAYER = 8;
constexpr int COUNT = 9;
}  // namespace entity_field

constexpr uint16_t ENTITY_ALL_FIELDS = 0x1FF;

/// Width in bytes and offset in a 19-byte expanded-memory record, by field number.
constexpr std::array<int, entity_field::COUNT> ENTITY_FIELD_WIDTH = {1, 1, 1, 4, 4, 1, 4, 2, 1};
constexpr std::array<int, entity_field::COUNT> ENTITY_FIELD_OFFSET = {0, 1, 2, 3, 7, 11, 12, 16, 18};
constexpr int ENTITY_RECORD_BYTES = 19;
/// 862 records (16378 bytes) on a page.
constexpr int ENTITY_RECORDS_PER_PAGE = EMS_PAGE_BYTES / ENTITY_RECORD_BYTES;

/// Text byte positions count from 1; position 0 holds nothing.
constexpr int TEXT_BYTE_POSITIONS = 20001;
/// Two pages hold the 20000 text bytes in expanded memory.
constexpr int TEXT_BYTE_PAGES = 2;

/// Which table an expanded-memory reservation is for.
enum class StoreTable { POINTS, TEXT_BYTES, ENTITY_RECORDS };

constexpr int MAX_RECORDED_HANDLES = 20;

struct EntityTable {
  TableMemory memory = TableMemory::UNBOUND;
  /// Record slots, numbered 0 to slots - 1 (slot 0 holds no entity).
  int32_t slots = 0;
  int handle = 0;
  int32_t pages = 0;
  /// The logical page this table last mapped into physical page 3.
  int32_t page_three = NO_PAGE;

  // Conventional memory: one array per field, element k the record of entity k.
  std::vector<uint8_t> type_code;
  std::vector<uint8_t> point_count;
  std::vector<int8_t> line_type;
  std::vector<float> attribute_1;
  std::vector<float> attribute_2;
  std::vector<uint8_t> colour;
  std::vector<uint32_t> first_point_index;
  std::vector<uint32_t> text_index;
  std::vector<uint32_t> layer;
};

struct TextBytes {
  TableMemory memory = TableMemory::UNBOUND;
  /// Positions 0 to positions - 1.
  int32_t positions = 0;
  int handle = 0;
  int32_t pages = 0;
  int32_t page_three = NO_PAGE;
  std::vector<uint8_t> bytes;
};

/// The entity records and text bytes of a store and the list of every
/// expanded-memory handle the store reserved.
struct RecordTables {
  ExpandedMemory* ems = nullptr;
  EntityTable entities;
  TextBytes text;
  std::vector<int> handles;
};

/// All three tables of a store.
template <int Dimensions>
struct StoreTables : RecordTables {
  PointTable<Dimensions> points;
};

/// The store of dxftrans: three-dimensional points.
using DrawingTables = StoreTables<3>;
/// The store of plotopt: two-dimensional points, the rest laid out alike.
using PlotTables = StoreTables<2>;

/// The number of free pages, or -1 when no manager is installed or it
/// reports an error; the page-frame segment.
int ems_detect(ExpandedMemory& ems, uint16_t& page_frame_segment);

/// Reserves pages from the manager and records the handle, without binding
/// a table; -1 when the manager refuses or the handle list is full.
int ems_reserve_pages(RecordTables& tables, ExpandedMemory& ems, int pages);
void bind_expanded_entities(RecordTables& tables, int handle, int32_t pages);
void bind_expanded_text(RecordTables& tables, int handle, int32_t pages);
/// Releases every recorded handle (errors ignored) and unbinds the entity
/// and text tables that were in expanded memory.
void release_record_tables(RecordTables& tables);

/// Reserves pages for one table and binds it to them: the handle, or -1
/// when the manager refuses (the table stays as it was).
template <int Dimensions>
int ems_reserve(StoreTables<Dimensions>& tables, ExpandedMemory& ems, StoreTable table, int pages) {
  const int handle = ems_reserve_pages(tables, ems, pages);
  if (handle < 0) return -1;
  switch (table) {
    case StoreTable::POINTS: bind_expanded_points(tables.points, ems, handle, pages); break;
    case StoreTable::TEXT_BYTES: bind_expanded_text(tables, handle, pages); break;
    case StoreTable::ENTITY_RECORDS: bind_expanded_entities(tables, handle, pages); break;
  }
  return handle;
}

/// Releases every recorded handle; the tables that were in expanded memory
/// are unbound, so a stray access afterwards touches nothing.
template <int Dimensions>
void ems_release_all(StoreTables<Dimensions>& tables) {
  if (tables.points.memory == TableMemory::EXPANDED) unbind_points(tables.points);
  release_record_tables(tables);
}

/// The highest entity number a table of that many expanded-memory pages can
/// hold: slot 0 takes a record, so 862 x pages - 1.
constexpr int32_t expanded_entity_capacity(int32_t pages) { return ENTITY_RECORDS_PER_PAGE * pages - 1; }
constexpr uint32_t expanded_point_capacity(int32_t pages) {
  return static_cast<uint32_t>(pages) * DrawingPointTable::POINTS_PER_PAGE;
}

template <int Dimensions>
void bind_conventional_points(StoreTables<Dimensions>& tables, uint32_t capacity) {
  bind_conventional_points(tables.points, capacity);
}
/// The 20001 byte positions of the text store.
void bind_conventional_text(RecordTables& tables);
/// Nine field arrays of capacity + 1 records (entity numbers 1 to capacity).
void bind_conventional_entities(RecordTables& tables, int32_t capacity);

/// An array of a table made `size` long, its contents kept and new
/// elements 0. An array that must move to grow takes room for eight times
/// that size, which stays untouched (and costs no memory) until used: a
/// store that grows with its input in small steps moves its arrays seldom,
/// and holds little more than it uses.
template <typename Value>
void resize_table_array(std::vector<Value>& values, size_t size) {
  constexpr size_t ROOM_AHEAD = 8;
  if (size > values.capacity() && !values.empty() && size < values.max_size() / ROOM_AHEAD) {
    try {
      values.reserve(ROOM_AHEAD * size);
    } catch (const std::bad_alloc&) {
      // Without the room ahead: the array grows by what is needed.
    }
  }
  values.resize(size, Value{});
}

/// Conventional tables made larger with their contents kept, for a store
/// that grows with its input (the shell's --large): entity numbers 1 to
/// capacity, and text byte positions 0 to positions - 1.
void grow_conventional_entities(RecordTables& tables, int32_t capacity);
void grow_conventional_text(RecordTables& tables, int32_t positions);
template <int Dimensions>
void grow_conventional_points(StoreTables<Dimensions>& tables, uint32_t capacity) {
  for (std::vector<float>& values : tables.points.coordinate) resize_table_array(values, capacity);
  tables.points.capacity = capacity;
}

// Element access. Numbers outside a table are the caller's error: they read
// as 0 and writes to them are dropped. read_entity and write_entity copy the
// fields whose bits are set in the mask.

uint8_t read_text_byte(RecordTables& tables, int32_t position);
void write_text_byte(RecordTables& tables, int32_t position, uint8_t byte);
void read_entity(RecordTables& tables, int32_t entity, uint16_t mask, EntityRecord& record);
void write_entity(RecordTables& tables, int32_t entity, uint16_t mask, const EntityRecord& record);
/// One field, zero-extended: a 1-byte field reads with its high bytes 0 (a
/// line type of -1 reads 255); the real attributes read as their bit patterns.
uint32_t read_entity_field(RecordTables& tables, int32_t entity, int field);
/// Stores the low bytes of value that the field is wide.
void write_entity_field(RecordTables& tables, int32_t entity, int field, uint32_t value);
