/*
 * Reads the arguments in one pass from left to right and sorts them into options and operands by
 * the rules given. long_rule and short_rule find the rule for a name or a letter, and an option
 * that takes a value may use up the next argument, which moves the loop index on. The first error
 * ends the pass at once, with what was read before it still in the result.
 */
#include "shell/shell_options.h"

namespace {

const OptionRule* short_rule(std::span<const OptionRule> rules, char name) {
  for (const OptionRule& rule : rules) {
    // A short_name of 0 marks a missing short form and must not match, even for a null character
    // in the argument.
    if (rule.short_name != 0 && rule.short_name == name) return &rule;
  }
  return nullptr;
}

/// The rule a long name names: the one spelled so, else the only one it
/// begins. Sets `error` when the name is unknown or begins several names.
const OptionRule* long_rule(std::span<const OptionRule> rules, std::string_view name, std::string& error) {
  const OptionRule* found = nullptr;
  int beginnings = 0;
  std::string candidates;
  for (const OptionRule& rule : rules) {
    if (rule.long_name.empty()) continue;
    // A full match wins even after longer names were counted as candidates, and leaves error
    // untouched because that is set after the loop.
    if (rule.long_name == name) return &rule;
    // Every name starts with the empty one, so "--=x" would be ambiguous without this test; it is
    // an unknown option instead.
    if (!name.empty() && rule.long_name.starts_with(name)) {
      candidates += (beginnings == 0 ? "--" : ", --") + std::string(rule.long_name);
      found = &rule;
      ++beginnings;
    }
  }
  if (beginnings == 0) error = "unknown option --" + std::string(name);
  if (beginnings > 1) error = "option --" + std::string(name) + " is ambiguous (" + candidates + ")";
  return beginnings == 1 ? found : nullptr;
}

std::string long_spelling(const OptionRule& rule) { return "--" + std::string(rule.long_name); }

}  // namespace

ParsedArguments parse_options(std::span<const OptionRule> rules, const std::vector<std::string>& arguments) {
  ParsedArguments parsed;
  bool only_operands = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The length test makes operands of "-" and of an empty argument, and guards the reads of
    // argument[0] and argument[1].
    if (only_operands || argument.size() < 2 || argument[0] != '-') {
      parsed.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      only_operands = true;
      continue;
    }
    if (argument[1] == '-') {
      const std::string_view body = std::string_view(argument).substr(2);
      const size_t equals = body.find('=');
      // Without '=', equals is npos and substr gives the whole body.
      const OptionRule* rule = long_rule(rules, body.substr(0, equals), parsed.error);
      if (rule == nullptr) return parsed;
      // Messages use the full name of the rule: "--out" is reported as "--output".
      GivenOption option{rule->id, "", long_spelling(*rule)};
      // The presence of '=' decides, not the text after it, so "--output=" gives an empty value
      // and leaves the next argument alone.
      if (equals != std::string_view::npos) {
        if (!rule->takes_value) {
          parsed.error = "option " + option.spelled + " takes no value";
          return parsed;
        }
        option.value = std::string(body.substr(equals + 1));
      } else if (rule->takes_value) {
        if (i + 1 >= arguments.size()) {
          parsed.error = "option " + option.spelled + " needs a value";
          return parsed;
        }
        // The next argument is taken whatever it looks like: "--output --quiet" sets the value
        // "--quiet".
        option.value = arguments[++i];
      }
      parsed.options.push_back(std::move(option));
      continue;
    }
    // A bundle of short options; one that takes a value takes the rest of
    // the argument, or the next argument when it ends the bundle.
    for (size_t k = 1; k < argument.size(); ++k) {
      const OptionRule* rule = short_rule(rules, argument[k]);
      if (rule == nullptr) {
        parsed.error = "unknown option -" + std::string(1, argument[k]);
        return parsed;
      }
      GivenOption option{rule->id, "", "-" + std::string(1, rule->short_name)};
      if (rule->takes_value) {
        if (k + 1 < argument.size()) {
          option.value = argument.substr(k + 1);
        } else if (i + 1 < arguments.size()) {
          option.value = arguments[++i];
        } else {
          parsed.error = "option " + option.spelled + " needs a value";
          return parsed;
        }
        parsed.options.push_back(std::move(option));
        break;
      }
      parsed.options.push_back(std::move(option));
    }
  }
  return parsed;
}
