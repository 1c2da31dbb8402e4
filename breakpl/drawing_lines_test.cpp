#include "breakpl/drawing_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/memory_split.h"

namespace {
std::vector<std::string> all_lines(std::string_view data, size_t chunk, size_t block, LineStatus& last) {
  MemorySource source(data, chunk);
  LineReader reader(source, block);
  std::vector<std::string> lines;
  std::string_view line;
  while ((last = reader.next(line)) == LineStatus::LINE) lines.emplace_back(line);
  return lines;
}
}  // namespace

TEST(LineReader, LineEndsCrsAndTheEndMarkInAnyBlocks) {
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
  const std::string data = "1 2\r\n3 4\r\n\r\n5\n6\r\r\n7\r8\r\n" + std::string(300, '9') + "\r\n10\r\n11";
  std::vector<std::string> lines;
  {
    LineStatus last;
    lines = all_lines(data, 1 << 20, 1 << 20, last);
  }
  for (const size_t chunk : {1, 2, 5, 4096}) {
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

TEST(LineReader, ReadErrorIsReportedAndStays) {
  MemorySource source("a\nbc\nd\n", 2, 3);
  LineReader reader(source, 2);
  std::string_view line;
  ASSERT_EQ(reader.next(line), LineStatus::LINE);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(reader.next(line), LineStatus::READ_ERROR);  // "b" was read, "c\n" never came
  EXPECT_EQ(reader.next(line), LineStatus::READ_ERROR);
}
