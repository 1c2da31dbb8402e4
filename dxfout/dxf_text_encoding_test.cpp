/*
 * Checks drawing_text_to_ansi_1252 against a table of drawing texts and the exact bytes expected
 * for them, from plain ASCII through high bytes to backslashes that do or do not start an escape.
 */
#include "dxfout/dxf_text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DrawingTextToAnsi1252, LettersSignsAndEscapes) {
  // Some literals are split after a hex escape because C++ takes every hex digit that follows into
  // it: without the split, the c of "che" would become part of \x81.
  const struct {
    const char* what;
    std::string drawing;
    std::string written;
  } cases[] = {
      {"ASCII as it stands", "ABC 12.5 %%d", "ABC 12.5 %%d"},
      {"letters and signs both code pages have", "K\x81" "che Ma\xE1 20\xF8", "K\xFC" "che Ma\xDF 20\xB0"},
      {"upper-case umlauts, micro and middle dot", "\x8E\x99\x9A \xE6 \xFA", "\xC4\xD6\xDC \xB5 \xB7"},
      {"the florin sign lies among 1252's own 0x80-0x9F", "\x9F", "\x83"},
      {"the non-breaking space", "a\xFF" "b", "a\xA0" "b"},
      {"box drawing", "\xDA\xC4\xBF", "\\U+250C\\U+2500\\U+2510"},
      {"Greek letters and mathematical signs", "\xE0\xE3\xEC\xF7\xFB", "\\U+03B1\\U+03C0\\U+221E\\U+2248\\U+221A"},
      {"the peseta and the reversed not sign", "\x9E\xA9", "\\U+20A7\\U+2310"},
      {"a backslash that would start an escape", "C:\\U+0041", "C:\\U+005CU+0041"},
      {"in lower case too", "\\u+00e9", "\\U+005Cu+00e9"},
      {"and an East Asian escape", "\\M+18140", "\\U+005CM+18140"},
      {"other backslashes stay", "C:\\PLANS\\U+12 \\M+6 \\", "C:\\PLANS\\U+12 \\M+6 \\"},
      {"control bytes stay", "a\x01\x7F", "a\x01\x7F"},
  };
  // EXPECT_EQ goes on after a mismatch, so one run reports every failing case by its label.
  for (const auto& c : cases) EXPECT_EQ(drawing_text_to_ansi_1252(c.drawing), c.written) << c.what;
}
