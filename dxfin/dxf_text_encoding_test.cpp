/*
 * Checks how the texts of a DXF file become code page 437 bytes, at two depths. A table of raw
 * strings goes straight through dxf_character_set and dxf_text_to_drawing, so a failure there lies
 * in the decoding itself. The other tests import small DXF files and look at the stored layer
 * names and entities, which also depends on the header's values reaching the decoder.
 */
#include "dxfin/dxf_text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/dxf_import.h"

namespace {
// A text with the header values that decide its reading: raw holds the bytes as in the file,
// drawing the code page 437 bytes expected.
struct EncodingCase {
  const char* what;
  const char* version;
  const char* code_page;
  std::string raw;
  std::string drawing;
};

// An empty argument leaves its variable out of the header altogether.
std::string header(const std::string& version, const std::string& code_page) {
  std::string text = dxf_groups({{0, "SECTION"}, {2, "HEADER"}});
  if (!version.empty()) text += dxf_groups({{9, "$ACADVER"}, {1, version}});
  if (!code_page.empty()) text += dxf_groups({{9, "$DWGCODEPAGE"}, {3, code_page}});
  return text + dxf_groups({{9, "$INSBASE"}, {10, "0"}, {20, "0"}, {0, "ENDSEC"}});
}
}  // namespace

TEST(DxfTextEncoding, TextsInTheDrawingsCharacterSet) {
  // In the cut sequence, lead byte E2 asks for three bytes and two remain, so E2 is read alone as
  // a circumflex (83 in code page 437) and 82 as a low quotation mark, which code page 437 lacks.
  // In \U+000Ab too few digits follow for the eight-digit form, so four are taken and b stays.
  const std::vector<EncodingCase> cases = {
      {"no code page before release 12: the bytes as they stand", "AC1006", "", "Caf\x82 \xFE", "Caf\x82 \xFE"},
      {"our own AC1004 likewise", "AC1004", "", "\x82\xE0", "\x82\xE0"},
      {"no code page from release 12 on: Windows-1252", "AC1009", "", "Caf\xE9 \xC4", "Caf\x82 \x8E"},
      {"DOS437 is the drawing's own", "AC1009", "DOS437", "\x82\xE0", "\x82\xE0"},
      {"a code page we do not know: the bytes as they stand", "AC1009", "ANSI_9999", "\xE9", "\xE9"},
      {"ANSI_1252", "AC1015", "ANSI_1252", "Caf\xE9 \xB0", "Caf\x82 \xF8"},
      {"ANSI_1252: the euro sign is not in code page 437", "AC1015", "ANSI_1252", "5\x80", "5?"},
      {"ANSI_1252: an unassigned byte", "AC1015", "ANSI_1252", "a\x81", "a?"},
      {"the name in lower case", "AC1015", "ansi_1252", "\xFC", "\x81"},
      {"ANSI_1253: Greek alpha", "AC1015", "ANSI_1253", "\xE1\xC1", "\xE0?"},
      {"ANSI_1251: Cyrillic", "AC1015", "ANSI_1251", "\xC0\xE0", "??"},
      {"DOS850", "AC1012", "DOS850", "\x82\xD0", "\x82?"},
      {"ISO8859-1", "AC1012", "ISO8859-1", "\xE9", "\x82"},
      {"ANSI_932: a two-byte character is one ?", "AC1012", "ANSI_932", "\x82\xA0X\xB1", "?X?"},
      {"dos932 alike, a lead byte at the end", "AC1012", "dos932", "A\x88", "A?"},
      {"UTF-8 from AC1021 on, whatever the code page", "AC1021", "ANSI_1251", "Caf\xC3\xA9", "Caf\x82"},
      {"UTF-8: Greek capitals lacking", "AC1032", "ANSI_1252", "\xCE\x9B\xCE\x91 \xCE\xB1", "?? \xE0"},
      {"UTF-8: a stray byte is read as code page 1252", "AC1032", "", "\xE9t\xE9", "\x82t\x82"},
      {"UTF-8: a sequence cut by the line's end, its bytes as code page 1252", "AC1032", "", "ab\xE2\x82", "ab\x83?"},
      {"UTF-8: beyond the Basic Plane", "AC1032", "", "\xF0\x9F\x98\x80!", "?!"},
      {"\\U+ escapes", "AC1015", "ANSI_1252", "\\U+039B\\U+0391 \\U+00e9\\U+00B5", "?? \x82\xE6"},
      {"\\U+ in a file with no code page", "", "", "\\U+00FC\x82", "\x81\x82"},
      {"\\U+ with eight digits", "AC1015", "", "\\U+0001f600x", "?x"},
      {"\\U+ for a control character", "AC1015", "", "a\\U+000Ab", "a?b"},
      {"\\M+ is an East Asian character", "AC1015", "", "\\M+18140=", "?="},
      {"other backslashes stay", "AC1015", "ANSI_1252", "C:\\PLANS\\U+12 \\", "C:\\PLANS\\U+12 \\"},
      {"Greek mu and the diameter sign share glyphs", "AC1032", "", "\xCE\xBC\xE2\x8C\x80", "\xE6\xED"},
  };
  for (const EncodingCase& c : cases) {
    const DxfCharacterSet set = dxf_character_set(c.version, c.code_page);
    // The result may be a view of c.raw or of scratch, so it is copied while both still live.
    std::string scratch;
    EXPECT_EQ(std::string(dxf_text_to_drawing(set, c.raw, scratch)), c.drawing) << c.what;
  }
}

TEST(DxfTextEncoding, LayerNamesAndTextsOfAnR2018FileAreDecodedBeforeTheyAreCut) {
  // A layer name of Greek capitals is found again by its entities: it is
  // decoded before it is cut to nine characters, so the cut no longer falls
  // inside an escape.
  const std::string greek = "\xCE\x9B\xCE\x91\xCE\x9C\xCE\x92\xCE\x94\xCE\x91_1";
  // Six escapes of seven characters and _1 make 44 characters; cut to nine undecoded, the name
  // would be \U+039B\U. Decoded it has eight and stays whole.
  const std::string escaped = "\\U+039B\\U+0391\\U+039C\\U+0392\\U+0394\\U+0391_1";
  for (const std::string& name : {greek, escaped}) {
    ImportedDxf dxf(header("AC1032", "ANSI_1252") +
                    dxf_groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "0"},
                                {62, "7"}, {0, "LAYER"}, {2, name}, {62, "3"}, {0, "ENDTAB"}, {0, "ENDSEC"}}) +
                    dxf_entities({{0, "TEXT"}, {8, name}, {1, "Stra\xC3\x9F" "e \\U+00B0 \xCE\xA9"}, {40, "6"},
                                  {10, "0"}, {20, "0"}}));
    EXPECT_EQ(dxf.s.store.layer_names[1], "??????_1");
    const std::vector<std::string> entities = dxf.entities();
    ASSERT_EQ(entities.size(), 1u);
    // The literal is split because a hex escape takes in the hex digits that follow it, and e is
    // one. C3 is the layer's colour, as the TEXT gives none.
    const std::string text = "3 L1 C3 \"Stra\xE1" "e \xF8 \xEA\":";
    EXPECT_EQ(entities[0].substr(0, text.size()), text);
  }
}

// The tag's byte A3 tells the code pages apart: under Windows-1252 it would be the pound sign,
// which code page 437 has at 9C, not a "?".
TEST(DxfTextEncoding, TheHeaderTellsTheImportItsCodePage) {
  ImportedDxf dxf(header("AC1015", "ANSI_1250") + dxf_entities({{0, "ATTDEF"}, {2, "\xA3"}, {1, "\xB3\xF3"}}));
  EXPECT_EQ(dxf.import->dxf_version, "AC1015");
  EXPECT_EQ(dxf.import->dxf_code_page, "ANSI_1250");
  // Code page 1250's L and l with stroke are not in code page 437; o acute is.
  EXPECT_EQ(dxf.entities(), std::vector<std::string>{"15 L1 C1 \"?: ?\xA2\": 0 0 0"});
}
