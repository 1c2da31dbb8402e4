#pragma once
// A DOS file system in memory, for tests: one drive, C:, whose folders and
// files live in maps; a free-space figure that growing files take from, so a
// full drive is one with few bytes left; and file dates the test sets. Names
// follow the DOS rules and are kept upper case; there are no host names, so
// no aliases and no host paths.

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/dos_file_system.h"

class MemoryDosFileSystem final : public DosFileSystem {
 public:
  /// 1 January 1980, midnight, packed as DOS packs dates and times.
  static constexpr uint16_t FIRST_DOS_DATE = (1 << 5) | 1;
  static constexpr uint16_t MIDNIGHT = 0;

  /// An empty drive C: with that many free bytes; its root is current.
  explicit MemoryDosFileSystem(int64_t free_bytes);

  /// Adds the folder and every folder above it ("C:\\DRAW\\OLD").
  void add_folder(std::string_view name);
  /// Adds or replaces a file, dated as a file written now.
  void add_file(std::string_view name, std::string_view bytes);
  /// The bytes of the file, nothing when there is no such file.
  std::optional<std::string> file_bytes(std::string_view name) const;
  /// The date and time that files written from now on get.
  void set_date_time(uint16_t date, uint16_t time);
  void set_file_date_time(std::string_view name, uint16_t date, uint16_t time);
  int64_t free_bytes() const { return free_bytes_; }

  void select_drive(int drive) override;
  int current_drive() const override { return DRIVE_C; }
  int free_space(int drive, DosDiskSpace& space) const override;
  int change_directory(std::string_view name) override;
  int create(std::string_view name, uint16_t attribute, uint16_t& handle) override;
  int create_new(std::string_view name, uint16_t attribute, uint16_t& handle) override;
  int open(std::string_view name, uint8_t access_mode, uint16_t& handle) override;
  int close(uint16_t handle) override;
  int remove(std::string_view name) override;
  int rename(std::string_view old_name, std::string_view new_name) override;
  /// Always DOS_PATH_NOT_FOUND: no host file is on this drive.
  int rename_to_host_path(std::string_view old_name, std::string_view host_path) override;
  int read(uint16_t handle, std::span<uint8_t> buffer, size_t& bytes_read) override;
  int write(uint16_t handle, std::span<const uint8_t> bytes, size_t& bytes_written) override;
  /// Nothing is held back: every byte is in the file when write returns.
  int commit(uint16_t handle) override;
  int current_directory(int drive, std::string& path) const override;
  int find_first(std::string_view pattern, uint8_t attributes) override;
  int file_time(uint16_t handle, uint16_t& time, uint16_t& date) override;
  /// Always DOS_PATH_NOT_FOUND: no host file is on this drive.
  int dos_name_of(std::string_view host_path, std::string& dos_name) const override;
  /// A drive in memory has no host files: DOS_FILE_NOT_FOUND.
  int host_path_of(std::string_view name, std::string& host_path) const override;
  int open_handles() const override;

 private:
  static constexpr int DRIVE_C = 2;

  struct File {
    std::string bytes;
    uint16_t date = FIRST_DOS_DATE;
    uint16_t time = MIDNIGHT;
    bool read_only = false;
  };
  struct Handle {
    bool open = false;
    std::string path;
    size_t position = 0;
    uint8_t access = DOS_OPEN_READ;
  };
  /// Where a name points: the folder that holds its last part ("" is the
  /// root, "DRAW\\OLD" a folder below it) and that part, upper case.
  struct Location {
    std::string folder;
    std::string part;
  };

  int locate(std::string_view name, Location& location) const;
  static std::string path_of(const std::string& folder, std::string_view part);
  Handle* handle_of(uint16_t handle);
  int take_handle(const std::string& path, uint8_t access, uint16_t& handle);
  void stamp(File& file) const;

  std::map<std::string, File> files_;
  std::set<std::string> folders_{""};
  std::string current_folder_;
  std::array<Handle, DOS_HANDLE_TABLE_SIZE> handles_{};
  int64_t free_bytes_ = 0;
  uint16_t date_ = FIRST_DOS_DATE;
  uint16_t time_ = MIDNIGHT;
};
