#pragma once
// The number forms of the run time that wrote drawing lines line by line:
// the printing form (a blank or the minus sign in front, the digits, one
// blank after: " 12 ", "-.5 ") and the number-to-text form (the same
// without the blank after: " 12", "-.5").
//
// A single-precision value is written in its shortest decimal digits: the
// run time's 7 significant digits wherever they read back to the same single,
// and the 8 or 9 that reading back needs otherwise. There is no 0 in front
// of the point (".5"), and no point after a whole number ("100"). A value
// whose fixed form would need more digit places than that (7, or the digits
// the value needs) is written in E form: "1E+07", "1.5E-08". Negative zero
// is written as 0; a value that is not finite as 0 too, since no reader of
// drawings takes infinities.

#include <cstdint>
#include <string>

/// The digits alone, with the minus sign of a negative value: "1.5", "-.25", "1E+07".
std::string shortest_single_form(float value);

/// The printing form of a single: " 1.5 ", "-3 ".
std::string printed_single(float value);
/// The printing form of an integer: " 640 ", "-1 ".
std::string printed_integer(int64_t value);

/// The number-to-text form of a single: " 1.5", "-3".
std::string single_to_text(float value);
/// The number-to-text form of an integer: " 640", "-1".
std::string integer_to_text(int64_t value);

/// The same forms appended to a line being built, for writers of many lines.
void append_printed_single(std::string& line, float value);
void append_printed_integer(std::string& line, int64_t value);
