/*
 * Reads the host's monotonic clock, so wall-clock changes leave measured intervals intact.
 */
#include "platform/clock.h"

#include <chrono>

int64_t HostClock::now_ns() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
