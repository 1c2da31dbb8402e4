/*
 * Ties the emulated devices to the terminal: the screen goes out when a generation number has
 * moved, and input comes in through the terminal's pump into the keyboard and mouse. Polling and
 * waiting share the time of the last pump, so a wait also postpones the next pump made by polling.
 */
#include "platform/machine.h"

#include "platform/host_dos_file_system.h"

namespace {
constexpr int WAIT_MS = 50;
constexpr int64_t POLL_PUMP_INTERVAL_NS = 20'000'000;
constexpr unsigned POLLS_BETWEEN_CLOCK_READS = 256;
}  // namespace

Machine::Machine(const MachineProfile& machine_profile, Terminal& machine_terminal)
    : Machine(machine_profile, machine_terminal, std::make_unique<HostDosFileSystem>(machine_profile), nullptr,
              nullptr) {}

Machine::Machine(const MachineProfile& machine_profile, Terminal& machine_terminal, DosFileSystem& dos_file_system,
                 const Clock& machine_clock)
    : Machine(machine_profile, machine_terminal, nullptr, &dos_file_system, &machine_clock) {}

// Either host_dos or dos_file_system must be non-null, since dos binds to one of them. The host
// members are declared before the references, so host_dos_ is already set when it is dereferenced
// here.
Machine::Machine(const MachineProfile& machine_profile, Terminal& machine_terminal,
                 std::unique_ptr<DosFileSystem> host_dos, DosFileSystem* dos_file_system, const Clock* machine_clock)
    : profile(machine_profile),
      mouse(machine_profile.mouse_installed && machine_terminal.has_mouse()),
      host_dos_(std::move(host_dos)),
      dos(dos_file_system != nullptr ? *dos_file_system : *host_dos_),
      clock(machine_clock != nullptr ? *machine_clock : host_clock_),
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
  // With an empty buffer, 255 of 256 calls skip even the clock; the 256th pumps only if 20 ms have
  // passed.
  if (++polls_ % POLLS_BETWEEN_CLOCK_READS == 0) {
    const int64_t now = clock.now_ns();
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
  // Returns after one pump, so callers must check for a key themselves.
  terminal.pump(WAIT_MS, keyboard, mouse);
  last_pump_ns_ = clock.now_ns();
}
