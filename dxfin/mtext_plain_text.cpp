/*
 * Reduces MTEXT content to plain lines and wraps them. Carets are decoded first, so that a line
 * end written as ^J is split in the same way as \P. One pass then drops or replaces the formatting
 * codes, and only the finished text is cut into lines. Wrapping is a separate step for the caller,
 * which knows the width in characters.
 */
#include "dxfin/mtext_plain_text.h"

#include <algorithm>

namespace {
// These take no argument, so no semicolon is looked for after them. P and N are dealt with before
// this list is consulted.
constexpr std::u32string_view ONE_LETTER_SWITCHES = U"PNLlOoKkX";
constexpr char32_t COMMAND_END = U';';
constexpr char32_t DEGREE_SIGN = U'\u00B0';
constexpr char32_t PLUS_MINUS_SIGN = U'\u00B1';
/// %%c: the diameter sign, which code page 437 draws with its phi.
constexpr char32_t DIAMETER_SIGN = U'\u2300';

/// ^X stands for the character (X - 64) modulo 126: ^J a line end, ^I a tab.
std::u32string decode_carets(std::u32string_view text) {
  std::u32string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A caret at the end of the text or just before a line end stays as it is.
    if (text[i] == U'^' && i + 1 < text.size() && text[i + 1] != U'\n') {
      const auto code = static_cast<int64_t>(text[++i]);
      // J is 74, which gives 10, the line end. Adding 126 before the second modulo keeps codes
      // below 64 from going negative: a caret and a blank give -32, then 94, the caret itself.
      decoded.push_back(static_cast<char32_t>(((code - 64) % 126 + 126) % 126));
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

char32_t special_character(char32_t code) {
  switch (code) {
    case U'd': case U'D': return DEGREE_SIGN;
    case U'p': case U'P': return PLUS_MINUS_SIGN;
    case U'c': case U'C': return DIAMETER_SIGN;
    default: return 0;
  }
}
}  // namespace

std::vector<std::u32string> mtext_plain_lines(std::u32string_view content) {
  const std::u32string text = decode_carets(content);
  std::u32string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\\') {
      // A lone backslash at the end of the text is dropped.
      if (i + 1 >= text.size()) break;
      const char32_t command = text[++i];
      if (command == U'\\' || command == U'{' || command == U'}') {
        plain.push_back(command);
      } else if (command == U'P') {
        plain.push_back(U'\n');
      } else if (command == U'N' || command == U'~') {
        plain.push_back(U' ');
      } else if (ONE_LETTER_SWITCHES.find(command) == std::u32string_view::npos) {
        // Other commands run up to a semicolon and vanish with their argument. If there is none,
        // the backslash and letter are kept as text and reading goes on right after them, so the
        // rest of the content is not lost.
        const size_t end = text.find(COMMAND_END, i + 1);
        if (end == std::u32string::npos) {
          plain.push_back(U'\\');
          plain.push_back(command);
        } else {
          // A stacked fraction keeps its argument as written: \S1/2; leaves 1/2.
          if (command == U'S') plain.append(text, i + 1, end - i - 1);
          i = end;
        }
      }
    } else if (c == U'{' || c == U'}') {
      continue;
    } else if (c == U'%' && i + 1 < text.size() && text[i + 1] == U'%') {
      i += 1;
      // Two percent signs at the very end leave nothing.
      if (i + 1 >= text.size()) continue;
      const char32_t code = text[++i];
      if (const char32_t special = special_character(code); special != 0) {
        plain.push_back(special);
      } else {
        // An unknown code stays in the text with both its percent signs.
        plain.append(U"%%");
        plain.push_back(code);
      }
    } else {
      plain.push_back(c);
    }
  }
  // Starts with one line, so even empty content returns one, which the placement of the lines
  // relies on.
  std::vector<std::u32string> lines(1);
  for (const char32_t c : plain) {
    if (c == U'\n') {
      lines.emplace_back();
    } else {
      // Other control characters, such as a tab from ^I, become blanks.
      lines.back().push_back(c < U' ' || c == U'\x7F' ? U' ' : c);
    }
  }
  return lines;
}

std::vector<std::u32string> wrap_line(const std::u32string& line, size_t width) {
  // A line that fits is returned untouched, with all its blanks.
  if (line.size() <= width) return {line};
  std::vector<std::u32string> lines(1);
  size_t at = 0;
  // The end of the line closes the last word like a blank; the position then moves past the size
  // and ends the loop.
  while (at <= line.size()) {
    const size_t blank = std::min(line.find(U' ', at), line.size());
    const std::u32string_view word(line.data() + at, blank - at);
    std::u32string& current = lines.back();
    if (current.empty() && lines.size() == 1) {
      // With width 5, "AB CD EF" starts with AB; CD fits since 2 + 1 + 2 is 5, but EF would make 8
      // and opens a new line.
      current.append(word);
    } else if (current.size() + 1 + word.size() <= width) {
      current.push_back(U' ');
      current.append(word);
    } else {
      // A word longer than the width is not cut but gets a line of its own.
      lines.emplace_back(word);
    }
    at = blank + 1;
  }
  return lines;
}
