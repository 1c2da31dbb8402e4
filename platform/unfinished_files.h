#pragma once
// Outputs being written under a temporary name, removed when a signal
// (INT, TERM, HUP, QUIT, PIPE) or Ctrl-C ends the program before they are
// complete, so that no half-written file is left behind. Process-wide by
// nature: a signal handler has no other place to find them. The handlers
// are installed when the first file is held and pass the signal on to the
// handler that was there before (the terminal's restore, or the default).

#include <signal.h>

#include <string_view>

/// How many files can be held at once; a program writes one at a time.
constexpr int MAX_UNFINISHED_FILES = 8;

/// Holds the file of that host path (of any length) until it is released:
/// the slot, or -1 when every slot is taken or its folder cannot be opened
/// (the file is then only removed by its writer).
int hold_unfinished_file(std::string_view host_path);
/// The file is complete (renamed) or already removed.
void release_unfinished_file(int slot);
/// Removes every file held, the latest first, and forgets them; a folder
/// held (one made for the files in it) is removed once it is empty.
/// Async-signal-safe.
void remove_unfinished_files();

/// While it lives the ending signals wait: one that comes between making a
/// file and holding it arrives once the file is held, and removes it.
class EndingSignalsDeferred {
 public:
  EndingSignalsDeferred();
  ~EndingSignalsDeferred();
  EndingSignalsDeferred(const EndingSignalsDeferred&) = delete;
  EndingSignalsDeferred& operator=(const EndingSignalsDeferred&) = delete;

 private:
  sigset_t previous_{};
};
