#pragma once
// The rules of DOS names that every DOS file system of the stand-in machine
// follows: the characters of a name, the separators and the wildcards of a
// search.

#include <string>
#include <string_view>

char upper(char c);
std::string upper(std::string_view text);
bool same_apart_from_case(std::string_view a, std::string_view b);
/// "\" and "/" both separate the parts of a name.
bool is_separator(char c);
/// The characters a shown name is made of: letters, digits, "-" and "_".
bool is_accepted(char c);
/// A name DOS can take for a part: no blanks or control characters, at most
/// one period and not in front; "?" and "*" only in a search pattern.
bool valid_part(std::string_view part, bool wildcards);
/// DOS drops a period that ends a name without extension: "ABC." is ABC.
std::string_view without_final_period(std::string_view part);
/// A search pattern on a name: name and extension are matched apart, so
/// "*.PL2" takes HOUSE.PL2 but not HOUSE.PL20, and "*" (no extension in the
/// pattern) only names without one. In each, "*" takes the rest, and what
/// follows it in the pattern is ignored; "?" takes one character, or none
/// at the end.
bool wildcard_matches(std::string_view pattern, std::string_view name);
