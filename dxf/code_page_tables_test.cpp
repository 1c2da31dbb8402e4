#include "dxf/code_page_tables.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

TEST(CodePageTables, TheDrawingsCodePageIsTheOneTheScreenShows) {
  // The screen, the import (which reads our own files' bytes as they stand)
  // and the export's R12 form must agree on every character of a drawing.
  const HighHalf& drawing = drawing_code_page();
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    EXPECT_EQ(static_cast<char32_t>(drawing[static_cast<size_t>(byte - 0x80)]),
              cp437_to_unicode(static_cast<uint8_t>(byte)))
        << "byte " << byte;
  }
}

TEST(CodePageTables, Code1252HasItsFiveUnassignedBytes) {
  const HighHalf& ansi = ansi_1252_code_page();
  int unassigned = 0;
  for (const char16_t c : ansi) unassigned += c == 0;
  EXPECT_EQ(unassigned, 5);
  EXPECT_EQ(ansi[0x80 - 0x80], u'\u20AC');
  EXPECT_EQ(ansi[0xDF - 0x80], u'\u00DF');
}
