#pragma once
// Conventional memory as DOS hands it out: one free block of a fixed size
// from which the programs take their tables. Only the sizes are modelled;
// the bytes themselves live in ordinary host arrays owned by the caller.

#include <cstdint>

class ConventionalMemory {
 public:
  explicit ConventionalMemory(uint32_t free_bytes) : free_bytes_(free_bytes) {}

  /// The largest block DOS would give (function 48h asked for FFFFh paragraphs).
  uint32_t largest_free_block() const { return free_bytes_; }
  /// Takes bytes from the free block; false (nothing taken) when they do not fit.
  bool allocate(uint32_t bytes) {
    if (bytes > free_bytes_) return false;
    free_bytes_ -= bytes;
    return true;
  }
  void release(uint32_t bytes) { free_bytes_ += bytes; }

 private:
  uint32_t free_bytes_;
};
