/*
 * Checks parse_command_line on argument lists alone, without touching files. One test reads back
 * the fields that good arguments set; the other compares the exact usage_error of bad ones, so a
 * reworded message has to be changed here as well.
 */
#include "translator/command_line.h"

#include <gtest/gtest.h>

TEST(CommandLine, OptionsAndFiles) {
  const CommandLine c = parse_command_line({"--3d", "-q", "--template", "T.SYS", "-d", "out", "a.pl2", "b.dxf"});
  EXPECT_EQ(c.usage_error, "");
  EXPECT_TRUE(c.three_d);
  EXPECT_TRUE(c.quiet);
  EXPECT_EQ(c.template_path, "T.SYS");
  EXPECT_EQ(c.directory, "out");
  EXPECT_EQ(c.files, (std::vector<std::string>{"a.pl2", "b.dxf"}));
  EXPECT_EQ(parse_command_line({"--", "-odd.pl2"}).files, std::vector<std::string>{"-odd.pl2"});
  EXPECT_TRUE(parse_command_line({"--large", "a.dxf"}).large);
  // The "-" after -o is its value, leaving a.dxf as the one file.
  EXPECT_EQ(parse_command_line({"-o", "-", "a.dxf"}).output, "-");
  EXPECT_TRUE(parse_command_line({"--help"}).help);
  EXPECT_TRUE(parse_command_line({"--version"}).version);
}

TEST(CommandLine, UsageErrors) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{}, "no FILE given"},
      {{"-x", "a.pl2"}, "unknown option -x"},
      {{"a.pl2", "-o"}, "option -o needs a value"},
      {{"-o", "x.dxf", "a.pl2", "b.pl2"}, "-o takes one FILE only"},
      {{"-o", "x.dxf", "-d", "d", "a.pl2"}, "-o and -d exclude each other"},
      {{"-o", "", "a.pl2"}, "an empty name is no output"},
      {{"-d", "", "a.pl2"}, "an empty name is no output"},
  };
  // usage_error is a std::string, so this compares the text and not the pointers.
  for (const auto& c : cases) EXPECT_EQ(parse_command_line(c.arguments).usage_error, c.error);
}
