/*
 * Checks the in-memory drive through its DOS calls: space accounting on a full drive, name
 * resolution and searches, file dates, handle limits and read-only files, and the refusal to
 * create over a taken name. Each test builds its own drive with a chosen number of free bytes, so
 * no state passes between them. The helpers wrap writing and searching and pack dates the DOS way.
 */
#include "platform/memory_dos_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The span points into the text and copies nothing, so the text must outlive its use.
std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Expects DOS_OK even when the drive is full, and returns the count so that the test can judge a
// short write.
size_t write_text(DosFileSystem& dos, uint16_t handle, std::string_view text) {
  size_t written = 0;
  EXPECT_EQ(dos.write(handle, bytes_of(text), written), DOS_OK);
  return written;
}

// Keeps the order in which the search delivers the names, so the expected lists check sorting too.
// Without attributes folders are left out.
std::vector<std::string> found_names(DosFileSystem& dos, std::string_view pattern, uint8_t attributes = 0) {
  std::vector<std::string> names;
  for (int error = dos.find_first(pattern, attributes); error == DOS_OK; error = dos.find_next()) {
    names.push_back(dos.transfer_area()->found.name);
  }
  return names;
}

// The year since 1980 sits above 4 bits of month and 5 of day: 17 March 1994 is 7168 + 96 + 17 =
// 7281.
constexpr uint16_t pack_date(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are stored in steps of two, so only even ones survive a comparison: 9:30:12 is 18432 +
// 960 + 6 = 19398.
constexpr uint16_t pack_time(int hour, int minute, int second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}
}  // namespace

TEST(MemoryDosFileSystem, AFullDriveWritesWhatFitsAndTruncatingFreesTheBytes) {
  MemoryDosFileSystem dos(10);
  uint16_t handle = 0;
  ASSERT_EQ(dos.create("C:\\PLAN.PL2", 0, handle), DOS_OK);
  EXPECT_EQ(write_text(dos, handle, "0123456789AB"), 10u) << "the short count is the only sign";
  EXPECT_EQ(write_text(dos, handle, "C"), 0u);
  EXPECT_EQ(dos.free_bytes(), 0);
  DosDiskSpace space;
  ASSERT_EQ(dos.free_space(0, space), DOS_OK);
  EXPECT_EQ(space.bytes_per_sector * space.sectors_per_cluster * space.free_clusters, 0u);
  ASSERT_EQ(dos.close(handle), DOS_OK);
  EXPECT_EQ(dos.file_bytes("PLAN.PL2"), "0123456789");

  // Creating over the 10-byte file empties it, which is what makes room for the next write.
  ASSERT_EQ(dos.create("PLAN.PL2", 0, handle), DOS_OK);
  EXPECT_EQ(dos.free_bytes(), 10) << "the old bytes are given back";
  EXPECT_EQ(write_text(dos, handle, "abcd"), 4u);
  ASSERT_EQ(dos.close(handle), DOS_OK);
  ASSERT_EQ(dos.open("PLAN.PL2", DOS_OPEN_READ_WRITE, handle), DOS_OK);
  // The reopened handle starts at position 0, so "xy" replaces "ab" and the free count stays at 6.
  EXPECT_EQ(write_text(dos, handle, "xy"), 2u) << "overwriting takes no room";
  // The position is now 2 in a 4-byte file; the cut frees 2 bytes and brings the count from 6 to
  // 8.
  EXPECT_EQ(write_text(dos, handle, ""), 0u) << "writing nothing truncates";
  EXPECT_EQ(dos.free_bytes(), 8);
  EXPECT_EQ(dos.file_bytes("PLAN.PL2"), "xy");
}

TEST(MemoryDosFileSystem, NamesFoldersAndSearchesFollowTheDosRules) {
  MemoryDosFileSystem dos(1000);
  dos.add_folder("C:\\DRAW\\OLD");
  // HOUSE.PL20 is there to show that *.PL2 does not match a longer extension.
  for (const char* name : {"C:\\DRAW\\HOUSE.PL2", "C:\\DRAW\\HOUSE.PL20", "C:\\DRAW\\ROOF.PL3", "C:\\README"}) {
    dos.add_file(name, "x");
  }
  EXPECT_EQ(found_names(dos, "C:\\DRAW\\*.PL2"), (std::vector<std::string>{"HOUSE.PL2"}));
  EXPECT_EQ(found_names(dos, "\\*"), (std::vector<std::string>{"README"}));
  EXPECT_EQ(found_names(dos, "\\*", DOS_ATTR_DIRECTORY), (std::vector<std::string>{"DRAW", "README"}));
  // The relative names from here on start at DRAW, so "..\README" reaches the root.
  ASSERT_EQ(dos.change_directory("draw"), DOS_OK);
  std::string path;
  ASSERT_EQ(dos.current_directory(0, path), DOS_OK);
  EXPECT_EQ(path, "DRAW");
  EXPECT_EQ(found_names(dos, "*.*"), (std::vector<std::string>{"HOUSE.PL2", "HOUSE.PL20", "ROOF.PL3"}));

  uint16_t handle = 0;
  const struct {
    const char* name;
    int error;
  } opens[] = {
      {"house.pl2", DOS_OK},         {"OLD\\..\\ROOF.PL3", DOS_OK}, {"..\\README", DOS_OK},
      {"NONE.PL2", DOS_FILE_NOT_FOUND}, {"NONE\\A.PL2", DOS_PATH_NOT_FOUND}, {"D:\\A.PL2", DOS_PATH_NOT_FOUND},
      {"OLD", DOS_ACCESS_DENIED},    {"A B.PL2", DOS_FILE_NOT_FOUND},
  };
  // Successful opens are closed at once, which the count of open handles after the loop confirms.
  for (const auto& o : opens) {
    EXPECT_EQ(dos.open(o.name, DOS_OPEN_READ, handle), o.error) << o.name;
    if (o.error == DOS_OK) dos.close(handle);
  }
  EXPECT_EQ(dos.open_handles(), 0);
  DosDiskSpace space;
  // Drive 4 is D:; this drive answers to 0, the current one, and 3, which is C:.
  EXPECT_EQ(dos.free_space(4, space), DOS_INVALID_DRIVE);
}

TEST(MemoryDosFileSystem, FilesCarryTheDateTheTestSets) {
  MemoryDosFileSystem dos(1000);
  dos.set_date_time(pack_date(1994, 3, 17), pack_time(9, 30, 12));
  uint16_t handle = 0;
  ASSERT_EQ(dos.create("PL.EXE", 0, handle), DOS_OK);
  write_text(dos, handle, "MZ");
  uint16_t time = 0, date = 0;
  ASSERT_EQ(dos.file_time(handle, time, date), DOS_OK);
  EXPECT_EQ(date, pack_date(1994, 3, 17));
  EXPECT_EQ(time, pack_time(9, 30, 12));
  dos.close(handle);

  // The largest values the packed fields can carry: 2107 is 1980 + 127, the top of a 7-bit year,
  // and 58 is the last even second.
  dos.set_file_date_time("PL.EXE", pack_date(2107, 12, 31), pack_time(23, 59, 58));
  ASSERT_EQ(dos.find_first("PL.EXE", 0), DOS_OK);
  EXPECT_EQ(dos.transfer_area()->found.date, pack_date(2107, 12, 31));
  EXPECT_EQ(dos.transfer_area()->found.time, pack_time(23, 59, 58));
  EXPECT_EQ(dos.transfer_area()->found.size, 2u);
  EXPECT_EQ(dos.file_time(handle, time, date), DOS_INVALID_HANDLE) << "the handle was closed";
}

TEST(MemoryDosFileSystem, HandlesRunOutAndReadOnlyFilesRefuseWriting) {
  MemoryDosFileSystem dos(1000);
  uint16_t handle = 0;
  // The attribute applies to a file made by this very call; the refusals below come from reopening
  // it or creating it again.
  ASSERT_EQ(dos.create("FIXED.SYS", DOS_ATTR_READ_ONLY, handle), DOS_OK);
  dos.close(handle);
  EXPECT_EQ(dos.open("FIXED.SYS", DOS_OPEN_WRITE, handle), DOS_ACCESS_DENIED);
  EXPECT_EQ(dos.create("FIXED.SYS", 0, handle), DOS_ACCESS_DENIED);
  EXPECT_EQ(dos.create("FOLDER", DOS_ATTR_DIRECTORY, handle), DOS_ACCESS_DENIED);
  EXPECT_EQ(dos.open("FIXED.SYS", 3, handle), DOS_INVALID_ACCESS_CODE);
  ASSERT_EQ(dos.open("FIXED.SYS", DOS_OPEN_READ, handle), DOS_OK);
  size_t written = 0;
  EXPECT_EQ(dos.write(handle, bytes_of("x"), written), DOS_ACCESS_DENIED);
  // One handle is already open from the read above, so the loop starts one higher and takes
  // exactly the rest of the table.
  for (int i = DOS_FIRST_FILE_HANDLE + 1; i < DOS_HANDLE_TABLE_SIZE; ++i) {
    uint16_t more = 0;
    ASSERT_EQ(dos.open("FIXED.SYS", DOS_OPEN_READ, more), DOS_OK) << i;
  }
  EXPECT_EQ(dos.open("FIXED.SYS", DOS_OPEN_READ, handle), DOS_TOO_MANY_OPEN_FILES);
  EXPECT_EQ(dos.close(99), DOS_INVALID_HANDLE);
}

TEST(MemoryDosFileSystem, CreateNewRefusesANameThatIsTaken) {
  MemoryDosFileSystem dos(100);
  dos.add_folder("C:\\DRAW");
  dos.add_file("C:\\DRAW\\PLAN.PL2", "someone's");
  uint16_t handle = 0;
  // The lower-case spelling and the folder count as taken as well, since names are compared in
  // upper case and folders share the names with files.
  for (const char* name : {"C:\\DRAW\\PLAN.PL2", "c:\\draw\\plan.pl2", "C:\\DRAW"}) {
    EXPECT_EQ(dos.create_new(name, 0, handle), DOS_FILE_EXISTS) << name;
  }
  EXPECT_EQ(dos.file_bytes("C:\\DRAW\\PLAN.PL2"), "someone's");
  ASSERT_EQ(dos.create_new("C:\\DRAW\\NEW.PL2", 0, handle), DOS_OK);
  dos.close(handle);
  // An empty text shows that the file exists with no bytes; a missing file would give no value.
  EXPECT_EQ(dos.file_bytes("C:\\DRAW\\NEW.PL2"), "");
}
