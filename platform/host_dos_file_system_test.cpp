/*
 * Tests that run HostDosFileSystem on real host files in temporary folders and check both sides:
 * the DOS codes, names and counts it returns, and what then stands on the host disk. A test fills
 * a ScopedTempDir, builds a file system with a drive map and a working directory, acts through DOS
 * names and reads the host files back directly. read_whole and found_names turn the
 * open-read-close and find_first/find_next sequences into single results that tables of cases can
 * compare. The command tests keep a DosCommand alive and compare kept listings with those of a new
 * file system, so a stale kept name shows up as a difference.
 */
#include "platform/host_dos_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>

#include "platform/dos_names.h"
#include "platform/folder_listing.h"
#include "tests/fixtures/scoped_temp_dir.h"
namespace {


// Sets only the drive map. A test that needs a fixed amount of free space sets free_disk_bytes on
// the result before it constructs the file system; without it the host's own figure is used.
MachineProfile profile_with_drives(const std::string& drive_map) {
  MachineProfile profile;
  profile.drive_map = drive_map;
  return profile;
}

/// Opens the name for reading and returns the whole file, or the DOS error.
int read_whole(DosFileSystem& dos, std::string_view name, std::string& content) {
  // Cleared before the open, so a failed open leaves "" and the case tables can give "" as the
  // content for every error.
  content.clear();
  uint16_t handle = 0;
  // A failed open has given out no handle, so there is nothing to close on this path.
  if (const int error = dos.open(name, DOS_OPEN_READ, handle); error != DOS_OK) return error;
  std::array<uint8_t, 7> chunk{};  // small, so reading takes several calls
  // A read of zero bytes marks the end of the file and stops the loop. With the 7-byte chunk, the
  // 10 bytes of "draw house" arrive as 7, then 3, then 0.
  size_t got = 0;
  while (dos.read(handle, chunk, got) == DOS_OK && got > 0) content.append(chunk.begin(), chunk.begin() + got);
  // The handle table has room for only fifteen files, and callers check that open_handles() is
  // back at 0.
  dos.close(handle);
  return DOS_OK;
}

// Returns the names in the order the search gives them, which some tests check and others sort
// away. Any error ends the loop, so an empty result stands for a missing folder as well as for no
// match; tests that must tell these apart call find_first themselves. The search uses whichever
// transfer area is set at the time.
std::vector<std::string> found_names(DosFileSystem& dos, std::string_view pattern, uint8_t attributes = 0) {
  std::vector<std::string> names;
  for (int error = dos.find_first(pattern, attributes); error == DOS_OK; error = dos.find_next()) {
    names.push_back(dos.transfer_area()->found.name);
  }
  return names;
}

/// What the file-name check accepts for one listed name: letters, digits,
/// "-" and "_", a letter or digit first, at most one period.
bool passes_name_check(const std::string& name) {
  // The empty name must be ruled out first, because front() on an empty string is undefined.
  if (name.empty() || name.front() == '.') return false;
  int periods = 0;
  // The cast to unsigned char matters for bytes above 127, such as those of the "é" in a UTF-8
  // name: where char is signed they are negative, and isalnum is undefined for them.
  for (char c : name) {
    if (c == '.') {
      ++periods;
    } else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') {
      return false;
    }
  }
  // VERYLO_1.PL2 has exactly 12 characters and passes; verylongname.pl2 itself has 16 and would
  // not.
  return periods <= 1 && name.size() <= 12;
}

// Counts the entries of /proc/self/fd, so it needs Linux. Walking that folder opens a descriptor
// of its own, which is counted too; only the difference between two calls means anything.
int open_descriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

}  // namespace

TEST(DosFileSystemNames, DosNamesFindHostFiles) {
  ScopedTempDir temp;
  temp.write("draw/house.pl2", "draw house");
  temp.write("draw/sub/deep.txt", "deep");
  // This name and the next differ only in case, so the test needs a host file system that tells
  // case apart. Upper case sorts first and keeps HOUSE.PL2, which leaves house.pl2 with the alias
  // HOUSE_1.PL2.
  temp.write("HOUSE.PL2", "upper");
  temp.write("house.pl2", "lower");
  temp.write("my house plan.pl2", "my house plan");
  temp.write("Readme", "readme");
  // The blank forces the alias NODIR_1, so neither "NODIR" nor "NO DIR" in the table below finds
  // this folder.
  temp.make_folder("no dir");
  // C: is rooted at the temporary folder and the working directory is its "draw" folder, so a name
  // without a leading separator starts in \DRAW.
  HostDosFileSystem dos(profile_with_drives("C=" + temp.path()), temp.host("draw"));

  struct Case {
    const char* name;
    int error;
    const char* content;
  };
  // The error tells where the look-up stopped. A missing last part gives DOS_FILE_NOT_FOUND, a
  // part on the way that is missing or is a file gives DOS_PATH_NOT_FOUND, and a name that ends on
  // a folder gives DOS_ACCESS_DENIED. A doubled separator counts as an empty part on the way, so
  // it is a path error too.
  const Case cases[] = {
      {"C:\\DRAW\\HOUSE.PL2", DOS_OK, "draw house"},
      {"c:/draw/house.pl2", DOS_OK, "draw house"},
      {"HOUSE.PL2", DOS_OK, "draw house"},  // relative to the current directory \DRAW
      {"SUB\\DEEP.TXT", DOS_OK, "deep"},
      {"C:SUB\\DEEP.TXT", DOS_OK, "deep"},
      {"\\HOUSE.PL2", DOS_OK, "upper"},  // the exact host name first
      {"\\house.pl2", DOS_OK, "lower"},
      {"\\HOUSE_1.PL2", DOS_OK, "lower"},  // the other one's alias
      {"\\MYHOUS_1.PL2", DOS_OK, "my house plan"},
      {"\\README", DOS_OK, "readme"},
      {"\\README.", DOS_OK, "readme"},
      {"..\\..\\..\\HOUSE.PL2", DOS_OK, "upper"},  // ".." at the root stays there
      {"C:\\..\\DRAW\\.\\SUB\\..\\HOUSE.PL2", DOS_OK, "draw house"},
      {"C:\\DRAW\\NOFILE.PL2", DOS_FILE_NOT_FOUND, ""},
      {"C:\\NODIR\\HOUSE.PL2", DOS_PATH_NOT_FOUND, ""},
      {"C:\\NO DIR\\HOUSE.PL2", DOS_PATH_NOT_FOUND, ""},
      {"Q:\\HOUSE.PL2", DOS_PATH_NOT_FOUND, ""},
      {"1:\\HOUSE.PL2", DOS_PATH_NOT_FOUND, ""},
      {"C:\\DRAW\\HOUSE.PL2\\X", DOS_PATH_NOT_FOUND, ""},
      {"C:\\\\DRAW\\HOUSE.PL2", DOS_PATH_NOT_FOUND, ""},
      {"C:\\DRAW", DOS_ACCESS_DENIED, ""},
      {"C:\\..", DOS_ACCESS_DENIED, ""},
      {"C:\\DRAW\\", DOS_FILE_NOT_FOUND, ""},
      {"", DOS_FILE_NOT_FOUND, ""},
      {"\\A?B.PL2", DOS_FILE_NOT_FOUND, ""},
      {"\\A.B.C", DOS_FILE_NOT_FOUND, ""},
      {"\\my house plan.pl2", DOS_FILE_NOT_FOUND, ""},  // DOS takes no blanks
      {"\\AB:X", DOS_FILE_NOT_FOUND, ""},
      {"\\A\x01", DOS_FILE_NOT_FOUND, ""},
  };
  for (const Case& c : cases) {
    std::string content;
    EXPECT_EQ(read_whole(dos, c.name, content), c.error) << c.name;
    EXPECT_EQ(content, c.content) << c.name;
  }
  // Covers the failed opens as well: none of them may leave a slot of the handle table taken.
  EXPECT_EQ(dos.open_handles(), 0);
}

TEST(DosFileSystemNames, EveryListedNamePassesTheCheckAndOpensItsFile) {
  ScopedTempDir temp;
  // Each name tries one naming rule: blanks, names that upper-case alike, a long extension, two
  // periods, bytes outside ASCII, a long base, a character DOS names here do not take, a leading
  // period and a trailing one.
  const char* const host_names[] = {"my house plan.pl2", "House.pl2", "house.pl2", "HOUSE.PL2", "HOUSE.PL20",
                                    "x.tar.gz", "caf\xC3\xA9.pl2", "verylongname.pl2", "a~1.pl2",
                                    ".hidden.pl2", "readme", "name."};
  // Each file holds its own host name, so the content read back tells which host file a DOS name
  // opened.
  for (const char* name : host_names) temp.write(std::string("list/") + name, name);
  // A search with attribute 0 leaves folders out, so SUB must be missing from the expected list.
  temp.make_folder("list/sub");
  HostDosFileSystem dos(profile_with_drives("C=" + temp.path()), "/");

  // Sorted by host name; upper-case names keep theirs, aliases follow.
  const std::vector<std::string> expected = {"HOUSE.PL2",    "HOUSE.PL20",   "HOUSE_1.PL2", "A1_1.PL2",
                                             "CAF_1.PL2",    "HOUSE_2.PL2",  "MYHOUS_1.PL2", "NAME_1",
                                             "README",       "VERYLO_1.PL2", "XTAR_1.GZ"};
  const std::vector<std::string> listed = found_names(dos, "C:\\LIST\\*.*");
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(found_names(dos, "C:\\LIST\\*.*"), listed);  // stable

  std::vector<std::string> opened;
  // A listed name is only useful if it both passes the name check and opens the entry it was
  // listed for, so each one is put through both.
  for (const std::string& name : listed) {
    EXPECT_TRUE(passes_name_check(name)) << name;
    std::string content;
    EXPECT_EQ(read_whole(dos, "C:\\LIST\\" + name, content), DOS_OK) << name;
    opened.push_back(content);
  }
  // The host names in byte order, upper case before lower, each at the same position as its DOS
  // name above. House.pl2 comes before house.pl2 and so gets HOUSE_1, leaving HOUSE_2. In x.tar.gz
  // the part before the last period is "x.tar", which loses its period and becomes XTAR_1.GZ.
  EXPECT_EQ(opened, (std::vector<std::string>{"HOUSE.PL2", "HOUSE.PL20", "House.pl2", "a~1.pl2",
                                              "caf\xC3\xA9.pl2", "house.pl2", "my house plan.pl2", "name.",
                                              "readme", "verylongname.pl2", "x.tar.gz"}));
  // The part before the last period is ".hidden"; without its period it gives HIDDEN, hence
  // HIDDEN_1.PL2.
  std::string hidden;
  EXPECT_EQ(read_whole(dos, "C:\\LIST\\HIDDEN_1.PL2", hidden), DOS_OK);  // opens, but is never listed
  EXPECT_EQ(hidden, ".hidden.pl2");
}

// A base may have 6 characters only while the number has one digit. PLANNI_1 and PLANN_10 are both
// 8 characters long, so with the extension .PL2 the name stays within 12.
TEST(DosFileSystemNames, AliasNumbersPastNineShortenTheBase) {
  ScopedTempDir temp;
  // "planning" + k blanks + "a.pl2": one stem; more blanks sort first.
  for (int blanks = 1; blanks <= 10; ++blanks) {
    // Blanks are dropped for the alias, so all ten names come down to PLANNINGA and are cut to the
    // same PLANNI. The content is the number of blanks, which identifies the file later.
    temp.write("planning" + std::string(static_cast<size_t>(blanks), ' ') + "a.pl2", std::to_string(blanks));
  }
  HostDosFileSystem dos(profile_with_drives("C=" + temp.path()), "/");
  const std::vector<std::string> listed = found_names(dos, "*.PL2");
  ASSERT_EQ(listed.size(), 10u);
  // A blank sorts below "a", so the file with ten blanks comes first and gets number 1, while the
  // file with one blank comes last and gets number 10. That is why PLANN_10.PL2 reads back as "1".
  EXPECT_EQ(listed.front(), "PLANNI_1.PL2");
  EXPECT_EQ(listed.back(), "PLANN_10.PL2");
  std::string content;
  EXPECT_EQ(read_whole(dos, "PLANN_10.PL2", content), DOS_OK);
  EXPECT_EQ(content, "1");
}

TEST(DosFileSystemSearch, WildcardsMatchNameAndExtensionApart) {
  ScopedTempDir temp;
  for (const char* name : {"HOUSE.PL2", "HOUSE.PL20", "HOUSE", "HOUSE1.PL2", "H.PL2", "HOUSES.PL3", "ABC.PL2"}) {
    // One byte, which is the size expected of HOUSE.PL2 in the search further down.
    temp.write(name, "x");
  }
  // A folder whose name fits *.PL2, so any search that let folders through without being asked
  // would list it.
  temp.make_folder("PLANS.PL2");
  HostDosFileSystem dos(profile_with_drives("C=" + temp.path()), "/");

  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    Names names;
  };
  // Base and extension are matched apart. HOUSE.PL? leaves out HOUSE.PL20 because "?" takes at
  // most one character and the 0 is left over, while HOUSE.* takes HOUSE because "*" also fits an
  // empty extension.
  const Case cases[] = {
      {"*.PL2", {"ABC.PL2", "H.PL2", "HOUSE.PL2", "HOUSE1.PL2"}},
      {"*.*", {"ABC.PL2", "H.PL2", "HOUSE", "HOUSE.PL2", "HOUSE.PL20", "HOUSE1.PL2", "HOUSES.PL3"}},
      {"*", {"HOUSE"}},  // no extension in the pattern: names without one
      {"*.", {"HOUSE"}},
      {"HOUSE?.PL2", {"HOUSE.PL2", "HOUSE1.PL2"}},  // "?" takes nothing at the end of a part
      {"HOUSE.PL?", {"HOUSE.PL2"}},
      {"HOUSE.*", {"HOUSE", "HOUSE.PL2", "HOUSE.PL20"}},
      {"H*.PL3", {"HOUSES.PL3"}},
      {"H*X.PL2", {"H.PL2", "HOUSE.PL2", "HOUSE1.PL2"}},  // what follows "*" is ignored
      {"?.PL2", {"H.PL2"}},
      {"???.PL2", {"ABC.PL2", "H.PL2"}},
      {"H?USE.PL2", {"HOUSE.PL2"}},
      {"house.pl2", {"HOUSE.PL2"}},
      {"\\.\\HOUSE.PL2", {"HOUSE.PL2"}},
      {"NOPE.*", {}},
      {"*.PL2.X", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Names names = found_names(dos, c.pattern);
    // This table is about which names match, not their order, so the result is sorted to line up
    // with the lists, which are written in byte order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.pattern;
  }

  // The two errors differ: here the folder exists but nothing in it matches, while below the
  // folder itself is missing.
  EXPECT_EQ(dos.find_first("NOPE.*", 0), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.find_first("\\NODIR\\*.*", 0), DOS_PATH_NOT_FOUND);
  EXPECT_EQ(dos.find_first("\\HOUSE.PL2", 0), DOS_OK);
  EXPECT_EQ(dos.transfer_area()->found.size, 1u);
  EXPECT_EQ(dos.transfer_area()->found.attribute, DOS_ATTR_ARCHIVE);
  EXPECT_EQ(dos.find_next(), DOS_NO_MORE_FILES);
  // Asked a second time on purpose: a finished search must go on answering that there are no more
  // files.
  EXPECT_EQ(dos.find_next(), DOS_NO_MORE_FILES);

  // Folders only when asked for.
  EXPECT_EQ(found_names(dos, "PLANS.*"), Names{});
  EXPECT_EQ(found_names(dos, "PLANS.*", DOS_ATTR_DIRECTORY), Names{"PLANS.PL2"});
  // The search has already run to its end here; the transfer area still holds the last entry it
  // found.
  EXPECT_EQ(dos.transfer_area()->found.attribute, DOS_ATTR_DIRECTORY);

  // Each search keeps its state in the transfer area set for it.
  DiskTransferArea first, second;
  // Two searches are interleaved by switching areas. If the position were kept in the file system
  // instead of the area, the *.PL3 search would overwrite the first one, and the find_next after
  // switching back would not go on from ABC.PL2 to H.PL2.
  dos.set_transfer_area(&first);
  ASSERT_EQ(dos.find_first("*.PL2", 0), DOS_OK);
  dos.set_transfer_area(&second);
  ASSERT_EQ(dos.find_first("*.PL3", 0), DOS_OK);
  dos.set_transfer_area(&first);
  EXPECT_EQ(dos.find_next(), DOS_OK);
  EXPECT_EQ(first.found.name, "H.PL2");
  dos.set_transfer_area(&second);
  // Going on with the first search must have left the second area's entry as it was.
  EXPECT_EQ(second.found.name, "HOUSES.PL3");
  EXPECT_EQ(dos.find_next(), DOS_NO_MORE_FILES);
}

TEST(DosFileSystemHandles, NumbersAccessAndErrors) {
  ScopedTempDir temp;
  temp.write("A.TXT", "abc");
  temp.make_folder("FOLDER");
  // Held by pointer so that it can be destroyed before the test ends and the descriptors counted
  // afterwards.
  auto dos = std::make_unique<HostDosFileSystem>(profile_with_drives("C=" + temp.path()), "/");
  // Counted after construction and before the first open, so the count at the end shows whether
  // the destructor closed every file still open.
  const int descriptors_before = open_descriptors();

  uint16_t first = 0, second = 0, third = 0;
  ASSERT_EQ(dos->create("B.TXT", 0, first), DOS_OK);
  ASSERT_EQ(dos->open("A.TXT", DOS_OPEN_READ, second), DOS_OK);
  // Handles 0 to 4 belong to the standard devices, so the first file gets 5.
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 6);
  EXPECT_EQ(dos->close(first), DOS_OK);
  EXPECT_EQ(dos->close(first), DOS_INVALID_HANDLE);
  ASSERT_EQ(dos->open("A.TXT", DOS_OPEN_READ_WRITE, third), DOS_OK);
  EXPECT_EQ(third, 5);  // the first free one again

  size_t count = 0;
  std::array<uint8_t, 4> buffer{};
  const std::array<uint8_t, 1> byte{'x'};
  EXPECT_EQ(dos->write(second, byte, count), DOS_ACCESS_DENIED);  // opened for reading
  uint16_t write_only = 0;
  ASSERT_EQ(dos->open("A.TXT", DOS_OPEN_WRITE, write_only), DOS_OK);
  EXPECT_EQ(dos->read(write_only, buffer, count), DOS_ACCESS_DENIED);
  // The standard handles cannot be closed through the file system, the standard output included.
  for (uint16_t standard = 0; standard < 5; ++standard) EXPECT_EQ(dos->close(standard), DOS_INVALID_HANDLE);
  // 99 lies outside the handle table; 19 in the next check is its last slot but is not open. Both
  // must give the same error.
  EXPECT_EQ(dos->read(99, buffer, count), DOS_INVALID_HANDLE);
  EXPECT_EQ(dos->write(19, byte, count), DOS_INVALID_HANDLE);

  // Starts at a value other than 0, so the check below proves that a failed open sets the handle
  // to 0.
  uint16_t handle = 7;
  EXPECT_EQ(dos->open("A.TXT", 3, handle), DOS_INVALID_ACCESS_CODE);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(dos->create("FOLDER", 0, handle), DOS_ACCESS_DENIED);
  EXPECT_EQ(dos->create("C.TXT", DOS_ATTR_DIRECTORY, handle), DOS_ACCESS_DENIED);
  // For create, a name DOS cannot take is a path error, whereas opening such a name gives
  // DOS_FILE_NOT_FOUND.
  EXPECT_EQ(dos->create("A B.TXT", 0, handle), DOS_PATH_NOT_FOUND);
  EXPECT_EQ(dos->create("A?.TXT", 0, handle), DOS_PATH_NOT_FOUND);
  EXPECT_EQ(dos->create("\\NODIR\\C.TXT", 0, handle), DOS_PATH_NOT_FOUND);
  // A create refused for its attribute must be refused before the host file is made.
  EXPECT_FALSE(std::filesystem::exists(temp.host("C.TXT")));

  // A read-only file: created so, found with the attribute, not opened for writing.
  ASSERT_EQ(dos->create("RO.TXT", DOS_ATTR_READ_ONLY, handle), DOS_OK);
  EXPECT_EQ(dos->write(handle, byte, count), DOS_OK);  // the creating handle may write
  dos->close(handle);
  // The read-only attribute is kept on the host as a missing owner write permission. The creating
  // handle could still write above because a descriptor keeps the access it was opened with.
  EXPECT_EQ(std::filesystem::status(temp.host("RO.TXT")).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  EXPECT_EQ(dos->open("RO.TXT", DOS_OPEN_WRITE, handle), DOS_ACCESS_DENIED);
  EXPECT_EQ(dos->create("RO.TXT", 0, handle), DOS_ACCESS_DENIED);
  ASSERT_EQ(dos->find_first("RO.TXT", 0), DOS_OK);
  EXPECT_EQ(dos->transfer_area()->found.attribute, DOS_ATTR_ARCHIVE | DOS_ATTR_READ_ONLY);

  // Fifteen files at most (handles 5-19).
  std::vector<uint16_t> handles;
  int error = DOS_OK;
  while ((error = dos->open("A.TXT", DOS_OPEN_READ, handle)) == DOS_OK) handles.push_back(handle);
  EXPECT_EQ(error, DOS_TOO_MANY_OPEN_FILES);
  EXPECT_EQ(dos->open_handles(), 15);
  EXPECT_EQ(handles.back(), 19);

  dos.reset();  // the host descriptors go with the file system
  EXPECT_EQ(open_descriptors(), descriptors_before);
}

TEST(DosFileSystemHandles, CreateTruncatesTheFileTheNameFinds) {
  ScopedTempDir temp;
  temp.write("house.pl2", "old content");
  temp.write("my house plan.pl2", "old plan");
  HostDosFileSystem dos(profile_with_drives("C=" + temp.path()), "/");
  size_t count = 0;
  const std::array<uint8_t, 3> bytes{'n', 'e', 'w'};
  // Three ways to meet a target: HOUSE.PL2 finds house.pl2 by its DOS name, MYHOUS_1.PL2 finds its
  // file by the alias, and NEW.DXF finds nothing and is made.
  for (const char* name : {"HOUSE.PL2", "MYHOUS_1.PL2", "NEW.DXF"}) {
    uint16_t handle = 0;
    ASSERT_EQ(dos.create(name, 0, handle), DOS_OK) << name;
    EXPECT_EQ(dos.write(handle, bytes, count), DOS_OK);
    dos.close(handle);
  }
  // "new" is shorter than the old contents, so a file that was not truncated would show the rest
  // of them here.
  EXPECT_EQ(temp.read("house.pl2"), "new");
  EXPECT_EQ(temp.read("my house plan.pl2"), "new");
  EXPECT_EQ(temp.read("NEW.DXF"), "new");  // a new file keeps the name the program gave
  // The folder is listed on the host to show that create reused the files it found and did not add
  // a second one called HOUSE.PL2 or MYHOUS_1.PL2.
  std::vector<std::string> host_names;
  for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
    host_names.push_back(entry.path().filename().string());
  }
  std::sort(host_names.begin(), host_names.end());
  EXPECT_EQ(host_names, (std::vector<std::string>{"NEW.DXF", "house.pl2", "my house plan.pl2"}));
}

TEST(DosFileSystemHandles, CreateNewMakesAFileOnlyWhereNothingIsAndFollowsNoLink) {
  ScopedTempDir temp;
  temp.write("TAKEN.PL2", "someone's");
  temp.write("elsewhere/target", "not to be written");
  temp.make_folder("SUB");
  std::filesystem::create_symlink(temp.host("elsewhere/target"), temp.host("LINK.PL2"));
  // A check that follows links would report nothing here, and a create that follows them would
  // make elsewhere/none. The link itself has to count as an existing entry.
  std::filesystem::create_symlink(temp.host("elsewhere/none"), temp.host("DANGLING.PL2"));
  HostDosFileSystem dos(profile_with_drives("C=" + temp.path()), "/");
  const std::array<uint8_t, 3> bytes{'n', 'e', 'w'};
  size_t count = 0;
  // Besides the exact name, these try the name in another case, both links, a folder, and the
  // current directory.
  for (const char* name : {"TAKEN.PL2", "taken.pl2", "LINK.PL2", "DANGLING.PL2", "SUB", "."}) {
    uint16_t handle = 7;
    EXPECT_EQ(dos.create_new(name, 0, handle), DOS_FILE_EXISTS) << name;
    EXPECT_EQ(handle, 0) << name;
  }
  EXPECT_EQ(temp.read("TAKEN.PL2"), "someone's");
  EXPECT_EQ(temp.read("elsewhere/target"), "not to be written");
  EXPECT_FALSE(std::filesystem::exists(temp.host("elsewhere/none")));
  uint16_t handle = 0;
  ASSERT_EQ(dos.create_new("NEW.PL2", 0, handle), DOS_OK);
  EXPECT_EQ(dos.write(handle, bytes, count), DOS_OK);
  dos.close(handle);
  EXPECT_EQ(temp.read("NEW.PL2"), "new");
  EXPECT_EQ(dos.create_new("NEW.PL2", 0, handle), DOS_FILE_EXISTS) << "now it is taken";
  EXPECT_EQ(dos.open_handles(), 0);
}

/// Runs the work with the process's standard output on the host file.
template <typename Work>
void with_standard_output_on(const std::string& path, Work work) {
  // Output still buffered in stdio must go out before descriptor 1 changes, or it would land in
  // the target file.
  std::fflush(stdout);
  // Keeps the real standard output open under another number, so it can be put back at the end.
  const int saved = dup(STDOUT_FILENO);
  const int target = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(target, 0);
  // From here descriptor 1 refers to the same open file as target, so target itself can be closed
  // without losing it.
  dup2(target, STDOUT_FILENO);
  ::close(target);
  // The work must commit what it writes before it returns: bytes still held by the file system
  // would otherwise go to the restored standard output.
  work();
  dup2(saved, STDOUT_FILENO);
  ::close(saved);
}

TEST(DosFileSystemHandles, TheStandardOutputTakesBytesInOrderAndAFullDeviceIsAFullDrive) {
  ScopedTempDir temp;
  HostDosFileSystem dos(profile_with_drives("C=" + temp.path()), "/");
  const std::string text = "0\r\nSECTION\r\n";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  size_t count = 0;
  with_standard_output_on(temp.host("out"), [&] {
    // 10000 writes of 12 bytes make 120000 bytes, which must come out complete and in order
    // whenever the buffer is handed on.
    for (int i = 0; i < 10000; ++i) EXPECT_EQ(dos.write(DOS_STANDARD_OUTPUT, bytes, count), DOS_OK);
    EXPECT_EQ(dos.commit(DOS_STANDARD_OUTPUT), DOS_OK);
  });
  std::string expected;
  for (int i = 0; i < 10000; ++i) expected += text;
  EXPECT_EQ(temp.read("out"), expected);
  EXPECT_EQ(dos.open_handles(), 0) << "the standard output is no file of the program";
  // /dev/full is a Linux device that refuses every write for lack of space. The first write still
  // succeeds because its bytes are only held; the commit is the call that meets the error, and
  // after it a write reports success with a count of 0.
  with_standard_output_on("/dev/full", [&] {
    EXPECT_EQ(dos.write(DOS_STANDARD_OUTPUT, bytes, count), DOS_OK);
    EXPECT_EQ(dos.commit(DOS_STANDARD_OUTPUT), DOS_DISK_FULL);
    EXPECT_EQ(dos.write(DOS_STANDARD_OUTPUT, bytes, count), DOS_OK);
    EXPECT_EQ(count, 0u) << "short from then on";
  });
}

TEST(DosFileSystemHandles, RenameReplacesInOneStepAndRemoveDeletes) {
  ScopedTempDir temp;
  temp.write("my house plan.pl2", "old plan");
  temp.write("NEW.TMP", "new plan");
  temp.write("LOCKED.PL2", "locked");
  temp.write("SUB/KEEP.TXT", "");
  temp.write("D/OTHER.TXT", "");
  std::filesystem::permissions(temp.host("LOCKED.PL2"), std::filesystem::perms::owner_read);
  // D: is a folder inside C:'s own tree, so both drives lie on one host file system. The refused
  // move between them therefore comes from the drive letters and not from the host.
  MachineProfile profile = profile_with_drives("C=" + temp.path() + ";D=" + temp.host("D"));
  // Fixes the budget at 100 bytes, so each replaced or removed file shows up as an exact change in
  // free space.
  profile.free_disk_bytes = 100;
  HostDosFileSystem dos(profile, "/");
  // The old file goes in the same step: its bytes are free again.
  ASSERT_EQ(dos.rename("C:\\NEW.TMP", "C:\\MYHOUS_1.PL2"), DOS_OK);
  EXPECT_EQ(temp.read("my house plan.pl2"), "new plan");
  EXPECT_FALSE(std::filesystem::exists(temp.host("NEW.TMP")));
  DosDiskSpace space;
  ASSERT_EQ(dos.free_space(0, space), DOS_OK);
  // 100 bytes plus the 8 of "old plan", which the rename replaced. Moving the 8 bytes of "new
  // plan" to another name costs nothing.
  EXPECT_EQ(space.free_clusters, 108u);
  ASSERT_EQ(dos.rename("C:\\MYHOUS_1.PL2", "C:\\SUB\\Moved.pl2"), DOS_OK);  // a new name as given
  EXPECT_EQ(temp.read("SUB/Moved.pl2"), "new plan");

  EXPECT_EQ(dos.rename("C:\\MISSING.PL2", "C:\\X.PL2"), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.rename("C:\\SUB\\MOVED.PL2", "C:\\SUB"), DOS_ACCESS_DENIED);  // a folder
  EXPECT_EQ(dos.rename("C:\\SUB\\MOVED.PL2", "D:\\MOVED.PL2"), DOS_NOT_SAME_DEVICE);
  // The target is read-only, so the rename is refused although the host could replace it with
  // write permission on the folder alone.
  EXPECT_EQ(dos.rename("C:\\SUB\\MOVED.PL2", "C:\\LOCKED.PL2"), DOS_ACCESS_DENIED);
  EXPECT_EQ(dos.remove("C:\\LOCKED.PL2"), DOS_ACCESS_DENIED);
  EXPECT_EQ(temp.read("LOCKED.PL2"), "locked");

  // A replaced file's access rights stay with its name.
  temp.write("SUB/PRIVATE.PL2", "old");
  temp.write("SUB/FRESH.TMP", "fresh");
  std::filesystem::permissions(temp.host("SUB/PRIVATE.PL2"), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write);
  ASSERT_EQ(dos.rename("C:\\SUB\\FRESH.TMP", "C:\\SUB\\PRIVATE.PL2"), DOS_OK);
  EXPECT_EQ(temp.read("SUB/PRIVATE.PL2"), "fresh");
  // FRESH.TMP brought its own permissions; without carrying over those of the replaced file, a
  // private file could become readable by others after a save.
  EXPECT_EQ(std::filesystem::status(temp.host("SUB/PRIVATE.PL2")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(dos.remove("C:\\SUB\\PRIVATE.PL2"), DOS_OK);

  EXPECT_EQ(dos.remove("C:\\SUB\\MOVED.PL2"), DOS_OK);
  EXPECT_FALSE(std::filesystem::exists(temp.host("SUB/Moved.pl2")));
  EXPECT_EQ(dos.remove("C:\\SUB\\MOVED.PL2"), DOS_FILE_NOT_FOUND);
  EXPECT_EQ(dos.remove("C:\\SUB"), DOS_ACCESS_DENIED);
  ASSERT_EQ(dos.free_space(0, space), DOS_OK);
  // Removing MOVED.PL2 gave back 8 bytes, 108 to 116. PRIVATE.PL2 gave back 3 when "old" was
  // replaced and 5 when "fresh" was removed.
  EXPECT_EQ(space.free_clusters, 116u + 8u);  // and the 3 + 5 bytes of PRIVATE.PL2
}

TEST(DosFileSystemHandles, RenameToAHostPathGivesAnyHostNameInTheSameFolder) {
  ScopedTempDir temp;
  temp.write("OUT.TMP", "new");
  temp.write("plan.dxf", "old");
  temp.write("LOCKED.DXF", "locked");
  temp.write("SUB/KEEP.TXT", "");
  std::filesystem::permissions(temp.host("LOCKED.DXF"), std::filesystem::perms::owner_read);
  HostDosFileSystem dos(temp.profile(), "/");
  // Exactly the host name given, in another case than an existing file's too.
  ASSERT_EQ(dos.rename_to_host_path("C:\\OUT.TMP", temp.host("my plan.DXF")), DOS_OK);
  EXPECT_EQ(temp.read("my plan.DXF"), "new");
  EXPECT_EQ(temp.read("plan.dxf"), "old");
  // The source is named by its alias: "my plan.DXF" without the blank is MYPLAN, hence
  // MYPLAN_1.DXF. This time the target exists and is replaced.
  ASSERT_EQ(dos.rename_to_host_path("C:\\MYPLAN_1.DXF", temp.host("plan.dxf")), DOS_OK);
  EXPECT_EQ(temp.read("plan.dxf"), "new");
  EXPECT_FALSE(std::filesystem::exists(temp.host("my plan.DXF")));

  EXPECT_EQ(dos.rename_to_host_path("C:\\PLAN.DXF", temp.host("LOCKED.DXF")), DOS_ACCESS_DENIED);
  EXPECT_EQ(dos.rename_to_host_path("C:\\PLAN.DXF", temp.host("SUB")), DOS_ACCESS_DENIED);
  // Only the name may change: a target in another folder is refused even on the same drive.
  EXPECT_EQ(dos.rename_to_host_path("C:\\PLAN.DXF", temp.host("SUB/plan.dxf")), DOS_NOT_SAME_DEVICE);
  EXPECT_EQ(dos.rename_to_host_path("C:\\NONE.DXF", temp.host("x.dxf")), DOS_FILE_NOT_FOUND);
  // After four refusals the source must still be there with its content.
  EXPECT_EQ(temp.read("plan.dxf"), "new");
}

TEST(DosFileSystemSpace, FullDriveWritesWhatFits) {
  ScopedTempDir temp;
  MachineProfile profile = profile_with_drives("C=" + temp.path());
  profile.free_disk_bytes = 10;
  HostDosFileSystem dos(profile, "/");
  // The product of the three figures is the free space in bytes. It starts as a uint64_t so that
  // the multiplication is not done in a narrower type.
  const auto free_bytes = [&dos] {
    DosDiskSpace space;
    EXPECT_EQ(dos.free_space(0, space), DOS_OK);
    return uint64_t{space.bytes_per_sector} * space.sectors_per_cluster * space.free_clusters;
  };
  EXPECT_EQ(free_bytes(), 10u);

  uint16_t handle = 0;
  ASSERT_EQ(dos.create("FULL.TXT", 0, handle), DOS_OK);
  const std::string text(25, 'x');
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  size_t written = 0;
  EXPECT_EQ(dos.write(handle, bytes.first(4), written), DOS_OK);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(dos.write(handle, bytes, written), DOS_OK);  // a short count, no error
  // 4 of the 10 bytes are used, so 6 of these 25 fit. The call still returns DOS_OK, so a caller
  // has to compare the count with what it asked for.
  EXPECT_EQ(written, 6u);
  // The budget falls at the write itself, while the bytes may still be held and the file is not
  // yet closed.
  EXPECT_EQ(free_bytes(), 0u);
  EXPECT_EQ(dos.write(handle, bytes.first(1), written), DOS_OK);
  EXPECT_EQ(written, 0u);
  dos.close(handle);
  EXPECT_EQ(temp.read("FULL.TXT"), std::string(10, 'x'));

  ASSERT_EQ(dos.create("FULL.TXT", 0, handle), DOS_OK);  // truncating gives the bytes back
  EXPECT_EQ(free_bytes(), 10u);
  dos.close(handle);

  DosDiskSpace space;
  // free_space and current_directory number drives from 1 for A:, with 0 for the current one,
  // while select_drive and current_drive count A: as 0. So 2 is B: here and C: there.
  EXPECT_EQ(dos.free_space(2, space), DOS_INVALID_DRIVE);  // B: is no drive
  HostDosFileSystem host(profile_with_drives("C=" + temp.path()), "/");
  EXPECT_EQ(host.free_space(3, space), DOS_OK);  // the host's own figure
  EXPECT_GT(space.bytes_per_sector, 0u);
  EXPECT_GT(space.total_clusters, 0u);
}

TEST(DosFileSystemDates, PackedFromTheModificationTime) {
  ScopedTempDir temp;
  temp.write("NEW.TXT", "12345");
  temp.write("OLD.TXT", "");
  const auto set_local_time = [&temp](const char* name, int year, int month, int day, int hour, int minute,
                                      int second) {
    // struct tm counts years from 1900 and months from 0, hence the subtractions.
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applied on that date; a fixed
    // value could shift the hour.
    local.tm_isdst = -1;
    const struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, temp.host(name).c_str(), times, 0), 0);
  };
  set_local_time("NEW.TXT", 2021, 3, 4, 5, 6, 8);
  set_local_time("OLD.TXT", 1975, 6, 1, 12, 0, 0);
  HostDosFileSystem dos(profile_with_drives("C=" + temp.path()), "/");

  uint16_t handle = 0, time = 0, date = 0;
  ASSERT_EQ(dos.open("NEW.TXT", DOS_OPEN_READ, handle), DOS_OK);
  EXPECT_EQ(dos.file_time(handle, time, date), DOS_OK);
  // Years count from 1980, so 2021 is 41: 41 in the top seven bits, month 3 in the next four and
  // day 4 in the low five give 21092.
  EXPECT_EQ(date, (41 << 9) | (3 << 5) | 4);
  // Seconds are stored in steps of two, so 8 seconds become 4; 5:06:08 packs to 10436.
  EXPECT_EQ(time, (5 << 11) | (6 << 5) | 4);
  dos.close(handle);
  EXPECT_EQ(dos.file_time(handle, time, date), DOS_INVALID_HANDLE);
  ASSERT_EQ(dos.find_first("NEW.TXT", 0), DOS_OK);
  EXPECT_EQ(dos.transfer_area()->found.date, (41 << 9) | (3 << 5) | 4);
  EXPECT_EQ(dos.transfer_area()->found.size, 5u);

  ASSERT_EQ(dos.open("OLD.TXT", DOS_OPEN_READ, handle), DOS_OK);
  EXPECT_EQ(dos.file_time(handle, time, date), DOS_OK);
  EXPECT_EQ(date, (1 << 5) | 1);  // held at 1 January 1980
  // A date before 1980 loses its time as well: noon in 1975 reads as midnight.
  EXPECT_EQ(time, 0);
}

TEST(DosFileSystemDrives, CurrentDriveAndDirectoryFollowTheWorkingDirectory) {
  ScopedTempDir temp;
  temp.write("d/plans/my dir/house.pl2", "in my dir");
  temp.make_folder("c");
  // "d" is a prefix of "dd" as text but not as a path. This folder shows that drive roots are
  // compared by whole parts.
  temp.make_folder("dd");
  const std::string map = "C=" + temp.host("c") + ";D=" + temp.host("d") + ";E=" + temp.host("d/plans");
  struct Case {
    std::string working_directory;
    int drive;
    const char* directory;
  };
  const Case cases[] = {
      {temp.host("d/plans/my dir"), 4, "MYDIR_1"},  // E: is the longest root that holds it
      {temp.host("d"), 3, ""},
      {temp.host("dd"), 2, ""},  // no root holds it (D: is no prefix of "dd"): C:, at its root
      {"/", 2, ""},
  };
  for (const Case& c : cases) {
    HostDosFileSystem dos(profile_with_drives(map), c.working_directory);
    EXPECT_EQ(dos.current_drive(), c.drive) << c.working_directory;
    // Starts with other text, so a current directory at the root must really be written as "" and
    // not just left alone.
    std::string path = "unchanged";
    EXPECT_EQ(dos.current_directory(0, path), DOS_OK);
    EXPECT_EQ(path, c.directory) << c.working_directory;
  }

  HostDosFileSystem dos(profile_with_drives(map), temp.host("d/plans/my dir"));
  std::string path;
  EXPECT_EQ(dos.current_directory(4, path), DOS_OK);  // D: keeps its own, the root
  EXPECT_EQ(path, "");
  EXPECT_EQ(dos.current_directory(2, path), DOS_INVALID_DRIVE);
  // 26 is Z:, so 27 is past the last drive letter.
  EXPECT_EQ(dos.current_directory(27, path), DOS_INVALID_DRIVE);
  std::string content;
  EXPECT_EQ(read_whole(dos, "HOUSE.PL2", content), DOS_OK);
  EXPECT_EQ(content, "in my dir");
  EXPECT_EQ(read_whole(dos, "D:PLANS\\MYDIR_1\\HOUSE.PL2", content), DOS_OK);
  EXPECT_EQ(read_whole(dos, "E:..\\..\\..\\MYDIR_1\\HOUSE.PL2", content), DOS_OK);  // E: ends at its root

  EXPECT_EQ(dos.change_directory("\\"), DOS_OK);
  EXPECT_EQ(dos.current_directory(0, path), DOS_OK);
  EXPECT_EQ(path, "");
  // A drive letter in front changes that drive's own directory and leaves the current drive as it
  // was, so E: stays current until select_drive below.
  EXPECT_EQ(dos.change_directory("D:PLANS\\MYDIR_1"), DOS_OK);
  EXPECT_EQ(dos.current_directory(4, path), DOS_OK);
  EXPECT_EQ(path, "PLANS\\MYDIR_1");
  EXPECT_EQ(dos.change_directory("NOPE"), DOS_PATH_NOT_FOUND);
  dos.select_drive(3);
  EXPECT_EQ(dos.current_drive(), 3);
  EXPECT_EQ(read_whole(dos, "HOUSE.PL2", content), DOS_OK);  // D:'s current directory now
  dos.select_drive(1);                                        // B: is absent: no change
  EXPECT_EQ(dos.current_drive(), 3);

  HostDosFileSystem root_drive(MachineProfile{}, temp.host("d/plans"));  // no map: C: is the host root
  EXPECT_EQ(root_drive.current_drive(), 2);
  EXPECT_EQ(root_drive.current_directory(0, path), DOS_OK);
  // Only the end is compared, because the folders above it depend on where the temporary folder
  // was made.
  EXPECT_TRUE(path.ends_with("\\D\\PLANS")) << path;
}

TEST(DosFileSystemBuffering, BytesReachTheFileAtCommitCloseAndRead) {
  ScopedTempDir dir;
  HostDosFileSystem dos(dir.profile(), dir.path());
  uint16_t handle = 0;
  ASSERT_EQ(dos.create("C:\\OUT.TXT", 0, handle), DOS_OK);
  size_t written = 0;
  const std::string text = "line\r\n";
  ASSERT_EQ(dos.write(handle, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), written), DOS_OK);
  EXPECT_EQ(written, text.size());
  // Reads the host file directly, past the file system, so it sees only what has been handed to
  // the host.
  EXPECT_EQ(dir.read("OUT.TXT"), "");  // still held
  EXPECT_EQ(dos.commit(handle), DOS_OK);
  EXPECT_EQ(dir.read("OUT.TXT"), text);
  ASSERT_EQ(dos.write(handle, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), written), DOS_OK);
  EXPECT_EQ(dos.close(handle), DOS_OK);
  EXPECT_EQ(dir.read("OUT.TXT"), text + text);

  // A large file goes out as the buffer fills, in order.
  ASSERT_EQ(dos.create("C:\\BIG.TXT", 0, handle), DOS_OK);
  std::string expected;
  // 30000 different lines, 198890 bytes in all; a piece lost, doubled or out of place would change
  // the result.
  for (int i = 0; i < 30000; ++i) {
    const std::string line = std::to_string(i) + "\r\n";
    expected += line;
    ASSERT_EQ(dos.write(handle, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()), written),
              DOS_OK);
  }
  // Checked before the close: part of the text must already be on the host, because the buffer
  // cannot hold all of it.
  EXPECT_GT(dir.read("BIG.TXT").size(), 0u);
  EXPECT_EQ(dos.close(handle), DOS_OK);
  EXPECT_EQ(dir.read("BIG.TXT"), expected);
}

TEST(DosFileSystemHostNames, HostPathsBecomeTheNamesThatOpenThem) {
  ScopedTempDir dir;
  dir.write("plans/my house plan.pl2", "A");
  dir.write("plans/garage.pl2", "B");
  dir.write(".hidden/x.pl2", "C");
  HostDosFileSystem dos(dir.profile(), dir.path());
  const struct {
    std::string host;
    int error;
    std::string dos_name;
  } cases[] = {
      {dir.host("plans/my house plan.pl2"), DOS_OK, "C:\\PLANS\\MYHOUS_1.PL2"},
      {dir.host("plans/garage.pl2"), DOS_OK, "C:\\PLANS\\GARAGE.PL2"},
      {dir.host("plans/../plans/garage.pl2"), DOS_OK, "C:\\PLANS\\GARAGE.PL2"},
      {dir.host("plans"), DOS_OK, "C:\\PLANS"},
      {dir.path(), DOS_OK, "C:\\"},
      {dir.host("plans/none.pl2"), DOS_FILE_NOT_FOUND, ""},
      {dir.host(".hidden/x.pl2"), DOS_OK, "C:\\HIDDEN_1\\X.PL2"},  // the alias that opens it
      {"/etc/hostname", DOS_PATH_NOT_FOUND, ""},  // outside every drive
  };
  for (const auto& c : cases) {
    // Starts with other text to show that a failed conversion empties the name, so a caller cannot
    // go on with an old one.
    std::string name = "stale";
    EXPECT_EQ(dos.dos_name_of(c.host, name), c.error) << c.host;
    EXPECT_EQ(name, c.dos_name) << c.host;
  }
  std::string content;
  std::string name;
  ASSERT_EQ(dos.dos_name_of(dir.host("plans/my house plan.pl2"), name), DOS_OK);
  EXPECT_EQ(read_whole(dos, name, content), DOS_OK);
  EXPECT_EQ(content, "A");
}

namespace {
timespec modified_time(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return status.st_mtim;
}

/// Sets the folder's modification time: back to what it was, as a coarse
/// file clock gives two changes in one tick, or on to a later tick.
void set_modified_time(const std::string& folder, timespec when) {
  // UTIME_OMIT leaves the access time alone. The modification time is set to the nanosecond, so a
  // time read before can be put back exactly.
  const timespec times[2] = {{0, UTIME_OMIT}, when};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

/// Every DOS name of the folder as a file system that keeps nothing gives them.
std::vector<std::string> fresh_names(const ScopedTempDir& dir, std::string_view pattern) {
  // A new file system for each call has no look-ups from an earlier one, so its names come from
  // the folder as it stands now.
  HostDosFileSystem fresh(dir.profile(), dir.path());
  return found_names(fresh, pattern);
}
}  // namespace

TEST(DosFileSystemCommand, KeptListingsGiveTheNamesOfAFreshLook) {
  ScopedTempDir dir;
  dir.write("plans/my house plan.pl2", "A");
  dir.write("plans/garage.pl2", "B");
  HostDosFileSystem dos(dir.profile(), dir.path());
  // Keeps the command open to the end of the test. It is declared after dos, so it is destroyed
  // first, while the file system still exists.
  const DosCommand command(dos);
  std::string name;
  ASSERT_EQ(dos.dos_name_of(dir.host("plans/my house plan.pl2"), name), DOS_OK);
  EXPECT_EQ(name, "C:\\PLANS\\MYHOUS_1.PL2");

  // Made by the host in the same clock tick as the listing, as the shell
  // makes its output: a name the kept listing lacks is looked for anew.
  const timespec listed_at = modified_time(dir.host("plans"));
  dir.write("plans/my house 2.pl2", "C");
  // With the old time put back, the folder looks unchanged to the file system. Only the host name
  // it does not know can make it read the folder again.
  set_modified_time(dir.host("plans"), listed_at);
  ASSERT_EQ(dos.dos_name_of(dir.host("plans/my house 2.pl2"), name), DOS_OK);
  std::string content;
  EXPECT_EQ(read_whole(dos, name, content), DOS_OK);
  EXPECT_EQ(content, "C");
  EXPECT_EQ(found_names(dos, "C:\\PLANS\\*.*"), fresh_names(dir, "C:\\PLANS\\*.*"));

  // Made through the file system: seen at once.
  uint16_t handle = 0;
  ASSERT_EQ(dos.create("C:\\PLANS\\MADE.PL2", 0, handle), DOS_OK);
  dos.close(handle);
  EXPECT_EQ(found_names(dos, "C:\\PLANS\\*.*"), fresh_names(dir, "C:\\PLANS\\*.*"));

  // Removed and renamed by the host: the folder's times tell.
  std::filesystem::remove(dir.host("plans/my house plan.pl2"));
  std::filesystem::rename(dir.host("plans/garage.pl2"), dir.host("plans/my house 3.pl2"));
  // Moves the time on by 5 seconds, so that it surely differs from the one kept. Two changes
  // within one clock tick could otherwise leave the same time and hide the removal and the rename.
  set_modified_time(dir.host("plans"), {listed_at.tv_sec + 5, listed_at.tv_nsec});
  EXPECT_EQ(found_names(dos, "C:\\PLANS\\*.*"), fresh_names(dir, "C:\\PLANS\\*.*"));
  EXPECT_EQ(read_whole(dos, "C:\\PLANS\\GARAGE.PL2", content), DOS_FILE_NOT_FOUND);
  ASSERT_EQ(dos.dos_name_of(dir.host("plans/my house 3.pl2"), name), DOS_OK);
  EXPECT_EQ(read_whole(dos, name, content), DOS_OK);
  EXPECT_EQ(content, "B");
}

TEST(DosFileSystemCommand, ChangesOfItsOwnKeepTheKeptListingsTrue) {
  ScopedTempDir dir;
  // Names picked to collide: plan_1.pl2 is shown as PLAN_1.PL2, the very alias Plan.pl2 would get
  // after PLAN.PL2 takes the plain name. So Plan.pl2 becomes PLAN_2.PL2.
  dir.write("out/plan 1.pl2", "A");
  dir.write("out/plan_1.pl2", "B");
  dir.write("out/PLAN.PL2", "C");
  dir.write("out/Plan.pl2", "D");
  HostDosFileSystem dos(dir.profile(), dir.path());
  const DosCommand command(dos);
  // Compares the whole folder after each step, because one change can also alter the names of
  // entries that were not touched.
  const auto names_are_fresh = [&](const char* step) {
    EXPECT_EQ(found_names(dos, "C:\\OUT\\*.*"), fresh_names(dir, "C:\\OUT\\*.*")) << step;
  };
  names_are_fresh("listed");
  // Names that take another's name or alias, made, renamed and removed
  // through the file system, each seen at once with the names a fresh
  // look gives every entry.
  uint16_t handle = 0;
  // Both are stored under the name given but listed under an alias: "~" is not an accepted
  // character, and ALONGERNAME.PL2 is longer than 12 characters.
  for (const char* made : {"~1234567.000", "ALONGERNAME.PL2"}) {
    ASSERT_EQ(dos.create(std::string("C:\\OUT\\") + made, 0, handle), DOS_OK) << made;
    dos.close(handle);
    names_are_fresh(made);
  }
  // As the shell puts an output in place: the new name is the alias Plan.pl2 had.
  ASSERT_EQ(found_names(dos, "C:\\OUT\\PLAN_2.PL2"), std::vector<std::string>{"PLAN_2.PL2"});
  // PLAN_2.PL2 is now a host name shown as it is, so Plan.pl2 has to give it up and take the next
  // free number.
  ASSERT_EQ(dos.rename_to_host_path("C:\\OUT\\~1234567.000", dir.host("out/PLAN_2.PL2")), DOS_OK);
  names_are_fresh("renamed to a host path");
  ASSERT_EQ(dos.rename("C:\\OUT\\ALONGERNAME.PL2", "C:\\OUT\\NEWNAME.PL2"), DOS_OK);
  names_are_fresh("renamed");
  ASSERT_EQ(dos.remove("C:\\OUT\\PLAN.PL2"), DOS_OK);
  names_are_fresh("removed");
  std::string name;
  ASSERT_EQ(dos.dos_name_of(dir.host("out/Plan.pl2"), name), DOS_OK);
  EXPECT_EQ(name, "C:\\OUT\\PLAN.PL2") << "the name freed goes to the name that upper-cases alike";
  std::string content;
  ASSERT_EQ(dos.dos_name_of(dir.host("out/plan 1.pl2"), name), DOS_OK);
  EXPECT_EQ(read_whole(dos, name, content), DOS_OK);
  EXPECT_EQ(content, "A");
}

TEST(DosFileSystemCommand, NamesLookedUpWithoutAListingAreThoseOfTheListing) {
  // Names a folder lists in several cases, that look like aliases, that
  // need aliases, with few and with many letters.
  const std::vector<std::string> pool = {"p1.pl2", "P1.PL2", "P1.pl2", "a1.dxf", "PLAN_1.PL2", "plan 1.pl2",
                                         "~12AB.000", "~12ab.000", "X.DXF", "x_1.dxf", "LONGERNAME1.PL2", "Qq.b",
                                         "abcdefgh.pl2", "ABCDEFGH.PL2", "b2", "B2", "Ab", "aB"};
  // A fixed seed, so every run draws the same folders and a reported round can be repeated.
  std::mt19937 random(26);
  for (int round = 0; round < 30; ++round) {
    ScopedTempDir dir;
    std::vector<std::string> present;
    for (const std::string& name : pool) {
      // Leaves out about half of the 18 names, so a name is tried both with and without the
      // neighbours that would take its DOS name or alias.
      if (random() % 2 == 0) continue;
      dir.write("f/" + name, name);
      present.push_back(name);
    }
    // Makes sure the folder exists even in a round that drew no names, so that the listing can be
    // read.
    dir.make_folder("f");
    // What the whole listing gives, as the file system's rules say.
    FolderListing listing;
    ASSERT_TRUE(listing.read(dir.host("f")));
    // Both passes must agree with the full listing: one looks names up outside a command, the
    // other with look-ups kept between calls.
    for (const bool in_a_command : {false, true}) {
      HostDosFileSystem dos(dir.profile(), dir.path());
      // Declared after dos, so a command that was begun ends before the file system is destroyed.
      std::optional<DosCommand> command;
      if (in_a_command) command.emplace(dos);
      for (const std::string& name : present) {
        std::string got;
        ASSERT_EQ(dos.dos_name_of(dir.host("f/" + name), got), DOS_OK);
        EXPECT_EQ(got, "C:\\F\\" + listing.find_host_name(name)->dos_name) << name << " in round " << round;
      }
      // The whole pool is asked for, not just the names present, so names that find nothing or
      // reach another file are covered too.
      for (const std::string& asked : pool) {
        for (const std::string& name : {asked, upper(asked)}) {
          if (!valid_part(name, false)) continue;
          const FolderEntry* by_dos_name = listing.find_dos_name(upper(name));
          const FolderEntry* apart_from_case = listing.find_apart_from_case(name);
          // The order of the look-up written out: the exact host name, then the DOS name, then a
          // name equal apart from case. With "p1.pl2" and "P1.PL2" both present, asking for P1.PL2
          // must give the upper-case file.
          std::string expected = std::filesystem::exists(dir.host("f/" + name)) ? name
                                 : by_dos_name != nullptr                       ? by_dos_name->host_name
                                 : apart_from_case != nullptr                   ? apart_from_case->host_name
                                                                                : "";
          std::string got;
          const int status = dos.host_path_of("C:\\F\\" + name, got);
          // A failed look-up and an expected miss both become "", so one comparison covers found
          // and not found.
          EXPECT_EQ(status == DOS_OK ? got : "", expected.empty() ? "" : dir.host("f/" + expected))
              << name << " in round " << round;
        }
      }
    }
  }
}

TEST(DosFileSystemCommand, FreeSpaceIsAskedAgainAfterWritesOrWhenLow) {
  // Both limits are tried on each side. Exactly 4 MiB written already asks again, one byte less
  // does not; exactly 64 MiB free still relies on the kept figure, one byte less does not.
  const struct {
    uint64_t free_bytes;
    int64_t written_since;
    bool ask;
  } cases[] = {
      {uint64_t{1} << 40, 0, false},
      {uint64_t{1} << 40, FREE_SPACE_RECHECK_BYTES - 1, false},
      {uint64_t{1} << 40, FREE_SPACE_RECHECK_BYTES, true},
      {FREE_SPACE_MARGIN, 0, false},
      {FREE_SPACE_MARGIN - 1, 0, true},  // a drive near full is asked every time
      {0, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ask_free_space_again(c.free_bytes, c.written_since), c.ask) << c.free_bytes << " " << c.written_since;
  }

  // In a command, a host drive with room keeps one figure while the writes stay below the recheck.
  ScopedTempDir dir;
  HostDosFileSystem dos(dir.profile(), dir.path());
  const DosCommand command(dos);
  DosDiskSpace first, later;
  ASSERT_EQ(dos.free_space(0, first), DOS_OK);
  // Below the margin every call asks the host, and its figure may move with other programs, so
  // equal figures could not be expected.
  if (uint64_t{first.bytes_per_sector} * first.free_clusters < FREE_SPACE_MARGIN) {
    GTEST_SKIP() << "the drive is nearly full";
  }
  uint16_t handle = 0;
  ASSERT_EQ(dos.create("C:\\SOME.DAT", 0, handle), DOS_OK);
  const std::vector<uint8_t> bytes(100000, 'x');
  size_t written = 0;
  ASSERT_EQ(dos.write(handle, bytes, written), DOS_OK);
  // Committed so that the bytes really reach the host drive. 100000 is far below the 4 MiB
  // recheck, so the second call must still return the figure kept from the first.
  ASSERT_EQ(dos.commit(handle), DOS_OK);
  dos.close(handle);
  ASSERT_EQ(dos.free_space(0, later), DOS_OK);
  EXPECT_EQ(later.free_clusters, first.free_clusters);
  EXPECT_EQ(later.bytes_per_sector, first.bytes_per_sector);
}
