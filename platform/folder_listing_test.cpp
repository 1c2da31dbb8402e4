/*
 * Checks the names a FolderListing keeps through additions and removals against a slow reference
 * that names the whole folder from nothing. The reference, plainly_named, shares one set of taken
 * names between its passes and tries alias numbers one by one. The two random tests toggle names
 * in a listing and in a set of present host names, which must change together, then build the
 * expected names from the set alone. A third test pins lookups apart from case with fixed names.
 */
#include "platform/folder_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "platform/dos_names.h"

namespace {
/// The stem and extension of an alias, as the listing makes them.
void plain_alias_parts(std::string_view host_name, std::string& base, std::string& extension) {
  while (!host_name.empty() && host_name.front() == '.') host_name.remove_prefix(1);
  // The last period divides the name: "a.b.c" gives the stem AB and the extension C. Without a
  // period the whole name is the stem.
  const size_t period = host_name.rfind('.');
  const auto accepted_upper = [](std::string_view text) {
    std::string result;
    for (char c : text) {
      if (is_accepted(c)) result.push_back(upper(c));
    }
    return result;
  };
  base = accepted_upper(host_name.substr(0, period));
  extension = period == std::string_view::npos ? std::string() : accepted_upper(host_name.substr(period + 1));
  // The cut puts "plan.pl20", when it needs an alias, among the PL2 names: it competes for
  // PLAN_1.PL2.
  if (extension.size() > 3) extension.resize(3);
}

/// The names of a whole folder given the plain way, one pass after another
/// over the entries sorted by host name, as a fresh listing gives them.
std::map<std::string, std::string> plainly_named(std::vector<FolderEntry> entries) {
  // Byte order, as in the listing's map, so upper case sorts before lower case. Who gets a name or
  // the lower number depends on it.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.host_name < b.host_name; });
  std::set<std::string> taken;
  for (FolderEntry& entry : entries) {
    if (!entry.hidden && shown_as_is(entry.host_name, entry.kind) && entry.host_name == upper(entry.host_name)) {
      entry.dos_name = entry.host_name;
      taken.insert(entry.dos_name);
    }
  }
  // An entry that finds its name held keeps an empty DOS name, which sends it on to the alias
  // passes. With "Plan.PL2" and "plan.pl2" the first takes PLAN.PL2 and the second needs an alias.
  for (FolderEntry& entry : entries) {
    if (entry.dos_name.empty() && !entry.hidden && shown_as_is(entry.host_name, entry.kind)) {
      if (taken.insert(upper(entry.host_name)).second) entry.dos_name = upper(entry.host_name);
    }
  }
  std::map<std::string, int> numbers;
  // Hidden entries come last although a period sorts before letters: "plan 1.pl2" gets PLAN1_1.PL2
  // and ".plan 1.pl2", of the same stem, PLAN1_2.PL2.
  for (const bool hidden : {false, true}) {
    for (FolderEntry& entry : entries) {
      if (!entry.dos_name.empty() || entry.hidden != hidden) continue;
      std::string base, extension;
      plain_alias_parts(entry.host_name, base, extension);
      // Counted by the whole stem, before make_alias cuts it. "my house 2.pl2" takes MYHOUS_1.PL2;
      // "my house plan.pl2" starts at 1 again, finds that taken and gets MYHOUS_2.PL2.
      int& number = numbers[base + "." + extension];
      do {
        entry.dos_name = make_alias(entry.host_name, ++number);
      } while (!taken.insert(entry.dos_name).second);
    }
  }
  std::map<std::string, std::string> names;
  for (const FolderEntry& entry : entries) names[entry.host_name] = entry.dos_name;
  return names;
}

// The kind matters for "longfoldername": its 14 characters are shown as they are for a folder,
// while a file of that length would need an alias.
FolderEntry entry_of(const std::string& host_name) {
  const bool folder = host_name == "LONG FOLDER NAME" || host_name == "longfoldername";
  return {host_name, {}, folder ? EntryKind::folder : EntryKind::file, host_name.front() == '.'};
}

// Names that compete: case variants, names that look like aliases of
// others, stems that share their first characters, hidden ones, long ones.
const std::vector<std::string> POOL = {
    "PLAN.PL2",      "plan.pl2",       "Plan.PL2",        "PLAN_1.PL2",     "plan 1.pl2",     "plan 2.pl2",
    "plan_1.pl2",    "PLAN 1.PL2",     "my house plan.pl2", "my house 2.pl2", "MYHOUS_1.PL2",  "myhous_2.pl2",
    ".hidden.pl2",   ".PLAN.PL2",      ".plan 1.pl2",     "~1234567.000",   "~1234567.001",   "123456_1.000",
    "BUILDING12.PL3", "BUILDING1.PL3", "building1.pl3",   "BUILDI_1.PL3",   "a.b.c",          "README",
    "readme",        "Readme",         "_1.PL2",          "~~~.pl2",        "x y",            "X_1",
    "LONG FOLDER NAME", "longfoldername", "plan.pl20",    "PLAN.PL20",      "p.dxf",          "P.DXF",
};
}  // namespace

TEST(FolderListing, NamesKeptUpToDateAreThoseOfAFreshListing) {
  // A fixed seed repeats the same changes on every run, so the round and step in a failure message
  // can be reached again.
  std::mt19937 random(26);
  for (int round = 0; round < 40; ++round) {
    FolderListing kept;
    std::set<std::string> present;
    kept.assign({});
    for (int step = 0; step < 120; ++step) {
      const std::string& host_name = POOL[random() % POOL.size()];
      if (present.count(host_name) > 0) {
        kept.remove(host_name);
        present.erase(host_name);
      } else {
        kept.add(host_name, entry_of(host_name).kind);
        present.insert(host_name);
      }
      std::vector<FolderEntry> entries;
      for (const std::string& name : present) entries.push_back(entry_of(name));
      const std::map<std::string, std::string> expected = plainly_named(entries);
      // Looked up one way at a time, before every alias is given at once.
      const std::string& asked = POOL[random() % POOL.size()];
      const FolderEntry* by_host = kept.find_host_name(asked);
      ASSERT_EQ(by_host != nullptr, present.count(asked) > 0) << asked;
      if (by_host != nullptr) {
        ASSERT_EQ(by_host->dos_name, expected.at(asked)) << asked << " at step " << step;
      }
      // The wanted name may belong to another host name than the one it was made from: PLAN_1.PL2
      // can be an entry's own name or the alias of "plan.pl2".
      const std::string wanted = upper(POOL[random() % POOL.size()]);
      const FolderEntry* by_dos = kept.find_dos_name(wanted);
      const auto holder = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.second == wanted; });
      ASSERT_EQ(by_dos == nullptr ? std::string() : by_dos->host_name,
                holder == expected.end() ? std::string() : holder->first)
          << wanted << " at step " << step;

      std::map<std::string, std::string> names;
      // This leaves every alias group given, so a later change that fails to mark its group shows
      // up as an outdated name.
      for (const auto& [name, entry] : kept.entries()) names[name] = entry.dos_name;
      ASSERT_EQ(names, expected) << "round " << round << " step " << step;
      FolderListing fresh;
      fresh.assign(entries);
      for (const auto& [name, entry] : fresh.entries()) ASSERT_EQ(entry.dos_name, expected.at(name));
    }
  }
}

TEST(FolderListing, NamesApartFromCaseFindTheFirstInOrder) {
  FolderListing listing;
  listing.assign({entry_of("readme"), entry_of("Readme"), entry_of("plan 1.pl2")});
  ASSERT_NE(listing.find_apart_from_case("README"), nullptr);
  EXPECT_EQ(listing.find_apart_from_case("README")->host_name, "Readme");
  EXPECT_EQ(listing.find_apart_from_case("PLAN 1.PL2")->dos_name, "PLAN1_1.PL2");
  EXPECT_EQ(listing.find_apart_from_case("plan 2.pl2"), nullptr);
  // A name with characters no alias holds is never taken for one.
  EXPECT_EQ(listing.find_dos_name("~PLAN1_1.PL2"), nullptr);
  // "Readme" held README as its own name; removing it must hand that name to "readme", which had
  // an alias until then.
  listing.remove("Readme");
  EXPECT_EQ(listing.find_apart_from_case("README")->host_name, "readme");
  EXPECT_EQ(listing.find_dos_name("README")->host_name, "readme");
}

TEST(FolderListing, ManyStemsOfOnePrefixGetTheNamesOfTryingEveryNumber) {
  // Stems that cut to one base share their aliases, past 9 and past 99
  // (where the number takes another character of the base); names given
  // as they are sit among them.
  std::vector<std::string> pool;
  // Each stem, MYPLAN1 to MYPLAN160, counts from 1 but is cut to the same base, so it must pass
  // over the numbers of those before it. One digit leaves six characters of the base, as in
  // MYPLAN_9, two leave five, as in MYPLA_12.
  for (int n = 1; n <= 160; ++n) pool.push_back("my plan " + std::to_string(n) + ".pl2");
  for (const char* name : {"MYPLAN_3.PL2", "MYPLA_12.PL2", "MYPL_105.PL2", "myplan_1.pl2", ".my plan 7.pl2"}) {
    pool.emplace_back(name);
  }
  std::mt19937 random(105);
  FolderListing kept;
  std::set<std::string> present;
  for (int step = 0; step < 400; ++step) {
    const std::string& host_name = pool[random() % pool.size()];
    if (present.erase(host_name) > 0) {
      kept.remove(host_name);
    } else {
      kept.add(host_name, EntryKind::file);
      present.insert(host_name);
    }
    // Twenty changes pile up before names are asked for, so one working out of the aliases must
    // account for them all. The last step, 399, is compared too.
    if (step % 20 != 19) continue;
    std::vector<FolderEntry> entries;
    for (const std::string& name : present) entries.push_back(entry_of(name));
    std::map<std::string, std::string> names;
    for (const auto& [name, entry] : kept.entries()) names[name] = entry.dos_name;
    ASSERT_EQ(names, plainly_named(entries)) << "step " << step;
  }
}
