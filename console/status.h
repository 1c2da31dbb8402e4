#pragma once
// Status words of the operations.

#include <cstdint>

constexpr int16_t STATUS_OK = 0;
constexpr int16_t STATUS_END_OF_FILE = 1;
/// Failure or cancel: the code of the ESC key, used for both.
constexpr int16_t STATUS_FAILED = 27;
constexpr int16_t STATUS_WRITE_TO_HANDLE_0 = -1;
