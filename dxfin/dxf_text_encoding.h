#pragma once
// The characters of DXF texts and names, and the drawing's own character set
// (code page 437, the PC's), into which every text and layer name is stored.
//
// A DXF file's bytes are read by the file's own character set: UTF-8 from
// release 2007 on ($ACADVER AC1021 and later), otherwise the code page its
// $DWGCODEPAGE names; a file of release 12 or later that names none is
// Windows-1252, as the programs that write such files (and ezdxf) read it.
// An earlier file that names none, or a code page we do not know, keeps
// its bytes as they stand, as the drawing's own: our own DXF files
// (AC1004) are written so. In any release a text may carry \U+XXXX (a Unicode character)
// and \M+NXXXX (a character of an East Asian code page). A character that
// code page 437 lacks becomes "?".

#include <cstdint>
#include <string>
#include <string_view>

#include "dxf/code_page_tables.h"

struct DxfImport;

/// How the bytes of a file's texts are read.
enum class DxfByteForm {
  DRAWING,      // bytes as they stand: already the drawing's character set
  UTF8,         // release 2007 and later
  SINGLE_BYTE,  // a code page of one byte a character
  DOUBLE_BYTE,  // an East Asian code page: a lead byte starts a two-byte character
};

struct DxfCharacterSet {
  DxfByteForm form = DxfByteForm::DRAWING;
  /// SINGLE_BYTE: the characters of the bytes 0x80 to 0xFF.
  const HighHalf* high_half = nullptr;
  /// DOUBLE_BYTE: whether a byte starts a two-byte character.
  bool (*is_lead_byte)(uint8_t byte) = nullptr;
};

/// The character set of a file's texts by its $ACADVER and $DWGCODEPAGE
/// values (either may be empty); code page names in any case.
DxfCharacterSet dxf_character_set(std::string_view acad_version, std::string_view code_page);

/// A character that stands for one that could not be read or that code
/// page 437 lacks: it is stored as "?".
constexpr char32_t UNKNOWN_CHARACTER = U'\uFFFD';

/// The text as Unicode characters: its bytes read by the character set,
/// then its \U+XXXX and \M+NXXXX escapes resolved. A byte that is not
/// part of a character of the set gives UNKNOWN_CHARACTER (in a UTF-8 file
/// it is read as code page 1252, as some programs write such files).
std::u32string dxf_text_to_unicode(const DxfCharacterSet& set, std::string_view raw);

/// Unicode characters as the drawing's bytes (code page 437); ASCII stays
/// as it is, a character code page 437 lacks becomes "?".
std::string unicode_to_drawing(std::u32string_view text);

/// The text in the drawing's character set: `raw` itself when it holds
/// nothing to decode (no byte above 0x7F, no backslash), else the decoded
/// text, kept in `scratch`.
std::string_view dxf_text_to_drawing(const DxfCharacterSet& set, std::string_view raw, std::string& scratch);

/// The character set of the file being read, worked out again only when
/// the header values it was made from change.
class DxfTextDecoder {
 public:
  const DxfCharacterSet& character_set(std::string_view acad_version, std::string_view code_page);

 private:
  bool known_ = false;
  std::string acad_version_;
  std::string code_page_;
  DxfCharacterSet set_;
};

/// No byte above 0x7F and no backslash: the text is the same in every
/// character set.
inline bool is_plain_dxf_text(std::string_view raw) {
  for (const char c : raw) {
    if (c == '\\' || static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string_view dxf_decoded_drawing_text(DxfImport& import, std::string_view raw, std::string& scratch);

/// A text or name of the file the import reads, in the drawing's
/// character set (see dxf_text_to_drawing). Most are plain: those are
/// returned as they are without a look at the character set.
inline std::string_view dxf_drawing_text(DxfImport& import, std::string_view raw, std::string& scratch) {
  return is_plain_dxf_text(raw) ? raw : dxf_decoded_drawing_text(import, raw, scratch);
}

/// A text of the file the import reads as Unicode characters.
std::u32string dxf_unicode_text(DxfImport& import, std::string_view raw);
