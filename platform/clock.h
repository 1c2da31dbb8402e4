#pragma once
// The clock of the stand-in machine: a steady count that times its
// intervals (how often a busy program shows the screen and looks for
// input). The host's clock is the default; a test moves a manual one on by
// hand, so a time-out needs no waiting.

#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  /// Nanoseconds from some fixed start; never goes back.
  virtual int64_t now_ns() const = 0;
};

class HostClock final : public Clock {
 public:
  int64_t now_ns() const override;
};

/// Stands still until the test moves it on.
class ManualClock final : public Clock {
 public:
  int64_t now_ns() const override { return now_ns_; }
  void advance_ms(int64_t milliseconds) { now_ns_ += milliseconds * 1'000'000; }

 private:
  int64_t now_ns_ = 0;
};
