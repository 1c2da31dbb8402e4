#include "dxfin/dxf_text_encoding.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "console/text.h"
#include "dxfin/dxf_import.h"
#include "platform/cp437.h"

namespace {
constexpr std::string_view UTF8_CODE_PAGES[] = {"utf-8", "utf8"};
/// $ACADVER AC1021 (release 2007) and later are written in UTF-8.
constexpr int FIRST_UTF8_RELEASE = 1021;
constexpr size_t RELEASE_DIGITS = 4;

constexpr uint8_t FIRST_HIGH_BYTE = 0x80;
constexpr char32_t LAST_ASCII = 0x7F;
constexpr char32_t LAST_UNICODE = 0x10FFFF;
constexpr char UNKNOWN_IN_DRAWING = '?';

/// Shift-JIS: lead bytes 0x81-0x9F and 0xE0-0xFC; 0xA1-0xDF are single katakana.
bool shift_jis_lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
/// GBK, Unified Hangul, Big5: lead bytes 0x81-0xFE.
bool wide_lead(uint8_t b) { return b >= 0x81 && b <= 0xFE; }
/// Johab: lead bytes 0x84-0xD3 (Hangul) and 0xD8-0xF9 (symbols, Hanja).
bool johab_lead(uint8_t b) { return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xF9); }

struct DoubleByteCodePage {
  std::string_view name;
  bool (*is_lead_byte)(uint8_t);
};
constexpr DoubleByteCodePage DOUBLE_BYTE_CODE_PAGES[] = {
    {"ansi_932", shift_jis_lead}, {"dos932", shift_jis_lead}, {"ansi_936", wide_lead}, {"gb2312", wide_lead},
    {"ansi_949", wide_lead},      {"ksc5601", wide_lead},     {"ansi_950", wide_lead}, {"big5", wide_lead},
    {"ansi_1361", johab_lead},    {"johab", johab_lead},
};

/// A code page with no characters above 0x7F.
constexpr HighHalf NO_HIGH_HALF{};

bool is_utf8_release(std::string_view version) {
  if (version.size() != 2 + RELEASE_DIGITS || version.substr(0, 2) != "AC") return false;
  int release = 0;
  for (char c : version.substr(2)) {
    if (c < '0' || c > '9') return false;
    release = release * 10 + (c - '0');
  }
  return release >= FIRST_UTF8_RELEASE;
}

int hex_digit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

/// The value of `digits` hex digits at `at`, or -1.
int64_t hex_value(std::u32string_view text, size_t at, size_t digits) {
  if (at + digits > text.size()) return -1;
  int64_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int digit = hex_digit(text[at + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

/// An escaped character as a text may hold it: a control character (a
/// line end or the file end mark would break the drawing's lines) or half
/// of a surrogate pair is none.
char32_t escaped_character(int64_t value) {
  const bool control = value < 0x20 || value == 0x7F;
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  return control || surrogate ? UNKNOWN_CHARACTER : static_cast<char32_t>(value);
}

/// \U+XXXX (also \U+XXXXXXXX for a character beyond XFFFF, as some
/// writers put it) and \M+NXXXX; other backslashes stay.
std::u32string resolve_escapes(std::u32string text) {
  if (text.find(U'\\') == std::u32string::npos) return text;
  std::u32string resolved;
  resolved.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    const bool escape = c == U'\\' && i + 2 < text.size() && text[i + 2] == U'+';
    if (escape && (text[i + 1] == U'U' || text[i + 1] == U'u')) {
      const int64_t wide = hex_value(text, i + 3, 8);
      if (wide >= 0 && wide <= LAST_UNICODE && hex_value(text, i + 3, 4) <= 0x0010) {
        resolved.push_back(escaped_character(wide));
        i += 10;
        continue;
      }
      const int64_t value = hex_value(text, i + 3, 4);
      if (value >= 0) {
        resolved.push_back(escaped_character(value));
        i += 6;
        continue;
      }
    }
    if (escape && (text[i + 1] == U'M' || text[i + 1] == U'm') && i + 3 < text.size() && text[i + 3] >= U'1' &&
        text[i + 3] <= U'5' && hex_value(text, i + 4, 4) >= 0) {
      // A character of an East Asian code page: none of them is in code page 437.
      resolved.push_back(UNKNOWN_CHARACTER);
      i += 7;
      continue;
    }
    resolved.push_back(c);
  }
  return resolved;
}

/// The length of the UTF-8 sequence at `at` and its character; 0 when the
/// bytes there are not one (a stray byte, a cut sequence, an overlong form,
/// a surrogate).
size_t utf8_sequence(std::string_view raw, size_t at, char32_t& character) {
  const auto lead = static_cast<uint8_t>(raw[at]);
  size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, smallest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > raw.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(raw[at + i]);
    if ((next & 0xC0u) != 0x80u) return 0;
    value = value << 6 | (next & 0x3Fu);
  }
  if (value < smallest || value > LAST_UNICODE || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  character = value;
  return length;
}

char32_t high_half_character(const HighHalf& table, uint8_t byte) {
  const char16_t c = table[byte - FIRST_HIGH_BYTE];
  return c == 0 ? UNKNOWN_CHARACTER : c;
}

/// Characters that code page 437 shows by the glyph of another one, as its
/// own documentation names them: Greek small beta, mu and epsilon, the ohm
/// sign, the diameter and empty-set signs, element of.
constexpr std::pair<char32_t, uint8_t> SHARED_GLYPHS[] = {
    {U'\u03B2', 0xE1}, {U'\u03BC', 0xE6}, {U'\u2126', 0xEA}, {U'\u03D5', 0xED},
    {U'\u2205', 0xED}, {U'\u2300', 0xED}, {U'\u03B5', 0xEE}, {U'\u2208', 0xEE},
};

/// Code page 437's characters above 0x7F, sorted by their Unicode value.
const std::vector<std::pair<char32_t, uint8_t>>& drawing_characters() {
  static const std::vector<std::pair<char32_t, uint8_t>> table = [] {
    std::vector<std::pair<char32_t, uint8_t>> characters;
    for (int code = FIRST_HIGH_BYTE; code <= 0xFF; ++code) {
      characters.emplace_back(cp437_to_unicode(static_cast<uint8_t>(code)), static_cast<uint8_t>(code));
    }
    characters.insert(characters.end(), std::begin(SHARED_GLYPHS), std::end(SHARED_GLYPHS));
    std::sort(characters.begin(), characters.end());
    return characters;
  }();
  return table;
}

bool needs_decoding(const DxfCharacterSet& set, std::string_view raw) {
  for (const char c : raw) {
    if (c == '\\') return true;
    if (static_cast<uint8_t>(c) >= FIRST_HIGH_BYTE && set.form != DxfByteForm::DRAWING) return true;
  }
  return false;
}
}  // namespace

namespace {
constexpr std::string_view AC1009 = "AC1009";
}  // namespace

DxfCharacterSet dxf_character_set(std::string_view acad_version, std::string_view code_page) {
  DxfCharacterSet set;
  if (is_utf8_release(acad_version)) {
    set.form = DxfByteForm::UTF8;
    return set;
  }
  std::string name = ascii_lower(code_page);
  // A file of release 12 or later that names no code page is Windows-1252,
  // as the programs that write such files write it; earlier ones (and our
  // own, AC1004) hold the drawing's bytes.
  if (name.empty() && acad_version.size() == AC1009.size() && acad_version >= AC1009) name = "ansi_1252";
  if (std::find(std::begin(UTF8_CODE_PAGES), std::end(UTF8_CODE_PAGES), name) != std::end(UTF8_CODE_PAGES)) {
    set.form = DxfByteForm::UTF8;
    return set;
  }
  if (name == "ascii") {
    set.form = DxfByteForm::SINGLE_BYTE;
    set.high_half = &NO_HIGH_HALF;
    return set;
  }
  for (const NamedCodePage& page : single_byte_code_pages()) {
    if (page.name == name) {
      set.form = DxfByteForm::SINGLE_BYTE;
      set.high_half = page.high_half;
      return set;
    }
  }
  for (const DoubleByteCodePage& page : DOUBLE_BYTE_CODE_PAGES) {
    if (page.name == name) {
      set.form = DxfByteForm::DOUBLE_BYTE;
      set.is_lead_byte = page.is_lead_byte;
      return set;
    }
  }
  // DOS437, none, or a name we do not know: the bytes as they stand.
  return set;
}

std::u32string dxf_text_to_unicode(const DxfCharacterSet& set, std::string_view raw) {
  std::u32string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const auto byte = static_cast<uint8_t>(raw[i]);
    if (byte < FIRST_HIGH_BYTE) {
      text.push_back(byte);
      continue;
    }
    switch (set.form) {
      case DxfByteForm::DRAWING: text.push_back(cp437_to_unicode(byte)); break;
      case DxfByteForm::SINGLE_BYTE: text.push_back(high_half_character(*set.high_half, byte)); break;
      case DxfByteForm::DOUBLE_BYTE:
        // Every character of these code pages above 0x7F is one that code page 437 lacks.
        if (set.is_lead_byte(byte) && i + 1 < raw.size()) ++i;
        text.push_back(UNKNOWN_CHARACTER);
        break;
      case DxfByteForm::UTF8: {
        char32_t character = 0;
        const size_t length = utf8_sequence(raw, i, character);
        if (length == 0) {
          text.push_back(high_half_character(ansi_1252_code_page(), byte));
        } else {
          text.push_back(character);
          i += length - 1;
        }
        break;
      }
    }
  }
  return resolve_escapes(std::move(text));
}

std::string unicode_to_drawing(std::u32string_view text) {
  const std::vector<std::pair<char32_t, uint8_t>>& characters = drawing_characters();
  std::string drawing;
  drawing.reserve(text.size());
  for (const char32_t c : text) {
    if (c <= LAST_ASCII) {
      drawing.push_back(static_cast<char>(c));
      continue;
    }
    const auto found = std::lower_bound(characters.begin(), characters.end(), std::pair<char32_t, uint8_t>{c, 0});
    drawing.push_back(found != characters.end() && found->first == c ? static_cast<char>(found->second)
                                                                      : UNKNOWN_IN_DRAWING);
  }
  return drawing;
}

std::string_view dxf_text_to_drawing(const DxfCharacterSet& set, std::string_view raw, std::string& scratch) {
  if (!needs_decoding(set, raw)) return raw;
  scratch = unicode_to_drawing(dxf_text_to_unicode(set, raw));
  return scratch;
}

const DxfCharacterSet& DxfTextDecoder::character_set(std::string_view acad_version, std::string_view code_page) {
  if (!known_ || acad_version != acad_version_ || code_page != code_page_) {
    acad_version_ = acad_version;
    code_page_ = code_page;
    set_ = dxf_character_set(acad_version, code_page);
    known_ = true;
  }
  return set_;
}

std::string_view dxf_decoded_drawing_text(DxfImport& import, std::string_view raw, std::string& scratch) {
  return dxf_text_to_drawing(import.text_decoder.character_set(import.dxf_version, import.dxf_code_page), raw,
                             scratch);
}

std::u32string dxf_unicode_text(DxfImport& import, std::string_view raw) {
  return dxf_text_to_unicode(import.text_decoder.character_set(import.dxf_version, import.dxf_code_page), raw);
}
