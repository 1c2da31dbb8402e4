/*
 * Checks parse_breakpl_command on one well-formed command and on a table of argument lists with
 * the exact error text each must give.
 */
#include "breakpl/command_line.h"

#include <gtest/gtest.h>

TEST(BreakplCommandLine, OptionsFilesAndUsageErrors) {
  // In -qdparts the rest after d is its value, and -- makes -b.pl3 a file although it begins with
  // a dash.
  const BreakplCommand bundled = parse_breakpl_command({"-qdparts", "a.pl3", "--", "-b.pl3"});
  EXPECT_EQ(bundled.usage_error, "");
  EXPECT_TRUE(bundled.quiet);
  EXPECT_EQ(bundled.directory, "parts");
  EXPECT_EQ(bundled.files, (std::vector<std::string>{"a.pl3", "-b.pl3"}));

  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{}, "no FILE given"},
      {{"-d", "", "a.pl3"}, "an empty name is no output"},
      {{"--directory=", "a.pl3"}, "an empty name is no output"},
      {{"a.pl3", "-d"}, "option -d needs a value"},
      {{"-x", "a.pl3"}, "unknown option -x"},
      {{"a.pl3", "-"}, "standard input (-) cannot be split: the parts are named after their FILE"},
      {{"--help"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_breakpl_command(c.arguments).usage_error, c.error);
}
