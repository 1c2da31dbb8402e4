#include "platform/machine.h"

#include <chrono>

namespace {
constexpr int WAIT_MS = 50;
constexpr int64_t POLL_PUMP_INTERVAL_NS = 20'000'000;
constexpr unsigned POLLS_BETWEEN_CLOCK_READS = 256;

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

Machine::Machine(const MachineProfile& machine_profile, Terminal& machine_terminal)
    : profile(machine_profile),
      mouse(machine_profile.mouse_installed && machine_terminal.has_mouse()),
      dos(machine_profile),
      ems(machine_profile.expanded_memory_present, machine_profile.expanded_total_pages,
          machine_profile.expanded_free_pages),
      conventional(machine_profile.conventional_free_bytes),
      terminal(machine_terminal) {
  video.set_mode(machine_profile.video_mode);
}

void Machine::present() {
  if (video.generation() == shown_video_ && mouse.generation() == shown_mouse_) return;
  terminal.present(video, mouse);
  shown_video_ = video.generation();
  shown_mouse_ = mouse.generation();
}

bool Machine::key_available() {
  if (keyboard.available()) return true;
  if (++polls_ % POLLS_BETWEEN_CLOCK_READS == 0) {
    const int64_t now = now_ns();
    if (now - last_pump_ns_ >= POLL_PUMP_INTERVAL_NS) {
      last_pump_ns_ = now;
      present();
      terminal.pump(0, keyboard, mouse);
    }
  }
  return keyboard.available();
}

void Machine::wait_for_input() {
  present();
  terminal.pump(WAIT_MS, keyboard, mouse);
  last_pump_ns_ = now_ns();
}
