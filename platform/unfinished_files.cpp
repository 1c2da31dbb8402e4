#include "platform/unfinished_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host_file_calls.h"

namespace {
// PIPE too: a reader of the standard output that stops early ends the program as the others do.
constexpr std::array<int, 5> ENDING_SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Everything a handler reads is here, set before the slot is marked used.
// The folder is held open, so a file is found however deep its path is.
struct HeldFile {
  volatile sig_atomic_t used = 0;
  int folder = -1;
  char name[NAME_MAX + 1] = {};
};
std::array<HeldFile, MAX_UNFINISHED_FILES> held;
std::array<struct sigaction, ENDING_SIGNALS.size()> previous{};
bool handlers_installed = false;

void on_ending_signal(int signal_number) {
  const int saved_errno = errno;
  remove_unfinished_files();
  for (size_t i = 0; i < ENDING_SIGNALS.size(); ++i) {
    if (ENDING_SIGNALS[i] == signal_number) sigaction(signal_number, &previous[i], nullptr);
  }
  // Delivered once this handler returns, to the handler that was there before.
  raise(signal_number);
  errno = saved_errno;
}

void on_exit_hook() { remove_unfinished_files(); }

void install_handlers() {
  handlers_installed = true;
  for (size_t i = 0; i < ENDING_SIGNALS.size(); ++i) {
    struct sigaction current {};
    sigaction(ENDING_SIGNALS[i], nullptr, &current);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigfillset(&action.sa_mask);
    sigaction(ENDING_SIGNALS[i], &action, &previous[i]);
  }
  std::atexit(on_exit_hook);
}
}  // namespace

int hold_unfinished_file(std::string_view host_path) {
  if (host_path.empty()) return -1;
  if (!handlers_installed) install_handlers();
  for (size_t slot = 0; slot < held.size(); ++slot) {
    HeldFile& file = held[slot];
    if (file.used) continue;
    std::string name;
    const int folder = host::open_parent_folder(std::string(host_path), name);
    if (folder < 0) return -1;
    if (name.size() > NAME_MAX) {
      close(folder);
      return -1;
    }
    std::memcpy(file.name, name.data(), name.size());
    file.name[name.size()] = '\0';
    file.folder = folder;
    file.used = 1;
    return static_cast<int>(slot);
  }
  return -1;
}

void release_unfinished_file(int slot) {
  if (slot < 0 || slot >= MAX_UNFINISHED_FILES) return;
  HeldFile& file = held[static_cast<size_t>(slot)];
  if (!file.used) return;
  file.used = 0;
  close(file.folder);
  file.folder = -1;
}

EndingSignalsDeferred::EndingSignalsDeferred() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal_number : ENDING_SIGNALS) sigaddset(&ending, signal_number);
  sigprocmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsDeferred::~EndingSignalsDeferred() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void remove_unfinished_files() {
  // Latest first, so a folder held before the files in it goes after them.
  for (size_t slot = held.size(); slot-- > 0;) {
    HeldFile& file = held[slot];
    if (!file.used) continue;
    file.used = 0;
    if (unlinkat(file.folder, file.name, 0) != 0) unlinkat(file.folder, file.name, AT_REMOVEDIR);
    close(file.folder);
    file.folder = -1;
  }
}
