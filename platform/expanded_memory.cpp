/*
 * Hands out blocks of 16 KiB pages under numbered handles and shows single pages through four
 * windows, which are plain pointers into those blocks. Mapping stores an address and copies
 * nothing, so bytes written through a window stay with the page. Allocating takes pages off the
 * free count; releasing gives them back and clears the windows that pointed into the block.
 */
#include "platform/expanded_memory.h"

#include <algorithm>
#include <cstdlib>

// The block comes from calloc, so it has to go back through free and not delete.
void ExpandedMemory::FreeBlock::operator()(uint8_t* bytes) const { std::free(bytes); }

// The free count is held between zero and the total: 10 total with 20 free gives 10 free. An
// absent manager has neither, so allocations are refused.
ExpandedMemory::ExpandedMemory(bool present, int total_pages, int free_pages)
    : present_(present),
      total_pages_(present ? std::max(total_pages, 0) : 0),
      free_pages_(present ? std::clamp(free_pages, 0, std::max(total_pages, 0)) : 0),
      handles_(MAX_HANDLES),
      handle_in_use_(MAX_HANDLES, false) {}

int ExpandedMemory::allocate(int pages, int& handle) {
  // Stays 0 on failure, a number that map and release reject.
  handle = 0;
  if (pages <= 0) return EMS_ZERO_PAGES;
  if (pages > total_pages_) return EMS_NOT_ENOUGH_TOTAL_PAGES;
  if (pages > free_pages_) return EMS_NOT_ENOUGH_FREE_PAGES;
  // Handle 0 belongs to the operating system.
  for (int h = 1; h < MAX_HANDLES; ++h) {
    if (handle_in_use_[h]) continue;
    // calloc of a large block maps fresh zero pages instead of clearing them.
    auto* bytes = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pages), EMS_PAGE_BYTES));
    if (bytes == nullptr) return EMS_NOT_ENOUGH_FREE_PAGES;
    handle_in_use_[h] = true;
    handles_[h].bytes.reset(bytes);
    handles_[h].count = pages;
    free_pages_ -= pages;
    handle = h;
    return EMS_OK;
  }
  return EMS_NO_MORE_HANDLES;
}

int ExpandedMemory::map(int handle, int logical_page, int window) {
  ++map_calls_;
  if (handle <= 0 || handle >= MAX_HANDLES || !handle_in_use_[handle]) return EMS_INVALID_HANDLE;
  if (window < 0 || window >= EMS_WINDOWS) return EMS_PHYSICAL_PAGE_OUT_OF_RANGE;
  const HandlePages& pages = handles_[handle];
  if (logical_page < 0 || logical_page >= pages.count) return EMS_LOGICAL_PAGE_OUT_OF_RANGE;
  windows_[window] = pages.page(logical_page);
  return EMS_OK;
}

int ExpandedMemory::release(int handle) {
  if (handle <= 0 || handle >= MAX_HANDLES || !handle_in_use_[handle]) return EMS_INVALID_HANDLE;
  HandlePages& pages = handles_[handle];
  // Must run before the block is freed, since the range test needs its address.
  for (uint8_t*& shown : windows_) {
    if (shown >= pages.page(0) && shown < pages.page(pages.count)) shown = nullptr;
  }
  free_pages_ += pages.count;
  pages = HandlePages{};
  handle_in_use_[handle] = false;
  return EMS_OK;
}

void ExpandedMemory::release_all() {
  for (int h = 1; h < MAX_HANDLES; ++h) {
    if (handle_in_use_[h]) release(h);
  }
}

int ExpandedMemory::open_handles() const {
  return static_cast<int>(std::count(handle_in_use_.begin(), handle_in_use_.end(), true));
}
