#pragma once
// The BIOS keyboard buffer: (character, scan code) pairs in the order typed.

#include <cstddef>
#include <cstdint>
#include <deque>

struct BiosKey {
  uint8_t character = 0;  // 0 for an extended key
  uint8_t scan = 0;       // scan code; only extended keys need one
  bool operator==(const BiosKey&) const = default;
};

// Scan codes of the extended keys the programs act on.
namespace scan {
constexpr uint8_t F1 = 59;  // F1..F10 are 59..68
constexpr uint8_t HOME = 71;
constexpr uint8_t UP = 72;
constexpr uint8_t PAGE_UP = 73;
constexpr uint8_t LEFT = 75;
constexpr uint8_t CENTER = 76;
constexpr uint8_t RIGHT = 77;
constexpr uint8_t END = 79;
constexpr uint8_t DOWN = 80;
constexpr uint8_t PAGE_DOWN = 81;
constexpr uint8_t INSERT = 82;
constexpr uint8_t DELETE = 83;
constexpr uint8_t SHIFT_TAB = 15;
}  // namespace scan

class KeyboardBuffer {
 public:
  /// The PC buffer holds 15 keys; ours holds more so that text pasted into
  /// the terminal is not lost, but still stops growing.
  static constexpr size_t CAPACITY = 512;

  bool available() const { return !keys_.empty(); }
  /// The next key without taking it (BIOS function 01h); only when available.
  BiosKey peek() const { return keys_.front(); }
  /// Takes the next key (function 00h); only when available.
  BiosKey take() {
    BiosKey key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void push(BiosKey key) {
    if (keys_.size() < CAPACITY) keys_.push_back(key);
  }
  void push_character(uint8_t character) { push(BiosKey{character, 0}); }
  void push_extended(uint8_t scan_code) { push(BiosKey{0, scan_code}); }
  void clear() { keys_.clear(); }
  size_t size() const { return keys_.size(); }

 private:
  std::deque<BiosKey> keys_;
};
