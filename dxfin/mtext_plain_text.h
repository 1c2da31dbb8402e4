#pragma once
// The plain text of an MTEXT paragraph text, line by line, as common DXF
// software reads it: caret codes (^J, ^I, ...) decoded; \P a line break;
// \N (a column break) and \~ (a non-breaking space) a blank; \\, \{ and \}
// the character itself; the one-letter switches (\L \l \O \o \K \k \X)
// and the commands that end at ";" (\f \H \C \A \Q \W \T \p ...) dropped,
// but for a stacked fraction (\S1/4;) whose parts stay ("1/4"); braces
// dropped; %%d, %%p and %%c the degree, plus-minus and diameter signs. A
// command without its ";" stays as text. Control characters left in the
// text become blanks.

#include <string>
#include <string_view>
#include <vector>

/// The lines of the paragraph text.
std::vector<std::u32string> mtext_plain_lines(std::u32string_view content);

/// The line broken at blanks into lines of at most `width` characters; a
/// word longer than that stays whole on a line of its own. The blank where
/// a line is broken goes.
std::vector<std::u32string> wrap_line(const std::u32string& line, size_t width);
