#pragma once
// One reader of the shell forms' arguments, in the forms every GNU tool
// accepts: short options bundled (-qo F) or with the value attached (-oF,
// -d/tmp), long options with the value after '=' or as the next argument
// (--output=F, --output F), a long name cut to any prefix that names one
// option alone (--he), "--" ending the options, and "-" an operand (standard
// input or output). Options and operands may come in any order.

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct OptionRule {
  int id = 0;                    // the program's own name for the option
  char short_name = 0;           // 'o'; 0 when there is no short form
  std::string_view long_name;    // "output" for --output; empty when none
  bool takes_value = false;
};

struct GivenOption {
  int id = 0;
  std::string value;             // empty for an option without a value
  std::string spelled;           // as named in messages: "-o" or "--output"
};

struct ParsedArguments {
  std::vector<GivenOption> options;   // in the order given
  std::vector<std::string> operands;
  /// Empty, or why the arguments cannot be read ("unknown option -x",
  /// "option -o needs a value"); the options before it are kept.
  std::string error;
};

ParsedArguments parse_options(std::span<const OptionRule> rules, const std::vector<std::string>& arguments);
