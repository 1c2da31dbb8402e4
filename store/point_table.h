#pragma once
// The point table of a drawing store: points numbered from 0, each of
// Dimensions single-precision coordinates (X, Y, Z for dxftrans; X, Y for
// plotopt), held either on 16 KiB pages of expanded memory seen through
// physical pages 0 to 2, or in one host array per coordinate.
//
// In expanded memory point i lies on logical page i div POINTS_PER_PAGE at
// byte offset (i mod POINTS_PER_PAGE) x BYTES_PER_POINT. Physical pages 0, 1
// and 2 form a cache of three slots, so three distant regions (the source
// and the destination of a deletion, an exporter's run) are served without
// mapping; a page is mapped only when none of the slots shows it.

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/expanded_memory.h"

/// Where a table of the store lives.
enum class TableMemory : uint8_t { UNBOUND, EXPANDED, CONVENTIONAL };

/// A cache slot or a shared physical page that shows no logical page.
constexpr int32_t NO_PAGE = -1;

template <int Dimensions>
struct PointTable {
  static_assert(Dimensions == 2 || Dimensions == 3);
  static constexpr uint32_t BYTES_PER_POINT = 4 * Dimensions;
  /// 1365 points (16380 bytes) of three coordinates, 2048 of two.
  static constexpr uint32_t POINTS_PER_PAGE = EMS_PAGE_BYTES / BYTES_PER_POINT;
  static constexpr int CACHE_SLOTS = 3;

  TableMemory memory = TableMemory::UNBOUND;
  /// Points the binding can hold; an index at or beyond it is outside the table.
  uint32_t capacity = 0;

  // Expanded memory: the handle's pages and the three-slot cache.
  ExpandedMemory* ems = nullptr;
  int handle = 0;
  int32_t pages = 0;
  /// The logical page each of physical pages 0..2 shows.
  std::array<int32_t, CACHE_SLOTS> slot_page{NO_PAGE, NO_PAGE, NO_PAGE};
  /// Starts at the last slot, so the first page mapped goes to slot 0.
  int last_slot = CACHE_SLOTS - 1;

  // Conventional memory: X[], Y[] (and Z[]), element i at index i.
  std::array<std::vector<float>, Dimensions> coordinate;
};

using DrawingPointTable = PointTable<3>;
using PlotPointTable = PointTable<2>;

template <int Dimensions>
void bind_expanded_points(PointTable<Dimensions>& table, ExpandedMemory& ems, int handle, int32_t pages) {
  table = PointTable<Dimensions>{};
  table.memory = TableMemory::EXPANDED;
  table.ems = &ems;
  table.handle = handle;
  table.pages = pages;
  table.capacity = static_cast<uint32_t>(pages) * PointTable<Dimensions>::POINTS_PER_PAGE;
}

template <int Dimensions>
void bind_conventional_points(PointTable<Dimensions>& table, uint32_t capacity) {
  table = PointTable<Dimensions>{};
  table.memory = TableMemory::CONVENTIONAL;
  table.capacity = capacity;
  for (std::vector<float>& values : table.coordinate) values.assign(capacity, 0.0f);
}

/// Back to unbound: every index is outside the table.
template <int Dimensions>
void unbind_points(PointTable<Dimensions>& table) {
  table = PointTable<Dimensions>{};
}

namespace point_table_detail {

/// The miss path of the cache: another slot that shows the page, else the
/// slot after the one used last, mapped. -1 for a page the handle lacks.
template <int Dimensions>
[[gnu::noinline]] int find_or_map_slot(PointTable<Dimensions>& table, int32_t page) {
  for (int step = 1; step < PointTable<Dimensions>::CACHE_SLOTS; ++step) {
    const int slot = (table.last_slot + step) % PointTable<Dimensions>::CACHE_SLOTS;
    if (table.slot_page[slot] == page) {
      table.last_slot = slot;
      return slot;
    }
  }
  if (page >= table.pages) return -1;
  const int slot = (table.last_slot + 1) % PointTable<Dimensions>::CACHE_SLOTS;
  table.last_slot = slot;
  table.slot_page[slot] = page;
  // Mapping a page the handle owns does not fail.
  table.ems->map(table.handle, page, slot);
  return slot;
}

/// The 4 x Dimensions bytes of point index in the page frame, nullptr
/// outside the table. The hit path is a division by a constant, one compare
/// and an add.
template <int Dimensions>
inline uint8_t* expanded_point_bytes(PointTable<Dimensions>& table, uint32_t index) {
  using Table = PointTable<Dimensions>;
  const auto page = static_cast<int32_t>(index / Table::POINTS_PER_PAGE);
  const uint32_t offset = (index % Table::POINTS_PER_PAGE) * Table::BYTES_PER_POINT;
  int slot = table.last_slot;
  if (table.slot_page[slot] != page) [[unlikely]] {
    slot = find_or_map_slot(table, page);
    if (slot < 0) return nullptr;
  }
  return table.ems->window(slot) + offset;
}

template <int Dimensions>
inline void read_coordinates(PointTable<Dimensions>& table, uint32_t index, float (&values)[Dimensions]) {
  if (table.memory == TableMemory::EXPANDED) {
    if (const uint8_t* bytes = expanded_point_bytes(table, index)) {
      std::memcpy(values, bytes, sizeof values);
      return;
    }
  } else if (index < table.capacity) {
    for (int c = 0; c < Dimensions; ++c) values[c] = table.coordinate[c][index];
    return;
  }
  for (float& value : values) value = 0.0f;
}

template <int Dimensions>
inline void write_coordinates(PointTable<Dimensions>& table, uint32_t index, const float (&values)[Dimensions]) {
  if (table.memory == TableMemory::EXPANDED) {
    if (uint8_t* bytes = expanded_point_bytes(table, index)) std::memcpy(bytes, values, sizeof values);
  } else if (index < table.capacity) {
    for (int c = 0; c < Dimensions; ++c) table.coordinate[c][index] = values[c];
  }
}

}  // namespace point_table_detail

// Point access. An index outside the table is the caller's error: it reads
// as (0, 0, 0) and a write to it is dropped, so it never touches memory that
// is not the table's.

inline void read_point(PointTable<3>& table, uint32_t index, float& x, float& y, float& z) {
  float values[3];
  point_table_detail::read_coordinates(table, index, values);
  x = values[0];
  y = values[1];
  z = values[2];
}

inline void write_point(PointTable<3>& table, uint32_t index, float x, float y, float z) {
  const float values[3] = {x, y, z};
  point_table_detail::write_coordinates(table, index, values);
}

inline void read_point(PointTable<2>& table, uint32_t index, float& x, float& y) {
  float values[2];
  point_table_detail::read_coordinates(table, index, values);
  x = values[0];
  y = values[1];
}

inline void write_point(PointTable<2>& table, uint32_t index, float x, float y) {
  const float values[2] = {x, y};
  point_table_detail::write_coordinates(table, index, values);
}
