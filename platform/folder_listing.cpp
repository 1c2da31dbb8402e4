#include "platform/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/dos_names.h"
#include "platform/host_file_calls.h"

namespace {
std::string accepted_upper(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (is_accepted(c)) result.push_back(upper(c));
  }
  return result;
}

/// The stem (accepted base characters) and extension an alias is made from.
void alias_parts(std::string_view host_name, std::string& base, std::string& extension) {
  while (!host_name.empty() && host_name.front() == '.') host_name.remove_prefix(1);
  const size_t period = host_name.rfind('.');
  base = accepted_upper(host_name.substr(0, period));
  extension = period == std::string_view::npos ? std::string() : accepted_upper(host_name.substr(period + 1));
  if (extension.size() > 3) extension.resize(3);
}

std::string make_alias(const std::string& base, const std::string& extension, int number) {
  const std::string suffix = "_" + std::to_string(number);
  // The number takes from the base so the name stays within 8 characters.
  const size_t keep = suffix.size() >= 8 ? 0 : std::min<size_t>(6, 8 - suffix.size());
  std::string alias = base.substr(0, keep) + suffix;
  if (!extension.empty()) alias += "." + extension;
  return alias;
}

int digits_of(int number) {
  int digits = 1;
  for (; number >= 10; number /= 10) ++digits;
  return digits;
}

int smallest_of_digits(int digits) {
  int number = 1;
  while (--digits > 0) number *= 10;
  return number;
}

std::string alias_extension(std::string_view host_name) {
  std::string base, extension;
  alias_parts(host_name, base, extension);
  return extension;
}

/// The extension part of a DOS name, and whether an alias can be that
/// name: aliases are made of accepted characters and one period at most,
/// with at most 3 after it.
bool alias_group_of(std::string_view dos_name, std::string& extension) {
  const size_t period = dos_name.find('.');
  for (size_t i = 0; i < dos_name.size(); ++i) {
    if (!is_accepted(dos_name[i]) && i != period) return false;
  }
  extension = period == std::string_view::npos ? std::string() : std::string(dos_name.substr(period + 1));
  return extension.size() <= 3;
}

std::string child(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

EntryKind kind_of(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return EntryKind::file;
  if (S_ISDIR(status.st_mode)) return EntryKind::folder;
  return EntryKind::other;
}
}  // namespace

bool shown_as_is(std::string_view host_name, EntryKind kind) {
  if (host_name.empty() || host_name.front() == '.' || host_name.back() == '.') return false;
  if (kind != EntryKind::folder && host_name.size() > 12) return false;
  int periods = 0;
  for (char c : host_name) {
    if (c == '.') {
      ++periods;
    } else if (!is_accepted(c)) {
      return false;
    }
  }
  return periods <= 1;
}

std::string make_alias(std::string_view host_name, int number) {
  std::string base, extension;
  alias_parts(host_name, base, extension);
  return make_alias(base, extension, number);
}

bool could_be_alias(std::string_view dos_name) {
  std::string extension;
  if (!alias_group_of(dos_name, extension)) return false;
  const std::string_view name = dos_name.substr(0, dos_name.find('.'));
  const size_t underscore = name.rfind('_');
  if (underscore == std::string_view::npos || underscore + 1 == name.size()) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(underscore) + 1, name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool FolderListing::read(const std::string& folder) {
  DIR* dir = host::open_folder(folder);
  if (dir == nullptr) return false;
  std::vector<FolderEntry> entries;
  while (const dirent* item = readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry entry{std::string(name), {}, EntryKind::other, name.front() == '.'};
    if (item->d_type == DT_REG) {
      entry.kind = EntryKind::file;
    } else if (item->d_type == DT_DIR) {
      entry.kind = EntryKind::folder;
    } else if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
      struct stat status {};
      if (host::stat(child(folder, name), status) != 0) continue;
      entry.kind = kind_of(status);
    }
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  assign(entries);
  return true;
}

// Every name anew, in the order of host names: names that can be shown as
// they are first, those already in upper case before the others; then
// aliases for the visible entries, then for the hidden, group by group.
void FolderListing::assign(const std::vector<FolderEntry>& entries) {
  entries_.clear();
  direct_.clear();
  folded_.clear();
  alias_groups_.clear();
  for (const FolderEntry& given : entries) {
    FolderEntry entry{given.host_name, {}, given.kind, given.hidden};
    folded_[upper(entry.host_name)].insert(entry.host_name);
    entries_.emplace(entry.host_name, std::move(entry));
  }
  for (const bool already_upper : {true, false}) {
    for (auto& [host_name, entry] : entries_) {
      const std::string name = candidate(entry);
      if (name.empty() || !entry.dos_name.empty() || (host_name == name) != already_upper) continue;
      if (direct_.emplace(name, host_name).second) entry.dos_name = name;
    }
  }
  for (auto& [host_name, entry] : entries_) {
    if (entry.dos_name.empty()) start_aliasing(host_name);
  }
}

std::string FolderListing::candidate(const FolderEntry& entry) const {
  return !entry.hidden && shown_as_is(entry.host_name, entry.kind) ? upper(entry.host_name) : std::string();
}

bool FolderListing::is_direct(const FolderEntry& entry) const {
  if (entry.dos_name.empty()) return false;
  const auto found = direct_.find(entry.dos_name);
  return found != direct_.end() && found->second == entry.host_name;
}

void FolderListing::start_aliasing(const std::string& host_name) {
  AliasGroup& group = alias_groups_[alias_extension(host_name)];
  group.host_names.insert(host_name);
  group.given = false;
}

void FolderListing::stop_aliasing(const std::string& host_name) {
  const auto group = alias_groups_.find(alias_extension(host_name));
  if (group == alias_groups_.end()) return;
  group->second.host_names.erase(host_name);
  group->second.given = false;
}

void FolderListing::touch_aliases_like(std::string_view dos_name) {
  std::string extension;
  if (!alias_group_of(dos_name, extension)) return;
  const auto group = alias_groups_.find(extension);
  if (group != alias_groups_.end()) group->second.given = false;
}

// Each stem counts its own numbers; a name already taken, given as it is
// or as an alias before, is passed over. Stems that share the first
// characters share aliases, so each stem would try every number the others
// took before it: for each form of alias (the base as a number of so many
// digits cuts it, the extension) the lowest number not known to be taken
// is kept, and a stem's search starts there. The names are those of trying
// every number.
void FolderListing::give_aliases(AliasGroup& group) {
  group.aliases.clear();
  std::map<std::string, int> last_number;
  std::unordered_map<std::string, int> lowest_open;
  for (const bool hidden : {false, true}) {
    for (const std::string& host_name : group.host_names) {
      FolderEntry& entry = entries_.find(host_name)->second;
      if (entry.hidden != hidden) continue;
      std::string base, extension;
      alias_parts(host_name, base, extension);
      int& number = last_number[base + "." + extension];
      for (int candidate = number + 1;;) {
        const int digits = digits_of(candidate);
        int& open = lowest_open.try_emplace(make_alias(base, extension, smallest_of_digits(digits)),
                                            smallest_of_digits(digits)).first->second;
        if (candidate < open) candidate = open;
        if (digits_of(candidate) != digits) continue;  // every number of these digits taken
        std::string alias = make_alias(base, extension, candidate);
        const bool taken = direct_.count(alias) > 0 || group.aliases.count(alias) > 0;
        if (candidate == open) ++open;  // taken, now or before
        if (taken) {
          ++candidate;
          continue;
        }
        group.aliases.emplace(alias, host_name);
        entry.dos_name = std::move(alias);
        number = candidate;
        break;
      }
    }
  }
  group.given = true;
}

FolderEntry* FolderListing::named(FolderEntry& entry) {
  if (!is_direct(entry)) {
    AliasGroup& group = alias_groups_[alias_extension(entry.host_name)];
    if (!group.given) give_aliases(group);
  }
  return &entry;
}

const FolderEntry* FolderListing::find_host_name(std::string_view host_name) {
  const auto found = entries_.find(host_name);
  return found == entries_.end() ? nullptr : named(found->second);
}

const FolderEntry* FolderListing::find_dos_name(std::string_view dos_name) {
  if (const auto direct = direct_.find(std::string(dos_name)); direct != direct_.end()) {
    return &entries_.find(direct->second)->second;
  }
  std::string extension;
  if (!alias_group_of(dos_name, extension)) return nullptr;
  const auto group = alias_groups_.find(extension);
  if (group == alias_groups_.end()) return nullptr;
  if (!group->second.given) give_aliases(group->second);
  const auto alias = group->second.aliases.find(std::string(dos_name));
  return alias == group->second.aliases.end() ? nullptr : &entries_.find(alias->second)->second;
}

const FolderEntry* FolderListing::find_apart_from_case(std::string_view name) {
  const auto folded = folded_.find(upper(name));
  if (folded == folded_.end() || folded->second.empty()) return nullptr;
  return named(entries_.find(*folded->second.begin())->second);
}

const FolderListing::Entries& FolderListing::entries() {
  for (auto& [extension, group] : alias_groups_) {
    if (!group.given) give_aliases(group);
  }
  return entries_;
}

// A new entry takes its name as it is when that is free; when another
// holds it, the one a fresh listing gives it to keeps it (a name already
// upper case first, else the first in order) and the other gets an alias.
void FolderListing::add(std::string_view host_name, EntryKind kind) {
  if (entries_.count(host_name) > 0) return;
  const std::string name_of_host(host_name);
  FolderEntry& entry =
      entries_.emplace(name_of_host, FolderEntry{name_of_host, {}, kind, host_name.front() == '.'}).first->second;
  folded_[upper(host_name)].insert(name_of_host);
  const std::string name = candidate(entry);
  if (name.empty()) return start_aliasing(name_of_host);
  const auto holder = direct_.find(name);
  if (holder == direct_.end()) {
    direct_.emplace(name, name_of_host);
    entry.dos_name = name;
    touch_aliases_like(name);
    return;
  }
  const std::string other = holder->second;
  const bool takes_it = name_of_host == name || (other != name && name_of_host < other);
  if (!takes_it) return start_aliasing(name_of_host);
  holder->second = name_of_host;
  entry.dos_name = name;
  entries_.find(other)->second.dos_name.clear();
  start_aliasing(other);
}

// An entry's name given as it is, when freed, goes to the first entry in
// order that wanted it; every alias of its group may change.
void FolderListing::remove(std::string_view host_name) {
  const auto found = entries_.find(host_name);
  if (found == entries_.end()) return;
  const std::string name_of_host(host_name);
  const bool direct = is_direct(found->second);
  const std::string name = found->second.dos_name;
  const std::string folded = upper(host_name);
  auto& alike = folded_[folded];
  alike.erase(name_of_host);
  entries_.erase(found);
  if (!direct) {
    stop_aliasing(name_of_host);
  } else {
    direct_.erase(name);
    touch_aliases_like(name);
    for (const std::string& other : alike) {
      FolderEntry& waiting = entries_.find(other)->second;
      if (is_direct(waiting) || candidate(waiting) != name) continue;
      stop_aliasing(other);
      direct_.emplace(name, other);
      waiting.dos_name = name;
      break;
    }
  }
  if (alike.empty()) folded_.erase(folded);
}
