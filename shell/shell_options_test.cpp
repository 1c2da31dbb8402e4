/*
 * Runs parse_options over tables of argument lists. Accepted lists are compared as one line of
 * text made by read_back, refused ones by their error message, and a last test covers a name that
 * is also the beginning of another.
 */
#include "shell/shell_options.h"

#include <gtest/gtest.h>

namespace {
// The values count from 0 and appear as the ids in the expected texts, so a new option in the
// middle would shift them: HELP is the 5 in "5= |".
enum Option { OUTPUT, QUIET, LARGE, REVERSE, REPORT, HELP };

// "reverse" and "report" share "re" on purpose: "--re" is ambiguous, while "--rev" names one
// option.
constexpr OptionRule RULES[] = {
    {OUTPUT, 'o', "output", true}, {QUIET, 'q', "quiet"},        {LARGE, 0, "large"},
    {REVERSE, 0, "reverse"},       {REPORT, 0, "report", true}, {HELP, 'h', "help"},
};

/// The options read, as "id=value" in their order, then "|" and the operands.
std::string read_back(const ParsedArguments& parsed) {
  std::string text;
  // A space follows each option and precedes each operand, so an empty operand still shows: {"",
  // "a"} reads back as "|" with two spaces before the a.
  for (const GivenOption& option : parsed.options) text += std::to_string(option.id) + "=" + option.value + " ";
  text += "|";
  for (const std::string& operand : parsed.operands) text += " " + operand;
  return text;
}
}  // namespace

// Values that look like options and operands that look like options both have cases here: "-o"
// takes "-" as its value, and after the first "--" a second one is an operand.
TEST(ShellOptions, GnuForms) {
  const struct {
    std::vector<std::string> arguments;
    const char* options_and_operands;
  } cases[] = {
      {{"-o", "x.dxf", "a.pl2"}, "0=x.dxf | a.pl2"},
      {{"-ox.dxf", "a.pl2"}, "0=x.dxf | a.pl2"},
      {{"-qo", "x.dxf", "a.pl2"}, "1= 0=x.dxf | a.pl2"},
      {{"-qox.dxf"}, "1= 0=x.dxf |"},
      {{"-o/tmp/x", "a"}, "0=/tmp/x | a"},
      {{"--output=x.dxf", "a"}, "0=x.dxf | a"},
      {{"--output", "x.dxf", "a"}, "0=x.dxf | a"},
      {{"--output="}, "0= |"},
      {{"--out=x", "a"}, "0=x | a"},
      {{"--he"}, "5= |"},
      {{"--large", "a", "-q", "b"}, "2= 1= | a b"},
      {{"-", "a"}, "| - a"},
      {{"-o", "-", "a"}, "0=- | a"},
      {{"", "a"}, "|  a"},
      {{"--", "-q", "--large"}, "| -q --large"},
      {{"a", "--", "--"}, "| a --"},
      {{"--report", "r.json", "--rev"}, "4=r.json 3= |"},
  };
  for (const auto& c : cases) {
    const ParsedArguments parsed = parse_options(RULES, c.arguments);
    // The expected text is printed as the label of the case, since the error alone would not tell
    // which row failed.
    EXPECT_EQ(parsed.error, "") << c.options_and_operands;
    EXPECT_EQ(read_back(parsed), c.options_and_operands);
  }
}

TEST(ShellOptions, ErrorsNameTheOption) {
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"-x"}, "unknown option -x"},
      {{"-qx"}, "unknown option -x"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"a", "-o"}, "option -o needs a value"},
      {{"-qo"}, "option -o needs a value"},
      {{"--output"}, "option --output needs a value"},
      {{"--out"}, "option --output needs a value"},
      {{"--re"}, "option --re is ambiguous (--reverse, --report)"},
      {{"--large=yes"}, "option --large takes no value"},
      {{"--"}, ""},
  };
  // The last row expects no error: "--" alone ends the options and leaves nothing to read.
  for (const auto& c : cases) EXPECT_EQ(parse_options(RULES, c.arguments).error, c.error);
}

TEST(ShellOptions, AnOptionSpelledWhollyWinsOverLongerNames) {
  // "tour" also begins "tours", so counting beginnings alone would call it ambiguous. The second
  // rule takes a value, so choosing it would end in an error as well.
  constexpr OptionRule rules[] = {{0, 0, "tour"}, {1, 0, "tours", true}};
  const ParsedArguments parsed = parse_options(rules, {"--tour"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(read_back(parsed), "0= |");
  EXPECT_EQ(parsed.options[0].spelled, "--tour");
}
