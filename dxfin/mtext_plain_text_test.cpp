/*
 * Checks how paragraph text is split into plain lines and how long lines are wrapped, with tables
 * of inputs and expected results. The first test turns the lines into drawing bytes and joins them
 * into one string to compare; the second compares the lines as they are.
 */
#include "dxfin/mtext_plain_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxfin/dxf_text_encoding.h"

namespace {
/// The lines as the drawing's bytes, joined by "|".
std::string plain(std::u32string_view content) {
  std::string joined;
  for (const std::u32string& line : mtext_plain_lines(content)) {
    // A bar goes in only once some text is there. "centred||" is thus the text and two empty lines
    // after it.
    if (!joined.empty()) joined += "|";
    joined += unicode_to_drawing(line);
  }
  return joined;
}
}  // namespace

TEST(MtextPlainText, FormattingCodesResolvedAsDxfSoftwareReadsThem) {
  const struct {
    std::u32string content;
    std::string lines;
  } cases[] = {
      {U"FIRST LINE\\P{\\fArial|b1;Second} line", "FIRST LINE|Second line"},
      {U"\\A1;\\H2.5x;\\C1;red \\c255;\\T1.1;\\W0.8;\\Q15;x", "red x"},
      {U"\\Lunder\\l \\Oover\\o \\Kstruck\\k\\X", "under over struck"},
      {U"1\\S1/4; and \\S2^ 3; and \\SA#B;", "11/4 and 2^3 and A#B"},
      {U"%%d %%p %%c %%% %%z %%", "\xF8 \xF1 \xED %%% %%z "},
      {U"back\\\\slash \\{braces\\}", "back\\slash {braces}"},
      {U"a\\Nb\\~c", "a b c"},
      {U"tab^Ihere^Jnext", "tab here|next"},
      {U"\\pxqc;centred\\P\\P", "centred||"},
      {U"no end \\H2.5 here", "no end \\H2.5 here"},
      {U"\\U+00E9 stays as decoded: \u00E9", "\\U+00E9 stays as decoded: \x82"},
  };
  for (const auto& c : cases) EXPECT_EQ(plain(c.content), c.lines) << plain(c.content);
}

// At width 11 "centred text" is one character too long, so the break comes after "centred";
// "exactly ten" has just 11 and stays whole.
TEST(MtextPlainText, LinesWrapAtBlanksAndLongWordsStayWhole) {
  const struct {
    std::u32string line;
    size_t width;
    std::vector<std::u32string> lines;
  } cases[] = {
      {U"short", 10, {U"short"}},
      {U"centred text that wraps", 11, {U"centred", U"text that", U"wraps"}},
      {U"an extraordinarily long word", 6, {U"an", U"extraordinarily", U"long", U"word"}},
      {U"exactly ten", 11, {U"exactly ten"}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap_line(c.line, c.width), c.lines);
}
