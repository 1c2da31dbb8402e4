#pragma once
// The input drawing as lines, read in large blocks: a line ends at LF, every
// CR is dropped, and the byte 0x1A ends the file wherever it stands. Lines
// are kept whole, however long, so that the lines the splitter copies are
// copied as they are.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Where the bytes of the input come from: a DOS handle, a host file, memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Up to buffer.size() bytes; 0 at the end. False on a read error.
  virtual bool read(std::span<char> buffer, size_t& bytes_read) = 0;
};

enum class LineStatus { LINE, END_OF_FILE, READ_ERROR };

class LineReader {
 public:
  static constexpr size_t DEFAULT_BLOCK_BYTES = 64 * 1024;

  explicit LineReader(ByteSource& source, size_t block_bytes = DEFAULT_BLOCK_BYTES);

  /// The next line, valid until the next call. The last line counts even
  /// without its LF, unless nothing but CRs stands after the last LF. After
  /// the end or an error every later call reports the same.
  LineStatus next(std::string_view& line);

  /// Appends up to count lines to out, each ended by CR LF, as next() would
  /// give them; the number appended. Runs of lines that are already in that
  /// form are appended in one piece.
  int64_t copy_lines(std::string& out, int64_t count);

 private:
  /// Reads another block behind the unread bytes; false at the end or an error.
  bool fill();

  ByteSource& source_;
  size_t block_bytes_;
  std::vector<char> buffer_;
  size_t start_ = 0;  // first unread byte
  size_t end_ = 0;    // one past the last byte read
  bool source_over_ = false;
  LineStatus over_ = LineStatus::LINE;  // END_OF_FILE or READ_ERROR once reached
  std::string scratch_;                 // a line that had CRs inside it
};
