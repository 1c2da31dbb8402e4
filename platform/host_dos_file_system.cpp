#include "platform/host_dos_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>

#include "platform/dos_names.h"
#include "platform/host_file_calls.h"
#include "platform/folder_listing.h"

namespace {
/// Bytes a handle holds before they go to the host file.
constexpr size_t WRITE_BUFFER_BYTES = 64 * 1024;

// The root "/" already ends in a slash, so it gives "/tmp" and not "//tmp".
std::string child(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

std::string join(const std::string& root, const std::vector<std::string>& names) {
  std::string path = root;
  for (const std::string& name : names) path = child(path, name);
  return path;
}

EntryKind kind_of(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return EntryKind::file;
  if (S_ISDIR(status.st_mode)) return EntryKind::folder;
  return EntryKind::other;
}

/// What a folder's listing was read from: adding, removing or renaming an
/// entry changes the folder's modification time (two changes in one tick
/// of a coarse file clock may share one).
struct FolderStamp {
  // Device and inode together tell the folder from another one that has since taken over its path.
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};

  bool operator==(const FolderStamp& other) const {
    return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

bool stamp_of(const std::string& folder, FolderStamp& stamp) {
  struct stat status {};
  if (host::stat(folder, status) != 0) return false;
  stamp = FolderStamp{status.st_dev, status.st_ino, status.st_mtim};
  return true;
}

}  // namespace

// A kept figure will do only while space was ample and little has been written since. Near the
// limit the host is asked each time, because the kept figure is not lowered by writes.
bool ask_free_space_again(uint64_t free_bytes, int64_t written_since) {
  return free_bytes < FREE_SPACE_MARGIN || written_since >= FREE_SPACE_RECHECK_BYTES;
}

struct HostLookupCache {
  struct Listing {
    /// The folder's status the entries describe.
    FolderStamp stamp;
    /// The folder's status after the file system's own last change in it.
    FolderStamp own_change;
    /// Read within a tick of the file clock of a change not its own, which
    /// a later change in the same tick would not show in the stamp.
    bool may_lack_changes = false;
    FolderListing entries;
  };
  std::unordered_map<std::string, Listing> listings;
  struct FreeSpace {
    bool known = false;
    DosDiskSpace space;
    // Counts the bytes write accepted, overwritten ones included. It can overstate the growth of
    // the files, which merely brings the next question to the host forward.
    int64_t written_since = 0;
  };
  std::array<FreeSpace, DOS_DRIVES> free_space{};

  /// Before the file system changes the folder: a kept listing stays only
  /// while the folder is as it describes.
  void before_change(const std::string& folder) {
    const auto found = listings.find(folder);
    FolderStamp now;
    if (found != listings.end() && (!stamp_of(folder, now) || !(now == found->second.stamp))) listings.erase(found);
  }
  /// After the change: the kept listing takes it and the folder's new status.
  template <typename Change>
  void after_change(const std::string& folder, Change change) {
    const auto found = listings.find(folder);
    if (found == listings.end()) return;
    FolderStamp now;
    if (!stamp_of(folder, now)) {
      listings.erase(found);
      return;
    }
    change(found->second.entries);
    found->second.stamp = now;
    found->second.own_change = now;
  }
};

namespace {
/// The coarsest file clock of the host's file systems (FAT keeps 2 seconds).
constexpr int64_t FILE_CLOCK_TICK_NANOSECONDS = 2'000'000'000;

int64_t nanoseconds(const timespec& time) { return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

struct Listed {
  FolderListing* listing = nullptr;
  /// A listing kept from before, not read for this look-up.
  bool kept = false;
  bool may_lack_changes = false;
};

/// The listing of a folder, none when it cannot be read. Without a cache
/// it is read into `scratch`; with one it is the kept listing while the
/// folder is unchanged, else read anew and kept.
Listed listing_of(const std::string& folder, HostLookupCache* cache, FolderListing& scratch, bool fresh = false) {
  if (cache == nullptr) return {scratch.read(folder) ? &scratch : nullptr};
  FolderStamp stamp;
  // The status is taken before the listing, so a change while it is read shows later.
  if (!stamp_of(folder, stamp)) {
    cache->listings.erase(folder);
    return {scratch.read(folder) ? &scratch : nullptr};
  }
  const auto found = cache->listings.find(folder);
  if (!fresh && found != cache->listings.end() && found->second.stamp == stamp) {
    return {&found->second.entries, true, found->second.may_lack_changes};
  }
  timespec read_at{};
  clock_gettime(CLOCK_REALTIME, &read_at);
  HostLookupCache::Listing& listing = cache->listings[folder];
  if (!listing.entries.read(folder)) {
    cache->listings.erase(folder);
    return {};
  }
  listing.stamp = stamp;
  listing.may_lack_changes = !(stamp == listing.own_change) &&
                             nanoseconds(stamp.modified) + FILE_CLOCK_TICK_NANOSECONDS > nanoseconds(read_at);
  return {&listing.entries};
}

/// Names with more letters than this are not looked up case by case.
constexpr int MOST_LETTERS_TRIED = 4;

/// The host names in the folder that are the name apart from case, the
/// name itself among them, each looked up on the host; nothing when the
/// name has too many letters to try every case.
std::optional<std::vector<std::string>> case_variants_on_host(const std::string& folder, std::string_view name) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < name.size(); ++i) {
    if (upper(name[i]) != name[i] || (name[i] >= 'A' && name[i] <= 'Z')) letters.push_back(i);
  }
  if (letters.size() > MOST_LETTERS_TRIED) return std::nullopt;
  std::vector<std::string> found;
  const std::string folded = upper(name);
  for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
    std::string variant = folded;
    for (size_t k = 0; k < letters.size(); ++k) {
      if (mask & (1u << k)) variant[letters[k]] = static_cast<char>(variant[letters[k]] - 'A' + 'a');
    }
    struct stat status {};
    if (host::stat(child(folder, variant), status) == 0) found.push_back(std::move(variant));
  }
  return found;
}

/// The entry a DOS name part names in a host folder: the exact host name,
/// else the entry shown under that DOS name, else a host name that differs
/// only in case. A name that no alias can be, with few letters, is looked
/// up on the host case by case, without a listing; when more than one case
/// of it is there, the listing tells which one. A kept listing that may
/// lack a change is read anew for a name it does not hold.
std::optional<FolderEntry> find_entry(const std::string& folder, std::string_view part, HostLookupCache* cache) {
  struct stat status {};
  if (host::stat(child(folder, part), status) == 0) {
    return FolderEntry{std::string(part), {}, kind_of(status), false};
  }
  const std::string wanted = upper(part);
  if (!could_be_alias(wanted)) {
    const std::optional<std::vector<std::string>> variants = case_variants_on_host(folder, part);
    if (variants && variants->empty()) return std::nullopt;
    if (variants && variants->size() == 1 && host::stat(child(folder, variants->front()), status) == 0) {
      return FolderEntry{variants->front(), {}, kind_of(status), false};
    }
  }
  FolderListing scratch;
  for (const bool fresh : {false, true}) {
    const Listed listed = listing_of(folder, cache, scratch, fresh);
    if (listed.listing == nullptr) break;
    if (const FolderEntry* entry = listed.listing->find_dos_name(wanted)) return *entry;
    if (const FolderEntry* entry = listed.listing->find_apart_from_case(part)) return *entry;
    if (!listed.kept || !listed.may_lack_changes) break;
  }
  return std::nullopt;
}

/// The entry of that host name in the folder's listing. A name shown as it
/// is needs no listing when it is in upper case, or when no other case of
/// it is on the host. A kept listing that lacks a name the host has was
/// read before the name was made: it is read anew.
std::optional<FolderEntry> entry_named(const std::string& folder, std::string_view host_name, HostLookupCache* cache) {
  struct stat status {};
  if (host::stat(child(folder, host_name), status) != 0) return std::nullopt;
  const EntryKind kind = kind_of(status);
  if (host_name.front() != '.' && shown_as_is(host_name, kind)) {
    const std::string dos_name = upper(host_name);
    if (dos_name == host_name) return FolderEntry{dos_name, dos_name, kind, false};
    const std::optional<std::vector<std::string>> variants = case_variants_on_host(folder, host_name);
    if (variants && variants->size() == 1) return FolderEntry{std::string(host_name), dos_name, kind, false};
  }
  FolderListing scratch;
  for (const bool fresh : {false, true}) {
    const Listed listed = listing_of(folder, cache, scratch, fresh);
    if (listed.listing == nullptr) break;
    if (const FolderEntry* entry = listed.listing->find_host_name(host_name)) return *entry;
    if (!listed.kept) break;
  }
  return std::nullopt;
}

std::vector<std::string> host_names_of(std::string_view path) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at < path.size()) {
    // When no slash is left, npos is cut to the path's length, which ends the loop. Empty pieces
    // are skipped, so "/a//b/" and "a/b" both give a and b.
    const size_t end = std::min(path.find('/', at), path.size());
    if (end > at) names.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

/// An absolute host path without "." or ".." and links resolved where the
/// path exists, so that roots and the working directory compare.
std::string canonical_host_path(std::string_view path, std::string_view working_directory) {
  std::filesystem::path full(path);
  if (full.is_relative()) full = std::filesystem::path(working_directory) / full;
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::canonical(full, error);
  // canonical fails for a path that does not exist. The text is then tidied without asking the
  // host, so /data/x/../y becomes /data/y.
  if (error) resolved = full.lexically_normal();
  std::string text = resolved.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text.empty() ? "/" : text;
}

// Empty on failure; the constructor then leaves the starting drive and folder as they are.
std::string process_working_directory() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

/// Whether a file counts as read-only: no write permission bit at all (as
/// DOS keeps the attribute, also for the superuser) or no write access.
bool read_only(const std::string& path, const struct stat& status) {
  return (status.st_mode & 0222) == 0 || host::access(path, W_OK) != 0;
}

// Takes the errno of the failed call, which has to be read before another call can change it.
// Errors without a closer DOS code become "access denied".
int dos_error_of_open(int error) {
  switch (error) {
    case ENOENT:
      return DOS_FILE_NOT_FOUND;
    case ENOTDIR:
      return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return DOS_TOO_MANY_OPEN_FILES;
    default:
      return DOS_ACCESS_DENIED;
  }
}

/// Creating never reports "file not found": a name that cannot be made has no path.
int dos_error_of_create(int error) {
  const int dos_error = dos_error_of_open(error);
  return dos_error == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : dos_error;
}

/// DOS dates run from 1980 to 2107; times outside are held at the ends.
void pack_date_time(time_t when, uint16_t& time, uint16_t& date) {
  struct tm local {};
  localtime_r(&when, &local);
  const int year = local.tm_year + 1900;
  if (year < 1980) {
    date = (1 << 5) | 1;
    time = 0;
  } else if (year > 2107) {
    date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
  } else {
    // The year since 1980 sits above the month, and the month above the day: 15 March 1995 is 15 *
    // 512 + 3 * 32 + 15 = 7791. tm_mon counts from 0, hence the added 1.
    date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    // Seconds are stored halved to fit five bits, so 13:45:31 is kept as 13:45:30.
    time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  }
}

// A plain cast would wrap and show a file of 5 GiB as 1 GiB; here it shows the largest 32-bit
// value.
uint32_t clamp_to_32_bits(uint64_t value) {
  return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

/// Where a DOS name points: the drive, the host folder that holds its last
/// part, and that part as given ("" after a final separator).
struct HostDosFileSystem::Location {
  int drive = 0;
  std::vector<std::string> folder;  // host names below the drive root
  std::string host_folder;
  std::string part;
};

HostDosFileSystem::HostDosFileSystem(const MachineProfile& profile)
    : HostDosFileSystem(profile, process_working_directory()) {}

HostDosFileSystem::HostDosFileSystem(const MachineProfile& profile, std::string_view working_directory) {
  standard_output_.fd = STDOUT_FILENO;
  standard_output_.access = DOS_OPEN_WRITE;
  drives_[2].present = true;
  drives_[2].root = std::string(1, '/');  // not "/": gcc 12 warns of a false overlap
  std::string_view map = profile.drive_map;
  while (!map.empty()) {
    const size_t end = std::min(map.find(';'), map.size());
    const std::string_view entry = map.substr(0, end);
    map.remove_prefix(std::min(end + 1, map.size()));
    // "X=folder"; anything else is not a drive and is passed over.
    if (entry.size() < 3 || entry[1] != '=') continue;
    const char letter = upper(entry[0]);
    if (letter < 'A' || letter > 'Z') continue;
    Drive& drive = drives_[letter - 'A'];
    drive.present = true;
    drive.root = canonical_host_path(entry.substr(2), working_directory);
  }
  for (Drive& drive : drives_) {
    if (drive.present && profile.free_disk_bytes) drive.budget = std::max<int64_t>(*profile.free_disk_bytes, 0);
  }

  // The drive whose root is the longest prefix of the working directory.
  const std::string here = working_directory.empty() ? std::string() : canonical_host_path(working_directory, "/");
  size_t best_length = 0;
  int best = -1;
  for (int d = 0; d < DOS_DRIVES; ++d) {
    const std::string& root = drives_[d].root;
    if (!drives_[d].present || here.empty()) continue;
    const bool inside = root == "/" || here == root || here.starts_with(root + "/");
    if (inside && (best < 0 || root.size() > best_length)) {
      best = d;
      best_length = root.size();
    }
  }
  if (best >= 0) {
    current_drive_ = best;
    const std::string& root = drives_[best].root;
    drives_[best].current = host_names_of(std::string_view(here).substr(root == "/" ? 0 : root.size()));
  }
}

HostDosFileSystem::~HostDosFileSystem() {
  flush(standard_output_);
  for (OpenFile& file : files_) {
    if (file.fd < 0) continue;
    flush(file);
    ::close(file.fd);
    file.fd = -1;
  }
}

// A drive that is out of range or not present is ignored, and the current one stays.
void HostDosFileSystem::select_drive(int drive) {
  if (drive >= 0 && drive < DOS_DRIVES && drives_[drive].present) current_drive_ = drive;
}

// DOS counts 0 as the current drive and 1 as A:, while the table starts with A: at 0. Drive number
// 3 therefore gives index 2, which is C:.
int HostDosFileSystem::drive_index(int drive_number) const {
  const int index = drive_number == 0 ? current_drive_ : drive_number - 1;
  if (index < 0 || index >= DOS_DRIVES || !drives_[index].present) return -1;
  return index;
}

int HostDosFileSystem::locate(std::string_view name, Location& location) const {
  int drive = current_drive_;
  if (name.size() >= 2 && name[1] == ':') {
    const char letter = upper(name[0]);
    if (letter < 'A' || letter > 'Z') return DOS_PATH_NOT_FOUND;
    drive = letter - 'A';
    name.remove_prefix(2);
  }
  if (!drives_[drive].present) return DOS_PATH_NOT_FOUND;
  const Drive& root = drives_[drive];
  std::vector<std::string> folder;
  if (!name.empty() && is_separator(name.front())) {
    name.remove_prefix(1);
  } else {
    folder = root.current;
  }
  std::vector<std::string_view> parts;
  size_t at = 0;
  while (true) {
    size_t end = at;
    while (end < name.size() && !is_separator(name[end])) ++end;
    parts.push_back(name.substr(at, end - at));
    if (end == name.size()) break;
    at = end + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (!folder.empty()) folder.pop_back();  // the root is its own parent
      continue;
    }
    if (!valid_part(part, false)) return DOS_PATH_NOT_FOUND;
    const std::optional<FolderEntry> entry =
        find_entry(join(root.root, folder), without_final_period(part), cache_.get());
    if (!entry || entry->kind != EntryKind::folder) return DOS_PATH_NOT_FOUND;
    folder.push_back(entry->host_name);
  }
  location.host_folder = join(root.root, folder);
  struct stat status {};
  if (host::stat(location.host_folder, status) != 0 || !S_ISDIR(status.st_mode)) return DOS_PATH_NOT_FOUND;
  location.drive = drive;
  location.folder = std::move(folder);
  location.part = std::string(parts.back());
  return DOS_OK;
}

// A negative descriptor marks a free slot. Handles below DOS_FIRST_FILE_HANDLE are not given out.
int HostDosFileSystem::free_handle() const {
  for (uint16_t h = DOS_FIRST_FILE_HANDLE; h < DOS_HANDLE_TABLE_SIZE; ++h) {
    if (files_[h].fd < 0) return h;
  }
  return -1;
}

void HostDosFileSystem::attach(int fd, uint8_t access, int drive, uint16_t& handle) {
  const int free = free_handle();  // the callers made sure there is one
  OpenFile& file = files_[free];
  // Starts from a fresh slot, so no buffered bytes or full-disk mark carry over to the new file.
  file = OpenFile{};
  file.fd = fd;
  file.access = access;
  file.drive = drive;
  handle = static_cast<uint16_t>(free);
}

// Null for a number outside the table or a closed handle, which the callers report as an invalid
// handle.
HostDosFileSystem::OpenFile* HostDosFileSystem::open_file(uint16_t handle) {
  if (handle < DOS_FIRST_FILE_HANDLE || handle >= DOS_HANDLE_TABLE_SIZE || files_[handle].fd < 0) return nullptr;
  return &files_[handle];
}

const HostDosFileSystem::OpenFile* HostDosFileSystem::open_file(uint16_t handle) const {
  if (handle < DOS_FIRST_FILE_HANDLE || handle >= DOS_HANDLE_TABLE_SIZE || files_[handle].fd < 0) return nullptr;
  return &files_[handle];
}

int HostDosFileSystem::open_handles() const {
  return static_cast<int>(std::count_if(files_.begin(), files_.end(), [](const OpenFile& f) { return f.fd >= 0; }));
}

int HostDosFileSystem::free_space(int drive, DosDiskSpace& space) const {
  space = DosDiskSpace{};
  const int index = drive_index(drive);
  if (index < 0) return DOS_INVALID_DRIVE;
  const Drive& target = drives_[index];
  if (target.budget) {
    space = DosDiskSpace{1, 1, clamp_to_32_bits(static_cast<uint64_t>(*target.budget)),
                         clamp_to_32_bits(static_cast<uint64_t>(*target.budget))};
    return DOS_OK;
  }
  HostLookupCache::FreeSpace* kept = cache_ ? &cache_->free_space[static_cast<size_t>(index)] : nullptr;
  if (kept != nullptr && kept->known &&
      !ask_free_space_again(uint64_t{kept->space.bytes_per_sector} * kept->space.free_clusters, kept->written_since)) {
    space = kept->space;
    return DOS_OK;
  }
  struct statvfs info {};
  if (host::statvfs(target.root, info) != 0) return DOS_INVALID_DRIVE;
  const uint64_t block = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
  space = DosDiskSpace{clamp_to_32_bits(block), 1, clamp_to_32_bits(info.f_bavail), clamp_to_32_bits(info.f_blocks)};
  if (kept != nullptr) *kept = HostLookupCache::FreeSpace{true, space, 0};
  return DOS_OK;
}

int HostDosFileSystem::change_directory(std::string_view name) {
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  const std::string_view part = location.part;
  // locate left the last part open, so it is resolved here. An empty part or "." stays in the
  // folder already found, and ".." at the root stays at the root.
  if (part == "..") {
    if (!location.folder.empty()) location.folder.pop_back();
  } else if (!part.empty() && part != ".") {
    if (!valid_part(part, false)) return DOS_PATH_NOT_FOUND;
    const std::optional<FolderEntry> entry = find_entry(location.host_folder, without_final_period(part), cache_.get());
    if (!entry || entry->kind != EntryKind::folder) return DOS_PATH_NOT_FOUND;
    location.folder.push_back(entry->host_name);
  }
  // Sets the folder of the drive that was named without making that drive current. It is reached
  // only after the checks, so a failed call changes nothing.
  drives_[location.drive].current = std::move(location.folder);
  return DOS_OK;
}

int HostDosFileSystem::create(std::string_view name, uint16_t attribute, uint16_t& handle) {
  handle = 0;
  if (attribute & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  if (location.part == "." || location.part == "..") return DOS_ACCESS_DENIED;  // a folder
  if (!valid_part(location.part, false)) return DOS_PATH_NOT_FOUND;
  if (free_handle() < 0) return DOS_TOO_MANY_OPEN_FILES;
  const std::string_view part = without_final_period(location.part);
  Drive& drive = drives_[location.drive];
  int fd = -1;
  if (const std::optional<FolderEntry> existing = find_entry(location.host_folder, part, cache_.get())) {
    if (existing->kind != EntryKind::file) return DOS_ACCESS_DENIED;
    const std::string path = child(location.host_folder, existing->host_name);
    struct stat status {};
    if (host::stat(path, status) != 0) return DOS_ACCESS_DENIED;
    if (read_only(path, status)) return DOS_ACCESS_DENIED;
    fd = host::open(path, O_RDWR | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return dos_error_of_create(errno);
    if (drive.budget) *drive.budget += status.st_size;  // truncating frees the file's bytes
  } else {
    const mode_t mode = (attribute & DOS_ATTR_READ_ONLY) ? 0444 : 0666;
    if (cache_) cache_->before_change(location.host_folder);
    fd = host::open(child(location.host_folder, part), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return dos_error_of_create(errno);
    if (cache_) cache_->after_change(location.host_folder, [&](FolderListing& listing) { listing.add(part, EntryKind::file); });
  }
  attach(fd, DOS_OPEN_READ_WRITE, location.drive, handle);
  return DOS_OK;
}

int HostDosFileSystem::create_new(std::string_view name, uint16_t attribute, uint16_t& handle) {
  handle = 0;
  if (attribute & (DOS_ATTR_VOLUME | DOS_ATTR_DIRECTORY)) return DOS_ACCESS_DENIED;
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  if (location.part == "." || location.part == "..") return DOS_FILE_EXISTS;  // a folder
  if (!valid_part(location.part, false)) return DOS_PATH_NOT_FOUND;
  if (free_handle() < 0) return DOS_TOO_MANY_OPEN_FILES;
  const std::string_view part = without_final_period(location.part);
  if (find_entry(location.host_folder, part, cache_.get())) return DOS_FILE_EXISTS;
  const mode_t mode = (attribute & DOS_ATTR_READ_ONLY) ? 0444 : 0666;
  // Made here or not at all: never through a link, never over an entry made since the look.
  if (cache_) cache_->before_change(location.host_folder);
  const int fd =
      host::open(child(location.host_folder, part), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return errno == EEXIST ? DOS_FILE_EXISTS : dos_error_of_create(errno);
  if (cache_) cache_->after_change(location.host_folder, [&](FolderListing& listing) { listing.add(part, EntryKind::file); });
  attach(fd, DOS_OPEN_READ_WRITE, location.drive, handle);
  return DOS_OK;
}

int HostDosFileSystem::open(std::string_view name, uint8_t access_mode, uint16_t& handle) {
  handle = 0;
  const auto access_code = static_cast<uint8_t>(access_mode & 7);
  if (access_code > DOS_OPEN_READ_WRITE) return DOS_INVALID_ACCESS_CODE;
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  if (location.part == "." || location.part == "..") return DOS_ACCESS_DENIED;  // a folder
  if (!valid_part(location.part, false)) return DOS_FILE_NOT_FOUND;
  const std::optional<FolderEntry> entry =
      find_entry(location.host_folder, without_final_period(location.part), cache_.get());
  if (!entry) return DOS_FILE_NOT_FOUND;
  if (entry->kind != EntryKind::file) return DOS_ACCESS_DENIED;
  const std::string path = child(location.host_folder, entry->host_name);
  if (access_code != DOS_OPEN_READ) {
    struct stat status {};
    if (host::stat(path, status) != 0) return DOS_FILE_NOT_FOUND;
    if (read_only(path, status)) return DOS_ACCESS_DENIED;
  }
  if (free_handle() < 0) return DOS_TOO_MANY_OPEN_FILES;
  const int flags = access_code == DOS_OPEN_READ ? O_RDONLY : access_code == DOS_OPEN_WRITE ? O_WRONLY : O_RDWR;
  const int fd = host::open(path, flags | O_CLOEXEC);
  if (fd < 0) return dos_error_of_open(errno);
  attach(fd, access_code, location.drive, handle);
  return DOS_OK;
}

void HostDosFileSystem::hand_to_host(OpenFile& file, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    // What did not fit is lost, as on a full DOS drive; later writes are short.
    file.disk_full = true;
    break;
  }
}

int HostDosFileSystem::flush(OpenFile& file) {
  hand_to_host(file, file.pending);
  file.pending.clear();
  return file.disk_full ? DOS_DISK_FULL : DOS_OK;
}

int HostDosFileSystem::commit(uint16_t handle) {
  if (handle == DOS_STANDARD_OUTPUT) return flush(standard_output_);
  OpenFile* file = open_file(handle);
  if (file == nullptr) return DOS_INVALID_HANDLE;
  if (const int error = flush(*file); error != DOS_OK) return error;
  // On the disk, not only with the host: a crash after the rename that follows finds the whole file.
  if (fsync(file->fd) == 0) return DOS_OK;
  return errno == ENOSPC || errno == EDQUOT ? DOS_DISK_FULL : DOS_WRITE_FAULT;
}

int HostDosFileSystem::close(uint16_t handle) {
  OpenFile* file = open_file(handle);
  if (file == nullptr) return DOS_INVALID_HANDLE;
  // The buffer needs the descriptor, so it goes out first. commit is the call that tells whether
  // the bytes fit.
  flush(*file);
  ::close(file->fd);
  *file = OpenFile{};
  return DOS_OK;
}

int HostDosFileSystem::remove(std::string_view name) {
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  if (!valid_part(location.part, false)) return DOS_FILE_NOT_FOUND;
  const std::optional<FolderEntry> entry = find_entry(location.host_folder, without_final_period(location.part), cache_.get());
  if (!entry) return DOS_FILE_NOT_FOUND;
  if (entry->kind != EntryKind::file) return DOS_ACCESS_DENIED;
  const std::string path = child(location.host_folder, entry->host_name);
  struct stat status {};
  if (host::stat(path, status) != 0) return DOS_FILE_NOT_FOUND;
  if (read_only(path, status)) return DOS_ACCESS_DENIED;
  if (cache_) cache_->before_change(location.host_folder);
  if (host::unlink(path) != 0) return dos_error_of_open(errno);
  if (cache_) cache_->after_change(location.host_folder, [&](FolderListing& listing) { listing.remove(entry->host_name); });
  Drive& drive = drives_[location.drive];
  if (drive.budget) *drive.budget += status.st_size;
  return DOS_OK;
}

// Finds the source for both kinds of rename. It must be an existing regular file; a folder gives
// "access denied".
int HostDosFileSystem::locate_file(std::string_view name, Location& location, std::string& host_path) const {
  if (const int error = locate(name, location); error != DOS_OK) return error;
  if (!valid_part(location.part, false)) return DOS_FILE_NOT_FOUND;
  const std::optional<FolderEntry> entry = find_entry(location.host_folder, without_final_period(location.part), cache_.get());
  if (!entry) return DOS_FILE_NOT_FOUND;
  if (entry->kind != EntryKind::file) return DOS_ACCESS_DENIED;
  host_path = child(location.host_folder, entry->host_name);
  return DOS_OK;
}

int HostDosFileSystem::rename(std::string_view old_name, std::string_view new_name) {
  Location from;
  std::string source_path;
  if (const int error = locate_file(old_name, from, source_path); error != DOS_OK) return error;
  Location to;
  if (const int error = locate(new_name, to); error != DOS_OK) return error;
  if (to.drive != from.drive) return DOS_NOT_SAME_DEVICE;
  if (!valid_part(to.part, false)) return DOS_ACCESS_DENIED;
  std::string target_name(without_final_period(to.part));
  if (const std::optional<FolderEntry> existing = find_entry(to.host_folder, target_name, cache_.get())) {
    if (existing->kind != EntryKind::file) return DOS_ACCESS_DENIED;
    target_name = existing->host_name;
  }
  return replace_host_file(from, source_path, {to.host_folder, target_name, child(to.host_folder, target_name)});
}

int HostDosFileSystem::rename_to_host_path(std::string_view old_name, std::string_view host_path) {
  Location from;
  std::string source_path;
  if (const int error = locate_file(old_name, from, source_path); error != DOS_OK) return error;
  const std::string target(host_path);
  // Another folder may be another device: only a rename in place is one step.
  const std::filesystem::path target_folder = std::filesystem::path(target).parent_path();
  struct stat in_target {}, in_source {};
  if (host::stat(target_folder.empty() ? "." : target_folder.string(), in_target) != 0 ||
      host::stat(from.host_folder, in_source) != 0 || in_target.st_dev != in_source.st_dev ||
      in_target.st_ino != in_source.st_ino) {
    return DOS_NOT_SAME_DEVICE;
  }
  // The folder is the source's, whatever the spelling of its path.
  return replace_host_file(from, source_path,
                           {from.host_folder, std::filesystem::path(target).filename().string(), target});
}

int HostDosFileSystem::replace_host_file(const Location& from, const std::string& source_path,
                                         const RenameTarget& to) {
  const std::string& target = to.path;
  int64_t replaced_bytes = 0;
  struct stat status {};
  if (host::stat(target, status) == 0) {
    if (!S_ISREG(status.st_mode)) return DOS_ACCESS_DENIED;
    if (read_only(target, status)) return DOS_ACCESS_DENIED;
    replaced_bytes = status.st_size;
    // The new contents keep the old file's access rights.
    host::chmod(source_path, status.st_mode & 07777);
  }
  if (source_path == target) return DOS_OK;
  if (cache_) {
    cache_->before_change(from.host_folder);
    cache_->before_change(to.folder);
  }
  if (host::rename(source_path, target) != 0) {
    return errno == EXDEV ? DOS_NOT_SAME_DEVICE : dos_error_of_create(errno);
  }
  // The new name on the disk too. The file is in place and whole whatever this gives.
  host::sync_folder_of(target);
  if (cache_) {
    const std::string source_name = std::filesystem::path(source_path).filename().string();
    cache_->after_change(from.host_folder, [&](FolderListing& listing) { listing.remove(source_name); });
    cache_->after_change(to.folder, [&](FolderListing& listing) { listing.add(to.name, EntryKind::file); });
  }
  Drive& drive = drives_[from.drive];
  if (drive.budget) *drive.budget += replaced_bytes;
  return DOS_OK;
}

int HostDosFileSystem::read(uint16_t handle, std::span<uint8_t> buffer, size_t& bytes_read) {
  bytes_read = 0;
  OpenFile* file = open_file(handle);
  if (file == nullptr) return DOS_INVALID_HANDLE;
  if (file->access == DOS_OPEN_WRITE) return DOS_ACCESS_DENIED;
  // Reading and writing share one file position. Without this the read would start where the
  // buffered bytes belong.
  flush(*file);
  while (true) {
    const ssize_t got = ::read(file->fd, buffer.data(), buffer.size());
    if (got >= 0) {
      // Fewer bytes than asked for is no error, and 0 means the end of the file.
      bytes_read = static_cast<size_t>(got);
      return DOS_OK;
    }
    if (errno != EINTR) return DOS_ACCESS_DENIED;
  }
}

int HostDosFileSystem::write(uint16_t handle, std::span<const uint8_t> bytes, size_t& bytes_written) {
  count_write_call();
  bytes_written = 0;
  if (handle == DOS_STANDARD_OUTPUT) {
    if (standard_output_.disk_full) return DOS_OK;
    standard_output_.pending.insert(standard_output_.pending.end(), bytes.begin(), bytes.end());
    bytes_written = bytes.size();
    if (standard_output_.pending.size() >= WRITE_BUFFER_BYTES) flush(standard_output_);
    return DOS_OK;
  }
  OpenFile* file = open_file(handle);
  if (file == nullptr) return DOS_INVALID_HANDLE;
  if (file->access == DOS_OPEN_READ) return DOS_ACCESS_DENIED;
  Drive& drive = drives_[file->drive];
  if (file->pending.empty()) {
    const off_t position = lseek(file->fd, 0, SEEK_CUR);
    struct stat status {};
    if (position < 0 || fstat(file->fd, &status) != 0) return DOS_ACCESS_DENIED;
    file->pending_start = position;
    file->size_before = status.st_size;
  }
  const int64_t position = file->pending_start + static_cast<int64_t>(file->pending.size());
  const int64_t size = std::max(file->size_before, position);

  if (bytes.empty()) {
    flush(*file);
    if (ftruncate(file->fd, position) != 0) return DOS_ACCESS_DENIED;
    if (drive.budget) *drive.budget = std::max<int64_t>(*drive.budget + size - position, 0);
    return DOS_OK;
  }
  if (file->disk_full) return DOS_OK;

  size_t allowed = bytes.size();
  if (drive.budget) {
    // Overwriting costs nothing; only bytes past the end take from the budget.
    const int64_t room = *drive.budget + size - position;
    allowed = static_cast<size_t>(std::clamp<int64_t>(room, 0, static_cast<int64_t>(allowed)));
  }
  if (file->pending.empty() && allowed >= WRITE_BUFFER_BYTES) {
    // A writer's own block goes to the host as it is, without a copy.
    hand_to_host(*file, bytes.first(allowed));
  } else {
    file->pending.insert(file->pending.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(allowed));
  }
  bytes_written = allowed;
  if (cache_) cache_->free_space[static_cast<size_t>(file->drive)].written_since += static_cast<int64_t>(allowed);
  if (drive.budget) {
    const int64_t grown = std::max<int64_t>(position + static_cast<int64_t>(allowed) - size, 0);
    *drive.budget = std::max<int64_t>(*drive.budget - grown, 0);
  }
  if (file->pending.size() >= WRITE_BUFFER_BYTES) flush(*file);
  return DOS_OK;
}

int HostDosFileSystem::current_directory(int drive, std::string& path) const {
  const int index = drive_index(drive);
  if (index < 0) return DOS_INVALID_DRIVE;
  path.clear();
  std::string folder = drives_[index].root;
  // Only host names are kept, so the DOS names are looked up on the way down; an alias depends on
  // the other entries of its folder. The result has no drive letter or leading backslash and is
  // empty at the root.
  for (const std::string& host_name : drives_[index].current) {
    const std::optional<FolderEntry> entry = entry_named(folder, host_name, cache_.get());
    std::string dos_name = entry ? entry->dos_name : std::string();
    // A folder that cannot be listed still gets a name of accepted characters.
    if (dos_name.empty()) {
      dos_name = shown_as_is(host_name, EntryKind::folder) ? upper(host_name) : make_alias(host_name, 1);
    }
    if (!path.empty()) path.push_back('\\');
    path += dos_name;
    folder = child(folder, host_name);
  }
  return DOS_OK;
}

int HostDosFileSystem::find_first(std::string_view pattern, uint8_t attributes) {
  DiskTransferArea& area = *transfer_area();
  area = DiskTransferArea{};
  Location location;
  if (const int error = locate(pattern, location); error != DOS_OK) return error;
  if (!valid_part(location.part, true)) return DOS_FILE_NOT_FOUND;
  const std::string wanted = upper(location.part);
  FolderListing scratch;
  Listed listed = listing_of(location.host_folder, cache_.get(), scratch);
  // A kept listing without a match is read anew, for an entry made since.
  const auto matches = [&](const auto& entry) { return wildcard_matches(wanted, entry.second.dos_name); };
  if (listed.listing != nullptr && listed.kept &&
      std::none_of(listed.listing->entries().begin(), listed.listing->entries().end(), matches)) {
    listed = listing_of(location.host_folder, cache_.get(), scratch, true);
  }
  if (listed.listing == nullptr) return DOS_PATH_NOT_FOUND;
  for (const auto& [host_name, entry] : listed.listing->entries()) {
    if (entry.hidden || entry.kind == EntryKind::other) continue;
    if (entry.kind == EntryKind::folder && !(attributes & DOS_ATTR_DIRECTORY)) continue;
    if (!wildcard_matches(wanted, entry.dos_name)) continue;
    const std::string path = child(location.host_folder, entry.host_name);
    struct stat status {};
    if (host::stat(path, status) != 0) continue;
    DosFoundEntry found;
    found.attribute = entry.kind == EntryKind::folder ? DOS_ATTR_DIRECTORY : DOS_ATTR_ARCHIVE;
    if (read_only(path, status)) found.attribute |= DOS_ATTR_READ_ONLY;
    pack_date_time(status.st_mtime, found.time, found.date);
    found.size = entry.kind == EntryKind::folder ? 0 : clamp_to_32_bits(static_cast<uint64_t>(status.st_size));
    found.name = entry.dos_name;
    area.pending.push_back(std::move(found));
  }
  if (area.pending.empty()) return DOS_FILE_NOT_FOUND;
  return find_next();
}

int HostDosFileSystem::file_time(uint16_t handle, uint16_t& time, uint16_t& date) {
  OpenFile* file = open_file(handle);
  if (file == nullptr) return DOS_INVALID_HANDLE;
  // Writing changes the modification time, so pending bytes must reach the file before it is read.
  flush(*file);
  struct stat status {};
  if (fstat(file->fd, &status) != 0) return DOS_INVALID_HANDLE;
  pack_date_time(status.st_mtime, time, date);
  return DOS_OK;
}

// Unlike locate_file it takes folders as well. The path is empty on failure.
int HostDosFileSystem::host_path_of(std::string_view name, std::string& host_path) const {
  host_path.clear();
  Location location;
  if (const int error = locate(name, location); error != DOS_OK) return error;
  if (!valid_part(location.part, false)) return DOS_FILE_NOT_FOUND;
  const std::optional<FolderEntry> entry = find_entry(location.host_folder, without_final_period(location.part), cache_.get());
  if (!entry) return DOS_FILE_NOT_FOUND;
  host_path = child(location.host_folder, entry->host_name);
  return DOS_OK;
}

int HostDosFileSystem::dos_name_of(std::string_view host_path, std::string& dos_name) const {
  dos_name.clear();
  const std::string path = canonical_host_path(host_path, process_working_directory());
  struct stat status {};
  if (host::stat(path, status) != 0) return DOS_FILE_NOT_FOUND;
  int best = -1;
  for (int d = 0; d < DOS_DRIVES; ++d) {
    const Drive& drive = drives_[d];
    if (!drive.present) continue;
    const bool inside = drive.root == "/" || path == drive.root || path.starts_with(drive.root + "/");
    if (inside && (best < 0 || drive.root.size() > drives_[best].root.size())) best = d;
  }
  if (best < 0) return DOS_PATH_NOT_FOUND;
  const std::string& root = drives_[best].root;
  std::string name = std::string(1, static_cast<char>('A' + best)) + ":";
  std::string folder = root;
  for (const std::string& part : host_names_of(std::string_view(path).substr(root == "/" ? 0 : root.size()))) {
    const std::optional<FolderEntry> entry = entry_named(folder, part, cache_.get());
    if (!entry) return DOS_PATH_NOT_FOUND;
    name += "\\" + entry->dos_name;
    folder = child(folder, part);
  }
  if (name.size() == 2) name += "\\";
  dos_name = std::move(name);
  return DOS_OK;
}

// Calls may nest. The outermost one makes the cache, and inner commands share it.
void HostDosFileSystem::begin_command() {
  if (command_depth_++ == 0) cache_ = std::make_unique<HostLookupCache>();
}

void HostDosFileSystem::end_command() {
  // An end without a beginning does nothing. Dropping the cache with the outermost end lets the
  // next command see the host's folders afresh.
  if (command_depth_ > 0 && --command_depth_ == 0) cache_.reset();
}
