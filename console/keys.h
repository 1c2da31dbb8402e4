#pragma once
// One-byte key codes: the character code of a key, or 128 + its scan code.

#include <cstdint>

namespace key {
constexpr uint8_t NONE = 0;
constexpr uint8_t BACKSPACE = 8;
constexpr uint8_t ENTER = 13;
constexpr uint8_t ESC = 27;
constexpr uint8_t RIGHT_BUTTON = 125;  // from read_key
constexpr uint8_t LEFT_BUTTON = 126;   // from read_key
constexpr uint8_t F1 = 187;
constexpr uint8_t F2 = 188;
constexpr uint8_t F3 = 189;
constexpr uint8_t F4 = 190;
constexpr uint8_t F10 = 196;
constexpr uint8_t HOME = 199;
constexpr uint8_t UP = 200;
constexpr uint8_t PAGE_UP = 201;
constexpr uint8_t LEFT = 203;
constexpr uint8_t RIGHT = 205;
constexpr uint8_t END = 207;
constexpr uint8_t DOWN = 208;
constexpr uint8_t PAGE_DOWN = 209;
constexpr uint8_t INSERT = 210;
constexpr uint8_t DELETE = 211;
}  // namespace key
