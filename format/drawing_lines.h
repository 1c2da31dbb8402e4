#pragma once
// The lines of a drawing file, read in large blocks, as every reader of
// drawings reads them: a line ends at LF, every CR is dropped, and the byte
// 0x1A ends the file wherever it stands. A reader keeps the characters of
// a line it needs: dxftrans and plotopt the first 255 (the rest of the line
// is passed over), breakpl the whole line, which it copies as it is.
//
// A line of numbers (a record header, a point line) is split in the same
// pass that finds its end, when it is in the plain form the writers give
// it; any other line is found first and split after.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/dos_files.h"
#include "format/drawing_numbers.h"

/// Where the bytes of the input come from: a DOS handle, a host file, memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Up to buffer.size() bytes; 0 at the end. False on a read error.
  virtual bool read(std::span<char> buffer, size_t& bytes_read) = 0;
};

/// A file open on a DOS handle, from where its line-read slot (if any)
/// stands: the bytes the slot still holds come first.
class DosByteSource : public ByteSource {
 public:
  DosByteSource(Console& console, uint16_t handle);
  bool read(std::span<char> buffer, size_t& bytes_read) override;

 private:
  Console& console_;
  uint16_t handle_;
  std::string held_;
};

enum class LineStatus { LINE, END_OF_FILE, READ_ERROR };

class LineReader {
 public:
  static constexpr size_t DEFAULT_BLOCK_BYTES = 64 * 1024;
  /// Lines are kept whole, however long.
  static constexpr size_t WHOLE_LINES = SIZE_MAX;

  /// Reads `block_bytes` at a time and keeps `kept_length` characters of a line.
  explicit LineReader(ByteSource& source, size_t block_bytes = DEFAULT_BLOCK_BYTES,
                      size_t kept_length = WHOLE_LINES);

  /// The next line, cut to the kept length, valid until the next call. The
  /// last line counts even without its LF, unless nothing but CRs stands
  /// after the last LF. After the end or an error every later call reports
  /// the same.
  LineStatus next(std::string_view& line);

  /// The next line split into numbers, as split_numbers splits the line
  /// next() gives; no numbers when there is no line.
  LineStatus next_numbers(NumberList& numbers);

  /// Appends up to count lines to out, each ended by CR LF, as next() would
  /// give them; the number appended. Runs of lines that are already in that
  /// form are appended in one piece.
  int64_t copy_lines(std::string& out, int64_t count);

  /// Once the lines have run out: whether a 0x1A byte ended the file,
  /// whether text stood before it on its line, and how many bytes follow it
  /// (read to the end of the input and counted).
  void find_end_mark(EndMark& mark);

 private:
  /// Reads another block behind the unread bytes; false at the end or an error.
  bool fill();
  /// A line that runs past the bytes in hand, kept to its first characters
  /// while the rest of it is read and passed over.
  LineStatus next_long(std::string_view& line);
  /// The line of [begin, stop) without its CRs and cut to the kept length.
  std::string_view kept_text(const char* begin, const char* stop);
  LineStatus unended_last_line(std::string_view text, std::string_view& line);

  ByteSource& source_;
  size_t kept_length_;
  size_t block_bytes_;
  std::vector<char> buffer_;
  size_t start_ = 0;  // first unread byte
  size_t end_ = 0;    // one past the last byte read
  bool source_over_ = false;
  LineStatus over_ = LineStatus::LINE;  // END_OF_FILE or READ_ERROR once reached
  std::string scratch_;                 // a line that had CRs inside it, or a long one

  bool mark_found_ = false;
  bool mark_after_text_ = false;
  /// Bytes after the mark in the block that held it.
  int64_t bytes_after_mark_ = 0;
};
