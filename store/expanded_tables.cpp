/*
 * Stores entity records and text bytes in one of two kinds of memory behind a common set of read
 * and write functions. Conventional tables are plain arrays; expanded ones lie in pages that must
 * be mapped into a page frame before their bytes can be reached. A table is bound first, for
 * expanded memory with a handle from ems_reserve_pages, and each access then picks its path from
 * the table's memory kind. Both expanded tables share one physical page, so each remembers which
 * page it has there and loses that claim when the other maps its own. Positions outside a table
 * read as zero and writes to them are dropped.
 */
#include "store/expanded_tables.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
constexpr int PHYSICAL_PAGE_THREE = 3;

/// The page-frame bytes of page three showing `page` for the table whose
/// remembered page is `own`; mapping it makes the other table (`other`) map
/// again on its next access.
uint8_t* page_three(RecordTables& tables, int handle, int32_t page, int32_t& own, int32_t& other) {
  // Repeated access to one page costs a single mapping, while switching between entities and text
  // maps again each time. Clearing the other table's claim is essential: otherwise it would take
  // the bytes now in the window for its own.
  if (own != page) {
    other = NO_PAGE;
    own = page;
    tables.ems->map(handle, page, PHYSICAL_PAGE_THREE);
  }
  // The pointer is good only until the next mapping of this physical page, so callers use it at
  // once and do not keep it.
  return tables.ems->window(PHYSICAL_PAGE_THREE);
}

/// The 19 bytes of an expanded-memory record, nullptr outside the table.
uint8_t* expanded_record(RecordTables& tables, int32_t entity) {
  EntityTable& table = tables.entities;
  // Tested before anything is mapped, so a bad number leaves the window and both remembered pages
  // as they were.
  if (entity < 0 || entity >= table.slots) return nullptr;
  // Records do not straddle pages. The entity numbered ENTITY_RECORDS_PER_PAGE + 2 lies on page 1
  // at offset 2 x 19 = 38.
  const int32_t page = entity / ENTITY_RECORDS_PER_PAGE;
  const int32_t offset = (entity % ENTITY_RECORDS_PER_PAGE) * ENTITY_RECORD_BYTES;
  return page_three(tables, table.handle, page, table.page_three, tables.text.page_three) + offset;
}

// Bit n of a mask stands for field n, so mask 5 (binary 101) selects fields 0 and 2.
bool selected(uint16_t mask, int field) { return (mask >> field) & 1u; }

// An expanded-memory field holds the low bytes of a record field that may
// be wider (the text index and the layer).
static_assert(std::endian::native == std::endian::little);

template <typename Value>
void copy_out(const uint8_t* record, int field, Value& value) {
  static_assert(sizeof(Value) <= 4);
  // Clears the bytes that a narrower stored field does not fill. Stored bytes 34 12 read into a
  // 32-bit value then give 0x1234, whatever the value held before.
  value = Value{};
  std::memcpy(&value, record + ENTITY_FIELD_OFFSET[field], std::min(sizeof value, size_t(ENTITY_FIELD_WIDTH[field])));
}

template <typename Value>
void copy_in(uint8_t* record, int field, const Value& value) {
  // The smaller width decides how much is copied. A value too large for its field loses its high
  // bytes without notice: 0x1FF put into a one-byte field is stored as 0xFF.
  std::memcpy(record + ENTITY_FIELD_OFFSET[field], &value, std::min(sizeof value, size_t(ENTITY_FIELD_WIDTH[field])));
}

// A record seen as its nine raw field values, zero-extended to 32 bits; the
// one place that knows how each field is held in both memories.
uint32_t raw_field(const EntityRecord& record, int field) {
  switch (field) {
    case entity_field::TYPE_CODE: return record.type_code;
    case entity_field::POINT_COUNT: return record.point_count;
    // The step through uint8_t prevents sign extension: -1 becomes 255, not 0xFFFFFFFF.
    case entity_field::LINE_TYPE: return static_cast<uint8_t>(record.line_type);
    // Attributes travel as their bit pattern, not as a rounded number: 1.0f becomes 0x3F800000.
    case entity_field::ATTRIBUTE_1: return std::bit_cast<uint32_t>(record.attribute_1);
    case entity_field::ATTRIBUTE_2: return std::bit_cast<uint32_t>(record.attribute_2);
    case entity_field::COLOUR: return record.colour;
    case entity_field::FIRST_POINT_INDEX: return record.first_point_index;
    case entity_field::TEXT_INDEX: return record.text_index;
    case entity_field::LAYER: return record.layer;
    default: return 0;
  }
}

// The reverse of raw_field. Byte-wide fields keep only the low eight bits of the value, so a type
// code of 300 would become 44.
void set_raw_field(EntityRecord& record, int field, uint32_t value) {
  switch (field) {
    case entity_field::TYPE_CODE: record.type_code = static_cast<uint8_t>(value); break;
    case entity_field::POINT_COUNT: record.point_count = static_cast<uint8_t>(value); break;
    // Turns 255 back into -1, undoing the conversion in raw_field.
    case entity_field::LINE_TYPE: record.line_type = static_cast<int8_t>(static_cast<uint8_t>(value)); break;
    case entity_field::ATTRIBUTE_1: record.attribute_1 = std::bit_cast<float>(value); break;
    case entity_field::ATTRIBUTE_2: record.attribute_2 = std::bit_cast<float>(value); break;
    case entity_field::COLOUR: record.colour = static_cast<uint8_t>(value); break;
    case entity_field::FIRST_POINT_INDEX: record.first_point_index = value; break;
    case entity_field::TEXT_INDEX: record.text_index = value; break;
    case entity_field::LAYER: record.layer = value; break;
    default: break;
  }
}

// Fields outside the mask keep what the caller's record already holds, so several partial reads
// can fill one record.
void read_expanded_fields(const uint8_t* bytes, uint16_t mask, EntityRecord& record) {
  using namespace entity_field;
  if (selected(mask, TYPE_CODE)) copy_out(bytes, TYPE_CODE, record.type_code);
  if (selected(mask, POINT_COUNT)) copy_out(bytes, POINT_COUNT, record.point_count);
  if (selected(mask, LINE_TYPE)) copy_out(bytes, LINE_TYPE, record.line_type);
  if (selected(mask, ATTRIBUTE_1)) copy_out(bytes, ATTRIBUTE_1, record.attribute_1);
  if (selected(mask, ATTRIBUTE_2)) copy_out(bytes, ATTRIBUTE_2, record.attribute_2);
  if (selected(mask, COLOUR)) copy_out(bytes, COLOUR, record.colour);
  if (selected(mask, FIRST_POINT_INDEX)) copy_out(bytes, FIRST_POINT_INDEX, record.first_point_index);
  if (selected(mask, TEXT_INDEX)) copy_out(bytes, TEXT_INDEX, record.text_index);
  if (selected(mask, LAYER)) copy_out(bytes, LAYER, record.layer);
}

// Changes go straight into the mapped window, with no later step to write them back, so the right
// page must be mapped already; expanded_record sees to that.
void write_expanded_fields(uint8_t* bytes, uint16_t mask, const EntityRecord& record) {
  using namespace entity_field;
  if (selected(mask, TYPE_CODE)) copy_in(bytes, TYPE_CODE, record.type_code);
  if (selected(mask, POINT_COUNT)) copy_in(bytes, POINT_COUNT, record.point_count);
  if (selected(mask, LINE_TYPE)) copy_in(bytes, LINE_TYPE, record.line_type);
  if (selected(mask, ATTRIBUTE_1)) copy_in(bytes, ATTRIBUTE_1, record.attribute_1);
  if (selected(mask, ATTRIBUTE_2)) copy_in(bytes, ATTRIBUTE_2, record.attribute_2);
  if (selected(mask, COLOUR)) copy_in(bytes, COLOUR, record.colour);
  if (selected(mask, FIRST_POINT_INDEX)) copy_in(bytes, FIRST_POINT_INDEX, record.first_point_index);
  if (selected(mask, TEXT_INDEX)) copy_in(bytes, TEXT_INDEX, record.text_index);
  if (selected(mask, LAYER)) copy_in(bytes, LAYER, record.layer);
}

// Entity k is spread over parallel arrays at the same index. The index is not tested here;
// read_entity does that first through in_conventional_table.
void read_conventional_fields(const EntityTable& table, int32_t k, uint16_t mask, EntityRecord& record) {
  using namespace entity_field;
  if (selected(mask, TYPE_CODE)) record.type_code = table.type_code[k];
  if (selected(mask, POINT_COUNT)) record.point_count = table.point_count[k];
  if (selected(mask, LINE_TYPE)) record.line_type = table.line_type[k];
  if (selected(mask, ATTRIBUTE_1)) record.attribute_1 = table.attribute_1[k];
  if (selected(mask, ATTRIBUTE_2)) record.attribute_2 = table.attribute_2[k];
  if (selected(mask, COLOUR)) record.colour = table.colour[k];
  if (selected(mask, FIRST_POINT_INDEX)) record.first_point_index = table.first_point_index[k];
  if (selected(mask, TEXT_INDEX)) record.text_index = table.text_index[k];
  if (selected(mask, LAYER)) record.layer = table.layer[k];
}

// Like the read, this relies on write_entity having tested the index.
void write_conventional_fields(EntityTable& table, int32_t k, uint16_t mask, const EntityRecord& record) {
  using namespace entity_field;
  if (selected(mask, TYPE_CODE)) table.type_code[k] = record.type_code;
  if (selected(mask, POINT_COUNT)) table.point_count[k] = record.point_count;
  if (selected(mask, LINE_TYPE)) table.line_type[k] = record.line_type;
  if (selected(mask, ATTRIBUTE_1)) table.attribute_1[k] = record.attribute_1;
  if (selected(mask, ATTRIBUTE_2)) table.attribute_2[k] = record.attribute_2;
  if (selected(mask, COLOUR)) table.colour[k] = record.colour;
  if (selected(mask, FIRST_POINT_INDEX)) table.first_point_index[k] = record.first_point_index;
  if (selected(mask, TEXT_INDEX)) table.text_index[k] = record.text_index;
  if (selected(mask, LAYER)) table.layer[k] = record.layer;
}

// The memory kind has to be tested as well as the range, because an expanded table also has a slot
// count but keeps its records in pages, not in these arrays.
bool in_conventional_table(const EntityTable& table, int32_t entity) {
  return table.memory == TableMemory::CONVENTIONAL && entity >= 0 && entity < table.slots;
}
}  // namespace

// Returns -1 when there is no expanded memory, which differs from 0, meaning it is present but has
// no free page. The segment is 0 in the first case.
int ems_detect(ExpandedMemory& ems, uint16_t& page_frame_segment) {
  page_frame_segment = 0;
  if (!ems.present()) return -1;
  page_frame_segment = ems.page_frame_segment();
  return ems.free_pages();
}

int ems_reserve_pages(RecordTables& tables, ExpandedMemory& ems, int pages) {
  // A handle that cannot be recorded could never be released.
  if (static_cast<int>(tables.handles.size()) >= MAX_RECORDED_HANDLES) return -1;
  int handle = 0;
  // A failed allocation returns before tables is changed, so neither the manager nor the handle
  // list is touched.
  if (ems.allocate(pages, handle) != EMS_OK) return -1;
  // One manager is remembered for all handles and release_record_tables gives every handle back to
  // it, so all reservations for one set of tables must come from the same manager.
  tables.ems = &ems;
  tables.handles.push_back(handle);
  return handle;
}

void bind_expanded_entities(RecordTables& tables, int handle, int32_t pages) {
  EntityTable& table = tables.entities;
  // Starting from a fresh table drops old arrays and the page remembered for an earlier handle.
  // That earlier handle is not released here; it stays on the list until release_record_tables.
  table = EntityTable{};
  table.memory = TableMemory::EXPANDED;
  table.handle = handle;
  table.pages = pages;
  // Valid numbers run from 0 to slots - 1. The drawing writer counts entities from 1, which leaves
  // slot 0 out of its use.
  table.slots = pages * ENTITY_RECORDS_PER_PAGE;
}

void bind_expanded_text(RecordTables& tables, int handle, int32_t pages) {
  TextBytes& text = tables.text;
  text = TextBytes{};
  text.memory = TableMemory::EXPANDED;
  text.handle = handle;
  text.pages = pages;
  // Text has no records to keep whole, so every byte of each page is a position.
  text.positions = pages * EMS_PAGE_BYTES;
}

void release_record_tables(RecordTables& tables) {
  if (tables.ems != nullptr) {
    for (int handle : tables.handles) tables.ems->release(handle);
  }
  // Emptying the list keeps a second call from releasing the same handles again.
  tables.handles.clear();
  // Only expanded tables are reset, since their pages are gone; a conventional table keeps its
  // contents through this call.
  if (tables.entities.memory == TableMemory::EXPANDED) tables.entities = EntityTable{};
  if (tables.text.memory == TableMemory::EXPANDED) tables.text = TextBytes{};
}

void bind_conventional_text(RecordTables& tables) {
  TextBytes& text = tables.text;
  text = TextBytes{};
  text.memory = TableMemory::CONVENTIONAL;
  text.positions = TEXT_BYTE_POSITIONS;
  // Every position starts as zero, the same value a read outside the table gives.
  text.bytes.assign(TEXT_BYTE_POSITIONS, 0);
}

void bind_conventional_entities(RecordTables& tables, int32_t capacity) {
  // The fresh table comes before the growth, so no entity of an earlier binding carries over into
  // the new arrays.
  tables.entities = EntityTable{};
  tables.entities.memory = TableMemory::CONVENTIONAL;
  grow_conventional_entities(tables, capacity);
}

// A zero result does not tell a stored zero from a position outside the table; callers that care
// must know the range themselves.
uint8_t read_text_byte(RecordTables& tables, int32_t position) {
  TextBytes& text = tables.text;
  if (position < 0 || position >= text.positions) return 0;
  if (text.memory == TableMemory::CONVENTIONAL) return text.bytes[position];
  // The text table passes its own remembered page first and the entities' page second, the reverse
  // of expanded_record. Position EMS_PAGE_BYTES + 5 is byte 5 of page 1.
  const uint8_t* frame =
      page_three(tables, text.handle, position / EMS_PAGE_BYTES, text.page_three, tables.entities.page_three);
  return frame[position % EMS_PAGE_BYTES];
}

void write_text_byte(RecordTables& tables, int32_t position, uint8_t byte) {
  TextBytes& text = tables.text;
  // The caller gets no sign that the byte was dropped.
  if (position < 0 || position >= text.positions) return;
  if (text.memory == TableMemory::CONVENTIONAL) {
    text.bytes[position] = byte;
    return;
  }
  uint8_t* frame =
      page_three(tables, text.handle, position / EMS_PAGE_BYTES, text.page_three, tables.entities.page_three);
  frame[position % EMS_PAGE_BYTES] = byte;
}

void read_entity(RecordTables& tables, int32_t entity, uint16_t mask, EntityRecord& record) {
  if (tables.entities.memory == TableMemory::EXPANDED) {
    if (const uint8_t* bytes = expanded_record(tables, entity)) {
      read_expanded_fields(bytes, mask, record);
      return;
    }
  } else if (in_conventional_table(tables.entities, entity)) {
    read_conventional_fields(tables.entities, entity, mask, record);
    return;
  }
  // Reached when the entity is outside its table, in either kind of memory. The selected fields
  // are set to zero so the caller does not go on with values from an earlier read; the others stay
  // as they are.
  for (int field = 0; field < entity_field::COUNT; ++field) {
    if (selected(mask, field)) set_raw_field(record, field, 0);
  }
}

// An entity outside the table is passed over without a status, so callers must make room before
// they store.
void write_entity(RecordTables& tables, int32_t entity, uint16_t mask, const EntityRecord& record) {
  if (tables.entities.memory == TableMemory::EXPANDED) {
    if (uint8_t* bytes = expanded_record(tables, entity)) write_expanded_fields(bytes, mask, record);
  } else if (in_conventional_table(tables.entities, entity)) {
    write_conventional_fields(tables.entities, entity, mask, record);
  }
}

uint32_t read_entity_field(RecordTables& tables, int32_t entity, int field) {
  // Tested before the shift, which is undefined for a negative count.
  if (field < 0 || field >= entity_field::COUNT) return 0;
  EntityRecord record;
  read_entity(tables, entity, static_cast<uint16_t>(1u << field), record);
  // Signed and float fields come back in raw form: a line type of -1 reads as 255, and an
  // attribute of 2.0f as 0x40000000, which the caller must convert back.
  return raw_field(record, field);
}

void write_entity_field(RecordTables& tables, int32_t entity, int field, uint32_t value) {
  if (field < 0 || field >= entity_field::COUNT) return;
  EntityRecord record;
  set_raw_field(record, field, value);
  // The mask has a single bit, so the fields of the local record that were not set never reach the
  // table.
  write_entity(tables, entity, static_cast<uint16_t>(1u << field), record);
}

void grow_conventional_entities(RecordTables& tables, int32_t capacity) {
  EntityTable& table = tables.entities;
  // The extra slot makes entity numbers 1 to capacity valid: a capacity of 3000 gives 3001 slots,
  // 0 to 3000.
  table.slots = capacity + 1;
  const auto slots = static_cast<size_t>(table.slots);
  // All the field arrays must get the same length, because in_conventional_table tests an entity
  // number against slots alone and not against each array.
  resize_table_array(table.type_code, slots);
  resize_table_array(table.point_count, slots);
  resize_table_array(table.line_type, slots);
  resize_table_array(table.attribute_1, slots);
  resize_table_array(table.attribute_2, slots);
  resize_table_array(table.colour, slots);
  resize_table_array(table.first_point_index, slots);
  resize_table_array(table.text_index, slots);
  resize_table_array(table.layer, slots);
}

// The count is taken as it is, without the extra slot of the entity table, as text positions start
// at 0. The memory kind is not set here, so the text must have been bound as conventional before.
void grow_conventional_text(RecordTables& tables, int32_t positions) {
  tables.text.positions = positions;
  resize_table_array(tables.text.bytes, static_cast<size_t>(positions));
}
