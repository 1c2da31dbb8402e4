#pragma once
// The DOS file functions (interrupt 21h) on the host file system: DOS names
// in, host files out.
//
// Drives. Each drive letter that the drive map names is a host folder; C: is
// the host root "/" unless the map names it too. The current drive and
// directory come from the working directory: the drive whose root is the
// longest prefix of it, with the rest as its current directory. A working
// directory outside every drive root makes C: current, at its root. Every
// other drive starts at its root.
//
// Names. "\" and "/" separate; "C:" in front names the drive, otherwise the
// current one; a name without a leading separator starts in the current
// directory of its drive; "." stays and ".." goes up, but never above the
// drive root. A part is looked up in its host folder by the exact host name
// first, then by the DOS name the folder listing gives it, then by a host
// name equal to it apart from case.
//
// DOS names of host entries. A host name of letters, digits, "-" and "_"
// with at most one inner period is shown upper-cased as it is (a file only
// when it fits a 12-character list entry; a folder at any length). Every
// other entry, and the second of two names that upper-case alike, is shown
// under an alias: the accepted characters of the part before the last
// period, upper-cased, at most 6 of them, "_" and the smallest number free
// in that folder, then a period and at most 3 accepted characters of the
// last extension ("my house plan.pl2" is MYHOUS_1.PL2). Host names are
// sorted before names are given out, so a folder's aliases stay the same
// while its contents do. Entries whose host name starts with a period are
// hidden: they have an alias that opens them, but no search finds them.
//
// Results are the DOS error numbers below; 0 is success.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine_profile.h"

constexpr int DOS_OK = 0;
constexpr int DOS_FILE_NOT_FOUND = 2;
constexpr int DOS_PATH_NOT_FOUND = 3;
constexpr int DOS_TOO_MANY_OPEN_FILES = 4;
constexpr int DOS_ACCESS_DENIED = 5;
constexpr int DOS_INVALID_HANDLE = 6;
constexpr int DOS_INVALID_ACCESS_CODE = 12;
constexpr int DOS_INVALID_DRIVE = 15;
constexpr int DOS_NOT_SAME_DEVICE = 17;
constexpr int DOS_NO_MORE_FILES = 18;
constexpr int DOS_DISK_FULL = 39;

// Directory entry attributes.
constexpr uint8_t DOS_ATTR_READ_ONLY = 0x01;
constexpr uint8_t DOS_ATTR_HIDDEN = 0x02;
constexpr uint8_t DOS_ATTR_SYSTEM = 0x04;
constexpr uint8_t DOS_ATTR_VOLUME = 0x08;
constexpr uint8_t DOS_ATTR_DIRECTORY = 0x10;
constexpr uint8_t DOS_ATTR_ARCHIVE = 0x20;

// Access modes of function 3Dh (the low three bits).
constexpr uint8_t DOS_OPEN_READ = 0;
constexpr uint8_t DOS_OPEN_WRITE = 1;
constexpr uint8_t DOS_OPEN_READ_WRITE = 2;

constexpr int DOS_DRIVES = 26;
/// Handles 0-4 are the standard devices; files get 5 and up.
constexpr uint16_t DOS_FIRST_FILE_HANDLE = 5;
/// The handle table of a process (FILES=20).
constexpr uint16_t DOS_HANDLE_TABLE_SIZE = 20;

/// One entry found by a directory search.
struct DosFoundEntry {
  uint8_t attribute = 0;
  uint16_t time = 0;  // packed as function 57h gives it
  uint16_t date = 0;
  uint32_t size = 0;
  std::string name;  // name, period, extension; no padding
};

/// The disk transfer area as a directory search uses it: the entry found
/// last and the search state DOS keeps in its reserved bytes.
struct DiskTransferArea {
  DosFoundEntry found;
  std::vector<DosFoundEntry> pending;  // matches not yet handed out
  size_t next = 0;
};

/// Function 36h. The product of the first three is the free space.
struct DosDiskSpace {
  uint32_t bytes_per_sector = 0;
  uint32_t sectors_per_cluster = 0;
  uint32_t free_clusters = 0;
  uint32_t total_clusters = 0;
};

class DosFileSystem {
 public:
  /// The working directory is the process's.
  explicit DosFileSystem(const MachineProfile& profile);
  /// The working directory as given, so tests need not change the process's.
  DosFileSystem(const MachineProfile& profile, std::string_view working_directory);
  /// Closes every handle still open.
  ~DosFileSystem();
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  // Functions, numbered as the interrupt 21h functions.
  /// 0Eh: makes the drive (0 = A) current; an absent drive changes nothing.
  void select_drive(int drive);
  /// 19h: the current drive, 0 for A.
  int current_drive() const { return current_drive_; }
  /// 1Ah and 2Fh. Searches keep their state in the area set; the file
  /// system's own area is the one set at the start.
  void set_transfer_area(DiskTransferArea* area) { transfer_area_ = area; }
  DiskTransferArea* transfer_area() const { return transfer_area_; }
  /// 36h, drive 0 = current, 1 = A: DOS_INVALID_DRIVE for an absent drive or
  /// one whose root cannot be asked. With a free-space figure in the profile
  /// that figure is the drive's budget: writes that grow files take from it.
  int free_space(int drive, DosDiskSpace& space) const;
  /// 3Bh: makes the folder the current directory of its drive.
  int change_directory(std::string_view name);
  /// 3Ch: creates the file, or truncates the existing one the name finds,
  /// and opens it for reading and writing. A new file gets the name as the
  /// program gives it. Read-only in the attribute makes the host file
  /// read-only; a directory or volume bit is refused (access denied).
  int create(std::string_view name, uint16_t attribute, uint16_t& handle);
  /// 3Dh: opens an existing file; access mode 0 read, 1 write, 2 both.
  int open(std::string_view name, uint8_t access_mode, uint16_t& handle);
  /// 3Eh.
  int close(uint16_t handle);
  /// 41h: deletes the file; a folder or a read-only file is refused.
  int remove(std::string_view name);
  /// 56h: gives the file another name on the same drive (error 17, not the
  /// same device, otherwise). Where DOS refuses a new name that exists, this
  /// replaces that file in one step, as the host rename does, so a finished
  /// output takes the place of the old one whole; a folder or a read-only
  /// file of the new name is refused.
  int rename(std::string_view old_name, std::string_view new_name);
  /// 3Fh: bytes_read 0 at the end of the file.
  int read(uint16_t handle, std::span<uint8_t> buffer, size_t& bytes_read);
  /// 40h: a full drive writes what fits and reports the short count with
  /// success. Writing no bytes truncates the file at its position. Bytes
  /// are held in a buffer, as DOS holds them, and go to the host file when
  /// it fills, at a read, commit or close; a host drive found full then
  /// makes every later write of the handle short.
  int write(uint16_t handle, std::span<const uint8_t> bytes, size_t& bytes_written);
  /// 68h: writes the buffered bytes of the handle to the host file;
  /// DOS_DISK_FULL when they did not all fit.
  int commit(uint16_t handle);
  /// 47h, drive 0 = current, 1 = A: the current directory of the drive in
  /// DOS names, without drive and leading backslash ("" at the root).
  int current_directory(int drive, std::string& path) const;
  /// 4Eh: the first entry that matches the pattern ("*" and "?" in its last
  /// part) and the attributes (files, and folders when asked; read-only
  /// files always) into the transfer area.
  int find_first(std::string_view pattern, uint8_t attributes);
  /// 4Fh: the next match of the search in the transfer area.
  int find_next();
  /// 5700h: the file's modification time and date in DOS packed form.
  int file_time(uint16_t handle, uint16_t& time, uint16_t& date);

  /// The DOS name ("C:\\PLANS\\MYHOUS_1.PL2") under which the programs see
  /// an existing host file or folder: the drive whose root is the longest
  /// prefix of its path, then the DOS name of every part below it. The
  /// shell form of the programs takes host paths and hands these on.
  /// DOS_FILE_NOT_FOUND when it does not exist, DOS_PATH_NOT_FOUND when no
  /// drive holds it or a part is hidden.
  int dos_name_of(std::string_view host_path, std::string& dos_name) const;

  /// Counts the calls of function 40h, so tests see how a line was written.
  long write_calls() const { return write_calls_; }
  int open_handles() const;

 private:
  struct Drive {
    bool present = false;
    std::string root;                  // absolute host path, no trailing "/" but for "/"
    std::vector<std::string> current;  // host names below the root
    std::optional<int64_t> budget;     // free bytes when the profile fixes them
  };
  struct OpenFile {
    int fd = -1;
    uint8_t access = DOS_OPEN_READ;
    int drive = 0;
    /// Bytes written but not yet handed to the host, which go to the file
    /// from pending_start on; the file's size when they began.
    std::vector<uint8_t> pending;
    int64_t pending_start = 0;
    int64_t size_before = 0;
    bool disk_full = false;
  };
  static int flush(OpenFile& file);
  struct Location;

  int locate(std::string_view name, Location& location) const;
  int drive_index(int drive_number) const;  // 0 = current, 1 = A; -1 absent
  OpenFile* open_file(uint16_t handle);
  const OpenFile* open_file(uint16_t handle) const;
  int free_handle() const;
  void attach(int fd, uint8_t access, int drive, uint16_t& handle);

  std::array<Drive, DOS_DRIVES> drives_{};
  int current_drive_ = 2;
  std::array<OpenFile, DOS_HANDLE_TABLE_SIZE> files_{};
  DiskTransferArea own_transfer_area_;
  DiskTransferArea* transfer_area_ = &own_transfer_area_;
  long write_calls_ = 0;
};
