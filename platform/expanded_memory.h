#pragma once
// The expanded-memory manager: 16 KiB logical pages held in host memory,
// handles that own them, and a page frame of four physical windows onto
// which a handle's pages are mapped. Status values are the manager's own.

#include <cstdint>
#include <memory>
#include <vector>

constexpr int EMS_PAGE_BYTES = 16384;
constexpr int EMS_WINDOWS = 4;

// Manager status codes.
constexpr int EMS_OK = 0;
constexpr int EMS_INVALID_HANDLE = 0x83;
constexpr int EMS_NO_MORE_HANDLES = 0x85;
constexpr int EMS_NOT_ENOUGH_TOTAL_PAGES = 0x87;
constexpr int EMS_NOT_ENOUGH_FREE_PAGES = 0x88;
constexpr int EMS_ZERO_PAGES = 0x89;
constexpr int EMS_LOGICAL_PAGE_OUT_OF_RANGE = 0x8A;
constexpr int EMS_PHYSICAL_PAGE_OUT_OF_RANGE = 0x8B;

class ExpandedMemory {
 public:
  static constexpr int MAX_HANDLES = 255;

  ExpandedMemory(bool present, int total_pages, int free_pages);

  /// Whether the device "EMMXXXX0" answers: the manager is installed.
  bool present() const { return present_; }
  /// Segment of the page frame (function 41h).
  uint16_t page_frame_segment() const { return 0xD000; }
  int total_pages() const { return total_pages_; }
  int free_pages() const { return free_pages_; }  // function 42h

  /// Function 43h. On success handle names the new pages.
  int allocate(int pages, int& handle);
  /// Function 44h: maps the handle's logical page onto a physical window.
  int map(int handle, int logical_page, int window);
  /// Function 45h: releases the handle and its pages.
  int release(int handle);
  /// Releases every handle (what the programs do before they end).
  void release_all();

  /// The bytes a window shows now, or nullptr when nothing is mapped there.
  uint8_t* window(int window) { return windows_[window]; }
  /// Counts the map calls, so tests see a page cache work.
  long map_calls() const { return map_calls_; }
  int open_handles() const;

 private:
  struct FreeBlock {
    void operator()(uint8_t* bytes) const;
  };
  /// A handle's pages in one block, zeroed by the host only where touched.
  struct HandlePages {
    std::unique_ptr<uint8_t, FreeBlock> bytes;
    int count = 0;
    uint8_t* page(int n) const { return bytes.get() + static_cast<size_t>(n) * EMS_PAGE_BYTES; }
  };
  bool present_;
  int total_pages_;
  int free_pages_;
  std::vector<HandlePages> handles_;  // index = handle
  std::vector<bool> handle_in_use_;
  uint8_t* windows_[EMS_WINDOWS] = {nullptr, nullptr, nullptr, nullptr};
  long map_calls_ = 0;
};
