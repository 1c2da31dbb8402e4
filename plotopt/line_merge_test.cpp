/*
 * Checks line merging by running small drawings, written out as text, through the whole read,
 * order and write path of a PlotBench and comparing the lines that come out. Two tests turn
 * merge_lines on and compare the written drawing; the last one stops before writing and measures
 * the planned order. The helpers build the input text and cut the output down to its entity lines,
 * so an expected list reads like the input.
 */
#include "plotopt/line_merge.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "plotopt/pen_travel.h"
#include "tests/fixtures/plot_bench.h"

namespace {
// Puts one string on each line, after the opening line of five zeros. The second number of a line
// record's head is its point count and must match the points the caller lists after it.
std::string drawing(std::initializer_list<const char*> records) {
  std::string text = "0 0 0 0 0\n";
  for (const char* line : records) text += std::string(line) + "\n";
  return text;
}

/// The lines of the written drawing after its header and scale record.
std::vector<std::string> entity_lines(const std::string& written) {
  std::vector<std::string> lines;
  // The text is cut at the 0x1A end mark; without one, find gives npos and substr keeps
  // everything.
  std::istringstream in(written.substr(0, written.find('\x1A')));
  std::string line;
  for (int skipped = 0; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (skipped++ >= 3) lines.push_back(line);
  }
  return lines;
}

// Gives points one unit apart in x at a fixed y: from 149 with count 51 they run from 149 to 199.
std::string points(int from, int count, int y) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(from + i) + " " + std::to_string(y) + "\n";
  return text;
}

// A joined record's count is the sum of its parts less one for each shared point: 2 + 2 + 3 points
// with two joints give 5. The cases that must stay apart expect their input back unchanged, so a
// stray join shows as a missing head and a changed count.
TEST(LineMerge, JoinsExactlyTheTouchingRuns) {
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> expected;
    bool reverse = false;
  } cases[] = {
      {"three touching lines become one record",
       drawing({"1 2 1 0 0 7", "0 0", "1 0", "1 2 1 0 0 7", "1 0", "2 0", "1 3 1 0 0 7", "2 0", "3 0", "3 1"}),
       {"1 5 1 0 0 7", "0 0", "1 0", "2 0", "3 0", "3 1"}},
      {"a gap, however small, lifts the pen",
       drawing({"1 2 1 0 0 7", "0 0", "1 0", "1 2 1 0 0 7", "1.0001 0", "2 0"}),
       {"1 2 1 0 0 7", "0 0", "1 0", "1 2 1 0 0 7", "1.0001 0", "2 0"}},
      {"another pen, line type or attribute keeps a record of its own",
       drawing({"1 2 1 0 0 7", "0 0", "1 0", "1 2 1 0 1 7", "1 0", "2 0", "1 2 2 0 1 7", "2 0", "3 0",
                "1 2 2 0 1 7", "3 0", "4 0"}),
       {"1 2 1 0 0 7", "0 0", "1 0", "1 2 1 0 1 7", "1 0", "2 0", "1 3 2 0 1 7", "2 0", "3 0", "4 0"}},
      {"lines of a negative line type are separate segments",
       drawing({"1 2 1 0 -1 7", "0 0", "1 0", "1 2 1 0 -1 7", "1 0", "2 0"}),
       {"1 2 1 0 -1 7", "0 0", "1 0", "1 2 1 0 -1 7", "1 0", "2 0"}},
      {"a text between keeps the lines apart; an arc is no line",
       drawing({"1 2 1 0 0 7", "0 0", "1 0", "3 1 1 0 0 7", "1 0", "NOTE", "1 2 1 0 0 7", "1 0", "2 0",
                "16 3 1 0 0 7", "2 0", "3 0", "4 0"}),
       {"1 2 1 0 0 7", "0 0", "1 0", "3 1 1 0 0 7", "1 0", "NOTE", "1 2 1 0 0 7", "1 0", "2 0", "16 3 1 0 0 7",
        "2 0", "3 0", "4 0"}},
      // The chaining goes 3, 2, then 1 entered at its end (1, 0), where 2 ends.
      {"a line drawn backwards joins at its last point",
       drawing({"1 2 1 0 0 7", "0 0", "1 0", "1 2 1 0 0 7", "9 9", "1 0", "1 2 1 0 0 7", "20 0", "21 0"}),
       {"1 2 1 0 0 7", "20 0", "21 0", "1 3 1 0 0 7", "9 9", "1 0", "0 0"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlotBench bench;
    bench.optimizer.merge_lines = true;
    bench.optimizer.reverse_lines = c.reverse;
    EXPECT_EQ(entity_lines(bench.optimize(c.input)), c.expected);
  }
}

TEST(LineMerge, ARecordKeepsAtMost200Points) {
  // 150 points, then 51 that share the 150th: 200 in one record. 150 and 52
  // would be 201: the second stays a record of its own.
  for (const int second : {51, 52}) {
    PlotBench bench(StoreBinding::CONVENTIONAL, 3000, 10000);
    bench.optimizer.merge_lines = true;
    const std::string input = "0 0 0 0 0\n1 150 1 0 0 7\n" + points(0, 150, 0) + "1 " + std::to_string(second) +
                              " 1 0 0 7\n" + points(149, second, 0);
    const std::vector<std::string> lines = entity_lines(bench.optimize(input));
    // One head and 200 points make 201 lines. The last point is 199 0, because the second record
    // starts again at 149 and that point is written once.
    if (second == 51) {
      ASSERT_EQ(lines.size(), 201u);
      EXPECT_EQ(lines.front(), "1 200 1 0 0 7");
      EXPECT_EQ(lines.back(), "199 0");
    } else {
      // Nothing is shared here: 1 + 150 and 1 + 52 lines make 204, and index 151 is the second
      // head.
      EXPECT_EQ(lines.size(), 204u);
      EXPECT_EQ(lines[151], "1 52 1 0 0 7");
    }
  }
}

TEST(LineMerge, TheFiguresCountOneLiftForAJoinedRun) {
  PlotBench bench;
  bench.optimizer.merge_lines = true;
  bench.read(drawing({"1 2 1 0 0 7", "0 0", "1 0", "1 2 1 0 0 7", "1 0", "2 0", "1 2 1 0 0 7", "5 0", "6 0"}));
  optimize_plot_order(bench.optimizer);
  // The figures come from the planned order and its joined flags, without writing a drawing.
  const PenFigures f = measure_pen_figures(bench.store, plot_write_sequence(bench.optimizer),
                                           bench.optimizer.plot_reversed, bench.optimizer.plot_joined, {});
  // The first two lines join, so only two runs are left. The pen travels up from 2 0 to 5 0, which
  // is 3, and draws three lines of length 1.
  EXPECT_EQ(f.pen_lifts, 2);
  EXPECT_DOUBLE_EQ(f.pen_up_travel, 3.0);
  EXPECT_DOUBLE_EQ(f.pen_down_length, 3.0);
}
}  // namespace
