/*
 * Checks the wording and layout rules of the machine report without drawing a screen. Hand-filled
 * facts go straight into the functions under test, and their text is compared with fixed strings.
 * The adapter names run through one table of cases, the small formatting helpers get boundary
 * values, and the item list is built twice from the same facts, first without and then with the
 * optional lines. The list's length and the frame's bottom row are checked together because they
 * must grow in step.
 */
#include "checkpl/machine_report.h"

#include <gtest/gtest.h>

namespace {
/// Every label ends at column 27 or 28, so the values line up.
void expect_values_line_up(const std::vector<ReportItem>& items) {
  for (const ReportItem& item : items) {
    // A label ending in a colon stops at 27 and its value brings the space; one ending in a space
    // stops at 28. "DOS Memory:" at column 17 has 11 characters, so 17 + 11 - 1 = 27.
    const size_t last = static_cast<size_t>(item.column) + item.label.size() - 1;
    EXPECT_TRUE(last == 27 || last == 28) << item.label;
  }
}
}  // namespace

TEST(MachineReport, AdapterNameForEveryRowOfTheTable) {
  // Members left out of a row take their defaults. In the rows with code 0 and status 27, the info
  // word's high byte 1 selects Monochrome and its low byte the memory size. A fourth value of 0
  // rules the EGA out, and the sixth value wins over the fifth: {0, 27, 0x0003, 0, 1, 1} is the
  // SIGMA board, not the Hercules card.
  const struct {
    DisplayFacts display;
    const char* name;
  } cases[] = {
      {{2, 0}, "IBM Color Graphics Adapter ,CGA 640x200 Monochrome"},
      {{4, 0, 0x0000}, "IBM Enhanced Graphics Adapter (EGA) 4 Color 64K"},
      {{4, 0, 0x0001}, "IBM Enhanced Graphics Adapter (EGA) 16 Color 128K"},
      {{4, 0, 0x0002}, "IBM Enhanced Graphics Adapter (EGA) 16 Color 128K"},
      {{4, 0, 0x0003}, "IBM Enhanced Graphics Adapter (EGA) 16 Color 256K"},
      {{5, 0}, "IBM Enhanced Graphics Adapter (EGA) Monochrome"},
      {{8, 0}, "IBM VGA, 640x480, 16 Color"},
      {{10, 0}, "IBM VGA, 640x200, 16 Color"},
      {{7, 0}, "IBM PS/2 Model 30 (MGCA) 640x480 Monochrome"},
      {{11, 0}, "IBM PS/2 Model 30 (MGCA) 640x480 Monochrome"},
      {{12, 0}, "IBM PS/2 Model 30 (MCGA) 320x200 256 Color"},
      {{0, 0}, "Unknown display adapter (code 0)"},
      {{1, 0}, "Unknown display adapter (code 1)"},
      // A BIOS without the state query: the video ROM's texts decide.
      {{0, 27, 0x0101, 1}, "IBM Enhanced Graphics Adapter (EGA) Monochrome"},
      {{0, 27, 0x0001, 1}, "IBM Enhanced Graphics Adapter (EGA) 16 Color 128K"},
      {{0, 27, 0x0000, 1}, "IBM Enhanced Graphics Adapter (EGA) 4 Color 64K"},
      {{0, 27, 0x0000, 1, 1, 1}, "IBM Enhanced Graphics Adapter (EGA) 4 Color 64K"},
      {{0, 27, 0x0003, 0}, "IBM Color Graphics Adapter ,CGA 640x200 Monochrome"},
      {{0, 27, 0x0003, 0, 1}, "Hercules Graphics Card (Monochrome)"},
      {{0, 27, 0x0003, 0, 0, 1}, "SIGMA 400 Board (640 x 400 Color)"},
      {{0, 27, 0x0003, 0, 1, 1}, "SIGMA 400 Board (640 x 400 Color)"},
  };
  for (const auto& c : cases) {
    // The name alone would not tell the rows apart, as several share one, so a failure prints the
    // facts too.
    EXPECT_EQ(adapter_name(c.display), c.name)
        << "code " << c.display.display_code << " status " << c.display.status << " info " << c.display.ega_info_word;
  }
}

TEST(MachineReport, DatesVersionsMemoryAndStartupFileNames) {
  // Only the day is padded to two places; the month keeps its natural width.
  EXPECT_EQ(date_form({3, 5, 1988}), "3/ 5/1988");
  EXPECT_EQ(date_form({12, 25, 1988}), "12/25/1988");
  EXPECT_EQ(date_form({10, 1, 2024}), "10/ 1/2024");
  EXPECT_EQ(dos_version_text(3, 30), "3.30");
  EXPECT_EQ(dos_version_text(4, 0), "4.0");
  EXPECT_EQ(dos_version_text(6, 22), "6.22");
  EXPECT_EQ(free_memory_kib(560L * 1024 / 16), 611);  // (573440 + 38000) / 1000
  EXPECT_EQ(free_memory_kib(0), 38);
  // The largest 16-bit paragraph count: 65535 * 16 = 1048560, plus 38000 is 1086560, divided by
  // 1000 and cut to 1086. The product needs more than 16 bits.
  EXPECT_EQ(free_memory_kib(0xFFFF), 1086);
  // Drives 0 and 1 both lead to A:, drives 2 and 3 to C:.
  EXPECT_EQ(startup_file_name(0, "CONFIG.SYS"), "A:\\CONFIG.SYS");
  EXPECT_EQ(startup_file_name(1, "AUTOEXEC.BAT"), "A:\\AUTOEXEC.BAT");
  EXPECT_EQ(startup_file_name(2, "CONFIG.SYS"), "C:\\CONFIG.SYS");
  EXPECT_EQ(startup_file_name(3, "AUTOEXEC.BAT"), "C:\\AUTOEXEC.BAT");
}

TEST(MachineReport, ItemsAndTheFrameRowFollowTheOptionalLines) {
  SystemFacts facts;
  facts.memory_kib = 640;
  facts.free_paragraphs = 35840;
  facts.dos_major = 3;
  facts.dos_minor = 30;
  facts.cpu_code = 86;
  facts.display = {8, 0};
  std::vector<ReportItem> items = report_items(facts);
  ASSERT_EQ(items.size(), 10u);
  // The items start on row 4, so ten of them end on row 13 and the frame closes on row 14.
  EXPECT_EQ(frame_bottom_row(items), 14);
  EXPECT_EQ(items[0].label + items[0].value, "DOS Memory: 640 K");
  EXPECT_EQ(items[4].label + items[4].value, "DOS Version: 3.30");
  EXPECT_EQ(items[5].label + items[5].value, "Expansion Memory: Not available.");
  EXPECT_EQ(items[6].label + items[6].value, "CPU: 8086/8088");
  EXPECT_EQ(items[8].label + items[8].value, "Mouse: Not installed.");
  expect_values_line_up(items);

  facts.ems_frame = 0xD000;
  facts.ems_total_pages = 2048;  // 32768 K: more than a 16-bit integer holds
  facts.ems_free_pages = 32;
  facts.release_date = {3, 5, 1988};
  facts.release_3d_date = {12, 25, 1988};
  facts.configuration_date = {1, 2, 1990};
  items = report_items(facts);
  // Two EMS lines replace the single Expansion Memory line and three dates are added: 10 - 1 + 2 +
  // 3 = 14.
  ASSERT_EQ(items.size(), 14u);
  EXPECT_EQ(frame_bottom_row(items), 18);
  EXPECT_EQ(items[5].label + items[5].value, "Total EMS: 32768 K");
  EXPECT_EQ(items[6].label + items[6].value, "Available EMS: 512 K");
  EXPECT_EQ(items[11].label + items[11].value, "Plancraft Release Date: 3/ 5/1988");
  // The leading space makes this label 29 characters long, so it starts at column 0 to end at 28.
  // On the screen the frame covers that space.
  EXPECT_EQ(items[12].label + items[12].value, " Plancraft 3-D Release Date: 12/25/1988");
  EXPECT_EQ(items[13].label + items[13].value, "Configuration Date: 1/ 2/1990");
  expect_values_line_up(items);
}
