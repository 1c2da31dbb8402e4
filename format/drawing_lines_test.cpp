/*
 * Checks that the line reader gives the same lines however its input is cut up, and that it agrees
 * with the slower ways of reading the same bytes. Two kinds of reference are used: tables that
 * spell out the lines, and a second path over the same content, such as read_line on a DOS handle
 * or split_numbers on a line already found. Helpers turn each path into a list of texts and
 * statuses, so one comparison covers the lines and how they end. Input comes from memory, either
 * directly as a byte source or as a file in an in-memory DOS drive.
 */
#include "format/drawing_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "console/status.h"
#include "platform/clock.h"
#include "platform/memory_dos_file_system.h"
#include "tests/fixtures/memory_split.h"
#include "tests/fixtures/test_machine.h"

namespace {
// Copies each line out at once, because the view is valid only until the next call. The status
// that stopped the loop is left in last, so a caller can tell a proper end from a read error.
std::vector<std::string> all_lines(std::string_view data, size_t chunk, size_t block, LineStatus& last) {
  MemorySource source(data, chunk);
  LineReader reader(source, block);
  std::vector<std::string> lines;
  std::string_view line;
  while ((last = reader.next(line)) == LineStatus::LINE) lines.emplace_back(line);
  return lines;
}
// One reading result in a form both readers can be brought to; the defaulted comparison takes in
// text and status together.
struct Line {
  std::string text;
  int16_t status;
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Line;
// without it a failed comparison would not show lines readably.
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
  // Members are built in the order declared, and the constructor hands dos and clock to machine,
  // so both must stay above it.
  MemoryDosFileSystem dos{1 << 30};
  ManualClock clock;
  TestMachine machine;
};

/// The lines of the file as read_line gives them, until two ends in a row.
std::vector<Line> through_read_line(const std::string& content, int maximum) {
  OneFile file(content);
  const uint16_t handle = file.open();
  std::vector<Line> lines;
  // Any status but STATUS_OK counts as an end. The second one is recorded too, so the comparison
  // also covers what a call after the end reports.
  for (int ends = 0; ends < 2;) {
    // Values no good read should leave behind: if read_line reported success without setting the
    // text, "stale" would show up in the list.
    Line line{"stale", -5};
    read_line(file.machine.console, maximum, line.text, handle, line.status);
    ends = line.status == STATUS_OK ? 0 : ends + 1;
    // The line reader gives an empty line at the end, read_line what it held.
    if (line.status != STATUS_OK) line.text.clear();
    lines.push_back(line);
  }
  return lines;
}

/// The same through a line reader that keeps `maximum` characters (at most
/// 255, as read_line), on a DOS handle whose slot may hold bytes already.
std::vector<Line> through_line_reader(const std::string& content, int maximum, int lines_first = 0) {
  OneFile file(content);
  const uint16_t handle = file.open();
  std::vector<Line> lines;
  // Lines read through the slot first leave bytes in it that the bulk reader takes over.
  for (int i = 0; i < lines_first; ++i) {
    Line line{"stale", -5};
    read_line(file.machine.console, maximum, line.text, handle, line.status);
    lines.push_back(line);
  }
  // Has to be made after the lines above are read, as it takes over from where the slot stands at
  // that moment.
  DosByteSource source(file.machine.console, handle);
  // A maximum of 1000 becomes 255 and 0 stays 0. The clamp comes before the cast, which would turn
  // a negative maximum into a huge length.
  LineReader reader(source, LineReader::DEFAULT_BLOCK_BYTES, static_cast<size_t>(std::clamp(maximum, 0, 255)));
  for (int ends = 0; ends < 2;) {
    std::string_view text;
    const LineStatus status = reader.next(text);
    const Line line{std::string(text), status == LineStatus::LINE          ? STATUS_OK
                                       : status == LineStatus::END_OF_FILE ? STATUS_END_OF_FILE
                                                                           : STATUS_FAILED};
    ends = line.status == STATUS_OK ? 0 : ends + 1;
    lines.push_back(line);
  }
  return lines;
}
}  // namespace

TEST(LineReader, LineEndsCrsAndTheEndMarkInAnyBlocks) {
  // Longer than the largest block below, 65536 bytes, so no single block holds the line.
  const std::string long_line(70000, 'x');
  const struct {
    std::string data;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},                  // the last line needs no LF
      {"a\r\r\nb\r", {"a", "b"}},            // every CR goes, also inside and at the end
      {"1 2\r3\n", {"1 23"}},
      {"\n\r\n\n", {"", "", ""}},            // empty lines are lines
      {"a\n\r", {"a"}},                      // CRs alone after the last LF are no line
      {"a\nb\x1a" "c\nd\n", {"a", "b"}},     // 0x1A ends the file where it stands
      {"\x1a" "a\n", {}},
      {long_line + "\n" + long_line, {long_line, long_line}},
  };
  for (const auto& c : cases) {
    // Every case runs under 16 pairs of sizes. At size 1 a CR and its LF come in separate reads.
    for (const size_t chunk : {1, 3, 64, 1 << 20}) {
      for (const size_t block : {1, 5, 4096, 65536}) {
        LineStatus last = LineStatus::LINE;
        EXPECT_EQ(all_lines(c.data, chunk, block, last), c.lines) << "chunk " << chunk << " block " << block;
        EXPECT_EQ(last, LineStatus::END_OF_FILE);
      }
    }
  }
}

// Copying lines in runs gives what reading them one by one gives, and the
// reading goes on after the copied lines at the right place.
TEST(LineReader, CopiedLinesAreTheLinesReadOneByOne) {
  // Nine lines, mixing those already ended by one CR LF, which can be copied in runs, with those
  // that must be rewritten: "5" has no CR, "6" has two, "7\r8" becomes "78" and "11" has no line
  // end.
  const std::string data = "1 2\r\n3 4\r\n\r\n5\n6\r\r\n7\r8\r\n" + std::string(300, '9') + "\r\n10\r\n11";
  std::vector<std::string> lines;
  {
    LineStatus last;
    lines = all_lines(data, 1 << 20, 1 << 20, last);
  }
  for (const size_t chunk : {1, 2, 5, 4096}) {
    // Runs from 0, which must copy nothing, to 10, one more than there are, where the count must
    // stop at 9.
    for (int64_t first = 0; first <= static_cast<int64_t>(lines.size()) + 1; ++first) {
      MemorySource source(data, chunk);
      LineReader reader(source, chunk);
      std::string copied;
      const int64_t count = reader.copy_lines(copied, first);
      const int64_t expected_count = std::min<int64_t>(first, static_cast<int64_t>(lines.size()));
      ASSERT_EQ(count, expected_count) << chunk;
      std::string expected;
      for (int64_t k = 0; k < expected_count; ++k) expected += lines[static_cast<size_t>(k)] + "\r\n";
      EXPECT_EQ(copied, expected) << "chunk " << chunk << " first " << first;
      std::string_view line;
      if (expected_count < static_cast<int64_t>(lines.size())) {
        ASSERT_EQ(reader.next(line), LineStatus::LINE);
        EXPECT_EQ(line, lines[static_cast<size_t>(expected_count)]);
      } else {
        EXPECT_EQ(reader.next(line), LineStatus::END_OF_FILE);
      }
    }
  }
}

// At a true end of file an unended "b" would count as the last line; after a read error it must
// not be handed out, since the rest of it is unknown.
TEST(LineReader, ReadErrorIsReportedAndStays) {
  MemorySource source("a\nbc\nd\n", 2, 3);
  LineReader reader(source, 2);
  std::string_view line;
  ASSERT_EQ(reader.next(line), LineStatus::LINE);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(reader.next(line), LineStatus::READ_ERROR);  // "b" was read, "c\n" never came
  EXPECT_EQ(reader.next(line), LineStatus::READ_ERROR);
}

// Lines kept to 255 characters or fewer are those of the DOS line reader.
TEST(LineReader, KeptLinesAreThoseOfReadLine) {
  // In the case with CRs among the first 255 there are 254 x, so whether a dropped CR uses up a
  // place decides if a y is kept. With 65535 a, the CR is byte 65536 of the file and its LF opens
  // the next 64 KiB.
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
    EXPECT_EQ(through_line_reader(c.content, c.maximum), through_read_line(c.content, c.maximum)) << c.what;
  }
}

TEST(LineReader, RandomFilesReadAlikeAlsoAfterLinesThroughTheSlot) {
  // The fixed seed makes the same files on every run, so the file number in a failure message is
  // enough to find the case again.
  std::mt19937 random(20);
  const char pieces[] = {'\r', '\n', '\x1A', ' ', '7', 'x'};
  for (int file = 0; file < 40; ++file) {
    std::string content;
    // About one file in three has 140000 bytes or a little more, which is past two blocks of
    // 65536.
    const size_t size = random() % 3 == 0 ? 140000 : random() % 2000;
    while (content.size() < size) {
      const char piece = pieces[random() % sizeof pieces];
      // The end mark is rare, or nothing would be read after it.
      if (piece == '\x1A' && random() % 50 != 0) continue;
      // Runs of up to 300 equal bytes make lines that pass the kept length of 255.
      content.append(random() % 4 == 0 ? 1 + random() % 300 : 1, piece);
    }
    const int maximum = file % 4 == 0 ? static_cast<int>(random() % 20) : 255;
    const std::vector<Line> expected = through_read_line(content, maximum);
    EXPECT_EQ(through_line_reader(content, maximum), expected) << file;
    // The last two entries of expected are the ends, so they are taken off: a file of two lines
    // has four entries and gives 2. Slot reads thus stay on real lines, which matters because
    // through_line_reader does not clear the text of a slot read that hits the end.
    const int first = std::min<int>(3, static_cast<int>(expected.size()) - 2);
    if (first > 0) {
      EXPECT_EQ(through_line_reader(content, maximum, first), expected) << file << " after slot lines";
    }
  }
}

// A line split in the pass that finds its end gives the numbers of the line
// found first and split after, whatever its form, block and kept length.
TEST(LineReader, NumbersOfALineAreThoseOfTheLineSplit) {
  std::mt19937 random(33);
  // The first three are plain decimals. Among the rest, 16777217 lies halfway between two floats
  // and the 20-digit number is over the 19-digit limit, so quick_number refuses both; "3\r4" has a
  // CR inside the line and must read as 34.
  const char* const tokens[] = {"12", "-3.5000", ".5", "7.", "-0", "1e5", "+4", "x", "--1", "1.2.3",
                                "12345678901234567890", "0.03125", "16777217", "-", "", "3\r4"};
  std::string data;
  for (int line = 0; line < 3000; ++line) {
    const int count = static_cast<int>(random() % 6);
    for (int t = 0; t < count; ++t) {
      data.append(random() % 5 == 0 ? 2 : 1, ' ');
      // Two draws in three keep to the first three tokens, so lines in the plain form stay common
      // beside the odd ones.
      data += tokens[random() % (random() % 3 == 0 ? std::size(tokens) : 3)];
    }
    if (random() % 40 == 0) data += std::string(300, '9');  // past the kept length
    data += random() % 10 == 0 ? "\n" : random() % 20 == 0 ? "\r\r\n" : "\r\n";
  }
  // A kept length of 8 can cut a number in two: " 12 12 12" is kept as " 12 12 1", and both ways
  // must then give 12, 12 and 1.
  for (const size_t kept : {size_t{255}, size_t{8}, LineReader::WHOLE_LINES}) {
    for (const size_t block : {size_t{7}, size_t{4096}}) {
      MemorySource whole_source(data), split_source(data);
      LineReader whole(whole_source, block, kept), split(split_source, block, kept);
      std::string_view line;
      NumberList expected, numbers;
      for (int n = 0;; ++n) {
        const LineStatus status = whole.next(line);
        expected.count = 0;
        if (status == LineStatus::LINE) split_numbers(line, expected);
        ASSERT_EQ(split.next_numbers(numbers), status) << "line " << n;
        if (status != LineStatus::LINE) break;
        ASSERT_EQ(numbers.count, expected.count) << "line " << n << ": " << line;
        for (int i = 0; i < numbers.count; ++i) {
          // Compared bit by bit, since -0 and 0 are equal as floats and a lost sign from the token
          // "-0" would pass unseen.
          ASSERT_EQ(std::bit_cast<uint32_t>(numbers.value[static_cast<size_t>(i)]),
                    std::bit_cast<uint32_t>(expected.value[static_cast<size_t>(i)]))
              << "line " << n << ": " << line;
        }
      }
    }
  }
}

TEST(LineReader, EndMarkIsToldWithTheBytesAfterIt) {
  // The mark holds found, after_text and bytes_after. "after\r\n" makes 7 bytes, and a lone CR
  // before the 0x1A does not count as text.
  const struct {
    std::string data;
    EndMark mark;
  } cases[] = {
      {"a\r\nb\r\n", {false, false, 0}},
      {"a\r\n\x1a", {true, false, 0}},
      {"a\r\nb\x1a" "after\r\n", {true, true, 7}},
      {"a\r\n\r\x1a" + std::string(100000, 'z'), {true, false, 100000}},
  };
  for (const auto& c : cases) {
    for (const size_t chunk : {size_t{3}, size_t{1} << 20}) {
      MemorySource source(c.data, chunk);
      // With blocks of 16 bytes nearly all of the 100000 z are still unread when the mark is met,
      // so the count has to come from reading on to the end of the input.
      LineReader reader(source, 16, 255);
      std::string_view line;
      // The lines must run out first, as find_end_mark gives its answer only after that.
      while (reader.next(line) == LineStatus::LINE) {
      }
      EndMark mark;
      reader.find_end_mark(mark);
      EXPECT_EQ(mark.found, c.mark.found) << c.data.substr(0, 12);
      EXPECT_EQ(mark.after_text, c.mark.after_text) << c.data.substr(0, 12);
      EXPECT_EQ(mark.bytes_after, c.mark.bytes_after) << c.data.substr(0, 12);
    }
  }
}
