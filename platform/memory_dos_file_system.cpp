/*
 * Keeps a DOS drive in two containers keyed by full upper-case paths without drive letter or
 * leading separator: a map of files and a set of folders in which the empty text is the root.
 * Calls that take a name first run it through locate, which resolves it against the current
 * folder, and then judge the last part by their own rules. Open handles hold a path and a
 * position, not a pointer, and look the file up again at each read or write. Creating, writing,
 * removing and renaming keep the free-byte count in step with file sizes.
 */
#include "platform/memory_dos_file_system.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/dos_names.h"

namespace {
// Empty parts are kept, and even an empty path gives one empty part, so callers may use back()
// without a check. A path that ends in a separator has an empty last part, which locate passes on
// as "the folder itself".
std::vector<std::string> parts_of(std::string_view path) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    size_t end = at;
    while (end < path.size() && !is_separator(path[end])) ++end;
    parts.emplace_back(path.substr(at, end - at));
    if (end == path.size()) return parts;
    at = end + 1;
  }
}

// No separator goes before the first part, so an empty list gives the key of the root.
std::string joined(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) {
    if (!path.empty()) path.push_back('\\');
    path += part;
  }
  return path;
}

/// The folder that holds a path, and the path's last part.
std::string parent_of(const std::string& path) {
  // A path without a separator lies in the root: README gives an empty folder, DRAW\OLD\A.PL2
  // gives DRAW\OLD.
  const size_t separator = path.rfind('\\');
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string last_part_of(const std::string& path) {
  const size_t separator = path.rfind('\\');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool is_folder_part(std::string_view part) { return part == "." || part == ".."; }

// DOS disk and file sizes are 32-bit fields; larger values stop at 4294967295 instead of wrapping
// to a small number.
uint32_t clamp_to_32_bits(int64_t value) {
  return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<uint32_t>::max()));
}
}  // namespace

MemoryDosFileSystem::MemoryDosFileSystem(int64_t free_bytes) : free_bytes_(std::max<int64_t>(free_bytes, 0)) {}

// The path is built one part at a time and each stage is inserted, because locate demands that
// every folder on the way exists. C:\DRAW\OLD inserts DRAW and then DRAW\OLD. Names start from the
// root here, whatever the current folder is.
void MemoryDosFileSystem::add_folder(std::string_view name) {
  std::string folder;
  for (const std::string& part : parts_of(name.size() >= 2 && name[1] == ':' ? name.substr(2) : name)) {
    if (part.empty()) continue;
    folder = path_of(folder, upper(part));
    folders_.insert(folder);
  }
}

// A folder that does not exist makes this return without adding anything, so add_folder has to
// come first.
void MemoryDosFileSystem::add_file(std::string_view name, std::string_view bytes) {
  Location location;
  if (locate(name, location) != DOS_OK) return;
  File& file = files_[path_of(location.folder, without_final_period(location.part))];
  file.bytes = bytes;
  stamp(file);
}

// An empty file gives an empty text, which is distinct from the missing value for a name that is
// not there.
std::optional<std::string> MemoryDosFileSystem::file_bytes(std::string_view name) const {
  Location location;
  if (locate(name, location) != DOS_OK) return std::nullopt;
  const auto file = files_.find(path_of(location.folder, without_final_period(location.part)));
  if (file == files_.end()) return std::nullopt;
  return file->second.bytes;
}

void MemoryDosFileSystem::set_date_time(uint16_t date, uint16_t time) {
  date_ = date;
  time_ = time;
}

void MemoryDosFileSystem::set_file_date_time(std::string_view name, uint16_t date, uint16_t time) {
  Location location;
  if (locate(name, location) != DOS_OK) return;
  const auto file = files_.find(path_of(location.folder, without_final_period(location.part)));
  if (file == files_.end()) return;
  file->second.date = date;
  file->second.time = time;
}

std::string MemoryDosFileSystem::path_of(const std::string& folder, std::string_view part) {
  return folder.empty() ? std::string(part) : folder + "\\" + std::string(part);
}

// Splits a name into an existing folder and a last part. The last part is only made upper case,
// not checked: it may be empty, ".", "..", a wildcard or an invalid name, and the caller must
// decide what that means. With DRAW current, OLD\..\roof.pl3 gives folder DRAW and part ROOF.PL3.
// The location is filled in only on success.
int MemoryDosFileSystem::locate(std::string_view name, Location& location) const {
  if (name.size() >= 2 && name[1] == ':') {
    if (upper(name[0]) != 'A' + DRIVE_C) return DOS_PATH_NOT_FOUND;
    name.remove_prefix(2);
  }
  std::vector<std::string> folder;
  // A leading separator starts at the root; other names start at the current folder, also after
  // "C:".
  if (!name.empty() && is_separator(name.front())) {
    name.remove_prefix(1);
  } else if (!current_folder_.empty()) {
    folder = parts_of(current_folder_);
  }
  const std::vector<std::string> parts = parts_of(name);
  // Stops before the last part, which belongs to the caller.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (!folder.empty()) folder.pop_back();  // the root is its own parent
      continue;
    }
    if (!valid_part(part, false)) return DOS_PATH_NOT_FOUND;
    folder.push_back(upper(without_final_period(part)));
    // Checking at each level, not just at the end, refuses NONE\..\README although the ".." would
    // cancel the missing folder.
    if (folders_.count(joined(folder)) == 0) return DOS_PATH_NOT_FOUND;
  }
  location.folder = joined(folder);
  location.part = upper(parts.back());
  return DOS_OK;
}

// The range is tested before the table is indexed, and numbers below the first file handle are
// refused as well. The pointer leads into the table, so resetting what it points to closes the
// handle.
MemoryDosFileSystem::Handle* MemoryDosFileSystem::handle_of(uint16_t handle) {
  if (handle < DOS_FIRST_FILE_HANDLE || handle >= DOS_HANDLE_TABLE_SIZE || !handles_[handle].open) return nullptr;
  return &handles_[handle];
}

// Hands out the lowest free number, with the position at the start of the file. When the table is
// full the caller's handle is left as it was.
int MemoryDosFileSystem::take_handle(const std::string& path, uint8_t access, uint16_t& handle) {
  for (uint16_t h = DOS_FIRST_FILE_HANDLE; h < DOS_HANDLE_TABLE_SIZE; ++h) {
    if (handles_[h].open) continue;
    handles_[h] = Handle{true, path, 0, access};
    handle = h;
    return DOS_OK;
  }
  return DOS_TOO_MANY_OPEN_FILES;
}

void MemoryDosFileSystem::stamp(File& file) const {
  file.date = date_;
  file.time = time_;
}

void MemoryDosFileSystem::select_drive(int) {}

int MemoryDosFileSystem::free_space(int drive, DosDiskSpace& space) const {
  // Cleared before the drive is checked, so a refused drive leaves no old figures behind.
  space = DosDiskSpace{};
  if (drive != 0 && drive != DRIVE_C + 1) return DOS_INVALID_DRIVE;
  // With sectors and clusters of one byte, the cluster counts are the free bytes themselves and
  // nothing is lost to rounding.
  space = DosDiskSpace{1, 1, clamp_to_32_bits(free_bytes_), clamp_to_32_bits(free_bytes_)};
  return DOS_OK;
}

int MemoryDosFileSystem::change_directory(std::string_view name) {
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  // The folder in the location is the one that holds the "..", so its parent is the target: from
  // DRAW\OLD this leads to DRAW, and from the root back to the root.
  if (location.part == "..") {
    current_folder_ = parent_of(location.folder);
  } else if (location.part.empty() || location.part == ".") {
    // Reached by names such as "\" or "DRAW\", where locate has already checked the whole folder
    // path.
    current_folder_ = location.folder;
  } else {
    const std::string folder = path_of(location.folder, without_final_period(location.part));
    if (folders_.count(folder) == 0) return DOS_PATH_NOT_FOUND;
    current_folder_ = folder;
  }
  return DOS_OK;
}

int MemoryDosFileSystem::create(std::string_view name, uint16_t attribute, uint16_t& handle) {
  handle = 0;
  if (attribute & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  if (is_folder_part(location.part)) return DOS_ACCESS_DENIED;
  if (!valid_part(location.part, false)) return DOS_PATH_NOT_FOUND;
  const std::string path = path_of(location.folder, without_final_period(location.part));
  if (folders_.count(path) != 0) return DOS_ACCESS_DENIED;
  const auto existing = files_.find(path);
  if (existing != files_.end() && existing->second.read_only) return DOS_ACCESS_DENIED;
  // The handle is taken before the file is touched, so a full handle table cannot cost an existing
  // file its bytes. A file that is new appears on the next line with size 0 and frees nothing.
  if (const int error = take_handle(path, DOS_OPEN_READ_WRITE, handle); error != DOS_OK) return error;
  File& file = files_[path];
  free_bytes_ += static_cast<int64_t>(file.bytes.size());  // truncating frees the file's bytes
  file.bytes.clear();
  // The read-only mark stops later opens for writing, but not the handle just made, since write
  // looks at the handle's access and not at the file.
  file.read_only = (attribute & DOS_ATTR_READ_ONLY) != 0;
  stamp(file);
  return DOS_OK;
}

// Tests only that the name is free and leaves the rest, including the attribute check, to create.
// The two differ for "." and "..": here they count as names that exist, in create as access
// denied.
int MemoryDosFileSystem::create_new(std::string_view name, uint16_t attribute, uint16_t& handle) {
  handle = 0;
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  if (is_folder_part(location.part)) return DOS_FILE_EXISTS;
  if (!valid_part(location.part, false)) return DOS_PATH_NOT_FOUND;
  const std::string path = path_of(location.folder, without_final_period(location.part));
  if (folders_.count(path) != 0 || files_.count(path) != 0) return DOS_FILE_EXISTS;
  return create(name, attribute, handle);
}

int MemoryDosFileSystem::open(std::string_view name, uint8_t access_mode, uint16_t& handle) {
  handle = 0;
  // Only the low three bits hold the access; the higher bits of the mode are ignored.
  const auto access = static_cast<uint8_t>(access_mode & 7);
  if (access > DOS_OPEN_READ_WRITE) return DOS_INVALID_ACCESS_CODE;
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  if (is_folder_part(location.part)) return DOS_ACCESS_DENIED;
  if (!valid_part(location.part, false)) return DOS_FILE_NOT_FOUND;
  const std::string path = path_of(location.folder, without_final_period(location.part));
  if (folders_.count(path) != 0) return DOS_ACCESS_DENIED;
  const auto file = files_.find(path);
  if (file == files_.end()) return DOS_FILE_NOT_FOUND;
  // Read-only is enforced here, at opening, so write need not test it again.
  if (access != DOS_OPEN_READ && file->second.read_only) return DOS_ACCESS_DENIED;
  return take_handle(path, access, handle);
}

int MemoryDosFileSystem::close(uint16_t handle) {
  Handle* open = handle_of(handle);
  if (open == nullptr) return DOS_INVALID_HANDLE;
  *open = Handle{};
  return DOS_OK;
}

int MemoryDosFileSystem::remove(std::string_view name) {
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  if (!valid_part(location.part, false)) return DOS_FILE_NOT_FOUND;
  const std::string path = path_of(location.folder, without_final_period(location.part));
  if (folders_.count(path) != 0) return DOS_ACCESS_DENIED;
  const auto file = files_.find(path);
  if (file == files_.end()) return DOS_FILE_NOT_FOUND;
  if (file->second.read_only) return DOS_ACCESS_DENIED;
  free_bytes_ += static_cast<int64_t>(file->second.bytes.size());
  files_.erase(file);
  return DOS_OK;
}

// The source is checked in full before the target, so a missing source is reported even when the
// target is bad as well. A file already at the target is replaced and its bytes are given back,
// unless it is read-only.
int MemoryDosFileSystem::rename(std::string_view old_name, std::string_view new_name) {
  Location from;
  if (const int error = locate(old_name, from); error != DOS_OK) return error;
  if (!valid_part(from.part, false)) return DOS_FILE_NOT_FOUND;
  const std::string source = path_of(from.folder, without_final_period(from.part));
  const auto file = files_.find(source);
  if (file == files_.end()) return folders_.count(source) != 0 ? DOS_ACCESS_DENIED : DOS_FILE_NOT_FOUND;
  Location to;
  if (const int error = locate(new_name, to); error != DOS_OK) return error;
  if (!valid_part(to.part, false)) return DOS_ACCESS_DENIED;
  const std::string target = path_of(to.folder, without_final_period(to.part));
  // Must come before the search for an existing target, which would find the file itself and count
  // its bytes as freed.
  if (target == source) return DOS_OK;
  if (folders_.count(target) != 0) return DOS_ACCESS_DENIED;
  if (const auto existing = files_.find(target); existing != files_.end()) {
    if (existing->second.read_only) return DOS_ACCESS_DENIED;
    free_bytes_ += static_cast<int64_t>(existing->second.bytes.size());
  }
  // The contents are moved out before the erase, which destroys the map entry and makes the
  // iterator invalid.
  File moved = std::move(file->second);
  files_.erase(file);
  files_[target] = std::move(moved);
  return DOS_OK;
}

// The end of the file is no error: a 10-byte file read with an 8-byte buffer gives 8, 2 and then 0
// bytes, each with DOS_OK.
int MemoryDosFileSystem::read(uint16_t handle, std::span<uint8_t> buffer, size_t& bytes_read) {
  bytes_read = 0;
  Handle* open = handle_of(handle);
  if (open == nullptr) return DOS_INVALID_HANDLE;
  if (open->access == DOS_OPEN_WRITE) return DOS_ACCESS_DENIED;
  const std::string& bytes = files_[open->path].bytes;
  if (open->position < bytes.size()) bytes_read = std::min(buffer.size(), bytes.size() - open->position);
  // Skipped for zero bytes, because an empty buffer may have a null pointer.
  if (bytes_read > 0) std::memcpy(buffer.data(), bytes.data() + open->position, bytes_read);
  open->position += bytes_read;
  return DOS_OK;
}

// A full drive is not an error either: the call returns DOS_OK with a count smaller than asked, so
// callers must compare the two. The call is counted before any check, refused writes included.
int MemoryDosFileSystem::write(uint16_t handle, std::span<const uint8_t> bytes, size_t& bytes_written) {
  count_write_call();
  bytes_written = 0;
  Handle* open = handle_of(handle);
  if (open == nullptr) return DOS_INVALID_HANDLE;
  if (open->access == DOS_OPEN_READ) return DOS_ACCESS_DENIED;
  File& file = files_[open->path];
  // Size and position are taken before the file changes, as the accounting below needs the old
  // size.
  const auto size = static_cast<int64_t>(file.bytes.size());
  const auto position = static_cast<int64_t>(open->position);
  stamp(file);
  // Writing zero bytes cuts the file at the position: a 4-byte file at position 2 keeps 2 bytes
  // and gives 2 back.
  if (bytes.empty()) {
    if (position < size) {
      free_bytes_ += size - position;
      file.bytes.resize(open->position);
    }
    return DOS_OK;
  }
  // Overwriting costs nothing; only bytes past the end take from the free space.
  const int64_t room = free_bytes_ + std::max<int64_t>(size - position, 0);
  // With 6 bytes free and a 4-byte file at position 0, room is 10, so a 12-byte write stores 10.
  const auto allowed = static_cast<size_t>(std::clamp<int64_t>(room, 0, static_cast<int64_t>(bytes.size())));
  if (file.bytes.size() < open->position) file.bytes.resize(open->position, '\0');
  // Replaces the old bytes the write overlaps and appends the others. Five bytes at position 2 of
  // a 4-byte file replace 2 and make the size 7.
  file.bytes.replace(open->position, std::min(allowed, file.bytes.size() - open->position),
                     reinterpret_cast<const char*>(bytes.data()), allowed);
  // Only the growth is charged, 3 bytes in that example.
  free_bytes_ = std::max<int64_t>(free_bytes_ - (static_cast<int64_t>(file.bytes.size()) - size), 0);
  open->position += allowed;
  bytes_written = allowed;
  return DOS_OK;
}

int MemoryDosFileSystem::commit(uint16_t handle) { return handle_of(handle) == nullptr ? DOS_INVALID_HANDLE : DOS_OK; }

int MemoryDosFileSystem::current_directory(int drive, std::string& path) const {
  if (drive != 0 && drive != DRIVE_C + 1) return DOS_INVALID_DRIVE;
  path = current_folder_;
  return DOS_OK;
}

// Collects every match at once and queues it in the transfer area, from which find_next serves
// this call and the later ones. Files created or removed during a search therefore do not alter
// its results. Clearing the area first keeps the results of an earlier search out of a failed one.
int MemoryDosFileSystem::find_first(std::string_view pattern, uint8_t attributes) {
  DiskTransferArea& area = *transfer_area();
  area = DiskTransferArea{};
  Location location;
  if (const int error = locate(pattern, location); error != DOS_OK) return error;
  if (!valid_part(location.part, true)) return DOS_FILE_NOT_FOUND;
  if (folders_.count(location.folder) == 0) return DOS_PATH_NOT_FOUND;
  // Keyed by name so that folders and files come out in one alphabetical order.
  std::map<std::string, DosFoundEntry> found;
  if (attributes & DOS_ATTR_DIRECTORY) {
    for (const std::string& folder : folders_) {
      // The root's parent is the empty text too, so without the first test the root would be
      // listed inside itself.
      if (folder.empty() || parent_of(folder) != location.folder) continue;
      DosFoundEntry entry;
      entry.attribute = DOS_ATTR_DIRECTORY;
      entry.date = FIRST_DOS_DATE;
      entry.name = last_part_of(folder);
      found[entry.name] = entry;
    }
  }
  // Files are listed whatever the attributes ask for; the directory bit adds folders to them.
  for (const auto& [path, file] : files_) {
    if (parent_of(path) != location.folder) continue;
    DosFoundEntry entry;
    entry.attribute = static_cast<uint8_t>(DOS_ATTR_ARCHIVE | (file.read_only ? DOS_ATTR_READ_ONLY : 0));
    entry.date = file.date;
    entry.time = file.time;
    entry.size = clamp_to_32_bits(static_cast<int64_t>(file.bytes.size()));
    entry.name = last_part_of(path);
    found[entry.name] = entry;
  }
  for (const auto& [name, entry] : found) {
    if (wildcard_matches(location.part, name)) area.pending.push_back(entry);
  }
  if (area.pending.empty()) return DOS_FILE_NOT_FOUND;
  return find_next();
}

int MemoryDosFileSystem::file_time(uint16_t handle, uint16_t& time, uint16_t& date) {
  Handle* open = handle_of(handle);
  if (open == nullptr) return DOS_INVALID_HANDLE;
  const File& file = files_[open->path];
  time = file.time;
  date = file.date;
  return DOS_OK;
}

int MemoryDosFileSystem::rename_to_host_path(std::string_view, std::string_view) { return DOS_PATH_NOT_FOUND; }

int MemoryDosFileSystem::dos_name_of(std::string_view, std::string& dos_name) const {
  dos_name.clear();
  return DOS_PATH_NOT_FOUND;
}

int MemoryDosFileSystem::host_path_of(std::string_view, std::string& host_path) const {
  host_path.clear();
  return DOS_FILE_NOT_FOUND;
}

int MemoryDosFileSystem::open_handles() const {
  return static_cast<int>(std::count_if(handles_.begin(), handles_.end(), [](const Handle& h) { return h.open; }));
}
