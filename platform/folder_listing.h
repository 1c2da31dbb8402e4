#pragma once
// The entries of one host folder with the DOS names the programs see them
// under (the rules are those of host_dos_file_system.h), for lookups by
// host name, by DOS name and by host name apart from case. A listing kept
// for a command is brought up to date entry by entry as the file system
// adds and removes names, with the names a fresh listing would give, so a
// folder that fills with outputs is not read again for every one. Aliases
// are worked out only when a lookup needs one, and only those of the
// extension a change touched: aliases of different extensions never meet.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class EntryKind { file, folder, other };

struct FolderEntry {
  std::string host_name;
  std::string dos_name;
  EntryKind kind = EntryKind::file;
  /// The host name starts with a period: an alias opens it, no search finds it.
  bool hidden = false;
};

/// Whether a host name is shown as it is, upper-cased: letters, digits, "-"
/// and "_" with at most one inner period, a file's within 12 characters.
bool shown_as_is(std::string_view host_name, EntryKind kind);
/// The alias of that number for a host name ("my house plan.pl2", 1 gives MYHOUS_1.PL2).
std::string make_alias(std::string_view host_name, int number);
/// Whether an upper-case DOS name has the form of an alias: accepted
/// characters ending in "_" and digits, and an extension of at most 3.
bool could_be_alias(std::string_view dos_name);

class FolderListing {
 public:
  using Entries = std::map<std::string, FolderEntry, std::less<>>;

  /// The entries of the host folder; false when it cannot be read. Entries
  /// that cannot be examined (a dangling link) are left out.
  bool read(const std::string& folder);
  /// These entries instead (their DOS names are given anew).
  void assign(const std::vector<FolderEntry>& entries);

  /// The entry of that host name, with its DOS name.
  const FolderEntry* find_host_name(std::string_view host_name);
  /// The entry shown under that DOS name (upper case).
  const FolderEntry* find_dos_name(std::string_view dos_name);
  /// The first entry, in the order of host names, whose host name is this
  /// one apart from case.
  const FolderEntry* find_apart_from_case(std::string_view name);
  /// Every entry with its DOS name, in the order of host names.
  const Entries& entries();

  /// A name the file system made in the folder; nothing when it is listed.
  void add(std::string_view host_name, EntryKind kind);
  /// A name the file system removed from the folder.
  void remove(std::string_view host_name);

 private:
  /// The entries of one alias extension that get an alias.
  struct AliasGroup {
    std::set<std::string, std::less<>> host_names;
    /// Alias to host name, while given.
    std::unordered_map<std::string, std::string> aliases;
    bool given = false;
  };

  /// The name the entry is shown under when it is given as it is; empty
  /// when it needs an alias.
  std::string candidate(const FolderEntry& entry) const;
  bool is_direct(const FolderEntry& entry) const;
  void start_aliasing(const std::string& host_name);
  void stop_aliasing(const std::string& host_name);
  /// An alias of the group may have become another: the name was taken or freed.
  void touch_aliases_like(std::string_view dos_name);
  void give_aliases(AliasGroup& group);
  /// The entry's DOS name, its group's aliases given first when it has one.
  FolderEntry* named(FolderEntry& entry);

  Entries entries_;
  /// Names given as they are (passes over names already upper case, then
  /// the others in order): DOS name to host name.
  std::unordered_map<std::string, std::string> direct_;
  /// Upper-cased host name to the host names that upper-case alike.
  std::unordered_map<std::string, std::set<std::string, std::less<>>> folded_;
  /// Alias extension to the entries of that extension that need an alias.
  std::map<std::string, AliasGroup, std::less<>> alias_groups_;
};
