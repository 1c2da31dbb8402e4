// The export's R12 form read back by our own import: every character of a
// drawing comes back, and so does the whole drawing.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "dxf/code_page_tables.h"
#include "dxfin/dxf_text_encoding.h"
#include "dxfin/import_driver.h"
#include "dxfout/dxf_text_encoding.h"
#include "dxfout/export_driver.h"
#include "format/model_messages.h"
#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_store.h"

namespace {
std::string fixture_text(const std::string& name) {
  std::ifstream in(std::string(PLANCRAFT_SOURCE_DIR) + "/tests/fixtures/golden/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A text record of one line of text on a baseline at height y.
std::string text_record(int y, const std::string& text) {
  return dxf_lines({"3 2 1.0000 0.0000 0 7 0", "0 " + std::to_string(y), "320 " + std::to_string(y), text});
}
}  // namespace

TEST(DxfR12Form, EveryCharacterOfTheDrawingReadsBackAsItsUnicodeAndItsByte) {
  const DxfCharacterSet r12 = dxf_character_set("AC1009", "ANSI_1252");
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string drawing(1, static_cast<char>(byte));
    const std::string written = drawing_text_to_ansi_1252(drawing);
    const std::u32string unicode = dxf_text_to_unicode(r12, written);
    ASSERT_EQ(unicode.size(), 1u) << "byte " << byte;
    EXPECT_EQ(unicode[0], static_cast<char32_t>(drawing_code_page()[static_cast<size_t>(byte - 0x80)])) << byte;
    std::string scratch;
    EXPECT_EQ(std::string(dxf_text_to_drawing(r12, written, scratch)), drawing) << "byte " << byte;
  }
}

TEST(DxfR12Form, ADrawingComesBackByteForByte) {
  // The drawing is first made the import's own (its scale, its number
  // forms), then sent through the R12 form and read back: nothing changes,
  // every printable character of code page 437, escape-like backslashes and
  // layer names with accents and box drawing among it.
  ScopedTempDir dir;
  TestStore s(StoreBinding::EXPANDED, 3000, 10000, dir.profile());
  dir.write("HEAD.SYS", fixture_text("TEMPLATE.SYS"));
  std::string drawing = dxf_lines({"0 0 1000 1000 0", "23 3 0 0 0 0", "MA\xE1" "E", "\xC9\xCD\xBB" "K\x81" "CHE", "\xE0"});
  drawing += dxf_lines({"21 1 0 0 0 0"});
  for (int row = 0; row < 14; ++row) {
    std::string text;
    for (int column = 0; column < 16; ++column) text.push_back(static_cast<char>(0x20 + row * 16 + column));
    if (row == 5) text.pop_back();  // 0x7F: no printable character
    drawing += text_record(row * 40, text);
  }
  drawing += dxf_lines({"21 2 0 0 0 0"}) + text_record(600, "C:\\U+0041 \\M+18140 C:\\PLANS");
  dir.write("IN.PL2", drawing);
  NoProgress progress;
  ASSERT_TRUE(translate_drawing_to_dxf(s.t.console, s.store, "C:\\IN.PL2", "C:\\A.DXF", "C:\\HEAD.SYS", false, progress).ok());
  ASSERT_TRUE(import_dxf_to_drawing(s.t.console, s.store, "C:\\A.DXF", "C:\\OURS.PL2", DxfImportOptions{}, progress).ok());

  DxfForm r12;
  r12.release = DxfRelease::R12;
  ASSERT_TRUE(
      translate_drawing_to_dxf(s.t.console, s.store, "C:\\OURS.PL2", "C:\\R12.DXF", "C:\\HEAD.SYS", false, progress, {}, r12).ok());
  const DxfImportResult back =
      import_dxf_to_drawing(s.t.console, s.store, "C:\\R12.DXF", "C:\\BACK.PL2", DxfImportOptions{}, progress);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.counts[model_message::LINES_CUT], 0);
  EXPECT_EQ(dir.read("BACK.PL2"), dir.read("OURS.PL2"));
  EXPECT_NE(dir.read("OURS.PL2").find("\xC9\xCD\xBB" "K\x81" "CHE"), std::string::npos);
  EXPECT_NE(dir.read("R12.DXF").find("\\U+2554\\U+2550\\U+2557K\xFC" "CHE"), std::string::npos);
}
