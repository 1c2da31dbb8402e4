/*
 * Checks BulkLineReader against read_line: the same content goes through both, and the texts and
 * statuses must agree line by line. No expected lines are written out, so read_line itself is the
 * standard. Fixed cases aim at line ends, end marks, length limits and block borders, and random
 * files mix them. Some random files are begun through read_line and finished by the bulk reader,
 * which tests the takeover of the slot's bytes.
 */
#include "format/bulk_line_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "console/status.h"
#include "platform/clock.h"
#include "platform/memory_dos_file_system.h"
#include "tests/fixtures/test_machine.h"

namespace {
struct Line {
  std::string text;
  int16_t status;
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this by argument lookup and uses it to print lines when a comparison fails.
void PrintTo(const Line& line, std::ostream* out) { *out << '"' << line.text << "\" " << line.status; }

/// A drive in memory holding one file.
struct OneFile {
  explicit OneFile(const std::string& content) : machine(dos, clock) { dos.add_file("C:\\LINES.TXT", content); }
  uint16_t open() {
    uint16_t handle = 0;
    int16_t status = STATUS_FAILED;
    open_for_lines(machine.console, "C:\\LINES.TXT", DOS_OPEN_READ, handle, status);
    EXPECT_EQ(status, STATUS_OK);
    return handle;
  }
  MemoryDosFileSystem dos{1 << 30};
  ManualClock clock;
  // Declared last because it is built from dos and clock, which must exist before it and outlive
  // it.
  TestMachine machine;
};

/// The lines of the file as read_line gives them, until two ends in a row.
std::vector<Line> through_read_line(const std::string& content, int maximum) {
  OneFile file(content);
  const uint16_t handle = file.open();
  std::vector<Line> lines;
  for (int ends = 0; ends < 2;) {
    // Neither value is a likely result, so a reader that leaves the text or the status unset shows
    // up in the comparison.
    Line line{"stale", -5};
    read_line(file.machine.console, maximum, line.text, handle, line.status);
    // Any good line resets the count. Asking once more after the first end checks that the end is
    // reported again and nothing is read beyond it.
    ends = line.status == STATUS_OK ? 0 : ends + 1;
    lines.push_back(line);
  }
  return lines;
}

std::vector<Line> through_bulk_reader(const std::string& content, int maximum, int lines_first = 0) {
  OneFile file(content);
  const uint16_t handle = file.open();
  std::vector<Line> lines;
  // Lines read through the slot first leave bytes in it that the bulk reader takes over.
  for (int i = 0; i < lines_first; ++i) {
    Line line{"stale", -5};
    read_line(file.machine.console, maximum, line.text, handle, line.status);
    lines.push_back(line);
  }
  // Built only after the slot lines, since the constructor takes the slot's unread bytes at that
  // moment.
  BulkLineReader reader(file.machine.console, handle);
  for (int ends = 0; ends < 2;) {
    Line line{"stale", -5};
    reader.read_line(maximum, line.text, line.status);
    ends = line.status == STATUS_OK ? 0 : ends + 1;
    lines.push_back(line);
  }
  return lines;
}
}  // namespace

// The block cases are built around 65536 bytes: after 65535 letters the CR is the last byte of the
// first block and the LF the first of the next, and 65536 letters put the end mark at the start of
// the second block.
TEST(BulkLineReader, GivesTheLinesOfReadLine) {
  const struct {
    const char* what;
    std::string content;
    int maximum;
  } cases[] = {
      {"CR LF, no end", "one\r\ntwo\r\nthree", 255},
      {"CR anywhere is dropped, 0x1A ends", "A\rB\r\r\nC\x1A" "D\r\n", 255},
      {"0x1A right after a line end", "A\r\n\x1A", 255},
      {"300 characters, maximum 255", std::string(300, 'x') + "\r\nnext\r\n", 255},
      {"CRs among the first 255 characters", "\r" + std::string(254, 'x') + "\r\r" + std::string(5, 'y') + "\n", 255},
      {"empty lines", "\r\n\n\r\n", 255},
      {"only CRs, no end", "\r\r", 255},
      {"a small maximum", "abcdef\r\ngh", 3},
      {"maximum 0", "abc\r\n\r\nd", 0},
      {"a maximum above 255 is 255", std::string(260, 'y'), 1000},
      {"empty file", "", 255},
      {"only the end mark", "\x1A", 255},
      {"lines across the 64 KiB blocks", std::string(65535, 'a') + "\r\n" + std::string(70000, 'b') + "\r\nc", 255},
      {"CR LF split by a block end", std::string(65535, 'a') + "\r\nz\n", 255},
      {"0x1A after a block", std::string(65536, 'q') + "\x1A" "after", 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(through_bulk_reader(c.content, c.maximum), through_read_line(c.content, c.maximum)) << c.what;
  }
}

TEST(BulkLineReader, RandomFilesReadAlikeAlsoAfterLinesThroughTheSlot) {
  // The fixed seed gives the same files on every run, so a failing file number can be reproduced.
  std::mt19937 random(20);
  const char pieces[] = {'\r', '\n', '\x1A', ' ', '7', 'x'};
  for (int file = 0; file < 40; ++file) {
    std::string content;
    // 140000 bytes is more than two blocks of 65536, so about a third of the files need several
    // refills.
    const size_t size = random() % 3 == 0 ? 140000 : random() % 2000;
    while (content.size() < size) {
      const char piece = pieces[random() % sizeof pieces];
      // The end mark is rare, or nothing would be read after it.
      if (piece == '\x1A' && random() % 50 != 0) continue;
      // One time in four a run of up to 300 equal bytes is added, long enough to pass the 255
      // limit. The last run may take the content beyond size.
      content.append(random() % 4 == 0 ? 1 + random() % 300 : 1, piece);
    }
    // Every fourth file is read with a small maximum from 0 to 19, so that cutting happens often.
    const int maximum = file % 4 == 0 ? static_cast<int>(random() % 20) : 255;
    const std::vector<Line> expected = through_read_line(content, maximum);
    EXPECT_EQ(through_bulk_reader(content, maximum), expected) << file;
    // The last two entries are the ends, so subtracting 2 leaves only real lines for the slot. A
    // file of one line gives min(3, 3 - 2) = 1; an empty one gives 0 and is skipped.
    const int first = std::min<int>(3, static_cast<int>(expected.size()) - 2);
    if (first > 0) {
      EXPECT_EQ(through_bulk_reader(content, maximum, first), expected) << file << " after slot lines";
    }
  }
}
