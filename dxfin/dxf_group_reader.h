#pragma once
// The lowest layer of the DXF import: the lines of a DXF file and the
// groups (a code line and a value line) made of them.
//
// Lines follow the rules of the DOS line reader: a line ends at LF, every
// CR is dropped, a 0x1A byte ends the file wherever it stands, and at most
// 255 characters of a line are kept (the rest is passed over). A file is
// read in large blocks; a text held in memory is read the same way, which
// is how tests and the fuzz target feed the reader.
//
// The group reader is forgiving: it never stops on a malformed group. A
// numeric value that is not a number is told as the reader's message and
// keeps the previous number; a code line that is not a group code is passed over
// as a group no importer uses. Both are counted, with the first line where
// they were seen, so the shell form can report them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text.h"

class DxfLineSource {
 public:
  /// The lines of a text in memory; the text must outlive the source.
  explicit DxfLineSource(std::string_view text);
  /// The lines of a file opened for reading, read in blocks through the DOS
  /// file functions.
  DxfLineSource(Console& console, uint16_t handle);

  /// The next line. False at the end of the file, at a 0x1A byte and after
  /// a read error; every later call is false too. The line stays valid
  /// until the next call.
  bool next_line(std::string_view& line) {
    // The common case inline: an indexed line without a CR but one before its LF.
    if (next_end_ < line_ends_.size() && !stray_cr_) {
      const size_t lf = line_ends_[next_end_++];
      const char* start = data_ + position_;
      size_t length = lf - position_;
      position_ = lf + 1;
      ++line_number_;
      if (length > 0 && start[length - 1] == '\r') --length;
      if (length > MAX_TEXT) {
        ++lines_cut_;
        length = MAX_TEXT;
      }
      line = {start, length};
      return true;
    }
    return next_line_slowly(line);
  }

  /// Lines handed out so far: the number of the line last returned.
  int32_t line_number() const { return line_number_; }
  bool read_failed() const { return read_failed_; }
  /// Lines longer than 255 characters, cut to their first 255.
  int32_t lines_cut() const { return lines_cut_; }

 private:
  bool next_line_slowly(std::string_view& line);
  /// More bytes after the unread ones; false when the file has no more.
  bool refill();
  /// Finds the line ends in the next bytes not yet looked through, up to a
  /// 0x1A byte.
  void index_more();
  /// While more bytes may come, the last one in hand waits for them: a CR
  /// there may yet be followed by an LF.
  size_t indexable_end() const { return input_done_ || end_ == 0 ? end_ : end_ - 1; }
  /// A line with a CR inside or more than 255 characters, or one that runs
  /// past the bytes in hand.
  std::string_view slow_line(bool& got_line);
  std::string_view finish_line(const char* start, size_t length);

  Console* console_ = nullptr;
  uint16_t handle_ = 0;
  std::vector<char> buffer_;
  const char* data_ = nullptr;
  size_t position_ = 0;
  size_t end_ = 0;
  /// No more bytes will come from the file (or the text is all in hand).
  bool input_done_ = false;
  /// A 0x1A byte or a read error was met: no line follows.
  bool finished_ = false;
  /// The LFs found ahead of position_ (offsets in the bytes in hand), the
  /// next one to hand out, and how far the bytes have been looked through.
  std::vector<size_t> line_ends_;
  size_t next_end_ = 0;
  size_t indexed_to_ = 0;
  /// A CR not just before an LF was seen: lines drop their CRs one by one.
  bool stray_cr_ = false;
  /// A 0x1A byte lies at indexed_to_: the file ends there.
  bool mark_found_ = false;
  bool read_failed_ = false;
  int32_t line_number_ = 0;
  int32_t lines_cut_ = 0;
  std::string scratch_;
};

/// The group last read.
struct DxfGroup {
  /// dxf_code::NO_GROUP when no further group exists.
  int16_t code = 0;
  /// The value line as read; for codes of 10 and above without blanks
  /// (spaces and tabs).
  std::string text;
  /// The value line as a number; set only by groups of code 10 and above
  /// whose value is a number, otherwise left as it was.
  float value = 0.0f;
  /// The line number of the code line.
  int32_t line = 0;
};

/// What the group reader passed over or could not read.
struct DxfReadCounts {
  int32_t invalid_numbers = 0;  // "Error in DXF file - Invalid Number: "
  int32_t first_invalid_number_line = 0;
  std::string first_invalid_number;
  int32_t unreadable_codes = 0;  // code lines that are not a group code
  int32_t first_unreadable_code_line = 0;
};

struct DxfGroupReader {
  DxfGroupReader(Console& reader_console, DxfLineSource reader_source)
      : console(reader_console), source(std::move(reader_source)) {}

  Console& console;
  DxfLineSource source;
  /// The invalid-number message is told to the console's sink; when false
  /// (the shell form) it is only counted.
  bool show_messages = true;
  DxfGroup group;
  DxfReadCounts counts;
};

/// Reads the next group into reader.group. A code line is read as an
/// integer from 0 to 32767 after every blank (space or tab) is removed; a
/// value line that is exactly "EOF" ends the file under any code.
void dxf_read_group(DxfGroupReader& reader);

/// The text of a value line as a DXF number: blanks already removed, an
/// optional sign, digits with an optional decimal point and fraction, an
/// optional exponent. False for anything else.
bool dxf_parse_number(std::string_view text, float& value);
