/*
 * Runs the start-up and its memory reservation on a simulated DOS machine and checks the results,
 * the screen and the memory left. Table-driven tests build a new bench for each case, so files,
 * screen and memory do not carry over. Where the template question is expected, keys and screen
 * checks are queued on the terminal before the call, because the call consumes them while it runs.
 * Where run_startup should get past the template, a DXFHEAD.SYS is written into C:\DRAW first.
 */
#include "translator/startup.h"

#include <gtest/gtest.h>

#include <memory>

#include "console/keys.h"
#include "console/mouse.h"
#include "tests/fixtures/checkpoint_machine.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "translator/store_reservation.h"

namespace {
/// A translator whose drive C: is a temporary folder, current directory C:\DRAW.
struct StartupBench {
  // The profile is taken by value because its drive map is replaced here. The folders are made
  // before the machine that maps them, and D: is a folder inside C:, so both drives vanish with
  // the one temporary folder.
  explicit StartupBench(MachineProfile profile = MachineProfile{}) {
    temp.make_folder("DRAW");
    temp.make_folder("D");
    profile.drive_map = "C=" + temp.path() + ";D=" + temp.host("D");
    m = std::make_unique<CheckpointMachine>(profile, true);
    m->machine.dos.change_directory("C:\\DRAW");
    t = std::make_unique<Translator>(m->console, store);
  }
  std::string row(int r, int column, int count) const { return m->row_text(r, column, count); }

  // The order of the members matters: they are destroyed from the last to the first, so the
  // translator goes before the store and console it was built on, and the temporary folder goes
  // last.
  ScopedTempDir temp;
  std::unique_ptr<CheckpointMachine> m;
  DrawingStore store;
  std::unique_ptr<Translator> t;
};
}  // namespace

// Each case gives the files to write, the video mode and the display type expected. The video mode
// is chosen to give a different type from the file where the file should win: mode 3 alone gives
// 1, so the 2 in the first-number cases can only come from the file.
TEST(StartupColours, ConfigurationFileOrVideoMode) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    int video_mode;
    int display_type;
  } cases[] = {
      {"version in lower case with a blank", {{"PLCR.SYS", "version 4.0\r\nx\r\n10 1 1 5\r\n"}}, 0, 1},
      {"first number 50", {{"PLCR.SYS", "VERSION4.0\r\n\r\n50 1 1 9\r\n"}}, 3, 2},
      {"first number 49.6 rounds to 50", {{"PLCR.SYS", "VERSION4.0\r\n\r\n49.6\r\n"}}, 3, 2},
      {"fourth number 3", {{"PLCR.SYS", "VERSION4.0\r\n\r\n10 1 1 3\r\n"}}, 3, 0},
      {"3.0 is not the version of PLCR.SYS", {{"PLCR.SYS", "VERSION3.0\r\n\r\n50\r\n"}}, 2, 0},
      {"PLCR1.SYS of version 3.0", {{"PLCR1.SYS", "Version 3.0\r\n\r\n1 1 1 2\r\n"}}, 3, 0},
      {"4.0 is not the version of PLCR1.SYS", {{"PLCR1.SYS", "VERSION4.0\r\n\r\n50\r\n"}}, 3, 1},
      {"PLCR.SYS before PLCR1.SYS",
       {{"PLCR.SYS", "VERSION4.0\r\n\r\n1 1 1 9\r\n"}, {"PLCR1.SYS", "VERSION3.0\r\n\r\n50\r\n"}},
       2,
       1},
      {"fewer than four numbers", {{"PLCR.SYS", "VERSION4.0\r\n\r\n10 1 1\r\n"}}, 2, 0},
      {"no third line", {{"PLCR.SYS", "VERSION4.0\r\n"}}, 7, 1},
      {"no configuration, colour mode", {}, 3, 1},
      {"no configuration, mode 2", {}, 2, 0},
  };
  for (const auto& c : cases) {
    MachineProfile profile;
    profile.video_mode = c.video_mode;
    // Enough pages to put text, entities and points in expanded memory, as the 20-page case of
    // ExpandedMemorySplits shows.
    profile.expanded_free_pages = 20;
    StartupBench bench(profile);
    for (const auto& [name, content] : c.files) bench.temp.write(std::string("DRAW/") + name, content);
    // An empty template is enough: it is found without a question and sets no variable that could
    // clash.
    bench.temp.write("DRAW/DXFHEAD.SYS", "");
    ASSERT_EQ(run_startup(*bench.t), StartupEnd::READY) << c.what;
    EXPECT_EQ(bench.t->display_type, c.display_type) << c.what;
    // Indexed by display type. Types 0 and 2 share 0x07, so only the check of display_type above
    // tells them apart.
    const uint8_t expected_normal[] = {0x07, 0x1E, 0x07};
    EXPECT_EQ(bench.m->console.ATTR_NORMAL, expected_normal[c.display_type]) << c.what;
  }
}

TEST(StartupColours, AttributeRolesOfTheThreeSets) {
  const struct {
    int display_type;
    uint8_t normal, bright, dim, highlight;
  } sets[] = {{1, 0x1E, 0x1F, 0x17, 0x71}, {2, 0x07, 0x05, 0x06, 0x0C}, {0, 0x07, 0x0F, 0x07, 0x70}};
  for (const auto& s : sets) {
    MachineProfile profile;
    profile.expanded_free_pages = 20;
    StartupBench bench(profile);
    // Also indexed by display type: a fourth number of 1 gives 0, a fourth number of 9 gives 1,
    // and a leading 50 gives 2.
    const char* line3[] = {"1 1 1 1", "1 1 1 9", "50"};
    bench.temp.write("DRAW/PLCR.SYS", std::string("VERSION4.0\r\n\r\n") + line3[s.display_type] + "\r\n");
    bench.temp.write("DRAW/DXFHEAD.SYS", "");
    ASSERT_EQ(run_startup(*bench.t), StartupEnd::READY);
    const Console& c = bench.m->console;
    EXPECT_EQ((std::array<uint8_t, 4>{c.ATTR_NORMAL, c.ATTR_BRIGHT, c.ATTR_DIM, c.ATTR_HIGHLIGHT}),
              (std::array<uint8_t, 4>{s.normal, s.bright, s.dim, s.highlight}))
        << s.display_type;
    EXPECT_TRUE(c.mouse_present);
    EXPECT_FALSE(bench.t->is_3d);
  }
}

TEST(StartupTemplate, FoundInTheCurrentDirectoryWithoutAQuestion) {
  StartupBench bench;
  bench.temp.write("DRAW/DXFHEAD.SYS", "");
  EXPECT_TRUE(find_dxf_header_template(*bench.t));
  EXPECT_EQ(bench.t->dxfhead_path, "DXFHEAD.SYS");
  // Nothing was presented on the terminal, so the question did not appear.
  EXPECT_EQ(bench.m->terminal.present_count(), 0);
}

TEST(StartupTemplate, AnswersToTheQuestion) {
  const struct {
    const char* what;
    std::vector<std::string> answers;  // typed lines; all but the last miss
    const char* found;
  } cases[] = {
      {"a drive alone", {"d:"}, "D:DXFHEAD.SYS"},
      {"a path without a backslash", {"c:\\data"}, "C:\\DATA\\DXFHEAD.SYS"},
      {"a path with a backslash", {"C:\\DATA\\"}, "C:\\DATA\\DXFHEAD.SYS"},
      {"the full name", {"\\DATA\\DXFHEAD.SYS"}, "\\DATA\\DXFHEAD.SYS"},
      {"empty, then a wrong place, then the right one", {"", "C:\\DRAW", "C:\\DATA"}, "C:\\DATA\\DXFHEAD.SYS"},
  };
  for (const auto& c : cases) {
    StartupBench bench;
    // The template lies on both drives but not in C:\DRAW, so the question must come up and the
    // expected path shows which answer was used.
    bench.temp.write("DATA/DXFHEAD.SYS", "");
    bench.temp.write("D/DXFHEAD.SYS", "");
    for (const std::string& answer : c.answers) {
      // One check is queued ahead of each typed line, so the question must look the same after a
      // miss as it did the first time. The lambda may capture by reference because the call that
      // runs it comes within the same pass of the loop.
      bench.m->terminal.then([&] {
        EXPECT_EQ(bench.row(1, 0, 36), "  File \"DXFHEAD.SYS\" was NOT found. ") << c.what;
        EXPECT_EQ(bench.m->attribute(1, 2), 0x1F);
        EXPECT_EQ(bench.row(2, 0, 73),
                  "  Enter the drive or path name for \"DXFHEAD.SYS\" or press \"ESC\" to abort.");
        EXPECT_EQ(bench.row(3, 0, 4), "  : ");
        EXPECT_EQ(bench.m->machine.video.cursor_row(), 3);
        EXPECT_EQ(bench.m->machine.video.cursor_column(), 4);
      });
      bench.m->terminal.type(answer).character(key::ENTER);
    }
    EXPECT_TRUE(find_dxf_header_template(*bench.t)) << c.what;
    EXPECT_EQ(bench.t->dxfhead_path, c.found) << c.what;
    // Without these two counts a question that came up too seldom would pass unnoticed: its checks
    // would not run and its keys would stay queued.
    EXPECT_EQ(bench.m->terminal.checks_left(), 0u) << c.what;
    EXPECT_EQ(bench.m->terminal.events_left(), 0u) << c.what;
  }
}

TEST(StartupTemplate, ATemplateThatSetsTheUnitsTheEnvironmentAsksForEndsTheProgram) {
  StartupBench bench;
  // A DXF header variable: group 9 holds its name and group 70 its value. The clash lies in the
  // variable being set at all while units are asked for.
  bench.temp.write("DRAW/DXFHEAD.SYS", "  9\r\n$MEASUREMENT\r\n 70\r\n     0\r\n  0\r\nENDSEC\r\n");
  bench.t->dxf_form.units = dxf_unit_named("mm");
  EXPECT_EQ(run_startup(*bench.t), StartupEnd::FORM_CLASH);
  EXPECT_EQ(bench.t->startup_problem,
            "PLANCRAFT_UNITS=mm: the header template DXFHEAD.SYS sets $MEASUREMENT itself");
  EXPECT_EQ(bench.m->machine.ems.open_handles(), 0) << "nothing of the store stays taken";
  // The second run uses the same bench and file, so the request for units is the only thing that
  // changed.
  bench.t->dxf_form.units.reset();
  EXPECT_EQ(run_startup(*bench.t), StartupEnd::READY) << "the same template without units asked for";
}

TEST(StartupTemplate, TheInstalledOneAfterTheCurrentFolderAndTheQuestionSaysWhereItLooked) {
  {
    StartupBench bench;
    // The host folder is in lower case, while the path expected below is the DOS name in upper
    // case.
    bench.temp.write("SHARE/data/DXFHEAD.SYS", "");
    bench.temp.make_folder("SHARE/BIN");
    bench.t->installed = {bench.temp.host("SHARE/BIN"), bench.temp.host("ELSEWHERE")};
    EXPECT_TRUE(find_dxf_header_template(*bench.t));
    EXPECT_EQ(bench.t->dxfhead_path, "C:\\SHARE\\DATA\\DXFHEAD.SYS");  // found as ../data from the program
    bench.temp.write("DRAW/DXFHEAD.SYS", "");
    EXPECT_TRUE(find_dxf_header_template(*bench.t));
    EXPECT_EQ(bench.t->dxfhead_path, "DXFHEAD.SYS");  // the current folder's comes first
  }
  {
    StartupBench bench;
    // Drives C: and D: map only into the bench's own folder, so this template exists on the host
    // but has no DOS name.
    ScopedTempDir outside;  // on no drive
    outside.write("DXFHEAD.SYS", "");
    bench.t->installed = {"", outside.path()};
    bench.m->terminal.then([&] {
      EXPECT_EQ(bench.row(1, 0, 36), "  File \"DXFHEAD.SYS\" was NOT found. ");
      const std::string looked = "Looked in C:\\DRAW, " + outside.path() + " (found, but no drive reaches it).";
      std::string shown;  // on rows 5 and on, broken at blanks
      // The length of the temporary path varies, so the places can take from one to four rows. The
      // rows are trimmed and joined with single blanks to undo the wrapping before the comparison.
      for (int r = 5; r < 9; ++r) {
        const std::string text = bench.row(r, 2, 78);
        if (text.find_first_not_of(' ') == std::string::npos) break;
        shown += (shown.empty() ? "" : " ") + text.substr(0, text.find_last_not_of(' ') + 1);
      }
      EXPECT_EQ(shown, looked);
      EXPECT_EQ(bench.m->machine.video.cursor_row(), 3);
      EXPECT_EQ(bench.m->machine.video.cursor_column(), 4);
    });
    // ESC is the only way out here, since the question comes back until a template is found.
    bench.m->terminal.character(key::ESC);
    EXPECT_FALSE(find_dxf_header_template(*bench.t));
    EXPECT_EQ(bench.m->terminal.checks_left(), 0u);
  }
}

TEST(StartupTemplate, EscEndsTheProgramWithABlankScreen) {
  StartupBench bench;
  // Text already typed does not count once ESC ends the line.
  bench.m->terminal.type("C:\\X").character(key::ESC);
  EXPECT_EQ(run_startup(*bench.t), StartupEnd::ABORTED);
  for (int r = 0; r < SCREEN_ROWS; ++r) EXPECT_EQ(bench.row(r, 0, 80), std::string(80, ' '));
  // The question was written in the colour set; the blanked screen is back to 0x07.
  EXPECT_EQ(bench.m->attribute(3, 2), 0x07);
  EXPECT_EQ(bench.m->machine.video.cursor_row(), 0);
  EXPECT_EQ(bench.m->machine.video.cursor_column(), 1);
  EXPECT_EQ(bench.m->machine.ems.open_handles(), 0);
}

// Below 12 pages the points get everything. From 12 the text takes 2 pages, and once at least 18
// remain the entities get about a quarter of them: 30 pages leave 28, split 7 and 21. At 200 pages
// the entities stay at 35, well under a quarter of 198, and the points get the other 163.
TEST(StoreReservation, ExpandedMemorySplits) {
  const struct {
    int free_pages;
    bool text_expanded;
    int entity_pages;  // 0: conventional
    int point_pages;
    const char* message;
  } cases[] = {
      {10, false, 0, 10, "160K expanded memory has been allocated."},
      {11, false, 0, 11, "176K expanded memory has been allocated."},
      {12, true, 0, 10, "192K expanded memory has been allocated."},
      {19, true, 0, 17, "304K expanded memory has been allocated."},
      {20, true, 4, 14, "320K expanded memory has been allocated."},  // 18 / 4 = 4.5 rounds to 4
      {30, true, 7, 21, "480K expanded memory has been allocated."},
      {200, true, 35, 163, "3200K expanded memory has been allocated."},
  };
  for (const auto& c : cases) {
    MachineProfile profile;
    profile.expanded_free_pages = c.free_pages;
    StartupBench bench(profile);
    ASSERT_TRUE(reserve_drawing_store(*bench.t)) << c.free_pages;
    const DrawingStore& store = bench.store;
    EXPECT_EQ(store.tables.text.memory == TableMemory::EXPANDED, c.text_expanded) << c.free_pages;
    EXPECT_EQ(store.tables.points.memory, TableMemory::EXPANDED);
    // Each page holds 1365 points, so 10 pages give 13650.
    EXPECT_EQ(store.point_capacity, 1365u * static_cast<uint32_t>(c.point_pages)) << c.free_pages;
    if (c.entity_pages > 0) {
      EXPECT_EQ(store.tables.entities.memory, TableMemory::EXPANDED);
      // Slot 0 takes a record, so a table of n pages holds 862 n - 1 entities.
      EXPECT_EQ(store.entity_capacity, 862 * c.entity_pages - 1) << c.free_pages;
    } else {
      EXPECT_EQ(store.tables.entities.memory, TableMemory::CONVENTIONAL);
      EXPECT_EQ(store.entity_capacity, 5000);
    }
    // The reservation takes every free page, and the release at the end of the case must bring all
    // of them back.
    EXPECT_EQ(bench.m->machine.ems.free_pages(), 0);
    EXPECT_EQ(bench.row(2, 3, static_cast<int>(std::string(c.message).size())), c.message);
    EXPECT_EQ(bench.m->attribute(2, 3), 0x17);
    release_drawing_store(*bench.t);
    EXPECT_EQ(bench.m->machine.ems.free_pages(), c.free_pages);
  }
}

// Each shrinking step gives up 100 entities and 400 points. With 249600 bytes, 11 steps lead from
// 5000 and 16300 to 3900 and 11900. One byte less starts from the smaller store of 3000 and 10000,
// which fits at once.
TEST(StoreReservation, ConventionalMemoryShrinksUntilItFits) {
  const struct {
    uint32_t free_bytes;
    int free_pages;
    int32_t entities;
    uint32_t points;
  } cases[] = {
      {560u * 1024u, 0, 5000, 16300},
      {249600, 0, 3900, 11900},  // 15600 paragraphs: the large store, shrunk 11 times
      {249599, 0, 3000, 10000},  // below 15600 paragraphs
      {200000, 0, 2800, 9200},   // two steps of 100 entities and 400 points
      {80000, 10, 2500, 13650},  // the points in expanded memory; only the entities shrink
  };
  for (const auto& c : cases) {
    MachineProfile profile;
    profile.conventional_free_bytes = c.free_bytes;
    profile.expanded_memory_present = c.free_pages > 0;
    profile.expanded_free_pages = c.free_pages;
    StartupBench bench(profile);
    ASSERT_TRUE(reserve_drawing_store(*bench.t)) << c.free_bytes;
    EXPECT_EQ(bench.store.entity_capacity, c.entities) << c.free_bytes;
    EXPECT_EQ(bench.store.point_capacity, c.points) << c.free_bytes;
    // The largest block must have become smaller, which shows that the tables really took
    // conventional memory.
    EXPECT_LT(bench.m->machine.conventional.largest_free_block(), c.free_bytes);
  }
}

// The 10 pages would hold the points, but the rest does not fit in 40000 bytes. Both kinds of
// memory must end exactly as they began, so a failed start keeps nothing.
TEST(StoreReservation, NotEnoughMemoryEndsWithTheMessageAndReleasesExpandedMemory) {
  MachineProfile profile;
  profile.conventional_free_bytes = 40000;
  profile.expanded_free_pages = 10;
  StartupBench bench(profile);
  bench.temp.write("DRAW/DXFHEAD.SYS", "");
  EXPECT_EQ(run_startup(*bench.t), StartupEnd::NO_MEMORY);
  // Row 3, because the message about the expanded memory has already gone to row 2.
  EXPECT_EQ(bench.row(3, 0, 31), "Not enough memory is available.");
  EXPECT_EQ(bench.m->attribute(3, 0), 0x1E);
  EXPECT_EQ(bench.m->machine.ems.free_pages(), 10);
  EXPECT_EQ(bench.m->machine.conventional.largest_free_block(), 40000u);
}
