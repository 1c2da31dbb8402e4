/*
 * Checks that an output reaches its final name only by a commit, and that a failed, abandoned or
 * refused one leaves what was there before. Most tests use a drive in memory, whose free space,
 * files and open handles can be set and read directly. The last one works in a real folder, since
 * remove_unfinished_files deals with host files. Names of temporary files are copied before a
 * commit or an abandon, because both clear them in the output.
 */
#include "console/output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "console/dos_files.h"
#include "console/status.h"
#include "platform/memory_dos_file_system.h"
#include "platform/unfinished_files.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_machine.h"

namespace {
/// The name the temporary files of a process took when it was made of the
/// process id and a count.
std::string predictable_temporary_name(unsigned number) {
  char name[24];
  // The mask keeps the process id to seven digits: process 4660 (hexadecimal 1234) with number 0
  // gives C:\~0001234.000.
  std::snprintf(name, sizeof name, "C:\\~%07X.%03X", static_cast<unsigned>(getpid()) & 0xFFFFFFFu, number);
  return name;
}

// A machine on a drive in memory with a chosen number of free bytes. The file system and the clock
// are declared before the machine, so they exist when it is built from them and outlive it.
struct MemoryDrive {
  explicit MemoryDrive(int64_t free_bytes) : dos(free_bytes), machine(dos, clock) {}
  bool exists(const std::string& name) {
    int found = FILE_NOT_FOUND;
    file_exists(machine.console, name, found);
    return found == FILE_FOUND;
  }
  int16_t write(OutputFile& output, std::string_view bytes) {
    int16_t status = STATUS_OK;
    write_block(machine.console, bytes, output.handle, status);
    return status;
  }
  MemoryDosFileSystem dos;
  ManualClock clock;
  TestMachine machine;
};
}  // namespace

TEST(OutputFile, TheOldFileStaysWhileTheNewOneIsWrittenAndIsReplacedWhole) {
  MemoryDrive drive(1000);
  drive.dos.add_file("C:\\PLAN.DXF", "old");
  OutputFile output;
  int16_t status = -1;
  create_output_file(drive.machine.console, "C:\\PLAN.DXF", "", output, status);
  ASSERT_EQ(status, STATUS_OK);
  const std::string temporary = output.temporary_name;
  ASSERT_EQ(drive.write(output, "new plan"), STATUS_OK);
  // The bytes written so far are in the temporary file only; the final name changes at the commit.
  EXPECT_EQ(drive.dos.file_bytes("C:\\PLAN.DXF"), "old");
  ASSERT_EQ(commit_output_file(drive.machine.console, output), STATUS_OK);
  EXPECT_EQ(drive.dos.file_bytes("C:\\PLAN.DXF"), "new plan");
  EXPECT_FALSE(drive.exists(temporary));
  EXPECT_EQ(drive.dos.open_handles(), 0);
}

TEST(OutputFile, AFullDriveOrAnAbandonedOutputKeepsTheOldFileWhole) {
  // Ten free bytes let the output be created, but not take the 100 bytes written below.
  MemoryDrive drive(10);
  drive.dos.add_file("C:\\PLAN.PL2", "the old drawing");
  OutputFile output;
  int16_t status = -1;
  create_output_file(drive.machine.console, "C:\\PLAN.PL2", "", output, status);
  ASSERT_EQ(status, STATUS_OK);
  const std::string temporary = output.temporary_name;
  EXPECT_EQ(drive.write(output, std::string(100, 'x')), STATUS_FAILED) << "a short write";
  abandon_output_file(drive.machine.console, output);
  EXPECT_EQ(drive.dos.file_bytes("C:\\PLAN.PL2"), "the old drawing");
  EXPECT_FALSE(drive.exists(temporary));
  EXPECT_EQ(drive.dos.free_bytes(), 10) << "the temporary file's bytes are free again";
}

TEST(OutputFile, AReadOnlyFileOrAFolderIsRefusedBeforeAnythingIsWritten) {
  MemoryDrive drive(1000);
  uint16_t handle = 0;
  int16_t status = -1;
  // The handle is closed at once, so the count of open handles at the end tells of the refused
  // outputs alone.
  create_file(drive.machine.console, "C:\\LOCKED.PL2", DOS_ATTR_READ_ONLY, handle, status);
  close_file(drive.machine.console, handle);
  drive.dos.add_folder("C:\\DRAW");
  for (const char* name : {"C:\\LOCKED.PL2", "C:\\DRAW"}) {
    OutputFile output;
    // With an empty host path the final name is looked up first, so both cases are refused before
    // a temporary name is chosen.
    create_output_file(drive.machine.console, name, "", output, status);
    EXPECT_EQ(status, DOS_ACCESS_DENIED) << name;
    EXPECT_EQ(output.handle, 0) << name;
    EXPECT_TRUE(output.temporary_name.empty()) << name;
  }
  EXPECT_EQ(drive.dos.open_handles(), 0);
}

TEST(OutputFile, TemporaryNamesAreRandomInTheFolderAndLeaveOtherFilesAlone) {
  MemoryDrive drive(1000);
  drive.dos.add_folder("C:\\DRAW");
  // Dropping the two characters "C:" leaves the backslash and the name, which puts the planted
  // file into the folder DRAW.
  const std::string planted = "C:\\DRAW" + predictable_temporary_name(0).substr(2);
  drive.dos.add_file(planted, "someone's");
  // Both are open at once for the same final name, so they need different temporary names.
  OutputFile first, second;
  int16_t status = -1;
  create_output_file(drive.machine.console, "C:\\DRAW\\PLAN.PL2", "", first, status);
  ASSERT_EQ(status, STATUS_OK);
  create_output_file(drive.machine.console, "C:\\DRAW\\PLAN.PL2", "", second, status);
  ASSERT_EQ(status, STATUS_OK);
  // The whole name must match: the folder, a tilde, seven hexadecimal digits, a point and three
  // more.
  const std::regex in_the_folder(R"(C:\\DRAW\\~[0-9A-F]{7}\.[0-9A-F]{3})");
  EXPECT_TRUE(std::regex_match(first.temporary_name, in_the_folder)) << first.temporary_name;
  EXPECT_TRUE(std::regex_match(second.temporary_name, in_the_folder)) << second.temporary_name;
  EXPECT_NE(first.temporary_name, second.temporary_name);
  ASSERT_EQ(commit_output_file(drive.machine.console, first), STATUS_OK);
  abandon_output_file(drive.machine.console, second);
  EXPECT_EQ(drive.dos.file_bytes(planted), "someone's");
  // Empty, because nothing was written to the first output before its commit; abandoning the
  // second does not touch it.
  EXPECT_EQ(drive.dos.file_bytes("C:\\DRAW\\PLAN.PL2"), "");
}

TEST(OutputFile, AnUnfinishedOutputIsRemovedWhenTheProgramIsEndedAndAFinishedOneIsNot) {
  ScopedTempDir dir;
  dir.write("PLAN.DXF", "old");
  TestMachine machine(dir.profile());
  OutputFile unfinished, finished;
  int16_t status = -1;
  create_output_file(machine.console, "C:\\PLAN.DXF", "", unfinished, status);
  ASSERT_EQ(status, STATUS_OK);
  // The host path gives the file its name at the commit, while the DOS name only tells the folder
  // of the temporary file.
  create_output_file(machine.console, "C:\\OTHER.DXF", dir.host("other plan.dxf"), finished, status);
  ASSERT_EQ(status, STATUS_OK);
  ASSERT_EQ(commit_output_file(machine.console, finished), STATUS_OK);
  // The old PLAN.DXF, the temporary file of the unfinished output and the committed file.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
  // What the handlers of an ending signal do.
  remove_unfinished_files();
  EXPECT_EQ(dir.read("PLAN.DXF"), "old");
  // Only the temporary file went: the commit had released the finished output's slot, so its file
  // is no longer among those removed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
  EXPECT_TRUE(std::filesystem::exists(dir.host("other plan.dxf")));
  // Still needed to close the handle; the file itself is already gone, and abandoning ignores the
  // result of the removal.
  abandon_output_file(machine.console, unfinished);
}
