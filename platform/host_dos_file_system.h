#pragma once
// The DOS file functions on the host file system: DOS names in, host files
// out.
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
// Look-ups kept during a command. Between begin_command and end_command a
// folder's listing is read once and used again while the folder (its inode
// and modification time) stays the same. The files the file system makes,
// renames and removes itself are entered in the kept listing, with the
// names a fresh listing would give (platform/folder_listing.h), so a folder
// that fills with outputs is not read again for each. A listing is read
// anew for a host name it lacks that the host has, and for a DOS name it
// lacks when it was read within a tick of the file clock of a change not
// the file system's own (a change in the same tick leaves the time as it
// was). The free space of a host drive is asked again once
// 4 MiB have been written to it since, or at every call when it is below
// 64 MiB, so the free-space watch of a writer sees what it saw when it
// asked every time.

#include <array>
#include <memory>
#include <optional>

#include "platform/dos_file_system.h"
#include "platform/machine_profile.h"

struct HostLookupCache;

/// Free space below this is asked of the host at every call of a command.
constexpr uint64_t FREE_SPACE_MARGIN = uint64_t{64} << 20;
/// Bytes written to a drive after which a command asks its free space again.
constexpr int64_t FREE_SPACE_RECHECK_BYTES = int64_t{4} << 20;
/// Whether a drive's free space, free_bytes when last asked and
/// written_since bytes ago, is asked of the host again during a command.
/// A writer's watch that stops below a few thousand bytes decides alike on
/// the kept figure: the drive has at least the margin less what was written.
bool ask_free_space_again(uint64_t free_bytes, int64_t written_since);

class HostDosFileSystem final : public DosFileSystem {
 public:
  /// The working directory is the process's.
  explicit HostDosFileSystem(const MachineProfile& profile);
  /// The working directory as given, so tests need not change the process's.
  HostDosFileSystem(const MachineProfile& profile, std::string_view working_directory);
  /// Closes every handle still open.
  ~HostDosFileSystem() override;

  void select_drive(int drive) override;
  int current_drive() const override { return current_drive_; }
  /// With a free-space figure in the profile that figure is the drive's
  /// budget: writes that grow files take from it.
  int free_space(int drive, DosDiskSpace& space) const override;
  int change_directory(std::string_view name) override;
  int create(std::string_view name, uint16_t attribute, uint16_t& handle) override;
  int create_new(std::string_view name, uint16_t attribute, uint16_t& handle) override;
  int open(std::string_view name, uint8_t access_mode, uint16_t& handle) override;
  int close(uint16_t handle) override;
  int remove(std::string_view name) override;
  int rename(std::string_view old_name, std::string_view new_name) override;
  int rename_to_host_path(std::string_view old_name, std::string_view host_path) override;
  int read(uint16_t handle, std::span<uint8_t> buffer, size_t& bytes_read) override;
  /// Bytes are held in a buffer, as DOS holds them, and go to the host file
  /// when it fills, at a read, commit or close; a host drive found full then
  /// makes every later write of the handle short. The standard output is
  /// the host's, with the same buffer; a failed write to it (a full device)
  /// counts as a full drive.
  int write(uint16_t handle, std::span<const uint8_t> bytes, size_t& bytes_written) override;
  int commit(uint16_t handle) override;
  int current_directory(int drive, std::string& path) const override;
  int find_first(std::string_view pattern, uint8_t attributes) override;
  int file_time(uint16_t handle, uint16_t& time, uint16_t& date) override;
  /// The drive whose root is the longest prefix of the path, then the DOS
  /// name of every part below it (a hidden part's alias).
  int dos_name_of(std::string_view host_path, std::string& dos_name) const override;
  int host_path_of(std::string_view name, std::string& host_path) const override;
  int open_handles() const override;
  void begin_command() override;
  void end_command() override;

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
  /// Writes the bytes to the host file; one that does not take them all is full.
  static void hand_to_host(OpenFile& file, std::span<const uint8_t> bytes);
  struct Location;
  /// Where a rename puts a file: the folder as the file system names it,
  /// the host name in it and the path to give ::rename.
  struct RenameTarget {
    std::string folder;
    std::string name;
    std::string path;
  };
  /// Renames the source host file over the target path, keeping the access
  /// rights of a file it replaces; a folder or a read-only file there is refused.
  int replace_host_file(const Location& from, const std::string& source_path, const RenameTarget& to);

  int locate(std::string_view name, Location& location) const;
  /// The existing file (not a folder) a DOS name finds, and its host path.
  int locate_file(std::string_view name, Location& location, std::string& host_path) const;
  int drive_index(int drive_number) const;  // 0 = current, 1 = A; -1 absent
  OpenFile* open_file(uint16_t handle);
  const OpenFile* open_file(uint16_t handle) const;
  int free_handle() const;
  void attach(int fd, uint8_t access, int drive, uint16_t& handle);

  std::array<Drive, DOS_DRIVES> drives_{};
  int current_drive_ = 2;
  std::array<OpenFile, DOS_HANDLE_TABLE_SIZE> files_{};
  OpenFile standard_output_;
  /// The look-ups kept while a command runs; none outside one.
  int command_depth_ = 0;
  std::unique_ptr<HostLookupCache> cache_;
};
