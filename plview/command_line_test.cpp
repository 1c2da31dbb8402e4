/*
 * Checks parse_plview_command against a table of argument lists and the command each must give. A
 * row with an empty error must parse and has its fields compared; in the other rows only a part of
 * the message is looked for. The help and version flags are checked after the table.
 */
#include "plview/command_line.h"

#include <gtest/gtest.h>

TEST(PlviewCommandLine, OptionsInTheirGnuForms) {
  const struct {
    std::vector<std::string> arguments;
    std::string file, output;
    bool info, json, travel;
    std::string error;  // a part of it
  } cases[] = {
      {{"PLAN.PL2"}, "PLAN.PL2", "", false, false, false, ""},
      {{"-o", "p.svg", "PLAN.PL2"}, "PLAN.PL2", "p.svg", false, false, false, ""},
      {{"-op.svg", "--travel", "PLAN.PL2"}, "PLAN.PL2", "p.svg", false, false, true, ""},
      {{"--output=p.svg", "--tr", "--", "-PLAN.PL2"}, "-PLAN.PL2", "p.svg", false, false, true, ""},
      {{"--info", "PLAN.PL2"}, "PLAN.PL2", "", true, false, false, ""},
      {{"--json", "PLAN.PL2"}, "PLAN.PL2", "", true, true, false, ""},
      {{"-o", "-", "PLAN.PL2"}, "PLAN.PL2", "-", false, false, false, ""},
      {{}, "", "", false, false, false, "no FILE given"},
      {{"A.PL2", "B.PL2"}, "", "", false, false, false, "one FILE at a time"},
      {{"--output=", "A.PL2"}, "", "", false, false, false, "an empty name is no output"},
      {{"--bogus", "A.PL2"}, "", "", false, false, false, "--bogus"},
      {{"A.PL2", "-o"}, "", "", false, false, false, "-o"},
  };
  for (const auto& c : cases) {
    const PlviewCommand command = parse_plview_command(c.arguments);
    // The first argument labels a failing row; front() must not be called on the empty list, hence
    // "(none)".
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
    if (c.error.empty()) {
      EXPECT_EQ(command.usage_error, "") << shown;
      EXPECT_EQ(command.file, c.file) << shown;
      EXPECT_EQ(command.output, c.output) << shown;
      EXPECT_EQ(command.info, c.info) << shown;
      EXPECT_EQ(command.json, c.json) << shown;
      EXPECT_EQ(command.travel, c.travel) << shown;
    } else {
      // Only a part is compared because the rest of the wording may come from parse_options; the
      // whole message is printed when the part is not found.
      EXPECT_NE(command.usage_error.find(c.error), std::string::npos) << shown << ": " << command.usage_error;
    }
  }
  // "--he" is enough, since no other long option in the table begins with h.
  EXPECT_TRUE(parse_plview_command({"--he"}).help);
  EXPECT_TRUE(parse_plview_command({"--version"}).version);
}
