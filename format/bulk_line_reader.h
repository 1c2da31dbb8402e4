#pragma once
// Lines of a text file read in large blocks: each line comes out exactly as
// read_line (console/dos_files.h) gives it, CR bytes dropped, cut to the
// maximum length, ended by LF, by the end of the file or at a 0x1A byte,
// but the file is read 64 KiB at a time and each line is found with memchr
// instead of byte by byte through a 128-byte slot. The drawing reader reads
// its files this way: a large drawing has millions of lines.

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/dos_files.h"

class BulkLineReader {
 public:
  /// Reads the file open on handle from where its line-read slot (if any)
  /// stands, taking the bytes the slot still holds first. The file's own
  /// position runs ahead of the lines taken, so nothing else reads it
  /// while the reader is in use.
  BulkLineReader(Console& console, uint16_t handle);

  /// read_line's contract: the next line, without its CR and LF, cut to
  /// maximum_length (at most 255) characters; status 0 with a line (also
  /// the last, unended one), 1 at the end of the file or at a 0x1A byte,
  /// which stays unread so every later call ends there too, 27 for a read
  /// error.
  void read_line(int maximum_length, std::string& destination, int16_t& status);

  /// After read_line reported the end of the file: whether a 0x1A byte ended
  /// it, whether text stood before it on its line, and how many bytes follow
  /// it (read to the end and counted; later reads still end at the mark).
  void find_end_mark(EndMark& mark);

 private:
  bool refill(int16_t& status);
  void append_without_cr(const char* from, size_t length, size_t maximum, std::string& line) const;

  Console& console_;
  uint16_t handle_;
  std::vector<char> buffer_;
  size_t position_ = 0;
  size_t count_ = 0;
  bool mark_after_text_ = false;
};
