#include "plotopt/store_reservation.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/test_machine.h"

namespace {
struct ReservationCase {
  int free_pages;  // -1: no expanded memory
  uint32_t conventional_free;
  int32_t entity_capacity;
  uint32_t point_capacity;
  const char* message;  // at (2, 3), "" for none
};

TEST(PlotStoreReservation, CapacitiesFollowTheMemoryFound) {
  const ReservationCase cases[] = {
      // Texts 2 pages, entities 10 (slot 0 holds no entity), points 28.
      {40, 560u * 1024u, 8619, 57344, "640K expanded memory has been allocated."},
      // Texts 2, points 18; the entity records stay in conventional memory.
      {20, 560u * 1024u, 5000, 36864, "320K expanded memory has been allocated."},
      {16, 560u * 1024u, 5000, 32768, "256K expanded memory has been allocated."},
      {15, 560u * 1024u, 5000, 16300, ""},
      {-1, 200000, 3000, 10000, ""},
      // 168222 bytes do not fit in 150000: five steps of 100 entities and 300 points.
      {-1, 150000, 2500, 8500, ""},
  };
  for (const ReservationCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.free_pages) + " pages, " + std::to_string(c.conventional_free) + " bytes");
    MachineProfile profile;
    profile.expanded_memory_present = c.free_pages >= 0;
    profile.expanded_free_pages = std::max(c.free_pages, 0);
    profile.conventional_free_bytes = c.conventional_free;
    TestMachine t(profile);
    PlotStore store;
    Optimizer optimizer(t.console, store);
    ASSERT_TRUE(reserve_plot_store(optimizer));
    EXPECT_EQ(store.entity_capacity, c.entity_capacity);
    EXPECT_EQ(store.point_capacity, c.point_capacity);
    const std::string message = c.message;
    EXPECT_EQ(t.row_text(2, 3, static_cast<int>(message.size())), message);
    // The capacities are real: the last entity and point can be stored and read.
    write_point(store.tables.points, store.point_capacity - 1, 1.5f, 2.5f);
    float x = 0, y = 0;
    read_point(store.tables.points, store.point_capacity - 1, x, y);
    EXPECT_EQ(x, 1.5f);
    write_entity_field(store.tables, store.entity_capacity, entity_field::COLOUR, 9);
    EXPECT_EQ(read_entity_field(store.tables, store.entity_capacity, entity_field::COLOUR), 9u);
    release_plot_store(optimizer);
  }
}

TEST(PlotStoreReservation, GivesUpBelowOneThousandEntities) {
  MachineProfile profile;
  profile.expanded_memory_present = false;
  profile.conventional_free_bytes = 50000;
  TestMachine t(profile);
  PlotStore store;
  Optimizer optimizer(t.console, store);
  EXPECT_FALSE(reserve_plot_store(optimizer));
  EXPECT_EQ(t.row_text(0, 3, 31), "Not enough memory is available.");
  EXPECT_EQ(t.attribute(0, 3), 0x07);
}
}  // namespace
