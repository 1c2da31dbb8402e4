#pragma once
// The host's file calls on paths of any length. One call takes a path of
// less than PATH_MAX bytes; a longer one (a folder deeper than that, which
// the shell forms may be given or run in) is reached folder by folder with
// openat, and the call is made from the last folder reached. Results and
// errno as the calls of the same name give them.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <string>

namespace host {
int stat(const std::string& path, struct ::stat& status);
int open(const std::string& path, int flags, mode_t mode = 0);
/// opendir.
DIR* open_folder(const std::string& path);
int unlink(const std::string& path);
int rename(const std::string& from, const std::string& to);
int access(const std::string& path, int mode);
int chmod(const std::string& path, mode_t mode);
int statvfs(const std::string& path, struct ::statvfs& info);

/// Puts the entries of the folder that holds the path's last part on the
/// disk (fsync of the folder), so a rename into it outlasts a crash.
int sync_folder_of(const std::string& path);

/// The folder that holds the path's last part, opened as a place to work
/// from (O_PATH), and that part: what a signal handler needs to remove the
/// file with unlinkat, whatever the length of the path. -1 on failure.
int open_parent_folder(const std::string& path, std::string& last_part);
}  // namespace host
