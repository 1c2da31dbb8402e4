/*
 * Checks the three store tables byte by byte and by counting page mappings. Layout tests write
 * through the table functions and then look straight into the window of a physical page, so a
 * wrong page or offset shows even when a read-back would agree with the write. Cache tests compare
 * the manager's map_calls before and after a run of accesses, which makes their order part of what
 * is tested. The parameterised tests run one body against expanded and conventional memory, so the
 * two must agree except where the test says otherwise.
 */
#include "store/expanded_tables.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace {
// Enough for the cache tests, which touch point pages 0 to 3, and for the layout cases, which
// reach page 2.
constexpr int TEST_PAGES = 6;

// Copies the bytes instead of casting the pointer, because record fields need not be aligned:
// attribute_1 begins at offset 3 of its record.
float float_at(const uint8_t* bytes) {
  float value = 0.0f;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

/// Tables with every table in expanded memory of a manager of its own.
struct ExpandedTables {
  // The reservations take 2 + 6 + 6 + 6 = 20 of the 64 free pages. The two point tables map into
  // the same physical pages 0 to 2, but each has its own slot record and does not see the other's
  // mappings, so a test should access one of them per fixture.
  ExpandedTables() : ems(true, 64, 64) {
    EXPECT_GT(ems_reserve(tables, ems, StoreTable::TEXT_BYTES, TEXT_BYTE_PAGES), 0);
    EXPECT_GT(ems_reserve(tables, ems, StoreTable::ENTITY_RECORDS, TEST_PAGES), 0);
    EXPECT_GT(ems_reserve(tables, ems, StoreTable::POINTS, TEST_PAGES), 0);
    EXPECT_GT(ems_reserve(plot_tables, ems, StoreTable::POINTS, TEST_PAGES), 0);
  }
  // Declared before the tables because a bound point table keeps a pointer to it; it is built
  // first and destroyed last. A copy of this struct would still point at the manager of the
  // original.
  ExpandedMemory ems;
  DrawingTables tables;
  PlotTables plot_tables;
};

/// The physical page that shows the point table's page, -1 when none does.
template <int Dimensions>
int slot_showing(const PointTable<Dimensions>& points, int32_t page) {
  // Looks at the slot record without going through the access functions, so the lookup neither
  // maps a page nor moves last_slot.
  for (int slot = 0; slot < PointTable<Dimensions>::CACHE_SLOTS; ++slot) {
    if (points.slot_page[slot] == page) return slot;
  }
  return -1;
}
}  // namespace

TEST(ExpandedTables, PointPagesAndOffsets) {
  const struct {
    uint32_t point;
    int32_t page;
    int offset;
  } cases[] = {{0, 0, 0}, {1364, 0, 16368}, {1365, 1, 0}, {1366, 1, 12}, {2 * 1365 + 7, 2, 84}};
  // Point 1364 is the last on page 0: 1364 x 12 = 16368, and its 12 bytes end at 16380, leaving 4
  // bytes of the page unused. Point 1365 therefore starts page 1 rather than straddling the
  // boundary.
  for (const auto& c : cases) {
    ExpandedTables e;
    write_point(e.tables.points, c.point, 1.5f, -2.5f, 3.25f);
    const int slot = slot_showing(e.tables.points, c.page);
    ASSERT_GE(slot, 0) << c.point;
    const uint8_t* bytes = e.ems.window(slot) + c.offset;
    EXPECT_EQ(float_at(bytes), 1.5f) << c.point;
    EXPECT_EQ(float_at(bytes + 4), -2.5f) << c.point;
    EXPECT_EQ(float_at(bytes + 8), 3.25f) << c.point;
  }
}

TEST(ExpandedTables, TwoDimensionalPointsAre8BytesAnd2048APage) {
  // 16384 / 8 = 2048 with nothing left over, while 16384 / 12 = 1365 with 4 bytes left. A change
  // of either size shifts the expected offsets below.
  static_assert(PlotPointTable::POINTS_PER_PAGE == 2048 && PlotPointTable::BYTES_PER_POINT == 8);
  static_assert(DrawingPointTable::POINTS_PER_PAGE == 1365 && DrawingPointTable::BYTES_PER_POINT == 12);
  const struct {
    uint32_t point;
    int32_t page;
    int offset;
  } cases[] = {{2047, 0, 16376}, {2048, 1, 0}, {4097, 2, 8}};
  // Point 2047 ends exactly at the page end, 2047 x 8 + 8 = 16384; point 4097 is 2 x 2048 + 1,
  // hence page 2 at offset 8.
  for (const auto& c : cases) {
    ExpandedTables e;
    write_point(e.plot_tables.points, c.point, 7.0f, 8.0f);
    const int slot = slot_showing(e.plot_tables.points, c.page);
    ASSERT_GE(slot, 0) << c.point;
    EXPECT_EQ(float_at(e.ems.window(slot) + c.offset), 7.0f) << c.point;
    EXPECT_EQ(float_at(e.ems.window(slot) + c.offset + 4), 8.0f) << c.point;
    float x = 0, y = 0;
    read_point(e.plot_tables.points, c.point, x, y);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 8.0f);
  }
}

TEST(ExpandedTables, EntityRecordPagesAndFieldOffsets) {
  const struct {
    int32_t entity;
    int offset;
  } cases[] = {{861, 16359}, {862, 0}, {863, 19}};
  // Record 861 starts at 861 x 19 = 16359 and ends at 16378. The remaining 6 bytes cannot hold a
  // record, so 862 opens page 1 and 863 follows it at 19.
  for (const auto& c : cases) {
    ExpandedTables e;
    EntityRecord record;
    record.type_code = 31;
    record.point_count = 200;
    // Count 200 and line type -1 both have the top bit of their byte set, so a mix-up of signed
    // and unsigned storage would show.
    record.line_type = -1;
    record.attribute_1 = 0.5f;
    record.attribute_2 = -4.0f;
    record.colour = 16;
    record.first_point_index = 0x01020304;
    record.text_index = 0x0506;
    record.layer = 21;
    write_entity(e.tables, c.entity, ENTITY_ALL_FIELDS, record);
    EXPECT_EQ(e.tables.entities.page_three, c.entity / 862);
    const uint8_t* bytes = e.ems.window(3) + c.offset;
    EXPECT_EQ(bytes[0], 31);
    EXPECT_EQ(bytes[1], 200);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(float_at(bytes + 3), 0.5f);
    EXPECT_EQ(float_at(bytes + 7), -4.0f);
    EXPECT_EQ(bytes[11], 16);
    uint32_t first = 0;
    std::memcpy(&first, bytes + 12, 4);
    EXPECT_EQ(first, 0x01020304u);
    // The text index lies low byte first: 0x0506 is stored as 06 at offset 16 and 05 at 17.
    EXPECT_EQ(bytes[16] | bytes[17] << 8, 0x0506);
    EXPECT_EQ(bytes[18], 21);
  }
}

TEST(ExpandedTables, TextBytePages) {
  const struct {
    int32_t position;
    int32_t page;
    int offset;
  } cases[] = {{1, 0, 1}, {16383, 0, 16383}, {16384, 1, 0}, {20000, 1, 3616}};
  // Position 0 holds nothing but still takes a byte, so position p lies at p mod 16384 without
  // subtracting 1: 20000 - 16384 = 3616 on page 1.
  for (const auto& c : cases) {
    ExpandedTables e;
    write_text_byte(e.tables, c.position, 0xA5);
    EXPECT_EQ(e.tables.text.page_three, c.page) << c.position;
    EXPECT_EQ(e.ems.window(3)[c.offset], 0xA5) << c.position;
    EXPECT_EQ(read_text_byte(e.tables, c.position), 0xA5);
  }
}

TEST(ExpandedTables, ThreeSlotsServeThreePagesWithoutMapping) {
  ExpandedTables e;
  float x, y, z;
  const long before = e.ems.map_calls();
  for (int round = 0; round < 4; ++round) {
    // The first round fills the three slots. The nine later reads change page each time, yet find
    // it in another slot by the search that comes before mapping.
    for (uint32_t page = 0; page < 3; ++page) read_point(e.tables.points, page * 1365 + 100, x, y, z);
  }
  EXPECT_EQ(e.ems.map_calls() - before, 3);
}

TEST(ExpandedTables, FourPagesInTurnRemapEveryAccessAndKeepTheLastThree) {
  ExpandedTables e;
  DrawingPointTable& points = e.tables.points;
  float x, y, z;
  const long before = e.ems.map_calls();
  for (int round = 0; round < 3; ++round) {
    for (uint32_t page = 0; page < 4; ++page) {
      read_point(points, page * 1365 + 5, x, y, z);
      // Slots are replaced in turn, so with four pages the one needed next has just been
      // displaced. Page 3 takes slot 0 from page 0, then page 0 takes slot 1 from page 1, and so
      // on, giving 12 mappings for 12 reads.
      EXPECT_EQ(e.ems.map_calls() - before, round * 4 + page + 1) << "round " << round << " page " << page;
    }
  }
  // The last three pages read (1, 2, 3) stay mapped.
  const long settled = e.ems.map_calls();
  for (uint32_t page = 1; page < 4; ++page) read_point(points, page * 1365, x, y, z);
  EXPECT_EQ(e.ems.map_calls(), settled);
  // Page 0 was displaced during the last round, so this read has to map it again.
  read_point(points, 0, x, y, z);
  EXPECT_EQ(e.ems.map_calls(), settled + 1);
}

TEST(ExpandedTables, ConsecutivePointsMapOncePerPage) {
  ExpandedTables e;
  const long before = e.ems.map_calls();
  for (uint32_t i = 0; i < 4 * 1365; ++i) write_point(e.tables.points, i, float(i), -float(i), 0.5f);
  EXPECT_EQ(e.ems.map_calls() - before, 4);
  // Mapping page 3 displaced page 0, so reading from the start also proves that points survive in
  // the handle's pages after leaving the frame. The indexes up to 5459 are exact as floats, so
  // equality is a fair test.
  for (uint32_t i = 0; i < 4 * 1365; ++i) {
    float x, y, z;
    read_point(e.tables.points, i, x, y, z);
    ASSERT_EQ(x, float(i));
    ASSERT_EQ(y, -float(i));
    ASSERT_EQ(z, 0.5f);
  }
}

TEST(ExpandedTables, EntityRecordsAndTextBytesShareOnePhysicalPage) {
  ExpandedTables e;
  EntityRecord record;
  record.type_code = 3;
  const long before = e.ems.map_calls();
  write_entity(e.tables, 5, ENTITY_ALL_FIELDS, record);
  write_entity(e.tables, 6, ENTITY_ALL_FIELDS, record);
  EXPECT_EQ(e.ems.map_calls() - before, 1);
  // Position 10 and entities 5 and 6 all lie on logical page 0, but of different handles.
  // Comparing page numbers alone would miss the change, so the mapping must also make the entity
  // table forget its page.
  write_text_byte(e.tables, 10, 'A');
  EXPECT_EQ(e.ems.map_calls() - before, 2);
  // The entity's page was mapped before the text byte: it maps again.
  write_entity(e.tables, 7, ENTITY_ALL_FIELDS, record);
  EXPECT_EQ(e.ems.map_calls() - before, 3);
  EXPECT_EQ(read_text_byte(e.tables, 10), 'A');
  EXPECT_EQ(e.ems.map_calls() - before, 4);
  EXPECT_EQ(read_entity_field(e.tables, 5, entity_field::TYPE_CODE), 3u);
  // Follows directly on another entity read from the same page, so the two reads together add one
  // mapping.
  EXPECT_EQ(read_entity_field(e.tables, 7, entity_field::TYPE_CODE), 3u);
  EXPECT_EQ(e.ems.map_calls() - before, 5);
  // Points live on pages 0-2 and leave page 3 alone.
  float x, y, z;
  read_point(e.tables.points, 0, x, y, z);
  EXPECT_EQ(read_entity_field(e.tables, 5, entity_field::TYPE_CODE), 3u);
  // The one extra mapping belongs to the point read; the entity read after it still finds its page
  // in place.
  EXPECT_EQ(e.ems.map_calls() - before, 6);
}

// The parameter chooses the memory: true for expanded, false for conventional. The manager exists
// in both cases but is used in the first.
class TableBindings : public testing::TestWithParam<bool> {
 protected:
  TableBindings() : ems(true, 64, 64) {
    if (GetParam()) {
      ems_reserve(tables, ems, StoreTable::TEXT_BYTES, TEXT_BYTE_PAGES);
      ems_reserve(tables, ems, StoreTable::ENTITY_RECORDS, 1);
      ems_reserve(tables, ems, StoreTable::POINTS, 1);
    } else {
      bind_conventional_text(tables);
      // Sized to match one expanded page: slots 0 to 861 are 862 records, and 1365 points fill a
      // page. The same numbers are then the first outside the table in both memories.
      bind_conventional_entities(tables, 861);
      bind_conventional_points(tables, 1365);
    }
  }
  ExpandedMemory ems;
  DrawingTables tables;
};

TEST_P(TableBindings, FieldMasksCopyOnlyTheirFields) {
  EntityRecord record;
  record.type_code = 18;
  record.point_count = 7;
  record.line_type = -1;
  record.attribute_1 = 2.0f;
  record.attribute_2 = 0.25f;
  record.colour = 12;
  // More than 16 bits can hold, so a first point index cut to two bytes would read back as 4464.
  record.first_point_index = 70000;
  record.text_index = 1999;
  record.layer = 30;
  write_entity(tables, 861, ENTITY_ALL_FIELDS, record);

  EntityRecord out;
  out.colour = 99;
  out.layer = 98;
  // Bits 0 and 6, that is 0x41. The values 99 and 98 set beforehand reveal a read that touches
  // unselected fields.
  const uint16_t type_and_first = 1u << entity_field::TYPE_CODE | 1u << entity_field::FIRST_POINT_INDEX;
  read_entity(tables, 861, type_and_first, out);
  EXPECT_EQ(out.type_code, 18);
  EXPECT_EQ(out.first_point_index, 70000u);
  EXPECT_EQ(out.colour, 99);  // not selected: left as it was
  EXPECT_EQ(out.layer, 98);

  // A 1-byte field reads with its high bytes 0.
  EXPECT_EQ(read_entity_field(tables, 861, entity_field::LINE_TYPE), 0xFFu);
  EXPECT_EQ(read_entity_field(tables, 861, entity_field::TEXT_INDEX), 1999u);
  EXPECT_EQ(read_entity_field(tables, 861, entity_field::ATTRIBUTE_2), std::bit_cast<uint32_t>(0.25f));

  write_entity_field(tables, 861, entity_field::POINT_COUNT, 0x1234);  // the low byte only
  write_entity_field(tables, 861, entity_field::LINE_TYPE, 3);
  read_entity(tables, 861, ENTITY_ALL_FIELDS, out);
  EXPECT_EQ(out.point_count, 0x34);
  EXPECT_EQ(out.line_type, 3);
  // The single-field writes above must leave their neighbours alone: the attribute begins in the
  // byte right after the line type.
  EXPECT_EQ(out.attribute_1, 2.0f);
  EXPECT_EQ(out.layer, 30);
}

TEST_P(TableBindings, NumbersOutsideATableReadZeroAndWritesAreDropped) {
  EntityRecord record;
  record.type_code = 1;
  write_entity(tables, 862, ENTITY_ALL_FIELDS, record);  // one page, or capacity 861
  write_entity(tables, -1, ENTITY_ALL_FIELDS, record);
  EntityRecord out;
  // Starts nonzero so that the 0 expected below must come from the read, which clears the selected
  // fields instead of leaving them.
  out.type_code = 9;
  read_entity(tables, 862, ENTITY_ALL_FIELDS, out);
  EXPECT_EQ(out.type_code, 0);
  EXPECT_EQ(read_entity_field(tables, 0, entity_field::TYPE_CODE), 0u);

  write_point(tables.points, 1364, 1, 2, 3);
  // In expanded memory this is page 1 of a one-page handle. The lookup returns before it changes a
  // slot, so point 1364 still reads correctly afterwards.
  write_point(tables.points, 1365, 4, 5, 6);
  float x = 9, y = 9, z = 9;
  read_point(tables.points, 1365, x, y, z);
  EXPECT_EQ(x, 0.0f);
  read_point(tables.points, 1364, x, y, z);
  EXPECT_EQ(z, 3.0f);

  write_text_byte(tables, 20000, 'z');
  EXPECT_EQ(read_text_byte(tables, 20000), 'z');
  // Past the 20001 conventional positions and also past the 32768 bytes of two expanded pages.
  write_text_byte(tables, 40000, 'z');
  EXPECT_EQ(read_text_byte(tables, 40000), 0);
  EXPECT_EQ(read_text_byte(tables, -5), 0);
}

TEST_P(TableBindings, TextIndexAndLayerAreWiderInConventionalMemoryOnly) {
  // Expanded memory keeps the DOS record: 16 bits of text index, 8 of
  // layer; conventional memory, where a store grows, keeps more.
  EntityRecord record;
  record.text_index = 70000;
  record.layer = 300;
  record.colour = 7;
  write_entity(tables, 5, ENTITY_ALL_FIELDS, record);
  EntityRecord out;
  read_entity(tables, 5, ENTITY_ALL_FIELDS, out);
  const bool expanded = GetParam();
  // Expanded memory drops the high bits: 70000 becomes 4464, layer 300 becomes 44 and, below, 1000
  // becomes 232.
  EXPECT_EQ(out.text_index, expanded ? 70000u & 0xFFFF : 70000u);
  EXPECT_EQ(out.layer, expanded ? 300u & 0xFF : 300u);
  EXPECT_EQ(out.colour, 7) << "the field after the layer is its own";
  write_entity_field(tables, 5, entity_field::LAYER, 1000);
  EXPECT_EQ(read_entity_field(tables, 5, entity_field::LAYER), expanded ? 1000u & 0xFF : 1000u);
}

INSTANTIATE_TEST_SUITE_P(Memories, TableBindings, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& memory) {
                           return memory.param ? "Expanded" : "Conventional";
                         });

TEST(ExpandedTables, DetectReserveAndReleaseAll) {
  uint16_t segment = 1;
  ExpandedMemory absent(false, 2048, 2048);
  EXPECT_EQ(ems_detect(absent, segment), -1);

  ExpandedMemory ems(true, 2048, 20);
  EXPECT_EQ(ems_detect(ems, segment), 20);
  EXPECT_EQ(segment, 0xD000);

  DrawingTables tables;
  // One page more than the 20 free. The refusal returns before the table is bound, so it stays
  // unbound and the later reservations find all the pages.
  EXPECT_EQ(ems_reserve(tables, ems, StoreTable::POINTS, 21), -1);  // refused
  EXPECT_EQ(tables.points.memory, TableMemory::UNBOUND);
  EXPECT_GT(ems_reserve(tables, ems, StoreTable::TEXT_BYTES, 2), 0);
  EXPECT_GT(ems_reserve(tables, ems, StoreTable::ENTITY_RECORDS, 4), 0);
  EXPECT_GT(ems_reserve(tables, ems, StoreTable::POINTS, 14), 0);
  EXPECT_EQ(tables.points.capacity, 14u * 1365u);
  EXPECT_EQ(tables.entities.slots, 4 * 862);
  EXPECT_EQ(expanded_entity_capacity(4), 4 * 862 - 1);
  EXPECT_EQ(ems.free_pages(), 0);
  // A full manager reports 0 free pages, which callers must keep apart from the -1 of an absent
  // one.
  EXPECT_EQ(ems_detect(ems, segment), 0);

  write_point(tables.points, 5, 1, 1, 1);
  ems_release_all(tables);
  EXPECT_EQ(ems.open_handles(), 0);
  EXPECT_EQ(ems.free_pages(), 20);
  // Unbound afterwards: nothing reaches the released pages.
  float x = 7, y = 7, z = 7;
  read_point(tables.points, 5, x, y, z);
  // An unbound table has capacity 0, so even index 5, written before the release, is outside it
  // and reads as 0 without asking the manager for a window.
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(read_entity_field(tables, 1, entity_field::TYPE_CODE), 0u);
}

TEST(ExpandedTables, MixedBindingsKeepTheirOwnMemory) {
  // Ten free pages: all go to the points; entities and text stay conventional.
  ExpandedMemory ems(true, 10, 10);
  DrawingTables tables;
  // Ten pages hold 13650 points, so index 13649 used below is the last one, on page 9.
  ASSERT_GT(ems_reserve(tables, ems, StoreTable::POINTS, 10), 0);
  bind_conventional_text(tables);
  bind_conventional_entities(tables, 3000);
  EntityRecord record;
  record.first_point_index = 13649;
  write_entity(tables, 3000, ENTITY_ALL_FIELDS, record);
  write_text_byte(tables, 20000, 'q');
  write_point(tables.points, 13649, 1, 2, 3);
  // Just the point write maps a page; the entity and text writes went to host arrays.
  EXPECT_EQ(ems.map_calls(), 1);
  EXPECT_EQ(read_entity_field(tables, 3000, entity_field::FIRST_POINT_INDEX), 13649u);
  EXPECT_EQ(read_text_byte(tables, 20000), 'q');
}
