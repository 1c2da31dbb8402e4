#pragma once
// The DOS file functions (interrupt 21h) the programs call, as one interface:
// HostDosFileSystem puts them on the host file system, MemoryDosFileSystem
// keeps a drive in memory for tests (a full drive, fixed file dates).
//
// Results are the DOS error numbers below; 0 is success.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr int DOS_OK = 0;
constexpr int DOS_FILE_NOT_FOUND = 2;
constexpr int DOS_PATH_NOT_FOUND = 3;
constexpr int DOS_TOO_MANY_OPEN_FILES = 4;
constexpr int DOS_ACCESS_DENIED = 5;
constexpr int DOS_INVALID_HANDLE = 6;
constexpr int DOS_INVALID_ACCESS_CODE = 12;
constexpr int DOS_INVALID_DRIVE = 15;
constexpr int DOS_WRITE_FAULT = 29;
constexpr int DOS_NOT_SAME_DEVICE = 17;
constexpr int DOS_NO_MORE_FILES = 18;
constexpr int DOS_DISK_FULL = 39;
constexpr int DOS_FILE_EXISTS = 80;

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
/// The standard output device: bytes written to it go out in order, with
/// no position, date or drive; it is never closed.
constexpr uint16_t DOS_STANDARD_OUTPUT = 1;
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
  DosFileSystem() = default;
  virtual ~DosFileSystem() = default;
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  // Functions, numbered as the interrupt 21h functions.
  /// 0Eh: makes the drive (0 = A) current; an absent drive changes nothing.
  virtual void select_drive(int drive) = 0;
  /// 19h: the current drive, 0 for A.
  virtual int current_drive() const = 0;
  /// 1Ah and 2Fh. Searches keep their state in the area set; the file
  /// system's own area is the one set at the start.
  void set_transfer_area(DiskTransferArea* area) { transfer_area_ = area; }
  DiskTransferArea* transfer_area() const { return transfer_area_; }
  /// 36h, drive 0 = current, 1 = A: DOS_INVALID_DRIVE for an absent drive or
  /// one whose root cannot be asked.
  virtual int free_space(int drive, DosDiskSpace& space) const = 0;
  /// 3Bh: makes the folder the current directory of its drive.
  virtual int change_directory(std::string_view name) = 0;
  /// 3Ch: creates the file, or truncates the existing one the name finds,
  /// and opens it for reading and writing. A new file gets the name as the
  /// program gives it. Read-only in the attribute makes the file read-only;
  /// a directory or volume bit is refused (access denied).
  virtual int create(std::string_view name, uint16_t attribute, uint16_t& handle) = 0;
  /// 5Bh: creates the file as create does, but only where the name finds
  /// nothing: DOS_FILE_EXISTS for a file, a folder or a link of that name,
  /// also one that points nowhere, which is never followed.
  virtual int create_new(std::string_view name, uint16_t attribute, uint16_t& handle) = 0;
  /// 3Dh: opens an existing file; access mode 0 read, 1 write, 2 both.
  virtual int open(std::string_view name, uint8_t access_mode, uint16_t& handle) = 0;
  /// 3Eh.
  virtual int close(uint16_t handle) = 0;
  /// 41h: deletes the file; a folder or a read-only file is refused.
  virtual int remove(std::string_view name) = 0;
  /// 56h: gives the file another name on the same drive (error 17, not the
  /// same device, otherwise). Where DOS refuses a new name that exists, this
  /// replaces that file in one step, as the host rename does, so a finished
  /// output takes the place of the old one whole, with the old one's access
  /// rights; a folder or a read-only file of the new name is refused. The
  /// folder's new entry is on the disk when it returns.
  virtual int rename(std::string_view old_name, std::string_view new_name) = 0;
  /// 56h for the shell forms, which name their outputs by host path: gives
  /// the file of the DOS name that host path, in the same host folder,
  /// replacing a file there as rename does. DOS_PATH_NOT_FOUND where the
  /// drive has no host files.
  virtual int rename_to_host_path(std::string_view old_name, std::string_view host_path) = 0;
  /// 3Fh: bytes_read 0 at the end of the file.
  virtual int read(uint16_t handle, std::span<uint8_t> buffer, size_t& bytes_read) = 0;
  /// 40h: a full drive writes what fits and reports the short count with
  /// success. Writing no bytes truncates the file at its position.
  virtual int write(uint16_t handle, std::span<const uint8_t> bytes, size_t& bytes_written) = 0;
  /// 68h: puts the bytes DOS holds for the handle into the file and the
  /// file on the disk; DOS_DISK_FULL when they did not all fit,
  /// DOS_WRITE_FAULT when the disk did not take them.
  virtual int commit(uint16_t handle) = 0;
  /// 47h, drive 0 = current, 1 = A: the current directory of the drive in
  /// DOS names, without drive and leading backslash ("" at the root).
  virtual int current_directory(int drive, std::string& path) const = 0;
  /// 4Eh: the first entry that matches the pattern ("*" and "?" in its last
  /// part) and the attributes (files, and folders when asked; read-only
  /// files always) into the transfer area.
  virtual int find_first(std::string_view pattern, uint8_t attributes) = 0;
  /// 4Fh: the next match of the search in the transfer area.
  int find_next();
  /// 5700h: the file's modification time and date in DOS packed form.
  virtual int file_time(uint16_t handle, uint16_t& time, uint16_t& date) = 0;

  /// The DOS name ("C:\\PLANS\\MYHOUS_1.PL2") under which the programs see
  /// an existing host file or folder. The shell form of the programs takes
  /// host paths and hands these on. DOS_FILE_NOT_FOUND when it does not
  /// exist, DOS_PATH_NOT_FOUND when no drive holds it.
  virtual int dos_name_of(std::string_view host_path, std::string& dos_name) const = 0;

  /// The host path of the existing file that a DOS name finds, found as
  /// open finds it, so a user can open it outside the programs.
  virtual int host_path_of(std::string_view name, std::string& host_path) const = 0;

  /// Between these two calls (one command of the shell form) the file
  /// system may keep what it looked up on the host, folder listings and the
  /// free space of a drive, instead of asking again for every name; changes
  /// it makes itself are seen at once. Calls nest; DosCommand pairs them.
  virtual void begin_command() {}
  virtual void end_command() {}

  /// Counts the calls of function 40h, so tests see how a line was written.
  long write_calls() const { return write_calls_; }
  virtual int open_handles() const = 0;

 protected:
  void count_write_call() { ++write_calls_; }

 private:
  DiskTransferArea own_transfer_area_;
  DiskTransferArea* transfer_area_ = &own_transfer_area_;
  long write_calls_ = 0;
};

/// One command of the shell form: the file system keeps its host look-ups
/// while the object lives.
class DosCommand {
 public:
  explicit DosCommand(DosFileSystem& dos) : dos_(dos) { dos_.begin_command(); }
  ~DosCommand() { dos_.end_command(); }
  DosCommand(const DosCommand&) = delete;
  DosCommand& operator=(const DosCommand&) = delete;

 private:
  DosFileSystem& dos_;
};
