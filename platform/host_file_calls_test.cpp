/*
 * Checks the host calls on a real folder tree whose path is too long for one system call.
 * DeepFolder builds the tree one level at a time through descriptors and takes it down the same
 * way, so neither step relies on the code under test. The first test follows one file through
 * creation, mode change, rename, listing and removal; the second removes such a file through the
 * list of unfinished files.
 */
#include "platform/host_file_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/unfinished_files.h"
#include "tests/fixtures/scoped_temp_dir.h"

namespace {
const std::string FOLDER_NAME(200, 'd');

/// Removes the folder tree below the descriptor's folder, at any depth.
void remove_below(int folder) {
  // closedir closes the descriptor it was given, so the stream gets a duplicate and the caller's
  // stays usable for the unlinkat and openat calls.
  DIR* listing = fdopendir(dup(folder));
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Without AT_REMOVEDIR this removes files but fails on a folder, which is then emptied first,
    // as only an empty folder can be removed.
    if (unlinkat(folder, name.c_str(), 0) == 0) continue;
    const int below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (below < 0) continue;
    remove_below(below);
    close(below);
    unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
  closedir(listing);
}

/// Folders of 200 characters below the temporary folder until the path is
/// longer than one host call takes.
struct DeepFolder {
  DeepFolder() : path(dir.path()) {
    int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Each round adds 201 bytes. With a PATH_MAX of 4096 and a temporary path of 20 bytes, the
    // loop stops after 22 rounds at 4442.
    while (path.size() <= PATH_MAX + 300) {
      mkdirat(folder, FOLDER_NAME.c_str(), 0755);
      const int next = openat(folder, FOLDER_NAME.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(folder);
      folder = next;
      path += "/" + FOLDER_NAME;
    }
    close(folder);
  }
  // The body runs before dir is destroyed, so the deep tree is already gone when the temporary
  // folder's own cleanup starts.
  ~DeepFolder() {
    const int top = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    remove_below(top);
    close(top);
  }
  // Declared before path, because the constructor initializes path from it.
  ScopedTempDir dir;
  std::string path;
};
}  // namespace

TEST(HostFileCalls, EveryCallReachesAPathLongerThanTheHostTakesInOne) {
  DeepFolder deep;
  ASSERT_GT(deep.path.size(), size_t{PATH_MAX});
  struct stat status {};
  // Shows that the path really is too long, so the successes below come from walking it.
  ASSERT_EQ(stat(deep.path.c_str(), &status), -1) << "the plain call cannot";
  EXPECT_EQ(errno, ENAMETOOLONG);

  ASSERT_EQ(host::stat(deep.path, status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  const std::string file = deep.path + "/plan.pl2";
  const int descriptor = host::open(file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(write(descriptor, "plan", 4), 4);
  close(descriptor);
  EXPECT_EQ(host::access(file, W_OK), 0);
  EXPECT_EQ(host::chmod(file, 0600), 0);
  ASSERT_EQ(host::stat(file, status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(status.st_size, 4);

  // Goes up one folder and back down into the same one, so the listing of deep.path must show the
  // new name.
  const std::string renamed = deep.path + "/../" + FOLDER_NAME + "/my plan.pl2";
  ASSERT_EQ(host::rename(file, renamed), 0);
  EXPECT_EQ(host::stat(file, status), -1);
  DIR* listing = host::open_folder(deep.path);
  ASSERT_NE(listing, nullptr);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) names.push_back(entry->d_name);
  closedir(listing);
  std::sort(names.begin(), names.end());
  // The exact list also proves that the old name is gone.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "my plan.pl2"}));
  struct statvfs space {};
  EXPECT_EQ(host::statvfs(deep.path, space), 0);

  std::string last_part;
  const int parent = host::open_parent_folder(renamed, last_part);
  ASSERT_GE(parent, 0);
  EXPECT_EQ(last_part, "my plan.pl2");
  EXPECT_EQ(fstatat(parent, last_part.c_str(), &status, 0), 0);
  close(parent);
  EXPECT_EQ(host::unlink(renamed), 0);
  EXPECT_EQ(host::stat(renamed, status), -1);
  // ENOENT rather than ENAMETOOLONG shows that the folder was reached and only the file is
  // missing.
  EXPECT_EQ(errno, ENOENT);
}

TEST(HostFileCalls, AnUnfinishedFileAsDeepAsThatIsRemovedToo) {
  DeepFolder deep;
  const std::string file = deep.path + "/~0123456.789";
  // Only the file's existence matters here, so the descriptor is closed at once and the file stays
  // empty.
  close(host::open(file, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  const int slot = hold_unfinished_file(file);
  ASSERT_GE(slot, 0);
  remove_unfinished_files();
  struct stat status {};
  // The file must be gone while its slot is still held; the slot is released only after this
  // check.
  EXPECT_EQ(host::stat(file, status), -1);
  release_unfinished_file(slot);
}
