#pragma once
// The drawing's texts and layer names (code page 437) as the R12 form
// writes them: in code page 1252, the character set current programs read
// an R12 file's texts in once it declares ANSI_1252. A character that code
// page 1252 lacks (box drawing, Greek letters, mathematical signs) becomes
// its \U+XXXX escape, which readers that know escapes show as the
// character, so nothing is lost. A backslash that would start an escape in
// the text as it stands is written as \U+005C, so the text reads back as
// it was.

#include <string>
#include <string_view>

/// The text in code page 1252 with escapes; ASCII without such a
/// backslash comes back as it is.
std::string drawing_text_to_ansi_1252(std::string_view drawing_text);

/// No byte above 0x7F and no backslash: the text is written as it stands.
inline bool is_plain_drawing_text(std::string_view text) {
  for (const char c : text) {
    if (c == '\\' || static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}
