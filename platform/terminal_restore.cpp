#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <exception>

#include "platform/unfinished_files.h"

namespace {
constexpr std::array<int, 9> SIGNALS = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Ending signals a caller may have chosen to ignore (nohup); crashes are never ignored.
constexpr int LAST_IGNORABLE = 3;
constexpr size_t UNDO_CAPACITY = 256;
constexpr size_t ALTERNATE_STACK_BYTES = 64 * 1024;

// Everything a signal handler needs, set up before any handler can run.
struct RestoreState {
  volatile sig_atomic_t armed = 0;
  int tty_fd = 0;
  termios modes{};
  std::array<char, UNDO_CAPACITY> undo{};
  size_t undo_length = 0;
  void (*orderly_shutdown)() = nullptr;
  std::array<struct sigaction, SIGNALS.size()> previous{};
  std::array<bool, SIGNALS.size()> installed{};
  std::terminate_handler previous_terminate = nullptr;
  int held_stderr = -1;
  int real_stderr = -1;
  bool exit_hook_registered = false;
};
RestoreState state;
alignas(16) char alternate_stack[ALTERNATE_STACK_BYTES];

void write_all(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    length -= static_cast<size_t>(written);
  }
}

// Standard error goes to a memory file while the screen is ours.
void hold_standard_error() {
  if (!isatty(STDERR_FILENO)) return;
  const int held = memfd_create("held-stderr", MFD_CLOEXEC);
  if (held < 0) return;
  const int real = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (real < 0 || dup2(held, STDERR_FILENO) < 0) {
    close(held);
    if (real >= 0) close(real);
    return;
  }
  state.held_stderr = held;
  state.real_stderr = real;
}

// Async-signal-safe.
void release_standard_error() {
  if (state.held_stderr < 0) return;
  dup2(state.real_stderr, STDERR_FILENO);
  lseek(state.held_stderr, 0, SEEK_SET);
  char buffer[512];
  ssize_t got = 0;
  while ((got = read(state.held_stderr, buffer, sizeof buffer)) > 0) {
    write_all(STDERR_FILENO, buffer, static_cast<size_t>(got));
  }
  close(state.held_stderr);
  close(state.real_stderr);
  state.held_stderr = state.real_stderr = -1;
}

// Async-signal-safe: raw bytes and tcsetattr only.
void restore_from_signal() {
  if (!state.armed) return;
  state.armed = 0;
  write_all(state.tty_fd, state.undo.data(), state.undo_length);
  tcsetattr(state.tty_fd, TCSAFLUSH, &state.modes);
  release_standard_error();
}

void on_signal(int signal_number) {
  const int saved_errno = errno;
  restore_from_signal();
  // SA_RESETHAND has put the default action back: raised again, the signal
  // ends the program with its own status once this handler returns.
  raise(signal_number);
  errno = saved_errno;
}

void restore_orderly() {
  if (!state.armed) return;
  if (state.orderly_shutdown != nullptr) state.orderly_shutdown();
  restore_from_signal();  // in case there was no terminal yet to shut down
}

void on_exit_hook() { restore_orderly(); }

[[noreturn]] void on_terminate() {
  // The handler to pass on to is read before the shutdown puts it back.
  const std::terminate_handler next = state.previous_terminate;
  restore_orderly();
  if (next != nullptr) next();
  std::abort();
}

void install_handlers() {
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);

  for (size_t i = 0; i < SIGNALS.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    struct sigaction previous {};
    sigaction(SIGNALS[i], nullptr, &previous);
    if (i <= LAST_IGNORABLE && previous.sa_handler == SIG_IGN) continue;
    state.installed[i] = sigaction(SIGNALS[i], &action, &state.previous[i]) == 0;
  }
  state.previous_terminate = std::set_terminate(on_terminate);
  if (!state.exit_hook_registered) state.exit_hook_registered = std::atexit(on_exit_hook) == 0;
}
}  // namespace

void arm_terminal_restore(const TerminalRestore& restore) {
  state.tty_fd = restore.tty_fd;
  state.modes = restore.modes;
  state.orderly_shutdown = restore.orderly_shutdown;
  state.undo_length = 0;
  install_handlers();
  hold_standard_error();
  state.armed = 1;
}

void set_terminal_undo_sequence(std::string_view undo_sequence) {
  // A sequence cut short could leave a mode on; drop it whole when too long.
  const size_t length = undo_sequence.size() <= UNDO_CAPACITY ? undo_sequence.size() : 0;
  const sig_atomic_t armed = state.armed;
  state.armed = 0;
  std::copy_n(undo_sequence.data(), length, state.undo.data());
  state.undo_length = length;
  state.armed = armed;
}

void disarm_terminal_restore() {
  state.armed = 0;
  release_standard_error();
  for (size_t i = 0; i < SIGNALS.size(); ++i) {
    if (state.installed[i]) sigaction(SIGNALS[i], &state.previous[i], nullptr);
    state.installed[i] = false;
  }
  if (state.previous_terminate != nullptr) std::set_terminate(state.previous_terminate);
  state.previous_terminate = nullptr;
}

void end_program_by_break() {
  remove_unfinished_files();
  restore_orderly();
  signal(SIGINT, SIG_DFL);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
  raise(SIGINT);
  _exit(128 + SIGINT);
}
