/*
 * Runs the whole check on a simulated machine and compares the characters and attributes on its
 * screen. Each test prepares files and a profile, queues keys and screen checks in the order they
 * should happen, and then runs the program once. A check queued before a key sees the screen that
 * is waiting for that key. Three inputs carry a run through: one for the report and one for each
 * listing.
 */
#include "checkpl/report_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/fixtures/checkpoint_machine.h"
#include "tests/fixtures/file_dates.h"
#include "tests/fixtures/scoped_temp_dir.h"

namespace {
// Whole attribute bytes, background in the high four bits: 0x1E is foreground 14 on background 1,
// and 0x70 is black on light grey.
constexpr uint8_t COLOUR_TITLE = 0x1F, COLOUR_LABEL = 0x1E, COLOUR_FRAME = 0x17, COLOUR_VALUE = 0x1A;
constexpr uint8_t MONO_TITLE = 0x0F, MONO_LABEL = 0x07, MONO_FRAME = 0x07, MONO_VALUE = 0x70;

/// checkpl on a machine whose drives A: to D: are folders of a temporary
/// one; C: is current, at its root, unless a test selects another drive.
struct CheckBench {
  // Builds the map as "A=folder;B=folder;..." and replaces the one in the profile, so a test's
  // profile cannot point at other folders. The map must be complete before the machine is made
  // from it.
  explicit CheckBench(MachineProfile profile = MachineProfile{}, bool terminal_mouse = true) {
    profile.drive_map.clear();
    for (const char* drive : {"A", "B", "C", "D"}) {
      temp.make_folder(drive);
      profile.drive_map += std::string(profile.drive_map.empty() ? "" : ";") + drive + "=" + temp.host(drive);
    }
    m = std::make_unique<CheckpointMachine>(profile, terminal_mouse);
    check = std::make_unique<SystemCheck>(m->console);
  }
  // Queues a check among the keys. Its captures must still be alive when run() gets to it.
  void then(std::function<void()> test) { m->terminal.then(std::move(test)); }
  void key() { m->terminal.character(' '); }
  void keys(int count) {
    for (int i = 0; i < count; ++i) key();
  }
  void run() {
    run_system_check(*check);
    // Leftover events would mean the program waited for fewer keys than expected, and leftover
    // checks that some expectations were never tested.
    EXPECT_EQ(m->terminal.events_left(), 0u);
    EXPECT_EQ(m->terminal.checks_left(), 0u);
  }
  std::string row(int r, int column = 0, int count = SCREEN_COLUMNS) const { return m->row_text(r, column, count); }
  uint8_t attribute(int r, int column) const { return m->attribute(r, column); }
  uint8_t character(int r, int column) const { return m->machine.video.at(r, column).character; }

  struct Item {
    int row, column;
    std::string label, value;
  };
  /// Each label at its column in the label attribute, the value after it in the value attribute.
  void expect_items(const std::vector<Item>& items, uint8_t label_attribute, uint8_t value_attribute) const {
    // Comparing label and value as one string also proves that no gap lies between them. The
    // attributes are sampled inside the label and at the value's first and last cell, which
    // catches a colour change in the wrong place.
    for (const Item& item : items) {
      const int r = item.row;
      const int value_column = item.column + static_cast<int>(item.label.size());
      EXPECT_EQ(row(r, item.column, static_cast<int>(item.label.size() + item.value.size())), item.label + item.value)
          << "row " << r;
      EXPECT_EQ(attribute(r, item.column + 1), label_attribute) << "row " << r;
      EXPECT_EQ(attribute(r, value_column), value_attribute) << "row " << r;
      EXPECT_EQ(attribute(r, value_column + static_cast<int>(item.value.size()) - 1), value_attribute) << "row " << r;
    }
  }
  /// The single frame from (0, 0) to (bottom, 79) with the separator on row 3.
  void expect_frame(int bottom, uint8_t frame_attribute) const {
    EXPECT_EQ(character(0, 0), 218);
    EXPECT_EQ(character(0, 79), 191);
    EXPECT_EQ(character(bottom, 0), 192);
    EXPECT_EQ(character(bottom, 79), 217);
    EXPECT_EQ(row(0, 1, 78), std::string(78, '\xC4'));
    EXPECT_EQ(row(bottom, 1, 78), std::string(78, '\xC4'));
    for (int r = 1; r < bottom; ++r) {
      // This row has joining pieces at its ends in place of the plain side bars and is compared as
      // a whole below.
      if (r == SEPARATOR_ROW) continue;
      EXPECT_EQ(character(r, 0), 179) << r;
      EXPECT_EQ(character(r, 79), 179) << r;
    }
    // 0xC3, 0xC4 and 0xB4 are 195, 196 and 180, the three separator characters the program writes.
    EXPECT_EQ(row(SEPARATOR_ROW), "\xC3" + std::string(78, '\xC4') + "\xB4");
    for (const int column : {0, 40, 79}) {
      EXPECT_EQ(attribute(0, column), frame_attribute);
      EXPECT_EQ(attribute(bottom, column), frame_attribute);
      EXPECT_EQ(attribute(SEPARATOR_ROW, column), frame_attribute);
    }
    EXPECT_EQ(character(bottom + 1, 0), ' ');  // nothing below the frame
  }
  // Requires blanks before the column. That suits both prompts: the report moves to column 1
  // first, the listings print a leading space from column 0.
  void expect_prompt(int r, int column, const std::string& text, uint8_t frame_attribute) const {
    EXPECT_EQ(row(r, 0, column + static_cast<int>(text.size())), std::string(static_cast<size_t>(column), ' ') + text);
    EXPECT_EQ(attribute(r, column + 1), frame_attribute);
  }
  void date_file(const std::string& relative, int year, int month, int day) const {
    temp.write(relative, "x");
    // A failed ASSERT leaves only this helper; the test goes on and then fails on the missing date
    // line.
    ASSERT_TRUE(set_local_date(temp.host(relative), year, month, day));
  }

  // The order matters at the end: members are destroyed from the last to the first, so the check
  // goes before the machine whose console it refers to, and the folders go last.
  ScopedTempDir temp;
  std::unique_ptr<CheckpointMachine> m;
  std::unique_ptr<SystemCheck> check;
};
}  // namespace

TEST(ReportScreen, DefaultMachineInColour) {
  CheckBench b;
  b.then([&] {
    EXPECT_EQ(b.row(1, 29, 22), "Plancraft System Check");
    EXPECT_EQ(b.attribute(1, 29), COLOUR_TITLE);
    EXPECT_EQ(b.row(2, 12, static_cast<int>(MAKER_LINE.size())), MAKER_LINE);
    EXPECT_EQ(b.attribute(2, 12), COLOUR_TITLE);
    // Eleven items fill rows 4 to 14, so the frame closes on row 15 and the prompt stands two rows
    // below it.
    b.expect_items(
        {
            {4, 17, "DOS Memory:", " 640 K"},
            {5, 12, "Free DOS Memory:", " 611 K"},
            {6, 3, "Number of Parallel Ports:", " 0 "},
            {7, 5, "Number of Serial Ports:", " 0 "},
            {8, 16, "DOS Version: ", "6.22"},
            {9, 18, "Total EMS:", " 32768 K"},
            {10, 14, "Available EMS:", " 32768 K"},
            {11, 24, "CPU: ", "80386"},
            {12, 11, "Math Coprocessor: ", "Installed."},
            {13, 22, "Mouse: ", "Installed."},
            {14, 1, "Display / Graphics Adapter: ", "IBM VGA, 640x480, 16 Color"},  // column 0 is the frame's
        },
        COLOUR_LABEL, COLOUR_VALUE);
    b.expect_frame(15, COLOUR_FRAME);
    b.expect_prompt(17, 1, "Press any key to continue...", COLOUR_FRAME);
    EXPECT_EQ(b.attribute(20, 40), COLOUR_TITLE);  // the screen cleared in the title pair
  });
  // One key each for the report, the CONFIG.SYS screen and the AUTOEXEC.BAT screen.
  b.keys(3);
  b.run();
}

TEST(ReportScreen, MonochromeWithoutExpandedMemoryOrMouse) {
  MachineProfile profile;
  // An even mode gives the monochrome pairs.
  profile.video_mode = 2;
  profile.expanded_memory_present = false;
  // The second argument takes the terminal's mouse away, which the Mouse line must show.
  CheckBench b(profile, false);
  b.then([&] {
    EXPECT_EQ(b.attribute(1, 29), MONO_TITLE);
    b.expect_items(
        {
            {4, 17, "DOS Memory:", " 640 K"},
            {9, 11, "Expansion Memory: ", "Not available."},
            {10, 24, "CPU: ", "80386"},
            {12, 22, "Mouse: ", "Not installed."},
            {13, 1, "Display / Graphics Adapter: ", "IBM VGA, 640x480, 16 Color"},
        },
        MONO_LABEL, MONO_VALUE);
    // One Expansion Memory line stands in place of the two EMS lines, so the later rows move up by
    // one and the frame ends on 14 instead of 15.
    b.expect_frame(14, MONO_FRAME);
    b.expect_prompt(16, 1, "Press any key to continue...", MONO_FRAME);
  });
  b.keys(3);
  b.run();
}

TEST(ReportScreen, ExpandedMemoryOlderMachineAndAllThreeDates) {
  MachineProfile profile;
  // A page is 16 K: 64 pages show as 1024 K and the 32 free ones as 512 K.
  profile.expanded_total_pages = 64;
  profile.expanded_free_pages = 32;
  profile.video_state_supported = false;  // an EGA BIOS
  profile.ega_info_word = 0x0001;         // colour, 128 KB
  profile.processor_class = 286;
  profile.coprocessor_installed = false;
  profile.dos_major = 3;
  profile.dos_minor = 30;
  profile.parallel_ports = 1;
  profile.serial_ports = 2;
  CheckBench b(profile);
  b.date_file("C/PL.EXE", 1988, 3, 5);
  // The lower-case host name must be found as well as the upper-case ones.
  b.date_file("C/pl3.exe", 1988, 12, 25);
  b.date_file("C/PLCR1.SYS", 1989, 10, 1);
  b.then([&] {
    b.expect_items(
        {
            {6, 3, "Number of Parallel Ports:", " 1 "},
            {7, 5, "Number of Serial Ports:", " 2 "},
            {8, 16, "DOS Version: ", "3.30"},
            {9, 18, "Total EMS:", " 1024 K"},
            {10, 14, "Available EMS:", " 512 K"},
            {11, 24, "CPU: ", "80286"},
            {12, 11, "Math Coprocessor: ", "Not installed."},
            {14, 1, "Display / Graphics Adapter: ", "IBM Enhanced Graphics Adapter (EGA) 16 Color 128K"},
            {15, 5, "Plancraft Release Date: ", "3/ 5/1988"},
            {16, 1, "Plancraft 3-D Release Date: ", "12/25/1988"},
            {17, 9, "Configuration Date: ", "10/ 1/1989"},
        },
        COLOUR_LABEL, COLOUR_VALUE);
    // Eleven items and three dates make fourteen, on rows 4 to 17.
    b.expect_frame(18, COLOUR_FRAME);
    b.expect_prompt(20, 1, "Press any key to continue...", COLOUR_FRAME);
  });
  b.keys(3);
  b.run();
}

TEST(ReportScreen, DriveBCurrentListsFromAWithIndentWrapAndTheNoFileMessage) {
  CheckBench b;
  const std::string wide(100, 'W');
  // The long line takes 3 + 100 = 103 cells, 80 on one row and 23 on the next, where the indent is
  // not repeated. The empty line still takes up a row of its own.
  b.temp.write("A/CONFIG.SYS", "FILES=20\r\nBUFFERS=30\r\n\r\n" + wide + "\r\nDEVICE=HIMEM.SYS\r\n");
  // Decoys: with B: current the files must come from A:, which has no AUTOEXEC.BAT, so finding
  // either of these would show the wrong drive was read.
  b.temp.write("B/AUTOEXEC.BAT", "not this one\r\n");
  b.temp.write("C/CONFIG.SYS", "nor this\r\n");
  b.m->machine.dos.select_drive(1);
  b.m->terminal.click(MOUSE_BUTTON_LEFT, 10, 10);  // a click goes on as a key does
  b.then([&] {
    EXPECT_EQ(b.row(0, 0, 28), " Listing of 'A:\\CONFIG.SYS':");
    EXPECT_EQ(b.attribute(0, 1), COLOUR_TITLE);
    EXPECT_EQ(b.row(1), std::string(80, ' '));
    EXPECT_EQ(b.row(2, 0, 12), "   FILES=20 ");
    EXPECT_EQ(b.attribute(2, 3), COLOUR_LABEL);
    EXPECT_EQ(b.row(3, 0, 14), "   BUFFERS=30 ");
    EXPECT_EQ(b.row(4), std::string(80, ' '));
    EXPECT_EQ(b.row(5), "   " + std::string(77, 'W'));
    EXPECT_EQ(b.row(6, 0, 24), std::string(23, 'W') + " ");
    // The title is on row 0 and the lines start on row 2; the wrapped line fills rows 5 and 6 and
    // pushes this one to 7.
    EXPECT_EQ(b.row(7, 0, 20), "   DEVICE=HIMEM.SYS ");
    EXPECT_EQ(b.row(8), std::string(80, ' '));
    EXPECT_EQ(b.row(9), std::string(80, ' '));
    b.expect_prompt(10, 1, "Press any key to continue...", COLOUR_FRAME);
    EXPECT_EQ(b.attribute(20, 40), COLOUR_FRAME);  // cleared in the pair the report ended with
  });
  b.key();
  b.then([&] {
    EXPECT_EQ(b.row(0), std::string(80, ' '));
    EXPECT_EQ(b.row(1), std::string(80, ' '));
    EXPECT_EQ(b.row(2, 0, 46), " No 'AUTOEXEC.BAT' file was found on drive A: ");
    EXPECT_EQ(b.attribute(2, 1), COLOUR_TITLE);
    // Two empty rows, the message on row 2, then two more empty rows put the prompt on 5.
    b.expect_prompt(5, 1, "Press any key to continue...", COLOUR_FRAME);
  });
  b.key();
  b.run();
  // Looks at the screen after the program has ended: blank throughout and back in light grey on
  // black.
  for (int r = 0; r < SCREEN_ROWS; ++r) {
    EXPECT_EQ(b.row(r), std::string(80, ' ')) << r;
    EXPECT_EQ(b.attribute(r, 0), 0x07) << r;
    EXPECT_EQ(b.attribute(r, 79), 0x07) << r;
  }
  EXPECT_EQ(b.m->machine.video.cursor_row(), 0);
  EXPECT_EQ(b.m->machine.video.cursor_column(), 0);
  // The listed file was closed, and the missing one left no handle behind.
  EXPECT_EQ(b.m->machine.dos.open_handles(), 0);
}

TEST(ReportScreen, DriveDCurrentListsFromCAndALongFileScrolls) {
  CheckBench b;
  std::string lines;
  // Sixty lines are more than the 25 rows hold, so the listing has to scroll.
  for (int i = 1; i <= 60; ++i) lines += "SET LINE" + std::to_string(i) + "=1\r\n";
  b.temp.write("C/AUTOEXEC.BAT", lines);
  b.temp.write("D/CONFIG.SYS", "not this one\r\n");
  // Drive 3 is D:, for which the start-up files are taken from C:.
  b.m->machine.dos.select_drive(3);
  b.key();
  b.then([&] {
    EXPECT_EQ(b.row(2, 0, 44), " No 'CONFIG.SYS' file was found on drive C: ");
    b.expect_prompt(5, 1, "Press any key to continue...", COLOUR_FRAME);
  });
  b.key();
  b.then([&] {
    // Scrolled: the last lines above two empty ones and the prompt on the last row.
    EXPECT_EQ(b.row(21, 0, 18), "   SET LINE60=1   ");
    EXPECT_EQ(b.row(20, 0, 18), "   SET LINE59=1   ");
    EXPECT_EQ(b.row(0, 0, 18), "   SET LINE39=1   ");
    EXPECT_EQ(b.attribute(21, 50), COLOUR_LABEL);  // scrolled in while the lines were written
    EXPECT_EQ(b.row(22), std::string(80, ' '));
    EXPECT_EQ(b.row(23), std::string(80, ' '));
    b.expect_prompt(24, 1, "Press any key to continue...", COLOUR_FRAME);
    // This row scrolled in after the switch to the frame pair, so its blank cells carry that pair.
    EXPECT_EQ(b.attribute(23, 50), COLOUR_FRAME);
  });
  b.key();
  b.run();
}

TEST(ReportScreen, AFileThatExistsButCannotBeOpenedIsNoEmptyListing) {
  CheckBench b;
  b.temp.write("C/CONFIG.SYS", "FILES=20\r\n");
  b.temp.write("C/HOLD.TXT", "x");
  // Every file handle of the process taken: the open fails after the file was found.
  uint16_t handle = 0;
  // Opens the same file until the machine refuses. The handles stay open on purpose, so that the
  // program's own open fails during the run.
  while (b.m->machine.dos.open("C:\\HOLD.TXT", DOS_OPEN_READ, handle) == DOS_OK) {
  }
  b.key();
  b.then([&] {
    EXPECT_EQ(b.row(0, 0, 29), " Listing of 'C:\\CONFIG.SYS': ");
    // The message must follow the listing's title: the file exists, so it may be shown neither as
    // missing nor as empty.
    EXPECT_EQ(b.row(2, 0, 29), " The file could not be read. ");
    EXPECT_EQ(b.attribute(2, 1), COLOUR_TITLE);
    b.expect_prompt(5, 1, "Press any key to continue...", COLOUR_FRAME);
  });
  b.keys(2);
  b.run();
}

TEST(ReportScreen, AnyBytesListAsGlyphsAndTheEndMarkEndsTheFile) {
  CheckBench b;
  std::string every_byte;
  for (int c = 0; c < 256; ++c) {
    // read_line drops CR, ends a line at LF and ends the file at 0x1A, so these bytes cannot reach
    // the screen as glyphs. Taking out four values leaves 252.
    if (c != '\n' && c != '\r' && c != 0x1A && c != 8) every_byte.push_back(static_cast<char>(c));
  }
  // "AFTER" is a separate literal because a hex escape takes in all hex digits that follow, and
  // its A and F would become part of \x1A. The text after the mark must not be listed.
  b.temp.write("C/CONFIG.SYS", every_byte + "\r\n" + std::string(300, 'L') + "\r\nLAST\r\n\x1A" + "AFTER\r\n");
  b.key();
  b.then([&] {
    // 3 + 252 glyphs fill three rows and 15 cells; the 300-character line is cut at 255.
    EXPECT_EQ(b.row(2, 0, 4), std::string("   ") + '\0');
    EXPECT_EQ(b.character(5, 14), 0xFF);
    EXPECT_EQ(b.row(6, 0, 4), "   L");
    // The cut line takes 3 + 255 = 258 cells: rows 6 to 8 in full and 18 cells of row 9.
    EXPECT_EQ(b.row(9, 0, 19), std::string(18, 'L') + " ");
    EXPECT_EQ(b.row(10, 0, 8), "   LAST ");
    // Row 11 must be empty, which shows that the listing stopped at the mark.
    EXPECT_EQ(b.row(11), std::string(80, ' '));
    b.expect_prompt(13, 1, "Press any key to continue...", COLOUR_FRAME);
  });
  b.keys(2);
  b.run();
}
