/*
 * Checks parse_command_line from argument lists alone, with no drawing files opened. The cases
 * cover the fields that valid options fill, the DXF form with its units, and the exact wording of
 * usage errors.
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
  // After -- a name that begins with a dash is an operand, not an option.
  EXPECT_EQ(parse_command_line({"--", "-odd.pl2"}).files, std::vector<std::string>{"-odd.pl2"});
  EXPECT_TRUE(parse_command_line({"--large", "a.dxf"}).large);
  // A lone dash is accepted as the value of -o.
  EXPECT_EQ(parse_command_line({"-o", "-", "a.dxf"}).output, "-");
  EXPECT_TRUE(parse_command_line({"--help"}).help);
  EXPECT_TRUE(parse_command_line({"--version"}).version);
}

TEST(CommandLine, TheDxfFormAndItsUnits) {
  // Both ways of giving a value are used here, after a space and after an equals sign, and the
  // names match in either case.
  const CommandLine r12 = parse_command_line({"--dxf", "r12", "--units=MM", "a.pl2"});
  EXPECT_EQ(r12.usage_error, "");
  EXPECT_EQ(r12.dxf_form.release, DxfRelease::R12);
  // This has to be an ASSERT, because the next check dereferences units.
  ASSERT_TRUE(r12.dxf_form.units);
  EXPECT_EQ(r12.dxf_form.units->insunits, 4);
  const CommandLine plain = parse_command_line({"--units", "ft", "a.pl2"});
  EXPECT_EQ(plain.dxf_form.release, DxfRelease::AC1004) << "the default form unless --dxf R12 is given";
  EXPECT_EQ(plain.dxf_form.units->measurement, 0);
  EXPECT_FALSE(parse_command_line({"a.pl2"}).dxf_form.units);
}

// Whole messages are compared, so any rewording must be repeated here. The last row also shows a
// shortened option reported by its full name.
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
      {{"--dxf", "R14", "a.pl2"}, "option --dxf takes R12, not \"R14\""},
      {{"--units=yd", "a.pl2"}, "option --units takes mm, cm, m, in or ft, not \"yd\""},
      {{"--un", "", "a.pl2"}, "option --units takes mm, cm, m, in or ft, not \"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_command_line(c.arguments).usage_error, c.error);
}
