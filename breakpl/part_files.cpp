/*
 * Takes a part through open, write and finish in two parallel forms, one over the DOS file
 * services and one over POSIX calls. Open records both names and the handle or descriptor in the
 * part struct, and the later calls work from that struct. A failed write leaves the part open, so
 * the caller still has to discard it, whereas a failed finish has discarded it already.
 */
#include "breakpl/part_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "console/dos_files.h"
#include "console/status.h"

namespace {
/// A DOS name of the process's own ("~B01A2F3.$$$"), so that two programs
/// splitting into one folder never share a temporary file.
std::string temporary_dos_part(std::string_view final_name) {
  // The folder is kept with its separator: "C:\A\P.PL2" gives "C:\A\" and "C:P.PL2" gives "C:", so
  // the later rename stays within one folder.
  const size_t folder_end = final_name.find_last_of("\\/:");
  char name[16];
  // "~B" and six hex digits fill the eight characters of a DOS base name; process 4660 gives
  // "~B001234.$$$".
  std::snprintf(name, sizeof name, "~B%06X.$$$", static_cast<unsigned>(getpid()) & 0xFFFFFFu);
  return std::string(folder_end == std::string_view::npos ? std::string_view() : final_name.substr(0, folder_end + 1)) +
         name;
}

mode_t new_file_mode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
  // 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}
}  // namespace

int16_t open_dos_part(Console& console, std::string_view final_name, DosPartFile& part) {
  part = DosPartFile{std::string(final_name), temporary_dos_part(final_name), 0};
  int16_t status = STATUS_OK;
  create_file(console, part.temporary_name, 0, part.handle, status);
  return status;
}

int16_t write_dos_part(Console& console, DosPartFile& part, std::string_view bytes) {
  int16_t status = STATUS_OK;
  write_block(console, bytes, part.handle, status);
  return status;
}

int16_t finish_dos_part(Console& console, DosPartFile& part) {
  DosFileSystem& dos = console.machine.dos;
  // What DOS still holds must reach the file before the name moves to it.
  int16_t status = static_cast<int16_t>(dos.commit(part.handle));
  if (status == STATUS_OK) {
    close_file(console, part.handle);
    // A zero handle tells discard_dos_part, should the rename fail, that the file is closed
    // already. After a failed commit the handle is still set and is closed there.
    part.handle = 0;
    status = static_cast<int16_t>(dos.rename(part.temporary_name, part.final_name));
  }
  if (status != STATUS_OK) discard_dos_part(console, part);
  return status;
}

void discard_dos_part(Console& console, DosPartFile& part) {
  if (part.handle != 0) close_file(console, part.handle);
  part.handle = 0;
  console.machine.dos.remove(part.temporary_name);
}

bool open_host_part(const std::string& final_path, HostPartFile& part, std::string& reason) {
  const std::filesystem::path path(final_path);
  part = HostPartFile{final_path, {}, -1};
  struct stat existing {};
  if (stat(final_path.c_str(), &existing) == 0) {
    // Replaced as a file is replaced; a folder or a write-protected file is not.
    if (!S_ISREG(existing.st_mode)) {
      reason = "not a file";
      return false;
    }
    if ((existing.st_mode & 0222) == 0) {
      reason = "it is write-protected";
      return false;
    }
  }
  // Hidden while it is written: ".NAME1.PL2.XXXXXX" beside NAME1.PL2.
  std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  // mkstemp puts the real name over the X's in place, so the pattern is a file name only after it
  // succeeds.
  part.descriptor = mkstemp(pattern.data());
  if (part.descriptor < 0) {
    reason = std::strerror(errno);
    return false;
  }
  part.temporary_path = pattern;
  // mkstemp makes the file private; a part gets the modes of any new file.
  if (fchmod(part.descriptor, new_file_mode()) != 0) {
    reason = std::strerror(errno);
    discard_host_part(part);
    return false;
  }
  return true;
}

bool write_host_part(HostPartFile& part, std::string_view bytes, std::string& reason) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(part.descriptor, bytes.data(), bytes.size());
    // A signal before anything was written is no failure; the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      reason = written < 0 ? std::strerror(errno) : "nothing was written";
      return false;
    }
    // A write may take fewer bytes than it was given, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool finish_host_part(HostPartFile& part, std::string& reason) {
  const int descriptor = part.descriptor;
  // Given up before the close, so that discard_host_part cannot close the same number twice.
  part.descriptor = -1;
  // The rename is reached only if the close succeeded, as a close can still report a failed write.
  if (::close(descriptor) != 0 || std::rename(part.temporary_path.c_str(), part.final_path.c_str()) != 0) {
    reason = std::strerror(errno);
    discard_host_part(part);
    return false;
  }
  part.temporary_path.clear();
  return true;
}

void discard_host_part(HostPartFile& part) {
  if (part.descriptor >= 0) ::close(part.descriptor);
  part.descriptor = -1;
  if (!part.temporary_path.empty()) ::unlink(part.temporary_path.c_str());
  part.temporary_path.clear();
}
