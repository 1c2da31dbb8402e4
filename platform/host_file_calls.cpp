/*
 * Splits a path into a starting folder and a rest short enough for one call, then hands both to
 * the matching *at function. The split happens in the constructor of Reached; if it fails, the
 * caller returns -1 with the errno left there. open_folder, statvfs and open_parent_folder build
 * on open, and sync_folder_of builds on open_parent_folder. A Reached must live until its call has
 * returned, because its destructor closes the starting folder.
 */
#include "platform/host_file_calls.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace {
/// A path as one call takes it: the folder to start from (AT_FDCWD, or
/// one opened on the way to a long path's last part) and the rest.
class Reached {
 public:
  // The limit counts the terminating zero: with a PATH_MAX of 4096, a path of 4095 bytes is kept
  // whole and one of 4096 is walked. An empty path is kept too, so left.front() below has a
  // character to read.
  explicit Reached(const std::string& path) {
    if (path.size() < PATH_MAX) {
      rest_ = path;
      return;
    }
    std::string_view left = path;
    if (left.front() == '/') {
      // The root is opened first and the slashes dropped, since openat ignores its folder argument
      // when the path is absolute.
      if (!step("/")) return;
      while (!left.empty() && left.front() == '/') left.remove_prefix(1);
    }
    while (left.size() >= PATH_MAX) {
      // As many whole folders as one call takes; a name is never longer than NAME_MAX.
      const size_t cut = left.substr(0, PATH_MAX - 1).rfind('/');
      // No slash in the window means a single name fills it, so there is no place to cut.
      if (cut == std::string_view::npos || cut == 0) {
        errno = ENAMETOOLONG;
        failed_ = true;
        return;
      }
      if (!step(std::string(left.substr(0, cut)))) return;
      left.remove_prefix(cut);
      while (!left.empty() && left.front() == '/') left.remove_prefix(1);
    }
    // Nothing is left when only slashes followed the last cut; "." then names the folder already
    // reached.
    rest_ = left.empty() ? std::string(".") : std::string(left);
  }
  ~Reached() {
    if (folder_ >= 0) ::close(folder_);
  }
  // A copy would close the same descriptor a second time.
  Reached(const Reached&) = delete;
  Reached& operator=(const Reached&) = delete;

  bool failed() const { return failed_; }
  int folder() const { return folder_ >= 0 ? folder_ : AT_FDCWD; }
  const char* rest() const { return rest_.c_str(); }

 private:
  bool step(const std::string& folders) {
    // The next folder is opened relative to the current one, so that one may be closed only
    // afterwards. O_PATH asks for no read permission on the folders passed through.
    const int next = ::openat(folder(), folders.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ >= 0) ::close(folder_);
    folder_ = next;
    failed_ = next < 0;
    return !failed_;
  }

  int folder_ = -1;
  bool failed_ = false;
  std::string rest_;
};
}  // namespace

namespace host {
int stat(const std::string& path, struct ::stat& status) {
  const Reached at(path);
  return at.failed() ? -1 : ::fstatat(at.folder(), at.rest(), &status, 0);
}

int open(const std::string& path, int flags, mode_t mode) {
  const Reached at(path);
  return at.failed() ? -1 : ::openat(at.folder(), at.rest(), flags, mode);
}

DIR* open_folder(const std::string& path) {
  const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  DIR* folder = ::fdopendir(descriptor);
  // On success the stream owns the descriptor and closedir closes it; on failure it is still ours.
  if (folder == nullptr) ::close(descriptor);
  return folder;
}

int unlink(const std::string& path) {
  const Reached at(path);
  return at.failed() ? -1 : ::unlinkat(at.folder(), at.rest(), 0);
}

int rename(const std::string& from, const std::string& to) {
  const Reached source(from);
  const Reached target(to);
  if (source.failed() || target.failed()) return -1;
  // Reached here with two short paths; if either was walked, renameat takes a separate starting
  // folder for each side.
  if (source.folder() == AT_FDCWD && target.folder() == AT_FDCWD) return ::rename(from.c_str(), to.c_str());
  return ::renameat(source.folder(), source.rest(), target.folder(), target.rest());
}

int access(const std::string& path, int mode) {
  const Reached at(path);
  return at.failed() ? -1 : ::faccessat(at.folder(), at.rest(), mode, 0);
}

int chmod(const std::string& path, mode_t mode) {
  const Reached at(path);
  return at.failed() ? -1 : ::fchmodat(at.folder(), at.rest(), mode, 0);
}

int statvfs(const std::string& path, struct ::statvfs& info) {
  const int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return -1;
  const int result = ::fstatvfs(descriptor, &info);
  ::close(descriptor);
  return result;
}

int sync_folder_of(const std::string& path) {
  std::string last_part;
  const int parent = open_parent_folder(path, last_part);
  if (parent < 0) return -1;
  // A descriptor made for a place to work from cannot be synced; "." opened from it can.
  const int folder = ::openat(parent, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::close(parent);
  if (folder < 0) return -1;
  const int result = ::fsync(folder);
  ::close(folder);
  return result;
}

// "a/b" gives "a" and "b", "/b" gives "/" and "b", and "b" gives "." and "b". A path ending in a
// slash has no last part and yields -1. The caller closes the descriptor.
int open_parent_folder(const std::string& path, std::string& last_part) {
  const size_t slash = path.find_last_of('/');
  last_part = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return last_part.empty() ? -1 : open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
}
}  // namespace host
