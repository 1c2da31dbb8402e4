/*
 * Checks the page accounting, the status codes and that a page keeps its contents while it is not
 * shown. One test follows a handle from allocation through mapping to release; the other covers a
 * machine without the manager and one with few free pages.
 */
#include "platform/expanded_memory.h"

#include <gtest/gtest.h>

TEST(ExpandedMemory, AllocateMapRelease) {
  ExpandedMemory ems(true, 2048, 2048);
  int handle = 0;
  EXPECT_EQ(ems.allocate(0, handle), EMS_ZERO_PAGES);
  EXPECT_EQ(ems.allocate(2049, handle), EMS_NOT_ENOUGH_TOTAL_PAGES);
  ASSERT_EQ(ems.allocate(10, handle), EMS_OK);
  EXPECT_EQ(ems.free_pages(), 2038);
  int second = 0;
  // Within the total of 2048 but one more than the 2038 left, so the free-page check answers.
  EXPECT_EQ(ems.allocate(2039, second), EMS_NOT_ENOUGH_FREE_PAGES);

  ASSERT_EQ(ems.map(handle, 3, 0), EMS_OK);
  ems.window(0)[100] = 42;
  ASSERT_EQ(ems.map(handle, 4, 0), EMS_OK);
  EXPECT_EQ(ems.window(0)[100], 0);
  ASSERT_EQ(ems.map(handle, 3, 2), EMS_OK);
  EXPECT_EQ(ems.window(2)[100], 42);  // the page keeps its bytes wherever it is shown
  EXPECT_EQ(ems.map(handle, 10, 0), EMS_LOGICAL_PAGE_OUT_OF_RANGE);
  EXPECT_EQ(ems.map(handle, 0, 4), EMS_PHYSICAL_PAGE_OUT_OF_RANGE);
  EXPECT_EQ(ems.map(handle + 1, 0, 0), EMS_INVALID_HANDLE);
  // Refused calls count too: three maps succeeded and three failed.
  EXPECT_EQ(ems.map_calls(), 6);

  EXPECT_EQ(ems.release(handle), EMS_OK);
  // Window 2 still showed page 3, so release had to clear it.
  EXPECT_EQ(ems.window(2), nullptr);
  EXPECT_EQ(ems.free_pages(), 2048);
  EXPECT_EQ(ems.release(handle), EMS_INVALID_HANDLE);
}

TEST(ExpandedMemory, AbsentOrSmallProfiles) {
  ExpandedMemory absent(false, 2048, 2048);
  EXPECT_FALSE(absent.present());
  EXPECT_EQ(absent.free_pages(), 0);
  ExpandedMemory small(true, 2048, 10);
  int a = 0, b = 0;
  EXPECT_EQ(small.allocate(6, a), EMS_OK);
  EXPECT_EQ(small.allocate(6, b), EMS_NOT_ENOUGH_FREE_PAGES);
  EXPECT_EQ(small.allocate(4, b), EMS_OK);
  EXPECT_EQ(small.open_handles(), 2);
  small.release_all();
  EXPECT_EQ(small.free_pages(), 10);
  EXPECT_EQ(small.open_handles(), 0);
}
