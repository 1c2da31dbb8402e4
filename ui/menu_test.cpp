#include "ui/menu.h"

#include <gtest/gtest.h>

TEST(ResultRows, BrokenAtBlanksAndCutWithDotsWhenTooLong) {
  using Rows = std::vector<std::string>;
  const struct {
    const char* text;
    size_t width;
    int rows;
    Rows expected;
  } cases[] = {
      {"", 10, 3, {}},
      {"fits", 10, 3, {"fits"}},
      {"exactly 10", 10, 3, {"exactly 10"}},
      {"one two three four", 10, 3, {"one two", "three four"}},
      {"one   two", 5, 3, {"one", "two"}},                       // the blanks at a break go
      {"abcdefghijklmno", 10, 3, {"abcdefghij", "klmno"}},       // a word longer than a row
      {"aaa bbb ccc ddd eee", 8, 2, {"aaa bbb", "ccc d..."}},    // the rest does not fit
      {"aaaaaaaaaaaa", 10, 1, {"aaaaaaa..."}},
  };
  for (const auto& c : cases) EXPECT_EQ(result_rows(c.text, c.width, c.rows), c.expected) << c.text;
}
