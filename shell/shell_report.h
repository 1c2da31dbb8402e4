#pragma once
// The report of a shell command (--report FILE): one JSON object a FILE,
// a line each (JSON Lines). Every program's object starts with the fields
// of file_report_record; the program adds its own after them. The fields
// are described in the README, which a test reads to check the objects.

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/messages.h"

struct BatchOptions;

/// Where the report of a command goes: nowhere, standard output ("-"), or
/// a file, written as each FILE ends (a command that is stopped leaves the
/// objects of the files that ended).
class ShellReport {
 public:
  std::ostream* stream() { return standard_output_ != nullptr ? standard_output_ : file_.is_open() ? &file_ : nullptr; }
  bool to_standard_output() const { return standard_output_ != nullptr; }

 private:
  friend bool open_shell_report(const BatchOptions&, std::ostream&, ShellReport&, std::string_view, std::ostream&);
  std::ostream* standard_output_ = nullptr;
  std::ofstream file_;
};

/// Opens the report that --report names; false after the line that tells
/// why it cannot be created.
bool open_shell_report(const BatchOptions& options, std::ostream& out, ShellReport& report, std::string_view program,
                       std::ostream& err);

/// "the report would replace plans/A.PL2" when the report file is one of
/// the inputs or outputs; empty when it is none.
std::string report_clash(const BatchOptions& options, const std::vector<std::string>& inputs,
                         const std::vector<std::string>& outputs);

/// One JSON object, its fields in the order added.
class ReportRecord {
 public:
  ReportRecord& text(std::string_view key, std::string_view value);
  ReportRecord& number(std::string_view key, int64_t value);
  ReportRecord& real(std::string_view key, double value);
  ReportRecord& boolean(std::string_view key, bool value);
  ReportRecord& null(std::string_view key);
  ReportRecord& object(std::string_view key, const ReportRecord& value);
  ReportRecord& objects(std::string_view key, const std::vector<ReportRecord>& values);
  /// The object on one line, without its line end.
  std::string line() const;

 private:
  ReportRecord& field(std::string_view key, std::string_view json);
  std::string fields_;
};

/// The bytes as a JSON string. Text that is UTF-8 stays as it is, control
/// characters are escaped; a byte that is no part of UTF-8 becomes the
/// code point U+DC00 plus the byte, as Python's os.fsdecode gives it (and
/// os.fsencode turns back into the byte).
std::string json_string(std::string_view bytes);

/// What became of one FILE: written whole; written, but without what a
/// store limit or the file itself left out; refused before anything was
/// written (no drawing, no such file, an output that would replace it);
/// failed while it was worked on (an output that could not be created or
/// written, a read error).
enum class FileStatus { OK, PARTIAL, REFUSED, FAILED };
std::string_view file_status_name(FileStatus status);

/// The fields every program's object starts with.
struct FileReport {
  std::string input;
  /// The output, or the first part of breakpl; empty: null.
  std::string output;
  FileStatus status = FileStatus::OK;
  /// The text of the failure or refusal line (what follows the file's
  /// name); empty: null.
  std::string reason;
  /// Stored (or written, by breakpl); nothing: null.
  std::optional<int64_t> entities;
  std::optional<int64_t> points;
  std::optional<int64_t> texts;
};

/// "input", "output", "status", "exit_code" (0 ok, 1 else), "reason",
/// "entities", "points", "texts", then "warnings".
ReportRecord file_report_record(const FileReport& report, const ReportRecord& warnings);

/// The count of every kind of the program's table that has a key, by that
/// key (0 when none happened).
ReportRecord warning_counts_record(MessageTable table, const MessageCounts& counts);

/// Names with their counts, as an object ("MTEXT": 4).
ReportRecord counts_record(const std::map<std::string, int32_t>& counts);
