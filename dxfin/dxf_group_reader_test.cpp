/*
 * Tests the line source and the group reader of the DXF import against small written cases and
 * against independent references. The helpers turn a source, a text or a file into a list of
 * strings: dos_lines is a plain byte-by-byte model of the line rules, file_lines sends the same
 * bytes through a DOS file handle, and groups_of renders groups as "code|text|value". Expected
 * results come from those models, from std::from_chars or from literals. The line source and the
 * group reader only view their text, so the texts tested are kept in variables, literals or the
 * caller's argument until reading ends.
 */
#include "dxfin/dxf_group_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "console/status.h"
#include "dxf/group_codes.h"
#include "format/model_messages.h"
#include "platform/dos_file_system.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_machine.h"

namespace {
// Each line is copied into a string because the view stays valid only until the next call. The
// source is left run out, which is when callers can ask it for its end mark line and its counts.
std::vector<std::string> lines_of(DxfLineSource& source) {
  std::vector<std::string> lines;
  std::string_view line;
  while (source.next_line(line)) lines.emplace_back(line);
  return lines;
}

std::vector<std::string> lines_of(std::string_view text) {
  DxfLineSource source(text);
  return lines_of(source);
}

/// The DOS line rules byte by byte, as the reference for the reader.
std::vector<std::string> dos_lines(std::string_view text) {
  // One pass with no buffering: a character is kept, dropped or ends the line by its own value
  // alone, so the result cannot depend on where a block of the real reader ends.
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;
  for (char c : text) {
    if (c == '\x1a') break;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      pending = false;
      continue;
    }
    if (c == '\r') continue;
    // Characters past the limit are passed over but the line goes on to its LF, so 2100 characters
    // give one line of 2049 and not a second line with the other 51.
    if (line.size() < DXF_LONGEST_LINE) line.push_back(c);
    pending = true;
  }
  // A last line without an LF counts only if it holds a character other than CR: "a\nb" gives two
  // lines, "a\n\r\r" only one.
  if (pending && !line.empty()) lines.push_back(line);
  return lines;
}

// The lines are copied out before the handle is closed, since the source reads from that handle as
// the lines are asked for.
std::vector<std::string> file_lines(const std::string& text) {
  ScopedTempDir dir;
  dir.write("IN.DXF", text);
  TestMachine t(dir.profile());
  uint16_t handle = 0;
  int16_t status = STATUS_FAILED;
  open_for_lines(t.console, "C:\\IN.DXF", DOS_OPEN_READ, handle, status);
  EXPECT_EQ(status, STATUS_OK);
  DxfLineSource source(t.console, handle);
  std::vector<std::string> lines = lines_of(source);
  close_file(t.console, handle);
  return lines;
}

/// The groups of a text as "code|text|value" strings.
std::vector<std::string> groups_of(std::string_view text, TestMachine& t, MessageCounts* counts = nullptr) {
  // With show_messages off an invalid number is only counted; otherwise its message would wait for
  // a key that these tests do not queue.
  DxfGroupReader reader(t.console, DxfLineSource(text));
  reader.show_messages = false;
  std::vector<std::string> groups;
  for (;;) {
    dxf_read_group(reader);
    if (reader.group.code == dxf_code::NO_GROUP) break;
    char value[32];
    // The number is printed for text groups too, where it is the one left by the last numeric
    // group, so a list of groups also shows whether a value was kept. "%g" rounds to six
    // significant digits.
    std::snprintf(value, sizeof value, "%g", static_cast<double>(reader.group.value));
    groups.push_back(std::to_string(reader.group.code) + "|" + std::string(reader.group.text) + "|" + value);
  }
  if (counts != nullptr) *counts = reader.counts;
  return groups;
}
}  // namespace

TEST(DxfLineSource, LinesFollowTheDosLineRules) {
  using Lines = std::vector<std::string>;
  // The last line, "d", has no line end and is still handed out; the two CRs after "c" go without
  // making an empty line.
  EXPECT_EQ(lines_of("a\r\nb\nc\r\r\nd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(lines_of("a\r\n\r\n\nb\n"), (Lines{"a", "", "", "b"}));
  EXPECT_EQ(lines_of("x\ry\r\n"), (Lines{"xy"})) << "a CR inside a line is dropped too";
  // The literal is split after \x1a because a hex escape takes every hex digit that follows, and
  // "c" is one.
  EXPECT_EQ(lines_of("a\nb\x1a" "c\nd\n"), (Lines{"a", "b"})) << "0x1A ends the file mid-line";
  EXPECT_EQ(lines_of("a\n\x1a"), (Lines{"a"}));
  EXPECT_EQ(lines_of("a\n\r\r"), (Lines{"a"})) << "an unended last line of CRs is no line";
  EXPECT_EQ(lines_of(""), Lines{});
  // A value of DXF's longest, 2049 characters, is kept whole; a longer line is cut.
  const std::string text = std::string(2049, 'v') + "\r\n" + std::string(2100, 'x') + "\r\nnext\r\n";
  DxfLineSource source(text);
  EXPECT_EQ(lines_of(source), (Lines{std::string(2049, 'v'), std::string(2049, 'x'), "next"}));
  // The line of exactly 2049 characters is not counted as cut, and the cut line advances the line
  // number once, so three lines give number 3.
  EXPECT_EQ(source.lines_cut(), 1);
  EXPECT_EQ(source.line_number(), 3);
}

TEST(DxfLineSource, RandomTextsFromMemoryAndFromFilesFollowTheRules) {
  // A fixed seed makes the generator give the same sequence on each run, so a failing round can be
  // met again by its number.
  std::mt19937 random(99);
  // CR and LF each make up a quarter of the bytes, so empty lines, runs of CRs and CRs inside a
  // line turn up often. 0x1A is left out and put in separately below.
  const char bytes[] = {'a', '1', ' ', '\r', '\n', '\n', '\r', 'x'};
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const size_t size = random() % 3000;
    for (size_t i = 0; i < size; ++i) text.push_back(bytes[random() % std::size(bytes)]);
    // Runs of 2000 to 2299 characters fall on both sides of the 2049 limit. The + 1 lets the run
    // land after the last byte and keeps the modulus from being zero when the text is empty.
    if (round % 3 == 0) text.insert(random() % (text.size() + 1), std::string(2000 + random() % 300, 'y'));
    if (round % 7 == 0) text.insert(random() % (text.size() + 1), "\x1a");
    const std::vector<std::string> expected = dos_lines(text);
    DxfLineSource source(text);
    EXPECT_EQ(lines_of(source), expected) << "round " << round;
    // The mark's line is the one after the line ends before it.
    const size_t mark = text.find('\x1a');
    const int32_t mark_line =
        mark == std::string::npos ? 0 : static_cast<int32_t>(std::count(text.begin(), text.begin() + mark, '\n')) + 1;
    EXPECT_EQ(source.end_mark_line(), mark_line) << "round " << round;
    EXPECT_EQ(source.bytes_after_end_mark(), mark == std::string::npos ? 0 : static_cast<int64_t>(text.size() - mark - 1));
    // These texts stay below 5300 bytes, so a file of one never reaches a block edge; the long
    // text after the loop does that.
    if (round % 10 == 0) {
      EXPECT_EQ(file_lines(text), expected) << "round " << round;
    }
  }
  // CR LF lines across the edges of the 256 KiB blocks a file is read in.
  std::string crlf;
  // 600000 bytes are more than two blocks of 262144. Every fifth line ends in CR CR LF, so CRs
  // that do not stand just before an LF are met as well.
  for (int i = 0; crlf.size() < 600000; ++i) crlf += std::to_string(i) + (i % 5 == 0 ? "\r\r\n" : "\r\n");
  EXPECT_EQ(file_lines(crlf), dos_lines(crlf));
}

TEST(DxfLineSource, FileLinesReadInBlocksMatchTheSameText) {
  // Lines across the edges of the 256 KiB blocks, a line longer than a
  // block, and the end mark in the last block.
  std::string text;
  // The numbered lines alone take 277459 bytes, more than one block of 262144, and mix both line
  // ends.
  for (int i = 0; i < 40000; ++i) text += std::to_string(i * 7) + (i % 3 == 0 ? "\r\n" : "\n");
  text += std::string(300000, 'y') + "\r\n";
  for (int i = 0; i < 1000; ++i) text += "tail " + std::to_string(i) + "\r\n";
  text += "last\x1a" "ignored\n";
  ScopedTempDir dir;
  dir.write("BIG.DXF", text);
  TestMachine t(dir.profile());
  uint16_t handle = 0;
  int16_t status = STATUS_FAILED;
  open_for_lines(t.console, "C:\\BIG.DXF", DOS_OPEN_READ, handle, status);
  ASSERT_EQ(status, STATUS_OK);
  DxfLineSource from_file(t.console, handle);
  const std::vector<std::string> file_lines = lines_of(from_file);
  close_file(t.console, handle);
  const std::vector<std::string> text_lines = lines_of(text);
  // 40000 numbers, the long line, 1000 tails and "last" make 41002. This is an ASSERT because the
  // checks below index into the list.
  ASSERT_EQ(file_lines.size(), 41002u);
  EXPECT_EQ(file_lines, text_lines);
  EXPECT_EQ(file_lines[40000], std::string(DXF_LONGEST_LINE, 'y'));
  EXPECT_EQ(file_lines.back(), "last");
  EXPECT_EQ(from_file.lines_cut(), 1);
  EXPECT_FALSE(from_file.read_failed());
}

TEST(DxfGroupReader, CodesValuesAndBlanks) {
  TestMachine t;
  // A code line is read after its blanks are gone, so "1 0" is code 10, and a plus sign is
  // allowed, so "+20" is code 20. The value -2.5E+1 keeps its text and prints as -25.
  const std::vector<std::string> groups = groups_of(
      "  0\r\nLINE \r\n 8 \r\n WALLS\r\n1 0\r\n 1.5 \r\n+20\r\n-2.5E+1\r\n\t62\r\n\t256\r\n", t);
  EXPECT_EQ(groups, (std::vector<std::string>{"0|LINE |0", "8| WALLS|0", "10|1.5|1.5", "20|-2.5E+1|-25",
                                              "62|256|256"}))
      << "codes below 10 keep the blanks of their value; blanks (spaces, tabs) anywhere in a code line go";
}

TEST(DxfGroupReader, OnlyAGroupZeroEofEndsTheFile) {
  TestMachine t;
  // A text or a layer named EOF, as our own export writes them, is a value like any other.
  EXPECT_EQ(groups_of("  0\nTEXT\n  8\nEOF\n  1\nEOF\n  0\nLINE\n", t),
            (std::vector<std::string>{"0|TEXT|0", "8|EOF|0", "1|EOF|0", "0|LINE|0"}));
  EXPECT_EQ(groups_of("  0\nEOF\n  0\nLINE\n", t), std::vector<std::string>{});
  // With a blank after it, "EOF " is an ordinary text of code 0 and comes back as one group.
  EXPECT_EQ(groups_of("  0\nEOF \n", t).size(), 1u) << "only the exact value ends the file";
  EXPECT_EQ(groups_of("  0\nSECTION\n  2\n", t), std::vector<std::string>{"0|SECTION|0"})
      << "a code line without its value line ends the file";
}

TEST(DxfGroupReader, NumberFormsThatRead) {
  // Numbers out of range are valid and clamped: 1e60 and -1e400 give the largest single of their
  // sign, 1e-60 gives 0. "inf", "nan" and "0x10", which the C library's strtof would take, are
  // refused.
  const struct {
    const char* text;
    bool valid;
    float value;
  } cases[] = {
      {"12", true, 12.0f},      {"-3.25", true, -3.25f},   {"+0.5", true, 0.5f},       {".5", true, 0.5f},
      {"5.", true, 5.0f},       {"1E+20", true, 1e20f},    {"2.5e-3", true, 0.0025f},  {"1e60", true, 3.4028235e38f},
      {"-1e400", true, -3.4028235e38f}, {"1e-60", true, 0.0f}, {"", false, 0},          {"1,5", false, 0},
      {"AcDbLine", false, 0},   {"inf", false, 0},         {"nan", false, 0},          {"0x10", false, 0},
      {"1e", false, 0},         {"--1", false, 0},         {"1.2.3", false, 0},
  };
  for (const auto& c : cases) {
    float value = -99.0f;
    EXPECT_EQ(dxf_parse_number(c.text, value), c.valid) << c.text;
    if (c.valid) {
      EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(DxfGroupReader, NumbersReadAsTheNearestSingleRealLikeTheLibrary) {
  // The quick conversion must give the correctly rounded value, digits
  // beyond what a double holds, exponents and halfway cases included.
  std::mt19937_64 random(5);
  // 16777217 is 2^24 + 1, halfway between two singles, and must round to the even one, 16777216.
  // 1.000000059604644775390625 is exactly 1 + 2^-24, again halfway, and must give 1.
  std::vector<std::string> texts = {"0.1", "1.17549435e-38", "3.4028234e38", "16777217", "0.30000001192092896",
                                    "1.00000005960464477539062", "1.000000059604644775390625", "2.5e-45",
                                    "1234.5678901234567", "99999999999999999999999", "0.000000000000000000000001",
                                    // Digits read a word of 8 at a time: runs across words, 19 and 20 digits.
                                    "12345678", "12345678.87654321", "1234567890123456789", "01234567890123456789",
                                    "0000000000000000000000.5", "-0.00000000000000000000", "7.1234567812345678"};
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    const int whole = static_cast<int>(random() % 12);
    const int fraction = static_cast<int>(random() % 20);
    for (int d = 0; d < whole; ++d) text.push_back(static_cast<char>('0' + random() % 10));
    // Without digits before the point at least one follows it, so no text is empty or a lone "-",
    // which would not parse and would stop the test.
    if (fraction > 0 || whole == 0) {
      text.push_back('.');
      for (int d = 0; d < std::max(fraction, 1); ++d) text.push_back(static_cast<char>('0' + random() % 10));
    }
    if (random() % 5 == 0) text += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
    texts.push_back(text);
  }
  // Floats written with all their digits, and the halfway points between neighbours.
  for (int i = 0; i < 20000; ++i) {
    // Patterns below 0x7F000000 are positive and finite, below 2^127, and include zero and the
    // subnormals; infinities and NaNs lie above them.
    const float f = std::bit_cast<float>(static_cast<uint32_t>(random() % 0x7F000000u));
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(f));
    texts.emplace_back(text);
    // The neighbour is the one towards 1e30, so it lies below f when f is larger than that. The
    // sum of two adjacent singles fits a double exactly, so the midpoint is not rounded here.
    const double half = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1e30f))) / 2;
    std::snprintf(text, sizeof text, "%.25g", half);
    texts.emplace_back(text);
  }
  // Through a group, read at once from the block or the general way, the
  // value and its text must be the same, the ones beyond the range included.
  std::string groups;
  // Each text becomes the value of one group of code 10, in order, so the loop below can read one
  // group per text and stay in step. Its length picks the line end, so both kinds occur.
  for (const std::string& text : texts) groups += " 10\n" + text + (text.size() % 3 == 0 ? "\r\n" : "\n");
  TestMachine t;
  DxfGroupReader reader(t.console, DxfLineSource(groups));
  reader.show_messages = false;
  int compared = 0;
  for (const std::string& text : texts) {
    dxf_read_group(reader);
    float parsed = -1.0f;
    ASSERT_TRUE(dxf_parse_number(text, parsed)) << text;
    ASSERT_EQ(reader.group.text, text);
    // Bits are compared because 0 and -0 are equal as floats, and "-0.00000000000000000000" is
    // among the texts.
    ASSERT_EQ(std::bit_cast<uint32_t>(static_cast<float>(reader.group.value)), std::bit_cast<uint32_t>(parsed)) << text;
    float expected = 0.0f;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
    if (error != std::errc() || stop != text.data() + text.size()) continue;  // beyond the range: clamped
    ASSERT_EQ(std::bit_cast<uint32_t>(parsed), std::bit_cast<uint32_t>(expected)) << text;
    ++compared;
  }
  // Of the 240018 texts those beyond the range are skipped above; this makes sure that the
  // comparison with the library did not silently shrink to a few.
  EXPECT_GT(compared, 200000);
  EXPECT_EQ(reader.counts[model_message::INVALID_NUMBER], 0);
}

TEST(DxfGroupReader, InvalidNumberShowsTheMessageAndKeepsThePreviousValue) {
  TestMachine t;
  DxfGroupReader reader(t.console, DxfLineSource(" 10\n4.5\n 40\nmade by hand\n 20\n6\n"));
  // The key is queued before reading because the message for the second group waits for one.
  t.terminal.character(0x20);
  dxf_read_group(reader);
  dxf_read_group(reader);
  EXPECT_EQ(reader.group.code, 40);
  EXPECT_EQ(reader.group.text, "madebyhand");
  EXPECT_FLOAT_EQ(reader.group.value, 4.5f);
  EXPECT_EQ(t.row_text(0, 0, 47), "Error in DXF file - Invalid Number: madebyhand ");
  EXPECT_EQ(t.row_text(2, 0, 29), "Press any key to continue... ");
  EXPECT_EQ(reader.counts[model_message::INVALID_NUMBER], 1);
  // The line counted is that of the value, 4, not that of its code line, 3.
  EXPECT_EQ(reader.counts.first_line[model_message::INVALID_NUMBER], 4);
  dxf_read_group(reader);
  EXPECT_EQ(reader.group.code, 20);
  EXPECT_FLOAT_EQ(reader.group.value, 6.0f);
}

TEST(DxfGroupReader, UnreadableCodeLinesArePassedOverAndCounted) {
  TestMachine t;
  MessageCounts counts;
  // "-1" would otherwise read as the end of the file.
  const std::vector<std::string> groups =
      groups_of("  0\nLINE\nten\n5\n-1\nx\n40000\n1\n\n2\n 62\n3\n", t, &counts);
  // "ten", "-1", "40000" and the empty line become code 32767, and each still takes the line after
  // it as its value, so the pairs stay in step and 62 reads normally. The 5 under "ten" leaves the
  // number at 0.
  EXPECT_EQ(groups, (std::vector<std::string>{"0|LINE|0", "32767|5|0", "32767|x|0", "32767|1|0", "32767|2|0",
                                              "62|3|3"}));
  EXPECT_EQ(counts[model_message::UNREADABLE_CODES], 4);
  EXPECT_EQ(counts.first_line[model_message::UNREADABLE_CODES], 3);
  // 32767 is a numeric code by its range, yet the value "x" under it is not counted as an invalid
  // number.
  EXPECT_EQ(counts[model_message::INVALID_NUMBER], 0);
}

TEST(DxfGroupReader, ValuesAreTextsOrNumbersByTheirCodeRanges) {
  // The edges of every range of text codes, with the codes beside them.
  const struct {
    int code;
    bool text;
  } cases[] = {{0, true},    {9, true},    {10, false},  {99, false},  {100, true},  {102, true},  {103, false},
               {104, false}, {105, true},  {106, false}, {299, false}, {300, true},  {369, true},  {370, false},
               {389, false}, {390, true},  {399, true},  {400, false}, {409, false}, {410, true},  {419, true},
               {420, false}, {429, false}, {430, true},  {439, true},  {440, false}, {469, false}, {470, true},
               {481, true},  {482, false}, {998, false}, {999, true},  {1000, true}, {1009, true}, {1010, false},
               {1071, false}};
  TestMachine t;
  for (const auto& c : cases) {
    EXPECT_EQ(dxf_code_holds_text(c.code), c.text) << c.code;
    if (c.code >= 1000 || c.code == 102) continue;  // passed over whole, see below
    MessageCounts counts;
    // The leading group sets the number to 2.5, so a value that is kept can be told from one that
    // was reset to 0.
    const std::vector<std::string> groups =
        groups_of(" 10\n2.5\n" + std::to_string(c.code) + "\n 1F x\n", t, &counts);
    ASSERT_EQ(groups.size(), 2u) << c.code;
    // A text keeps its blanks and the number before; a number that does not read is counted.
    EXPECT_EQ(groups[1], std::to_string(c.code) + (c.text ? "| 1F x|2.5" : "|1Fx|2.5"));
    EXPECT_EQ(counts[model_message::INVALID_NUMBER], c.text ? 0 : 1) << c.code;
  }
}

TEST(DxfGroupReader, ApplicationGroupsAndExtendedDataArePassedOver) {
  TestMachine t;
  MessageCounts counts;
  // The 40 inside the application group and the 1070 of the extended data hold no numbers, yet
  // neither is counted. The 1040 value 9 is not taken either, so the second LINE still shows 4.5.
  EXPECT_EQ(groups_of("  0\nLINE\n  5\n1F\n102\n{ACAD_REACTORS\n330\n1A\n 40\nnot a number\n102\n}\n"
                      "100\nAcDbEntity\n  8\n0\n 10\n4.5\n1001\nAPP\n1040\n9\n1000\ntext\n1070\nx\n"
                      "  0\nLINE\n102\n}\n",
                      t, &counts),
            (std::vector<std::string>{"0|LINE|0", "5|1F|0", "100|AcDbEntity|0", "8|0|0", "10|4.5|4.5",
                                      "0|LINE|4.5", "102|}|4.5"}))
      << "extended data does not change the number before it; a lone \"}\" is a text group";
  EXPECT_EQ(counts[model_message::INVALID_NUMBER], 0);
  // An application group without its "}" ends at the next entity, which is read.
  EXPECT_EQ(groups_of("102\n{ACAD_XDICTIONARY\n360\n2B\n 62\nred\n  0\nCIRCLE\n 40\n2\n", t, &counts),
            (std::vector<std::string>{"0|CIRCLE|0", "40|2|2"}));
  EXPECT_EQ(counts[model_message::INVALID_NUMBER], 0);
  // A group 0 "EOF" inside an unclosed application group still ends the file, so the LINE after it
  // is not returned.
  EXPECT_EQ(groups_of("102\n{ACAD_REACTORS\n330\n1A\n  0\nEOF\n  0\nLINE\n", t), std::vector<std::string>{});
}

TEST(DxfLineSource, A0x1AMarkEndsTheFileAndTheBytesAfterItAreCounted) {
  const struct {
    const char* name;
    std::string text;
    int32_t line;
    int64_t bytes_after;
  } cases[] = {
      {"mark at the start of a line", std::string("a\r\nb\r\n\x1a" "after\r\n"), 3, 7},
      {"mark inside a line", std::string("a\nbc\x1a" "def"), 2, 3},
      {"mark after the CR of an unended line", std::string("a\n\r\x1a" "x"), 2, 1},
      {"mark as the last byte", std::string("a\nb\n\x1a"), 3, 0},
      {"no mark", std::string("a\nb\n"), 0, 0},
  };
  for (const auto& c : cases) {
    DxfLineSource source(c.text);
    // The lines themselves are not needed, but the end mark is known only once they have run out.
    lines_of(source);
    EXPECT_EQ(source.end_mark_line(), c.line) << c.name;
    EXPECT_EQ(source.bytes_after_end_mark(), c.bytes_after) << c.name;
  }
  // From a file the bytes not yet read are counted too: a mark in the
  // first block of a file of several.
  std::string text = "  0\r\nEOF\r\n\x1a";
  // This adds about 1.49 million bytes, more than five blocks, so most of them are still unread
  // when the mark is met.
  for (int i = 0; i < 100000; ++i) text += "garbage " + std::to_string(i) + "\r\n";
  ScopedTempDir dir;
  dir.write("MARK.DXF", text);
  TestMachine t(dir.profile());
  uint16_t handle = 0;
  int16_t status = STATUS_FAILED;
  open_for_lines(t.console, "C:\\MARK.DXF", DOS_OPEN_READ, handle, status);
  ASSERT_EQ(status, STATUS_OK);
  DxfLineSource from_file(t.console, handle);
  EXPECT_EQ(lines_of(from_file), (std::vector<std::string>{"  0", "EOF"}));
  EXPECT_EQ(from_file.end_mark_line(), 3);
  // The 11 bytes not counted are "  0" and "EOF" with their line ends, five each, and the mark
  // itself.
  EXPECT_EQ(from_file.bytes_after_end_mark(), static_cast<int64_t>(text.size()) - 11);
  close_file(t.console, handle);
}

TEST(DxfGroupReader, A0x1AMarkBeforeTheEndIsToldOnceWithItsKeyWait) {
  TestMachine t;
  const std::string text("  0\nLINE\n 10\n1\n\x1a" "1234567890");
  DxfGroupReader reader(t.console, DxfLineSource(text));
  t.terminal.character(0x20);
  // Two reads give the groups, the third meets the end and the fourth asks again after it, which
  // must not tell the message a second time.
  for (int i = 0; i < 4; ++i) dxf_read_group(reader);
  EXPECT_EQ(reader.group.code, dxf_code::NO_GROUP);
  EXPECT_EQ(t.row_text(0, 0, 71), "Line 5: the file ends at a 0x1A mark; 10 bytes after it were not read. ");
  EXPECT_EQ(t.row_text(2, 0, 29), "Press any key to continue... ");
  EXPECT_EQ(reader.counts.first_line[model_message::END_MARK_BEFORE_END], 5);
  EXPECT_EQ(reader.counts.first_text[model_message::END_MARK_BEFORE_END], "10");
  EXPECT_EQ(t.terminal.events_left(), 0u) << "the key was waited for";

  // A mark that is the last byte, as drawings end, loses nothing: nothing is told.
  TestMachine quiet;
  const std::string ending_at_mark("  0\nLINE\n\x1a");
  DxfGroupReader last(quiet.console, DxfLineSource(ending_at_mark));
  // One group, then the end twice. No key is queued on this machine, as no message should ask for
  // one.
  for (int i = 0; i < 3; ++i) dxf_read_group(last);
  EXPECT_EQ(last.counts[model_message::END_MARK_BEFORE_END], 0);
  EXPECT_EQ(quiet.row_text(0, 0, 9), std::string(9, ' '));
}
