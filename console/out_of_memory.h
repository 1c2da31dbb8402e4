#pragma once
// Running out of host memory (std::bad_alloc, a drawing larger than the
// memory the process may take) ends a program in one line, never in an
// abort: the shell forms end with "PROGRAM: not enough memory for NAME"
// and exit status 1, the menus as start-up does when the store does not
// fit. Unfinished outputs are removed as the work unwinds (OutputFile) and
// once more before the line is told.

#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/text.h"

/// Thrown in place of std::bad_alloc out of the work for one file.
struct OutOfMemoryFor {
  /// The file's name as messages show it (control characters escaped).
  std::string shown_name;
};

/// The work for one file; running out of memory in it is OutOfMemoryFor
/// that file. The name is shown before the work, so telling it later needs
/// no memory of its own.
template <typename Work>
auto naming_out_of_memory(std::string_view name, Work&& work) -> decltype(work()) {
  OutOfMemoryFor out_of_memory{printable_text(name)};
  try {
    return std::forward<Work>(work)();
  } catch (const std::bad_alloc&) {
    throw std::move(out_of_memory);
  }
}

/// Removes the unfinished outputs and tells err that memory ran out, for
/// the file when one is named: "dxftrans: not enough memory for NAME".
/// The exit status of the program: 1.
int tell_out_of_memory(std::string_view program, std::ostream& err, const std::string& shown_name);

/// A program's whole run (from main, so everything it holds is given back
/// before the line is told): its exit status, or tell_out_of_memory's when
/// memory ran out in it.
template <typename Program>
int run_telling_out_of_memory(std::string_view program, std::ostream& err, Program&& run) {
  try {
    return std::forward<Program>(run)();
  } catch (const OutOfMemoryFor& out_of_memory) {
    return tell_out_of_memory(program, err, out_of_memory.shown_name);
  } catch (const std::bad_alloc&) {
    return tell_out_of_memory(program, err, {});
  }
}

/// The screen's part of ran_out_of_memory.
void show_out_of_memory(Console& console);

/// The work of a menu program; running out of memory in it removes the
/// unfinished outputs and writes "Not enough memory is available." on the
/// screen, as start-up does when the store does not fit. True when it did.
template <typename Work>
bool ran_out_of_memory(Console& console, Work&& work) {
  try {
    std::forward<Work>(work)();
    return false;
  } catch (const std::bad_alloc&) {
    show_out_of_memory(console);
    return true;
  }
}
