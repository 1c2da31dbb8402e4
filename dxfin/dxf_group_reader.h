#pragma once
// The lowest layer of the DXF import: the lines of a DXF file and the
// groups (a code line and a value line) made of them.
//
// Lines follow the rules of the DOS line reader: a line ends at LF, every
// CR is dropped, a 0x1A byte ends the file wherever it stands (the bytes
// after it are counted, so that the import can tell what it did not
// read), and at most 2049 characters of a line are kept, the longest value
// DXF allows (the rest is passed over). A file is read in large blocks; a
// text held in memory is read the same way, which is how tests and the
// fuzz target feed the reader.
//
// Code lines and numeric values in their usual forms are read straight
// from the block: the digits are scanned, converted and their line end
// found in one pass. Every other line is found first and read after.
//
// The group reader is forgiving: it never stops on a malformed group. Each
// group code has the type of value the DXF reference gives it, text or
// number; a value of a numeric code that is not a number is told as the
// reader's message and keeps the previous number; a code line that is not
// a group code is passed over as a group no importer uses. Both are
// counted, with the first line where they were seen, so the shell form can
// report them.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/messages.h"
#include "console/text.h"

/// The longest value line DXF allows (a string of 2049 characters).
constexpr size_t DXF_LONGEST_LINE = 2049;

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
    line = take_line();
    return line.data() != nullptr;
  }

  /// The next line as next_line gives it; a view without data (nullptr)
  /// when there is none. Returned by value, so the hot path keeps it in
  /// registers.
  std::string_view take_line() {
    // The common case inline: a line end of the block looked through, no
    // CR in the line but one before its LF.
    if (line_ends_ != 0 && !stray_cr_) {
      const size_t lf = block_ + static_cast<size_t>(std::countr_zero(line_ends_));
      line_ends_ &= line_ends_ - 1;
      const char* start = data_ + position_;
      size_t length = lf - position_;
      position_ = lf + 1;
      ++line_number_;
      if (length > 0 && start[length - 1] == '\r') --length;
      if (length > DXF_LONGEST_LINE) {
        ++lines_cut_;
        length = DXF_LONGEST_LINE;
      }
      return {start, length};
    }
    return take_line_slowly();
  }

  /// A code line in its usual form (blanks, then up to five digits of a
  /// code up to 32767, its line end in hand) taken at once. False, and
  /// nothing taken, for any other line.
  bool take_quick_code(int16_t& code) {
    const char* at = data_ + position_;
    const char* const end = data_ + end_;
    while (at < end && *at == ' ') ++at;
    const char* const digits = at;
    int32_t value = 0;
    while (at < end && at - digits < 5 && static_cast<unsigned char>(*at - '0') < 10) {
      value = value * 10 + (*at++ - '0');
    }
    if (at == digits || value > HIGHEST_CODE || !at_quick_line_end(at, end)) return false;
    code = static_cast<int16_t>(value);
    return true;
  }

  /// A line with no CR but one before its LF, no 0x1A byte, its line end in
  /// hand and at most 2049 characters, taken at once; a view without data
  /// (nullptr), and nothing taken, for any other line.
  std::string_view take_quick_line() {
    const char* const start = data_ + position_;
    const char* const end = data_ + end_;
    const char* at = start;
    while (at < end && *at != '\n' && *at != '\r' && *at != END_MARK) ++at;
    const auto length = static_cast<size_t>(at - start);
    if (length > DXF_LONGEST_LINE || !at_quick_line_end(at, end)) return {};
    return {start, length};
  }

  /// A value line that is a plain decimal number ("-12.5", "0.0", "7",
  /// ".5": a sign, digits, a point), taken at once with its text and its
  /// nearest single-precision value. False, and nothing taken, for any
  /// other line and for numbers the quick conversion leaves to the general one.
  bool take_quick_number(std::string_view& text, float& value);

  static constexpr int32_t HIGHEST_CODE = 32767;
  static constexpr char END_MARK = 0x1A;

  /// Lines handed out so far: the number of the line last returned.
  int32_t line_number() const { return line_number_; }
  bool read_failed() const { return read_failed_; }
  /// Lines longer than 2049 characters, cut to their first 2049.
  int32_t lines_cut() const { return lines_cut_; }
  /// Once the lines have run out: the line that holds the 0x1A byte that
  /// ended the file, 0 when none did.
  int32_t end_mark_line() const { return end_mark_line_; }
  /// The bytes after that 0x1A byte, which were not read as lines.
  int64_t bytes_after_end_mark() const { return bytes_after_end_mark_; }

 private:
  static constexpr size_t BLOCK = 64;
  /// At `at`, a line end in hand (LF, or CR LF) follows the line taken
  /// quickly: the line is taken up to it, and the line ends of the block
  /// looked through so far that lie before it are dropped.
  bool at_quick_line_end(const char* at, const char* end) {
    if (at < end && *at == '\r') ++at;
    if (at >= end || *at != '\n') return false;
    const auto next = static_cast<size_t>(at - data_) + 1;
    position_ = next;
    ++line_number_;
    const size_t passed = next - block_;
    line_ends_ = passed >= BLOCK ? 0 : line_ends_ & ~((uint64_t{1} << passed) - 1);
    return true;
  }
  std::string_view take_line_slowly();
  /// More bytes after the unread ones; false when the file has no more.
  bool refill();
  /// Looks through the next block of bytes not yet looked through for
  /// line ends, up to a 0x1A byte; false when no such byte is in hand.
  bool look_further();
  /// While more bytes may come, the last one in hand waits for them: a CR
  /// there may yet be followed by an LF.
  size_t lookable_end() const { return input_done_ || end_ == 0 ? end_ : end_ - 1; }
  /// A line with a CR inside or more than 2049 characters, or one that runs
  /// past the bytes in hand.
  std::string_view slow_line(bool& got_line);
  std::string_view finish_line(const char* start, size_t length);
  /// At a 0x1A byte at `at`: the bytes after it, those of the file not yet
  /// read included.
  void count_bytes_after_mark(size_t at);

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
  /// The LFs not yet handed out of the block at block_, one bit a byte, and
  /// how far the bytes have been looked through.
  uint64_t line_ends_ = 0;
  size_t block_ = 0;
  size_t looked_to_ = 0;
  /// A CR not just before an LF was seen: lines drop their CRs one by one.
  bool stray_cr_ = false;
  /// A 0x1A byte lies at looked_to_: the file ends there.
  bool mark_found_ = false;
  /// The lines ran out at that byte.
  bool at_end_mark_ = false;
  bool read_failed_ = false;
  int32_t line_number_ = 0;
  int32_t lines_cut_ = 0;
  int32_t end_mark_line_ = 0;
  int64_t bytes_after_end_mark_ = 0;
  std::string scratch_;
};

/// A group's value as a number, converted as it is read.
class DxfNumber {
 public:
  operator float() const { return value_; }
  void set(float value) { value_ = value; }

 private:
  float value_ = 0.0f;
};

/// The group last read.
struct DxfGroup {
  /// dxf_code::NO_GROUP when no further group exists.
  int16_t code = 0;
  /// The value line as read, valid until the next group is read; for codes
  /// of numbers without blanks (spaces and tabs).
  std::string_view text;
  /// The value line as a number; set only by groups of numeric codes whose
  /// value is a number, otherwise left as it was.
  DxfNumber value;
  /// The line number of the code line.
  int32_t line = 0;
};

struct DxfGroupReader {
  DxfGroupReader(Console& reader_console, DxfLineSource reader_source)
      : console(reader_console), source(std::move(reader_source)) {}

  Console& console;
  DxfLineSource source;
  /// The invalid-number and end-mark messages are told to the console's
  /// sink; when false (the shell form) they are only counted.
  bool show_messages = true;
  /// False while a section no importer reads is passed over: values are
  /// neither checked nor converted.
  bool check_numbers = true;
  DxfGroup group;
  /// What the reader passed over or could not read: invalid numbers (the
  /// first's value and line), code lines that are no group code (the
  /// first's line) and a 0x1A byte that ended the file with bytes after it
  /// (its line, the bytes as text).
  MessageCounts counts;
  /// The value of a numeric group that held blanks, without them.
  std::string blank_free;
};

/// Whether values of the group code are texts: 0-9, 100-102, 105, 300-369,
/// 390-399, 410-419, 430-439, 470-481, 999 and 1000-1009. The values of
/// every other code are numbers.
bool dxf_code_holds_text(int code);

/// Reads the next group into reader.group. A code line is read as an
/// integer from 0 to 32767 after every blank (space or tab) is removed; a
/// group 0 "EOF" ends the file. Application groups (102 "{..." to 102 "}")
/// and extended data (codes from 1000) are passed over unchecked.
void dxf_read_group(DxfGroupReader& reader);

/// The text of a value line as a DXF number: blanks already removed, an
/// optional sign, digits with an optional decimal point and fraction, an
/// optional exponent. False for anything else.
bool dxf_parse_number(std::string_view text, float& value);
