/*
 * Turns a curses input into a BIOS key: key codes mostly become a scan code with character 0, and
 * characters become a code page 437 byte with scan code 0. Input without a counterpart gives
 * nullopt. Two further functions take a whole batch: one marks escape sequences still spelled out
 * as characters, the other joins UTF-8 bytes that arrived one by one. Nothing is kept between
 * calls, so a sequence split over two batches is not put together.
 */
#include "platform/key_decode.h"

#include <array>

#include "platform/cp437.h"

namespace {
constexpr uint32_t ESC = 27;
constexpr int FUNCTION_KEYS = 10;
// Shifted and control function keys come as F13-F22 and F25-F34 from xterm.
constexpr int SHIFT_FUNCTION_OFFSET = 12;
constexpr int CONTROL_FUNCTION_OFFSET = 24;
constexpr uint8_t SCAN_SHIFT_F1 = 84;
constexpr uint8_t SCAN_CONTROL_F1 = 94;

BiosKey extended(uint8_t scan_code) { return BiosKey{0, scan_code}; }
BiosKey typed(uint8_t character) { return BiosKey{character, 0}; }

std::optional<BiosKey> decode_function_key(uint32_t code) {
  // The caller passes only codes above F0, so this unsigned subtraction cannot wrap.
  const int n = static_cast<int>(code - curses_key::F0);
  if (n >= 1 && n <= FUNCTION_KEYS) return extended(static_cast<uint8_t>(scan::F1 + n - 1));
  if (n > SHIFT_FUNCTION_OFFSET && n <= SHIFT_FUNCTION_OFFSET + FUNCTION_KEYS) {
    // F13 gives 84 + 13 - 12 - 1 = 84 and F22 gives 93, just below the control range, which runs
    // from 94 for F25 to 103 for F34.
    return extended(static_cast<uint8_t>(SCAN_SHIFT_F1 + n - SHIFT_FUNCTION_OFFSET - 1));
  }
  if (n > CONTROL_FUNCTION_OFFSET && n <= CONTROL_FUNCTION_OFFSET + FUNCTION_KEYS) {
    return extended(static_cast<uint8_t>(SCAN_CONTROL_F1 + n - CONTROL_FUNCTION_OFFSET - 1));
  }
  return std::nullopt;  // F11 and F12 have scan codes past one byte's key code
}

std::optional<BiosKey> decode_key_code(uint32_t code) {
  using namespace curses_key;
  // Shifted editing keys read as the plain key, as the PC's grey keys do.
  switch (code) {
    case UP: case SR: return extended(scan::UP);
    case DOWN: case SF: return extended(scan::DOWN);
    case LEFT: case SLEFT: return extended(scan::LEFT);
    case RIGHT: case SRIGHT: return extended(scan::RIGHT);
    case HOME: case FIND: case A1: case SHOME: return extended(scan::HOME);
    case END: case SELECT: case C1: case SEND: return extended(scan::END);
    case PPAGE: case A3: case SPREVIOUS: return extended(scan::PAGE_UP);
    case NPAGE: case C3: case SNEXT: return extended(scan::PAGE_DOWN);
    case B2: return extended(scan::CENTER);
    case IC: case SIC: return extended(scan::INSERT);
    case DC: case SDC: return extended(scan::DELETE);
    case BTAB: return extended(scan::SHIFT_TAB);
    case BACKSPACE: return typed(8);
    case ENTER: return typed(13);
    default: break;
  }
  if (code > F0 && code <= F(63)) return decode_function_key(code);
  return std::nullopt;
}

std::optional<BiosKey> decode_character(uint32_t c) {
  switch (c) {
    // Character 0 is what extended() uses for keys that have only a scan code, so it cannot stand
    // for a typed key.
    case 0: return std::nullopt;
    case 8: case 127: return typed(8);
    case 10: case 13: return typed(13);
    default: break;
  }
  // Control characters keep their own value, so Ctrl-A is 1 and a lone Escape is 27.
  if (c < 0x20) return typed(static_cast<uint8_t>(c));
  if (const auto code = unicode_to_typed_cp437(static_cast<char32_t>(c))) return typed(*code);
  return std::nullopt;
}

bool is_character_in(const CursesInput& input, uint32_t low, uint32_t high) {
  return !input.is_key_code && input.value >= low && input.value <= high;
}

struct Utf8Character {
  size_t length;
  uint32_t value;
};

// The valid UTF-8 sequence of bytes starting at batch[i], if there is one.
std::optional<Utf8Character> utf8_at(std::span<const CursesInput> batch, size_t i) {
  // Only the value is read here, so the caller must already have ruled out a key code at i.
  const uint32_t lead = batch[i].value;
  size_t length = 0;
  uint32_t minimum = 0;
  // C0 and C1 could only begin overlong forms, and 80 to BF are continuation bytes, so none of
  // them can lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + length > batch.size()) return std::nullopt;
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2
  // 82 AC starts as 2, becomes 0x82, then 0x20AC, the euro sign.
  uint32_t value = lead & (0x7Fu >> length);
  for (size_t k = 1; k < length; ++k) {
    if (!is_character_in(batch[i + k], 0x80, 0xBF)) return std::nullopt;
    value = value << 6 | (batch[i + k].value & 0x3F);
  }
  // The lead byte alone does not exclude these: E0 80 80 is overlong, ED A0 80 is the surrogate
  // D800, and F4 90 80 80 is 0x110000.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return Utf8Character{length, value};
}

// The array size must follow the rows: too many do not compile, and too few leave empty entries at
// the end.
const std::array<KeySequence, 33> COMMON_SEQUENCES = {{
    {"\x1b[1~", curses_key::HOME},   {"\x1b[7~", curses_key::HOME},   {"\x1b[H", curses_key::HOME},
    {"\x1bOH", curses_key::HOME},    {"\x1b[4~", curses_key::END},    {"\x1b[8~", curses_key::END},
    {"\x1b[F", curses_key::END},     {"\x1bOF", curses_key::END},     {"\x1b[2~", curses_key::IC},
    {"\x1b[3~", curses_key::DC},     {"\x1b[5~", curses_key::PPAGE},  {"\x1b[6~", curses_key::NPAGE},
    {"\x1b[A", curses_key::UP},      {"\x1b[B", curses_key::DOWN},    {"\x1b[C", curses_key::RIGHT},
    {"\x1b[D", curses_key::LEFT},    {"\x1bOA", curses_key::UP},      {"\x1bOB", curses_key::DOWN},
    {"\x1bOC", curses_key::RIGHT},   {"\x1bOD", curses_key::LEFT},    {"\x1bOP", curses_key::F(1)},
    {"\x1bOQ", curses_key::F(2)},    {"\x1bOR", curses_key::F(3)},    {"\x1bOS", curses_key::F(4)},
    {"\x1b[11~", curses_key::F(1)},  {"\x1b[12~", curses_key::F(2)},  {"\x1b[13~", curses_key::F(3)},
    {"\x1b[14~", curses_key::F(4)},  {"\x1b[15~", curses_key::F(5)},  {"\x1b[Z", curses_key::BTAB},
    {"\x1bOM", curses_key::ENTER},   {"\x1b[E", curses_key::B2},      {"\x1bOE", curses_key::B2},
}};
}  // namespace

std::optional<BiosKey> decode_key(CursesInput input) {
  return input.is_key_code ? decode_key_code(input.value) : decode_character(input.value);
}

// Returns one flag for each input, true where it belongs to a sequence. COMMON_SEQUENCES is not
// consulted, so ESC [ A is marked too if it arrives as characters.
std::vector<bool> unknown_escape_sequences(std::span<const CursesInput> batch) {
  std::vector<bool> drop(batch.size(), false);
  size_t i = 0;
  while (i < batch.size()) {
    // An Escape that ends the batch introduces nothing and stays unmarked, so it can still be read
    // as the Escape key.
    const bool introducer = batch[i].is_character(ESC) && i + 1 < batch.size();
    if (introducer && batch[i + 1].is_character('[')) {
      // Parameter and intermediate bytes, then one final byte.
      size_t end = i + 2;
      while (end < batch.size() && is_character_in(batch[end], 0x20, 0x3F)) ++end;
      // ESC [ 1 ; 5 A is marked as six inputs. If the final byte is missing, what was read so far
      // is still marked, and the input that stopped the scan is looked at afresh.
      if (end < batch.size() && is_character_in(batch[end], 0x40, 0x7E)) ++end;
      for (size_t k = i; k < end; ++k) drop[k] = true;
      i = end;
    } else if (introducer && batch[i + 1].is_character('O') && i + 2 < batch.size() &&
               is_character_in(batch[i + 2], 0x20, 0x7E)) {
      drop[i] = drop[i + 1] = drop[i + 2] = true;
      i += 3;
    } else {
      ++i;
    }
  }
  return drop;
}

std::vector<CursesInput> widen_ascii_locale_bytes(std::span<const CursesInput> batch) {
  std::vector<CursesInput> wide;
  size_t i = 0;
  while (i < batch.size()) {
    // A failed match passes on one input only, so a valid sequence right after a stray byte is
    // still found.
    const auto utf8 = batch[i].is_key_code ? std::nullopt : utf8_at(batch, i);
    if (utf8) {
      wide.push_back(CursesInput::character(static_cast<char32_t>(utf8->value)));
      i += utf8->length;
    } else {
      wide.push_back(batch[i]);  // key codes, ASCII, and other bytes as Latin-1
      ++i;
    }
  }
  return wide;
}

// The span views the static table without copying it, so callers need not keep anything alive.
std::span<const KeySequence> common_key_sequences() { return COMMON_SEQUENCES; }
