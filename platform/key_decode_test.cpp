/*
 * Drives the key decoder with plain values and compares the results row by row, with no terminal
 * involved. Inputs are built as key codes or characters, singly or as a batch from a string
 * literal. Single inputs go through decode_key and are folded into one number; batches go through
 * the escape-sequence marker or the byte widener and are compared whole. The last test feeds the
 * key codes of the common sequences back into decode_key, so the two tables must agree.
 */
#include "platform/key_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The one-byte key code the programs see for a BIOS key.
int key_code_of(const std::optional<BiosKey>& key) {
  if (!key) return -1;
  // An extended key has character 0 and is told apart by adding 128 to its scan code: Up, scan 72,
  // becomes 200. Characters from 128 up share that range, so the number alone does not say which
  // kind of key it was.
  return key->character != 0 ? key->character : 128 + key->scan;
}

CursesInput code(uint32_t value) { return CursesInput::key_code(value); }
CursesInput ch(char32_t value) { return CursesInput::character(value); }

std::vector<CursesInput> characters(const std::u32string& text) {
  std::vector<CursesInput> batch;
  for (char32_t c : text) batch.push_back(ch(c));
  return batch;
}

std::vector<CursesInput> bytes(const std::string& text) {
  std::vector<CursesInput> batch;
  // Where plain char is signed, the byte C3h would otherwise widen to FFFFFFC3h instead of C3h.
  for (char c : text) batch.push_back(ch(static_cast<unsigned char>(c)));
  return batch;
}

// What is left of a batch once the unknown sequences are dropped.
std::vector<CursesInput> kept(const std::vector<CursesInput>& batch) {
  // The flags run parallel to the batch, one per input, so the loop below can pair them by index.
  const std::vector<bool> drop = unknown_escape_sequences(batch);
  EXPECT_EQ(drop.size(), batch.size());
  std::vector<CursesInput> rest;
  for (size_t i = 0; i < batch.size(); ++i) {
    if (!drop[i]) rest.push_back(batch[i]);
  }
  return rest;
}
}  // namespace

TEST(KeyDecode, KeysBecomeTheirPcKeyCodes) {
  using namespace curses_key;
  struct Case {
    const char* name;
    CursesInput input;
    int key_code;  // -1: no key
  };
  // The function key rows pin the ends of each block: F1 is 128 + 59 = 187, Shift-F1 (F(13)) is
  // 128 + 84 = 212 and Ctrl-F1 (F(25)) is 128 + 94 = 222. F11 and F12 lie between the first two
  // blocks and must give nothing. The box corner and the full block must give no key either,
  // although code page 437 has both.
  const std::vector<Case> cases = {
      {"Up", code(UP), 200},           {"Down", code(DOWN), 208},        {"Left", code(LEFT), 203},
      {"Right", code(RIGHT), 205},     {"Shift-Up", code(SR), 200},      {"Shift-Down", code(SF), 208},
      {"Home", code(HOME), 199},       {"Find", code(FIND), 199},        {"keypad 7", code(A1), 199},
      {"End", code(END), 207},         {"Select", code(SELECT), 207},    {"keypad 1", code(C1), 207},
      {"PgUp", code(PPAGE), 201},      {"keypad 9", code(A3), 201},      {"PgDn", code(NPAGE), 209},
      {"keypad 3", code(C3), 209},     {"keypad 5", code(B2), 204},      {"Insert", code(IC), 210},
      {"Delete", code(DC), 211},       {"Shift-Tab", code(BTAB), 143},   {"F1", code(F(1)), 187},
      {"F4", code(F(4)), 190},         {"F10", code(F(10)), 196},        {"F11", code(F(11)), -1},
      {"F12", code(F(12)), -1},        {"Shift-F1", code(F(13)), 212},   {"Shift-F10", code(F(22)), 221},
      {"Ctrl-F1", code(F(25)), 222},   {"Backspace key", code(BACKSPACE), 8},
      {"keypad Enter", code(ENTER), 13}, {"mouse", code(MOUSE), -1},     {"resize", code(RESIZE), -1},
      {"unknown key code", code(0777), -1},
      {"BS", ch(8), 8},                {"DEL", ch(127), 8},              {"CR", ch(13), 13},
      {"LF", ch(10), 13},              {"ESC", ch(27), 27},              {"Tab", ch(9), 9},
      {"Ctrl-A", ch(1), 1},            {"NUL", ch(0), -1},               {"a", ch(U'a'), 97},
      {"space", ch(U' '), 32},         {"tilde", ch(U'~'), 126},         {"e acute", ch(U'\u00E9'), 130},
      {"u umlaut", ch(U'\u00FC'), 129}, {"pound", ch(U'\u00A3'), 156},  {"sharp s", ch(U'\u00DF'), 225},
      {"plus-minus", ch(U'\u00B1'), 241}, {"section", ch(U'\u00A7'), 21}, {"box corner", ch(U'\u2557'), -1},
      {"full block", ch(U'\u2588'), -1}, {"euro", ch(U'\u20AC'), -1},   {"CJK", ch(U'\u4E2D'), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(key_code_of(decode_key(c.input)), c.key_code) << c.name;
}

TEST(KeyDecode, OnlyTheCharacterThreeIsTheBreakKey) {
  EXPECT_TRUE(is_break_key(ch(3)));
  EXPECT_FALSE(is_break_key(code(3)));
  EXPECT_FALSE(is_break_key(ch(U'c')));
  // The kind and the value must both match: the heart arrives as 2665h, not as 3.
  EXPECT_FALSE(is_break_key(ch(U'\u2665')));  // the heart glyph of code 3, typed
}

TEST(KeyDecode, UnknownEscapeSequencesInOneBatchAreDropped) {
  struct Case {
    const char* name;
    std::vector<CursesInput> batch;
    std::vector<CursesInput> expected;
  };
  // Dropping starts at ESC [ and runs through the final character, so ESC [15;2~x loses seven
  // inputs and keeps the x. A sequence cut off by the end of the batch is dropped as well, while a
  // key code in the middle ends it and survives. ESC O needs a third character before it counts as
  // a sequence.
  const std::vector<Case> cases = {
      {"ESC alone is a key", characters(U"\x1b"), characters(U"\x1b")},
      {"CSI with parameters", characters(U"\x1b[1;5A"), {}},
      {"CSI with tilde", characters(U"\x1b[15;2~x"), characters(U"x")},
      {"CSI with intermediate", characters(U"\x1b[ q"), {}},
      {"SS3", characters(U"a\x1bOPb"), characters(U"ab")},
      {"two sequences", characters(U"\x1b[200~\x1b[201~"), {}},
      {"unfinished CSI at the end", characters(U"q\x1b[12"), characters(U"q")},
      {"Alt+key stays ESC and key", characters(U"\x1bx"), characters(U"\x1bx")},
      {"ESC O alone stays", characters(U"\x1bO"), characters(U"\x1bO")},
      {"ESC before a key code stays", {ch(27), code(curses_key::UP)}, {ch(27), code(curses_key::UP)}},
      {"a key code ends a broken CSI", {ch(27), ch(U'['), ch(U'1'), code(curses_key::F(1))},
       {code(curses_key::F(1))}},
      {"ESC ESC", characters(U"\x1b\x1b"), characters(U"\x1b\x1b")},
      {"ESC then unknown sequence", characters(U"\x1b\x1b[9~"), characters(U"\x1b")},
  };
  for (const Case& c : cases) EXPECT_EQ(kept(c.batch), c.expected) << c.name;
}

TEST(KeyDecode, AsciiLocaleBytesAreUtf8WhereValidElseLatin1) {
  struct Case {
    const char* name;
    std::vector<CursesInput> batch;
    std::vector<CursesInput> expected;
  };
  // C3h A9h joins to (3 << 6) + 29h = E9h. The overlong C0h A9h would give 29h and ED A0 80 the
  // surrogate D800h, so both stay separate Latin-1 characters. A key code splits a run: the bytes
  // on either side of it are not joined. The literal "\xc3" "a" is in two pieces because a hex
  // escape would swallow the a as another digit.
  const std::vector<Case> cases = {
      {"ASCII", bytes("ab"), characters(U"ab")},
      {"two-byte UTF-8", bytes("\xc3\xa9"), characters(U"\u00E9")},
      {"three-byte UTF-8", bytes("x\xe2\x82\xacy"), characters(U"x\u20ACy")},
      {"four-byte UTF-8", bytes("\xf0\x9f\x98\x80"), characters(U"\U0001F600")},
      {"Latin-1 byte", bytes("\xe9"), characters(U"\u00E9")},
      {"truncated sequence", bytes("\xc3"), characters(U"\u00C3")},
      {"overlong form", bytes("\xc0\xa9"), characters(U"\u00C0\u00A9")},
      {"surrogate", bytes("\xed\xa0\x80"), characters(U"\u00ED\u00A0\u0080")},
      {"lead byte then ASCII", bytes("\xc3" "a"), characters(U"\u00C3a")},
      {"key code inside", {ch(0xC3), code(curses_key::UP), ch(0xA9)},
       {ch(0xC3), code(curses_key::UP), ch(0xA9)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(widen_ascii_locale_bytes(c.batch), c.expected) << c.name;
  }
}

TEST(KeyDecode, CommonSequencesAreEscapeSequencesOfKnownKeys) {
  bool has_home = false, has_end = false;
  for (const KeySequence& entry : common_key_sequences()) {
    const std::string sequence = entry.sequence;
    // The shortest form allowed is ESC and two more characters.
    EXPECT_GE(sequence.size(), 3u) << sequence;
    EXPECT_EQ(sequence[0], '\x1b') << sequence;
    EXPECT_TRUE(decode_key(CursesInput::key_code(entry.key_code)).has_value()) << sequence;
    // Sequence and key code must match in the same entry, and the flag then stays set for the rest
    // of the loop.
    has_home = has_home || (sequence == "\x1b[1~" && entry.key_code == curses_key::HOME);
    has_end = has_end || (sequence == "\x1b[4~" && entry.key_code == curses_key::END);
  }
  EXPECT_TRUE(has_home);
  EXPECT_TRUE(has_end);
}
