/*
 * Runs the DOS file services through the console of a test machine and checks both sides: the
 * statuses and values they return, and the files and bytes left on the drive. The fixture maps C:
 * to a temporary folder, so a test puts its input there from the host, lets the services work and
 * reads the outcome back from the host. Results are often preset to values such as -5 or "stale",
 * so a service that leaves one unset fails the check. The last test replaces the folder with a
 * drive in memory that holds a fixed number of bytes.
 */
#include "console/dos_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "console/status.h"
#include "platform/memory_dos_file_system.h"
#include "tests/fixtures/test_machine.h"
#include "tests/fixtures/scoped_temp_dir.h"

namespace {


/// A machine whose drive C: is a temporary folder (the tests run outside
/// it, so C: is current, at its root).
class DosFilesTest : public ::testing::Test {
 protected:
  // Builds the machine here and not in SetUp, so each test can choose the free space. console()
  // and dos() dereference the machine, so this must run before either is used; temp exists already
  // and can be filled earlier.
  void start(std::optional<int64_t> free_disk_bytes = std::nullopt) {
    MachineProfile profile;
    profile.drive_map = "C=" + temp.path();
    profile.free_disk_bytes = free_disk_bytes;
    machine = std::make_unique<TestMachine>(profile);
  }
  Console& console() { return machine->console; }
  DosFileSystem& dos() { return machine->machine.dos; }

  // Declared before the machine, so it is destroyed after it: the folder outlives the drive mapped
  // to it.
  ScopedTempDir temp;
  std::unique_ptr<TestMachine> machine;
};

// One outcome of read_line. Text and status are compared as a pair, so a right text with a wrong
// status still fails.
struct Line {
  std::string text;
  int16_t status;
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Line. It makes a
// failed comparison show the text and status.
void PrintTo(const Line& line, std::ostream* out) { *out << '"' << line.text << "\" " << line.status; }

}  // namespace

TEST_F(DosFilesTest, ReadLineCases) {
  struct Case {
    const char* what;
    std::string content;
    int maximum;
    std::vector<Line> lines;
  };
  // Each case lists one entry per call, so a second {"", 1} proves that the end is reported again.
  // In the buffer case the CR is byte 128 and the LF byte 129, which splits the pair between two
  // buffer fills. "\x1A" "D" is two literals because D is a hex digit and would otherwise join the
  // escape.
  const Case cases[] = {
      {"CR LF, CR LF, no end", "one\r\ntwo\r\nthree", 255, {{"one", 0}, {"two", 0}, {"three", 0}, {"", 1}}},
      {"CR is dropped, 0x1A ends", "AB\r\r\nC\x1A" "D", 255, {{"AB", 0}, {"C", 0}, {"", 1}, {"", 1}}},
      {"300 characters, maximum 255", std::string(300, 'x') + "\r\nnext\r\n", 255,
       {{std::string(255, 'x'), 0}, {"next", 0}, {"", 1}}},
      {"line across the 128-byte buffer", std::string(127, 'a') + "\r\n" + std::string(130, 'b') + "\n", 255,
       {{std::string(127, 'a'), 0}, {std::string(130, 'b'), 0}, {"", 1}}},
      {"empty lines", "\r\n\n\r\n", 255, {{"", 0}, {"", 0}, {"", 0}, {"", 1}}},
      {"a small maximum", "abcdef\r\ngh", 3, {{"abc", 0}, {"gh", 0}, {"", 1}}},
      {"a maximum above 255 is 255", std::string(260, 'y'), 1000, {{std::string(255, 'y'), 0}, {"", 1}}},
      {"empty file", "", 255, {{"", 1}, {"", 1}}},
      {"only the end mark", "\x1A", 255, {{"", 1}, {"", 1}}},
  };
  start();
  for (const Case& c : cases) {
    temp.write("LINES.TXT", c.content);
    uint16_t handle = 0;
    int16_t status = -5;
    open_for_lines(console(), "C:\\LINES.TXT", DOS_OPEN_READ, handle, status);
    ASSERT_EQ(status, STATUS_OK) << c.what;
    std::vector<Line> lines;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      // The stale text shows that a call at the end of the file empties the destination: the
      // expected pair there is "" with 1.
      Line line{"stale", -5};
      read_line(console(), c.maximum, line.text, handle, line.status);
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.lines) << c.what;
    // Needed in each round: there are four line slots and nine cases, so without it the fifth case
    // could not read.
    close_file(console(), handle);
  }
}

TEST_F(DosFilesTest, ReadLineNeedsALineSlot) {
  start();
  // Each file holds its own name, so the line read tells which file a handle really reads.
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT", "F.TXT"}) temp.write(name, name);

  uint16_t created = 0;
  int16_t status = -5;
  create_file(console(), "NEW.TXT", 0, created, status);
  ASSERT_EQ(status, STATUS_OK);
  std::string line = "unchanged";
  // The handle is valid and open, but create_file gave it no slot, so reading fails and must leave
  // the line alone.
  read_line(console(), 255, line, created, status);
  EXPECT_EQ(status, STATUS_FAILED);
  EXPECT_EQ(line, "unchanged");
  read_line(console(), 255, line, 0, status);  // handle 0: no file
  EXPECT_EQ(status, STATUS_FAILED);

  // A to D take the four slots. E still opens with status 0 and a handle, and only its read_line
  // fails.
  uint16_t handles[5] = {};
  for (int i = 0; i < 5; ++i) {
    const std::string name = std::string(1, static_cast<char>('A' + i)) + ".TXT";
    open_for_lines(console(), name, DOS_OPEN_READ, handles[i], status);
    EXPECT_EQ(status, STATUS_OK) << name;
    EXPECT_NE(handles[i], 0) << name;
  }
  read_line(console(), 255, line, handles[4], status);
  EXPECT_EQ(status, STATUS_FAILED);  // open, but no slot was free
  // D is read after the failed read on E, which shows that the open without a slot did not disturb
  // the last one that has one.
  read_line(console(), 255, line, handles[3], status);
  EXPECT_EQ(status, STATUS_OK);
  EXPECT_EQ(line, "D.TXT");

  close_file(console(), handles[1]);
  uint16_t sixth = 0;
  open_for_lines(console(), "F.TXT", DOS_OPEN_READ, sixth, status);
  read_line(console(), 255, line, sixth, status);
  EXPECT_EQ(status, STATUS_OK);  // it took the freed slot
  EXPECT_EQ(line, "F.TXT");

  // handles[1] is left out because it is closed above. Afterwards no DOS handle may be open, and
  // handle 0 in a slot marks it as free.
  for (uint16_t handle : {created, handles[0], handles[2], handles[3], handles[4], sixth}) close_file(console(), handle);
  EXPECT_EQ(dos().open_handles(), 0);
  for (const LineReadSlot& slot : console().line_slots) EXPECT_EQ(slot.handle, 0);
}

TEST_F(DosFilesTest, WriteLineBytesAndCalls) {
  struct Case {
    int buffer_size;
    std::string text;
    std::string written;
    long calls;
  };
  // The call count follows from the text length plus 2 against the buffer size. "ABC" needs 5
  // bytes: size 5 takes one call, size 4 takes one for the text and one for CR LF. "END\x1A" at
  // size 4 adds a third for the mark. An empty text at size 0 still takes one, since there is no
  // text to write separately.
  const Case cases[] = {
      {255, "ABC", "ABC\r\n", 1},
      {5, "ABC", "ABC\r\n", 1},  // just room for CR LF after the text
      {4, "ABC", "ABC\r\n", 2},
      {255, "\x1A", "\x1A", 1},  // the end mark alone, no line end
      {255, "END\x1A", "END\r\n\x1A", 2},
      {4, "END\x1A", "END\r\n\x1A", 3},
      {255, "", "\r\n", 1},  // an empty line stays a line
      {0, "", "\r\n", 1},
      {255, "A\x1A" "B", "A\x1A" "B\r\n", 1},  // only a final 0x1A is set aside
  };
  start();
  for (const Case& c : cases) {
    uint16_t handle = 0;
    int16_t status = -5;
    // Creating truncates the file of the case before, so each case starts from an empty OUT.TXT.
    create_file(console(), "OUT.TXT", 0, handle, status);
    ASSERT_EQ(status, STATUS_OK);
    // The counter runs on for the whole machine, so only the difference across this one call
    // counts.
    const long calls_before = dos().write_calls();
    write_line(console(), c.buffer_size, c.text, handle, status);
    EXPECT_EQ(status, STATUS_OK);
    EXPECT_EQ(dos().write_calls() - calls_before, c.calls) << c.buffer_size << " " << c.text;
    close_file(console(), handle);
    EXPECT_EQ(temp.read("OUT.TXT"), c.written) << c.buffer_size << " " << c.text;
  }

  int16_t status = 5;
  const long calls_before = dos().write_calls();
  // Handle 0 is caught before DOS is called, for the line and for its end mark alike: the call
  // counter stays put.
  write_line(console(), 255, "LOST\x1A", 0, status);
  EXPECT_EQ(status, STATUS_WRITE_TO_HANDLE_0);
  EXPECT_EQ(dos().write_calls(), calls_before);
  uint16_t reader = 0;
  temp.write("IN.TXT", "x");
  open_for_lines(console(), "IN.TXT", DOS_OPEN_READ, reader, status);
  // A handle opened for reading gives the DOS error itself; 27 is kept for writes that DOS accepts
  // but cuts short.
  write_line(console(), 255, "NO", reader, status);
  EXPECT_EQ(status, DOS_ACCESS_DENIED);
  close_file(console(), reader);
}

TEST_F(DosFilesTest, WriteLineOnAFullDrive) {
  // "ABC" and CR LF use 5 of the 7 bytes. The next line asks for 7 with 2 left, so only "DE"
  // reaches the file.
  start(int64_t{7});
  uint16_t handle = 0;
  int16_t status = -5;
  create_file(console(), "FULL.TXT", 0, handle, status);
  write_line(console(), 255, "ABC", handle, status);
  EXPECT_EQ(status, STATUS_OK);
  write_line(console(), 255, "DEFGH", handle, status);
  EXPECT_EQ(status, STATUS_FAILED);  // a short write
  // With no byte left even the single end mark is a short write, 0 of 1, and so reports 27.
  write_line(console(), 255, "\x1A", handle, status);
  EXPECT_EQ(status, STATUS_FAILED);
  close_file(console(), handle);
  EXPECT_EQ(temp.read("FULL.TXT"), "ABC\r\nDE");
  int32_t free_bytes = 5;
  drive_free_bytes(console(), 0, free_bytes);
  EXPECT_EQ(free_bytes, 0);
}

TEST_F(DosFilesTest, ListFilesKeepsSixHundred) {
  for (int i = 0; i < 700; ++i) {
    char name[16];
    // Three digits make name order equal number order. The checks for F000 first and F599 as the
    // 600th name rely on the directory being listed in that order.
    std::snprintf(name, sizeof name, "F%03d.PL2", i);
    temp.write(std::string("MANY/") + name, "");
  }
  temp.write("MANY/OTHER.DXF", "");
  start(int64_t{123456});

  std::vector<std::string> names;
  int count = 0;
  int32_t free_bytes = 0;
  list_files(console(), "C:\\MANY\\*.PL2", names, count, free_bytes);
  EXPECT_EQ(count, 600);
  ASSERT_EQ(names.size(), 600u);
  // Eight characters and four blanks make the 12 of a listing entry.
  EXPECT_EQ(names.front(), "F000.PL2    ");
  EXPECT_EQ(names.back(), "F599.PL2    ");
  EXPECT_EQ(free_bytes, 123456);

  struct Case {
    const char* pattern;
    int count;
    int32_t free_bytes;
  };
  // Finding nothing gives count 0 and still the free space; a missing folder or drive gives -1 for
  // both.
  const Case cases[] = {
      {"c:\\many\\*.dxf", 1, 123456},
      {"\\MANY\\*.TXT", 0, 123456},  // nothing found is no error
      {"\\MANY\\2.1", 0, 123456},
      {"C:\\NODIR\\*.*", -1, -1},
      {"Q:\\*.*", -1, -1},
      {"C:\\MANY\\A B.*", 0, 123456},
  };
  for (const Case& c : cases) {
    list_files(console(), c.pattern, names, count, free_bytes);
    EXPECT_EQ(count, c.count) << c.pattern;
    EXPECT_EQ(free_bytes, c.free_bytes) << c.pattern;
    // The vector is reused from the listing of 600 names, so the size also proves that old names
    // are dropped when nothing is found or the search fails.
    EXPECT_EQ(names.size(), static_cast<size_t>(std::max(count, 0))) << c.pattern;
  }
  list_files(console(), "C:\\MANY\\*.DXF", names, count, free_bytes);
  EXPECT_EQ(names, std::vector<std::string>{"OTHER.DXF   "});
}

TEST_F(DosFilesTest, FileExistsCases) {
  temp.write("DRAW/HOUSE.PL2", "");
  // A host name too long for DOS is reached by a short one: MYHOUS_1.PL2 is its first six letters
  // without the blank, then _1.
  temp.write("DRAW/my house plan.pl2", "");
  start();
  struct Case {
    std::string name;
    int result;
  };
  // "C:\DRAW\" is 8 characters, so 151 more make 159, the longest name that is still searched for.
  // One more is a failed search (-1), not a missing file (0).
  const Case cases[] = {
      {"C:\\DRAW\\HOUSE.PL2", 1},
      {"c:\\draw\\house.pl2", 1},
      {"C:\\DRAW\\MYHOUS_1.PL2", 1},
      {"C:\\DRAW\\GARAGE.PL2", 0},
      {"C:\\DRAW", 0},  // a folder is no file
      {"C:\\DRAW\\", 0},
      {"C:\\NODIR\\HOUSE.PL2", -1},
      {"Q:\\HOUSE.PL2", -1},
      {"C:\\DRAW\\" + std::string(151, 'A'), 0},  // 159 characters
      {"C:\\DRAW\\" + std::string(152, 'A'), -1},  // longer than the name buffer
  };
  for (const Case& c : cases) {
    int result = 7;
    file_exists(console(), c.name, result);
    EXPECT_EQ(result, c.result) << c.name;
  }

  // The caller's transfer area and its search survive.
  DiskTransferArea mine;
  dos().set_transfer_area(&mine);
  // DRAW holds two files. This call finds one, file_exists then runs in the middle of the search,
  // and the first find_next must still deliver the second file and the next one none.
  ASSERT_EQ(dos().find_first("C:\\DRAW\\*.*", 0), DOS_OK);
  int result = 0;
  file_exists(console(), "C:\\DRAW\\HOUSE.PL2", result);
  EXPECT_EQ(dos().transfer_area(), &mine);
  EXPECT_EQ(dos().find_next(), DOS_OK);
  EXPECT_EQ(dos().find_next(), DOS_NO_MORE_FILES);
}

TEST_F(DosFilesTest, CreateAndOpenReportDosErrors) {
  temp.write("EXISTS.TXT", "old");
  start();
  struct Case {
    std::string name;
    bool create;
    int16_t status;
  };
  // Opening and creating differ in what they can report: a missing file is an error only for the
  // open, a missing folder for both.
  const Case cases[] = {
      {"\\NODIR\\X.TXT", true, DOS_PATH_NOT_FOUND},
      {"\\NODIR\\X.TXT", false, DOS_PATH_NOT_FOUND},
      {"MISSING.TXT", false, DOS_FILE_NOT_FOUND},
      {"A.B.C", true, DOS_PATH_NOT_FOUND},
      {"\\", true, DOS_PATH_NOT_FOUND},
      {std::string(160, 'L'), true, DOS_PATH_NOT_FOUND},  // longer than the name buffer: nothing made
      {std::string(159, 'L'), false, DOS_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // A nonzero start value shows that a failure sets the handle to 0, so a caller cannot go on
    // with an old one.
    uint16_t handle = 9;
    int16_t status = -5;
    if (c.create) {
      create_file(console(), c.name, 0, handle, status);
    } else {
      open_for_lines(console(), c.name, DOS_OPEN_READ, handle, status);
    }
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(handle, 0) << c.name;
  }
  // Only EXISTS.TXT may be there. A name of 160 characters that was cut to fit and then created
  // would raise the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), std::filesystem::directory_iterator()),
            1);

  // Round trip: what write_line wrote, read_line reads back.
  uint16_t handle = 0;
  int16_t status = -5;
  create_file(console(), "EXISTS.TXT", 0, handle, status);
  ASSERT_EQ(status, STATUS_OK);
  // The last text is the end mark alone, which gets no CR LF, so the file ends in that byte and
  // the fourth read below reports the end.
  for (const char* text : {"  0", "SECTION", "", "\x1A"}) write_line(console(), 255, text, handle, status);
  close_file(console(), handle);
  EXPECT_EQ(temp.read("EXISTS.TXT"), "  0\r\nSECTION\r\n\r\n\x1A");
  open_for_lines(console(), "EXISTS.TXT", DOS_OPEN_READ, handle, status);
  std::vector<Line> lines;
  for (int i = 0; i < 4; ++i) {
    Line line;
    read_line(console(), 255, line.text, handle, line.status);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<Line>{{"  0", 0}, {"SECTION", 0}, {"", 0}, {"", 1}}));
  close_file(console(), handle);
}

TEST_F(DosFilesTest, RenameReplacesAndDeleteRemoves) {
  temp.write("OLD.PL2", "old");
  temp.write("NEW.TMP", "new");
  start();
  int16_t status = -5;
  // The refused rename must leave NEW.TMP in place, because the next call renames it.
  rename_file(console(), "NEW.TMP", std::string(160, 'L'), status);  // longer than the name buffer
  EXPECT_EQ(status, DOS_PATH_NOT_FOUND);
  rename_file(console(), "NEW.TMP", "OLD.PL2", status);
  EXPECT_EQ(status, STATUS_OK);
  EXPECT_EQ(temp.read("OLD.PL2"), "new");
  EXPECT_FALSE(std::filesystem::exists(temp.host("NEW.TMP")));
  delete_file(console(), "OLD.PL2", status);
  EXPECT_EQ(status, STATUS_OK);
  delete_file(console(), "OLD.PL2", status);
  EXPECT_EQ(status, DOS_FILE_NOT_FOUND);
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(DosFilesTest, DrivesDirectoryAndFreeSpace) {
  // More than 2147483647, so the services must limit the count to what 32 bits hold.
  start(int64_t{3'000'000'000});
  int drive = -1;
  current_drive(console(), drive);
  // current_drive counts from 0 for A, so C is 2. The drive numbers in the cases count from 1 for
  // A, with 0 for the current drive, so there C is 3.
  EXPECT_EQ(drive, 2);

  struct Case {
    int drive_number;
    int32_t free_bytes;
    int16_t status;
  };
  const Case cases[] = {
      {0, 2147483647, 0},  // the current drive; more than 2 GiB shows as the most a 32-bit count holds
      {3, 2147483647, 0},  // C:
      {1, -1, 1},          // A: is not mapped
      {4, -1, 1},
      {27, -1, 1},
      {-1, -1, 1},
  };
  for (const Case& c : cases) {
    int32_t free_bytes = 5;
    drive_free_bytes(console(), c.drive_number, free_bytes);
    EXPECT_EQ(free_bytes, c.free_bytes) << c.drive_number;
    std::string directory = "unchanged";
    int16_t status = -5;
    current_directory(console(), c.drive_number, directory, status);
    EXPECT_EQ(status, c.status) << c.drive_number;
    // C: is at its root, whose path without drive and leading backslash is empty; an invalid drive
    // must not touch the destination.
    EXPECT_EQ(directory, c.status == 0 ? "" : "unchanged") << c.drive_number;
  }
}

TEST(DosFilesOnAMemoryDrive, AFullDriveAndItsFilesAsTheServicesSeeThem) {
  // The DOS services of the programs on a drive in memory that runs full at
  // the byte the test chose.
  MemoryDosFileSystem dos(12);
  ManualClock clock;
  // The machine uses the file system and clock given to it, so both are declared first and outlive
  // it.
  TestMachine t(dos, clock);
  int32_t free = 0;
  drive_free_bytes(t.console, 0, free);
  EXPECT_EQ(free, 12);
  uint16_t handle = 0;
  int16_t status = STATUS_OK;
  create_file(t.console, "C:\\OUT.DXF", 0, handle, status);
  ASSERT_EQ(status, STATUS_OK);
  write_line(t.console, 255, "  0", handle, status);
  EXPECT_EQ(status, STATUS_OK);
  // The first line took 5 of the 12 bytes. The 7 left hold "SECTION" exactly but not its CR LF, so
  // the status is a failure although the text is whole.
  write_line(t.console, 255, "SECTION", handle, status);
  EXPECT_EQ(status, STATUS_FAILED) << "a short write on a full drive";
  close_file(t.console, handle);
  EXPECT_EQ(dos.file_bytes("OUT.DXF"), std::string("  0\r\nSECTION"));
  int found = FILE_NOT_FOUND;
  // Found without drive or folder, since C: is current at its root.
  file_exists(t.console, "OUT.DXF", found);
  EXPECT_EQ(found, FILE_FOUND);
}
