/*
 * Builds the JSON lines of a report, opens the place they go to and tells when that place is one
 * of the command's own files. The typed methods of ReportRecord turn a value into JSON text and
 * end in field, which appends to one string; line() adds the braces. Records are nested by
 * inserting the finished line of the inner one, so an inner record must be complete before it is
 * added. file_report_record lays down the common fields first, and a caller chains its own after
 * them.
 */
#include "shell/shell_report.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "shell/shell_batch.h"
#include "shell/shell_files.h"
#include "console/text.h"

namespace {
/// The length of the UTF-8 sequence at the front, 0 when it is none (a
/// stray byte, an overlong form, a surrogate, beyond U+10FFFF).
size_t utf8_length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  // The text must not be empty, which the loop in json_string sees to.
  const unsigned char first = byte(0);
  size_t length = 0;
  uint32_t code = 0;
  if (first < 0x80) return 1;
  // 0xC0 and 0xC1 could begin only overlong forms of two bytes. Leaving them out here is why the
  // overlong test below looks at lengths 3 and 4 alone.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    code = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    code = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    code = first & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  // Each following byte adds six bits. For E2 82 AC the code goes from 0x2 to 0x82 to 0x20AC, the
  // euro sign.
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

void append_escape(std::string& json, unsigned code) {
  // Room for the six characters of an escape and the closing null; the codes passed here go no
  // higher than 0xDCFF.
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04X", code);
  json += escape;
}
}  // namespace

std::string json_string(std::string_view bytes) {
  std::string json = "\"";
  while (!bytes.empty()) {
    const auto first = static_cast<unsigned char>(bytes.front());
    const size_t length = utf8_length(bytes);
    if (length == 0) {
      append_escape(json, 0xDC00 + first);
      bytes.remove_prefix(1);
      continue;
    }
    // These characters are a single byte long, as are the control characters below, so the
    // remove_prefix at the end of the loop fits all three branches.
    if (first == '"' || first == '\\') {
      json.push_back('\\');
      json.push_back(static_cast<char>(first));
    } else if (first < 0x20 || first == 0x7F) {
      append_escape(json, first);
    } else {
      json.append(bytes.substr(0, length));
    }
    bytes.remove_prefix(length);
  }
  json.push_back('"');
  return json;
}

// The value must already be valid JSON, since it goes in unchanged; the key is quoted here. A key
// added twice appears twice.
ReportRecord& ReportRecord::field(std::string_view key, std::string_view json) {
  if (!fields_.empty()) fields_.push_back(',');
  fields_ += json_string(key);
  fields_.push_back(':');
  fields_ += json;
  return *this;
}

ReportRecord& ReportRecord::text(std::string_view key, std::string_view value) { return field(key, json_string(value)); }

ReportRecord& ReportRecord::number(std::string_view key, int64_t value) { return field(key, std::to_string(value)); }

ReportRecord& ReportRecord::real(std::string_view key, double value) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(value)) return null(key);
  char digits[32];
  // Without a format or precision, to_chars gives the shortest digits that read back as the same
  // double, whatever the locale: 0.1 stays 0.1.
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  return field(key, error == std::errc() ? std::string_view(digits, static_cast<size_t>(end - digits)) : "null");
}

ReportRecord& ReportRecord::boolean(std::string_view key, bool value) { return field(key, value ? "true" : "false"); }

ReportRecord& ReportRecord::null(std::string_view key) { return field(key, "null"); }

ReportRecord& ReportRecord::object(std::string_view key, const ReportRecord& value) { return field(key, value.line()); }

ReportRecord& ReportRecord::objects(std::string_view key, const std::vector<ReportRecord>& values) {
  std::string list = "[";
  for (const ReportRecord& value : values) {
    // A length above 1 means that a record already follows the opening bracket.
    if (list.size() > 1) list.push_back(',');
    list += value.line();
  }
  list.push_back(']');
  return field(key, list);
}

std::string ReportRecord::line() const { return "{" + fields_ + "}"; }

std::string_view file_status_name(FileStatus status) {
  switch (status) {
    case FileStatus::OK: return "ok";
    case FileStatus::PARTIAL: return "partial";
    case FileStatus::REFUSED: return "refused";
    case FileStatus::FAILED: return "failed";
  }
  // Reached only by a value that is none of the enumerators.
  return "failed";
}

ReportRecord file_report_record(const FileReport& report, const ReportRecord& warnings) {
  ReportRecord record;
  record.text("input", report.input);
  report.output.empty() ? record.null("output") : record.text("output", report.output);
  record.text("status", file_status_name(report.status));
  // PARTIAL gives 1 as well, though an output was written.
  record.number("exit_code", report.status == FileStatus::OK ? 0 : 1);
  report.reason.empty() ? record.null("reason") : record.text("reason", report.reason);
  const auto count = [&](std::string_view key, const std::optional<int64_t>& value) {
    // A count of 0 is written as 0; null is kept for a count that was not set.
    value ? record.number(key, *value) : record.null(key);
  };
  count("entities", report.entities);
  count("points", report.points);
  count("texts", report.texts);
  record.object("warnings", warnings);
  return record;
}

ReportRecord warning_counts_record(MessageTable table, const MessageCounts& counts) {
  ReportRecord warnings;
  for (const MessageText& text : table) {
    // The kind of the table entry is the index into counts, and a kind without a key is left out
    // of the object.
    if (!text.key.empty()) warnings.number(text.key, counts[text.kind]);
  }
  return warnings;
}

ReportRecord counts_record(const std::map<std::string, int32_t>& counts) {
  ReportRecord record;
  // A std::map is walked in key order, so the fields come out sorted by name.
  for (const auto& [name, count] : counts) record.number(name, count);
  return record;
}

bool open_shell_report(const BatchOptions& options, std::ostream& out, ShellReport& report, std::string_view program,
                       std::ostream& err) {
  // No report asked for is a success too; stream() then stays null, which callers must check.
  if (!options.report_given) return true;
  if (options.report == "-") {
    // The report keeps a pointer to out, so the stream must outlive it.
    report.standard_output_ = &out;
    return true;
  }
  struct stat status {};
  // stat also fails for a file that does not exist yet, which is no error here: folder is false
  // and open creates the file.
  const bool folder = stat(options.report.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  if (!folder) report.file_.open(options.report, std::ios::binary | std::ios::trunc);
  // Covers both failures, because a folder is never opened.
  if (!report.file_.is_open()) {
    const std::string why = folder ? "is a directory" : std::strerror(errno);
    err << program << ": " << printable_text(options.report) << ": cannot be created: " << why << '\n';
    return false;
  }
  return true;
}

std::string report_clash(const BatchOptions& options, const std::vector<std::string>& inputs,
                         const std::vector<std::string>& outputs) {
  // Standard output replaces no file, and "-" must not be looked up as a path.
  if (!options.report_given || options.report == "-") return {};
  // One object serves the whole search, and the report's identity is worked out once. Comparing
  // identities instead of strings is meant to match a file under another spelling.
  HostFileIdentities identities;
  const std::string report = identities.identity(options.report);
  for (const std::vector<std::string>* paths : {&inputs, &outputs}) {
    for (const std::string& path : *paths) {
      // The message names the path as the caller spelled it, not as the report option did.
      if (identities.identity(path) == report) return "the report would replace " + path;
    }
  }
  return {};
}
