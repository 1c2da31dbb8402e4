/*
 * Runs the machine queries against simulated machines, each described by a MachineProfile and
 * wrapped in a TestMachine. A test sets the profile fields it cares about, builds the machine,
 * calls the query and compares the out-parameters. Many of these start at a value that no case
 * expects, so a query that forgets to write one fails the test.
 */
#include "checkpl/machine_queries.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/file_dates.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_machine.h"

TEST(MachineQueries, VideoModeParity) {
  // The first entry spells out std::pair, which gives the list its element type; the plain braces
  // after it rely on that.
  for (const auto& [mode, flag] : {std::pair{3, 1}, {2, 0}, {7, 1}, {0, 0}, {1, 1}}) {
    MachineProfile profile;
    profile.video_mode = mode;
    TestMachine t(profile);
    int parity = -1;
    video_mode_parity(t.console, parity);
    EXPECT_EQ(parity, flag) << "mode " << mode;
  }
}

TEST(MachineQueries, DisplayCombinationAndEgaInformation) {
  {
    TestMachine vga;  // the default: a VGA BIOS with a colour VGA
    int code = -1, status = -1;
    display_combination(vga.console, code, status);
    EXPECT_EQ(code, 8);
    EXPECT_EQ(status, 0);
  }
  MachineProfile older;
  older.video_state_supported = false;
  older.display_code = 4;  // never asked: the BIOS does not acknowledge the state query
  older.ega_info_word = 0x0003;
  older.ega_switch_word = 0x0009;
  TestMachine ega(older);
  int code = -1, status = -1;
  display_combination(ega.console, code, status);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(status, DISPLAY_COMBINATION_UNSUPPORTED);
  // The EGA query does not depend on the state query, so the machine that just refused the one
  // still answers the other.
  int info = -1, switches = -1;
  ega_info(ega.console, info, switches);
  EXPECT_EQ(info & 0x3, 3);  // 256 KB
  EXPECT_EQ(info >> 8, 0);   // colour
  EXPECT_EQ(switches, 0x0009);
}

TEST(MachineQueries, HerculesOnlyInModeSevenWithAChangingRetraceBit) {
  // The second case has the right mode but no card behind the port; the third has the card, and
  // the mode alone must give 0.
  const struct {
    int mode;
    bool card;
    int flag;
  } cases[] = {{7, true, 1}, {7, false, 0}, {3, true, 0}};
  for (const auto& c : cases) {
    MachineProfile profile;
    profile.video_mode = c.mode;
    profile.hercules_card = c.card;
    TestMachine t(profile);
    int flag = -1;
    hercules_present(t.console, flag);
    EXPECT_EQ(flag, c.flag) << "mode " << c.mode << " card " << c.card;
  }
}

TEST(MachineQueries, ExpandedMemoryPresentAbsentAndFailing) {
  // The last two cases fix the order of the calls: a frame failure comes after the counts and
  // leaves them in place, while a count failure ends the query with no frame, although this
  // profile would supply one.
  const struct {
    const char* what;
    bool present;
    int counts_status;
    int frame_status;
    int frame, total, free;
  } cases[] = {
      {"a manager with 64 pages, 32 free", true, 0, 0, 0xD000, 64, 32},
      {"no manager", false, 0, 0, EMS_NO_FRAME, 0, 0},
      {"a manager failing the page frame", true, 0, 0x80, EMS_NO_FRAME, 64, 32},
      {"a manager failing the page counts", true, 0x80, 0, EMS_NO_FRAME, 0, 0},
  };
  for (const auto& c : cases) {
    MachineProfile profile;
    profile.expanded_memory_present = c.present;
    profile.expanded_total_pages = 64;
    profile.expanded_free_pages = 32;
    profile.expanded_page_counts_status = c.counts_status;
    profile.expanded_page_frame_status = c.frame_status;
    TestMachine t(profile);
    // No case expects 7 anywhere, so an out-parameter left unwritten shows up.
    int frame = 7, total = 7, free = 7;
    ems_query(t.console, frame, total, free);
    EXPECT_EQ(frame, c.frame) << c.what;
    EXPECT_EQ(total, c.total) << c.what;
    EXPECT_EQ(free, c.free) << c.what;
  }
}

TEST(MachineQueries, ProcessorClassAndCoprocessor) {
  // The 86 and 186 differ only in the shift test, the 286 and 386 only in the flag bits. Nothing
  // in the query tells a 486 from a 386, hence its expected 386.
  for (const auto& [processor, code] : {std::pair{86, 86}, {186, 186}, {286, 286}, {386, 386}, {486, 386}}) {
    MachineProfile profile;
    profile.processor_class = processor;
    TestMachine t(profile);
    int found = 0;
    cpu_type(t.console, found);
    EXPECT_EQ(found, code) << processor;
  }
  for (const bool installed : {true, false}) {
    MachineProfile profile;
    profile.coprocessor_installed = installed;
    TestMachine t(profile);
    int flag = -1;
    coprocessor_present(t.console, flag);
    EXPECT_EQ(flag, installed ? 1 : 0);
  }
}

TEST(MachineQueries, FreeMemoryAndEquipment) {
  MachineProfile profile;
  profile.parallel_ports = 2;
  profile.serial_ports = 9;  // the equipment word holds at most 7
  profile.game_port = true;
  TestMachine t(profile);
  long paragraphs = 0;
  free_dos_paragraphs(t.console, paragraphs);
  // 560 KB is 35840 paragraphs. Taking 1000 bytes leaves 572440, which is 35777 and a half, and
  // both the query and the expected value round down.
  EXPECT_EQ(paragraphs, 560L * 1024 / 16);
  t.machine.conventional.allocate(1000);
  free_dos_paragraphs(t.console, paragraphs);
  EXPECT_EQ(paragraphs, (560L * 1024 - 1000) / 16);
  int memory = 0, parallel = 0, serial = 0, game = 0;
  equipment_summary(t.console, memory, parallel, serial, game);
  // Memory size is the machine's total, so the allocation above does not lower it.
  EXPECT_EQ(memory, 640);
  EXPECT_EQ(parallel, 2);
  // Masking 9 to three bits would give 1; the expected 7 requires the count to be capped before it
  // is packed into the word.
  EXPECT_EQ(serial, 7);
  EXPECT_EQ(game, 1);

  MachineProfile large;
  large.conventional_free_bytes = 2u << 20;  // more than DOS can report
  TestMachine big(large);
  free_dos_paragraphs(big.console, paragraphs);
  EXPECT_EQ(paragraphs, 0xFFFF);
}

TEST(MachineQueries, DosVersion) {
  const struct {
    int major, minor, reported_major;
  } cases[] = {{3, 30, 3}, {4, 0, 4}, {6, 22, 6}, {1, 25, 1}};
  for (const auto& c : cases) {
    MachineProfile profile;
    profile.dos_major = c.major;
    profile.dos_minor = c.minor;
    TestMachine t(profile);
    // Minor starts at -1 because version 4.0 expects 0, which an untouched 0 would also satisfy.
    int major = 0, minor = -1;
    dos_version(t.console, major, minor);
    EXPECT_EQ(major, c.reported_major) << c.major;
    EXPECT_EQ(minor, c.minor) << c.major;
  }
}

TEST(MachineQueries, FileDateFromTheHostModificationTimeInLocalTime) {
  ScopedTempDir temp;
  temp.write("PL.EXE", "MZ");
  temp.write("plcr1.sys", "VERSION 3.0\r\n");
  // These are assertions because the checks below mean nothing if the dates could not be set. The
  // 25 of the second date also catches a swapped day and month.
  ASSERT_TRUE(set_local_date(temp.host("PL.EXE"), 1988, 3, 5));
  ASSERT_TRUE(set_local_date(temp.host("plcr1.sys"), 1988, 12, 25));
  TestMachine t(temp.profile());
  int month = 0, day = 0, year = 0;
  file_date(t.console, "PL.EXE", month, day, year);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 5);
  EXPECT_EQ(year, 1988);
  file_date(t.console, "PLCR1.SYS", month, day, year);  // found whatever the host case
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 25);
  EXPECT_EQ(year, 1988);

  // Fresh values that match neither file's date, so the checks prove that a failed open leaves day
  // and year alone; month is the only sign of the failure.
  int missing_day = 17, missing_year = 1999;
  file_date(t.console, "PL3.EXE", month, missing_day, missing_year);
  EXPECT_EQ(month, -1);
  EXPECT_EQ(missing_day, 17);
  EXPECT_EQ(missing_year, 1999);
  // Two files were opened and one was not found; a count above 0 would mean that file_date kept a
  // handle.
  EXPECT_EQ(t.machine.dos.open_handles(), 0);
}

TEST(MachineQueries, RomSignatureInTheFirst128Bytes) {
  // With 125 characters in front, the three letters fill bytes 126 to 128 and still count; one
  // more pushes the last letter out of the window. The lower-case entry shows that case matters.
  const struct {
    std::string rom;
    const char* text;
    int found;
  } cases[] = {
      {"IBM VGA Compatible BIOS", "IBM", 1},
      {std::string(125, 'x') + "IBM", "IBM", 1},
      {std::string(126, 'x') + "IBM", "IBM", 0},  // runs past the 128 bytes
      {"", "IBM", 0},
      {"ibm", "IBM", 0},
  };
  for (const auto& c : cases) {
    MachineProfile profile;
    profile.video_rom_text = c.rom;
    TestMachine t(profile);
    int found = -1;
    rom_signature_present(t.console, 0xC000, c.text, found);
    EXPECT_EQ(found, c.found) << c.rom;
  }
  // The same text is looked for at two segments and sits at only one of them, which shows that the
  // segment argument selects the ROM. It also starts 14 bytes in, so a match need not be at the
  // beginning.
  MachineProfile sigma;
  sigma.rom_cc00_text = "Sigma Designs COLOR 400";
  TestMachine t(sigma);
  int found = -1;
  rom_signature_present(t.console, 0xCC00, "COLOR 400", found);
  EXPECT_EQ(found, 1);
  rom_signature_present(t.console, 0xC000, "COLOR 400", found);
  EXPECT_EQ(found, 0);
}
