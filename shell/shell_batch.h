#pragma once
// Runs the files of one shell command: one after another in this process,
// or in worker processes (-j), each file's work as in a serial run. What a
// file tells (its lines on standard output and standard error, in the
// order it wrote them) is written whole, in the order of the files, and
// its object of the report (--report) after it. On a terminal the command
// keeps a progress line on standard error, erased before each file's lines.
//
// Workers are processes forked from the command once it is set up, so each
// has its own machine, store, file look-ups, temporary names and signal
// handlers, exactly those of the serial program; they share nothing but the
// pipe over which they take a file's number and give back what it told. A
// worker that ends unexpectedly fails the files it held, with a line each.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell_options.h"

/// What one file's work came to.
struct FileOutcome {
  /// Translated whole: the file adds nothing to the exit status.
  bool ok = false;
  /// Its object of the report, one line of JSON; empty when none is asked.
  std::string report_line;
};

/// The work of file `file`, telling what it tells on out and err.
using FileWork = std::function<FileOutcome(size_t file, std::ostream& out, std::ostream& err)>;

struct BatchRun {
  std::string_view program;
  /// The inputs, named in the progress line; their sizes give its bytes per second.
  std::vector<std::string> inputs;
  /// Workers; 1 runs the files in this process.
  int jobs = 1;
  /// A progress line on err, which is a terminal of that many columns.
  bool progress = false;
  int columns = 80;
  /// --report: every file's line goes here.
  std::ostream* report = nullptr;
};

/// True when the work of every file was ok.
bool run_batch(const BatchRun& run, const FileWork& work, std::ostream& out, std::ostream& err);

/// The processors this process may run on, at least 1.
int processor_count();

/// The columns of the terminal on standard error; nothing when it is none,
/// or one that cannot clear a line (TERM=dumb).
std::optional<int> standard_error_terminal_columns();

/// "dxftrans: 12 of 100 files, 3.4 MB/s, plans/P13.PL2", cut to fit the
/// columns (the rate once files are done, the name with its control bytes
/// escaped).
std::string progress_text(std::string_view program, size_t done, size_t total, uint64_t bytes_done, double seconds,
                          std::string_view current, int columns);

// --- the options the three shell forms share ------------------------------

/// -j N (--jobs), -r (--recursive) and --report FILE.
struct BatchOptions {
  /// 0 when not given: the number of processors.
  int jobs = 0;
  bool recursive = false;
  std::string report;
  bool report_given = false;
};

/// The ids a program gives these options in its table.
struct BatchOptionIds {
  int jobs = 0;
  int recursive = 0;
  int report = 0;
};

/// The rows of the three options in a program's table.
constexpr OptionRule jobs_option(int id) { return {id, 'j', "jobs", true}; }
constexpr OptionRule recursive_option(int id) { return {id, 'r', "recursive", false}; }
constexpr OptionRule report_option(int id) { return {id, 0, "report", true}; }

/// Takes the option when it is one of the three: true, with `error` set
/// when its value is wrong (a -j that is no number of workers from 1 to
/// 1024, an empty --report); false for any other option.
bool take_batch_option(const GivenOption& option, const BatchOptionIds& ids, BatchOptions& options,
                       std::string& error);

/// The lines of --help for the three options, their texts from `column`
/// on, the inputs a folder stands for named by `what` ("drawings and DXF
/// files").
std::string batch_usage_lines(std::string_view what, size_t column);
