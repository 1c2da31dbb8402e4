/*
 * Drives the list model directly, without a screen: the sort, the pages, the cursor keys, the
 * letter search and the choice of files. Most tests start from numbered names that are already in
 * order, so that file n is known to be the name with number n.
 */
#include "ui/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {
std::string padded(std::string name) {
  // Fills up to the 12 characters of a listed name; a longer name would be cut.
  name.resize(12, ' ');
  return name;
}

/// F001.PL2, F002.PL2, ... already in order.
std::vector<std::string> numbered_names(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    std::string number = std::to_string(i);
    // Three digits keep byte order and number order the same. The count must stay below 1000, or
    // the width of the zeros would underflow.
    names.push_back(padded("F" + std::string(3 - number.size(), '0') + number + ".PL2"));
  }
  return names;
}

FileList list_of(int count) {
  FileList list;
  start_file_list(list, numbered_names(count));
  return list;
}

struct Cell {
  int row, column;
  bool operator==(const Cell&) const = default;
};

// Lets a failed check print the cells as row and column instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  return out << "(" << cell.row << ", " << cell.column << ")";
}

Cell cursor(const FileList& list) { return {list.cursor_row, list.cursor_column}; }
}  // namespace

TEST(SortNames, AscendingByteOrderWithPeriodBeforeLetters) {
  // In ASCII the hyphen (0x2D) comes before the period (0x2E), then digits, then letters. So A-1
  // precedes A., and both precede AB.
  std::vector<std::string> names = {"", padded("AB.PL2"), padded("B.PL2"), padded("A.PL2"), padded("A-1.PL2"),
                                    padded("9.DXF")};
  sort_names(names, 5);
  // Slot 0 is compared with itself, because the sort leaves an exchanged name there.
  EXPECT_EQ(names, (std::vector<std::string>{names[0], padded("9.DXF"), padded("A-1.PL2"), padded("A.PL2"),
                                             padded("AB.PL2"), padded("B.PL2")}));
}

TEST(SortNames, SameOrderAsAPlainSortForManyNamesAndLeavesLaterSlotsAlone) {
  // The fixed seed gives the same names on every run.
  std::mt19937 random(7);
  // The byte 0x82 is negative as a signed char, so a signed comparison would give another order
  // here.
  const std::string alphabet = "ABCKZ019-_.\x82";
  std::vector<std::string> names(1);
  for (int i = 0; i < 600; ++i) {
    std::string name;
    for (int c = 0; c < 12; ++c) name.push_back(alphabet[random() % alphabet.size()]);
    names.push_back(name);
  }
  // Stands in slot 601, just behind the count given to the sort, which must not touch it.
  names.push_back("untouched");
  std::vector<std::string> expected(names.begin() + 1, names.end() - 1);
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uint8_t(x) < uint8_t(y); });
  });
  sort_names(names, 600);
  EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end() - 1), expected);
  EXPECT_EQ(names.back(), "untouched");
}

TEST(FileListPages, SeventyOneFilesMakeTwoPagesAndTheEndsStay) {
  FileList list = list_of(71);
  EXPECT_EQ(page_count(list), 2);
  EXPECT_EQ(list.first_shown, 1);
  EXPECT_EQ(list.last_shown, 70);
  EXPECT_EQ(list.last_row, (std::array<int, 5>{13, 13, 13, 13, 13}));
  EXPECT_EQ(file_at(list, 13, 4), 70);
  // File 32 is 1 + 14 * 2 + 3: two full columns, then the fourth row.
  EXPECT_EQ(file_at(list, 3, 2), 32);

  // The page is held to 0, which is already shown.
  EXPECT_FALSE(show_page(list, -1));  // before page 0: nothing changes
  EXPECT_TRUE(show_page(list, 1));
  EXPECT_EQ(list.first_shown, 71);
  EXPECT_EQ(list.last_shown, 71);
  // File 71 is alone on page 1, so column 0 ends at row 0 and the others are empty.
  EXPECT_EQ(list.last_row, (std::array<int, 5>{0, -1, -1, -1, -1}));
  EXPECT_EQ(file_at(list, 0, 0), 71);
  EXPECT_EQ(file_at(list, 1, 0), 0);
  EXPECT_FALSE(show_page(list, 2));  // after the last page: nothing changes
  EXPECT_EQ(list.page, 1);
}

TEST(FileListCursor, ArrowRulesOnPartlyFilledPages) {
  enum Key { UP, DOWN, LEFT, RIGHT };
  // Each case puts the cursor on a cell, presses one key and names the cell it must reach. With 29
  // files the columns hold 14, 14 and 1 entries, with 10 files column 0 holds them all, and 70
  // files fill the page.
  const struct {
    int files;
    Cell from;
    Key key;
    Cell to;
  } cases[] = {
      // Two full columns and one file in the third.
      {29, {13, 1}, DOWN, {0, 2}},
      {29, {0, 2}, DOWN, {0, 0}},
      {29, {4, 0}, DOWN, {5, 0}},
      {29, {0, 0}, UP, {0, 2}},
      {29, {0, 1}, UP, {13, 0}},
      {29, {7, 1}, UP, {6, 1}},
      {29, {0, 0}, LEFT, {13, 1}},
      {29, {5, 0}, LEFT, {4, 1}},
      {29, {1, 0}, LEFT, {0, 2}},
      {29, {0, 2}, LEFT, {0, 1}},
      {29, {0, 1}, RIGHT, {0, 2}},
      {29, {0, 2}, RIGHT, {1, 0}},
      {29, {5, 1}, RIGHT, {6, 0}},
      {29, {13, 1}, RIGHT, {0, 0}},
      // No full column.
      {10, {0, 0}, UP, {9, 0}},
      {10, {0, 0}, LEFT, {9, 0}},
      {10, {9, 0}, DOWN, {0, 0}},
      {10, {9, 0}, RIGHT, {0, 0}},
      {10, {4, 0}, RIGHT, {5, 0}},
      // A full page: the last cell goes round to the first.
      {70, {13, 4}, DOWN, {0, 0}},
      {70, {13, 4}, RIGHT, {0, 0}},
      {70, {0, 0}, LEFT, {13, 4}},
      {70, {0, 0}, UP, {13, 4}},
      {70, {6, 0}, LEFT, {5, 4}},
  };
  for (const auto& c : cases) {
    FileList list = list_of(c.files);
    put_cursor_at(list, c.from.row, c.from.column);
    switch (c.key) {
      case UP: cursor_up(list); break;
      case DOWN: cursor_down(list); break;
      case LEFT: cursor_left(list); break;
      case RIGHT: cursor_right(list); break;
    }
    EXPECT_EQ(cursor(list), c.to) << c.files << " files, from " << c.from << ", key " << c.key;
    // Wherever a key leads, the cursor must still stand on a file.
    EXPECT_NE(cursor_file(list), 0);
  }
}

TEST(FileListCursor, OffTheEntriesAKeyOnlyBringsBackTheRow) {
  FileList list = list_of(29);
  put_cursor_at(list, 6, 1);
  leave_entries(list);
  // Row 6 is now kept aside, and without a row the cursor is on no file.
  EXPECT_EQ(cursor_file(list), 0);
  EXPECT_TRUE(restore_cursor_row(list));
  EXPECT_EQ(cursor(list), (Cell{6, 1}));
  // The cursor is back on an entry, so from here on a key would move it.
  EXPECT_FALSE(restore_cursor_row(list));

  // A page change can leave the cursor outside the files: back to the first cell.
  FileList long_list = list_of(75);
  // Page 1 of 75 files holds files 71 to 75, in rows 0 to 4 of column 0. The cell at row 10,
  // column 3 has a file on page 0 and none there.
  put_cursor_at(long_list, 10, 3);
  ASSERT_TRUE(show_page(long_list, 1));
  EXPECT_TRUE(hold_cursor_to_page(long_list));
  EXPECT_EQ(cursor(long_list), (Cell{0, 0}));
}

TEST(FileListSearch, FirstMatchAfterTheCursorWrappingAroundAndAcrossPages) {
  // With 73 names the three that do not start with F land on both pages, so the search has to
  // cross from one to the other.
  std::vector<std::string> names = numbered_names(70);  // all start with F
  names.push_back(padded("KITCHEN.PL2"));
  names.push_back(padded("A.PL2"));
  names.push_back(padded("KEY.PL2"));
  FileList list;
  start_file_list(list, names);
  // Sorted: A.PL2, F001..F070, KEY.PL2, KITCHEN.PL2.
  ASSERT_EQ(list.names[1], padded("A.PL2"));
  ASSERT_EQ(list.names[72], padded("KEY.PL2"));

  // The cursor starts on file 1. The search reports a file and leaves cursor and page alone.
  EXPECT_EQ(search_letter(list, 'K'), 72);
  EXPECT_TRUE(put_cursor_on_file(list, 72));
  EXPECT_EQ(list.page, 1);
  // File 72 has place 71, the second place of page 1.
  EXPECT_EQ(cursor(list), (Cell{1, 0}));
  EXPECT_EQ(search_letter(list, 'K'), 73);
  put_cursor_on_file(list, 73);
  EXPECT_EQ(search_letter(list, 'K'), 72);  // wraps round to the first K
  // The cursor is still on file 73, so the very first step wraps round to file 1.
  EXPECT_EQ(search_letter(list, 'A'), 1);
  EXPECT_FALSE(put_cursor_on_file(list, 73));  // same page
  // No name starts with Q: the search goes once round the ring and ends at the cursor's file.
  EXPECT_EQ(search_letter(list, 'Q'), 0);

  FileList single;
  start_file_list(single, {padded("K.PL2")});
  EXPECT_EQ(search_letter(single, 'K'), 0);  // the cursor's own file is not a match
}

TEST(FileListChoice, OrderOfChoiceRemovalAndTheFiftyLimit) {
  FileList list = list_of(60);
  std::vector<std::string> chosen;
  EXPECT_TRUE(toggle_choice(list, chosen, 3, "C:\\F003.PL2"));
  EXPECT_TRUE(toggle_choice(list, chosen, 1, "C:\\F001.PL2"));
  EXPECT_TRUE(toggle_choice(list, chosen, 2, "C:\\F002.PL2"));
  EXPECT_EQ(chosen, (std::vector<std::string>{"C:\\F003.PL2", "C:\\F001.PL2", "C:\\F002.PL2"}));
  // A second ENTER takes file 1 out of the middle; the other two keep their order.
  EXPECT_TRUE(toggle_choice(list, chosen, 1, "C:\\F001.PL2"));
  EXPECT_EQ(chosen, (std::vector<std::string>{"C:\\F003.PL2", "C:\\F002.PL2"}));
  EXPECT_EQ(list.selection_counts[1], 0);

  // Typing a chosen file's name adds it again and counts it twice; the first
  // ENTER on it then removes one of the two.
  EXPECT_EQ(find_listed(list, "F002.PL2"), 2);
  EXPECT_TRUE(add_typed_choice(list, chosen, 2, "C:\\F002.PL2"));
  EXPECT_EQ(list.selection_counts[2], 2);
  // File 0 stands for a name that is not in the list: it joins the chosen names and no count
  // changes.
  EXPECT_TRUE(add_typed_choice(list, chosen, 0, "C:\\OTHER.PL2"));
  EXPECT_EQ(chosen.size(), 4u);
  EXPECT_TRUE(toggle_choice(list, chosen, 2, "C:\\F002.PL2"));
  // The first of the two equal names goes. The typed one stays, behind F003 and before OTHER.
  EXPECT_EQ(chosen, (std::vector<std::string>{"C:\\F003.PL2", "C:\\F002.PL2", "C:\\OTHER.PL2"}));
  EXPECT_EQ(list.selection_counts[2], 1);

  // Three names are chosen already, so files 10 to 56 bring the total to 50 and file 58 is still
  // free for the refusal below.
  for (int file = 10; chosen.size() < MAX_CHOSEN_FILES; ++file) {
    ASSERT_TRUE(toggle_choice(list, chosen, file, "C:\\" + std::to_string(file)));
  }
  EXPECT_FALSE(toggle_choice(list, chosen, 58, "C:\\58"));
  EXPECT_EQ(list.selection_counts[58], 0);
  // A refused name must not raise the count either: file 3 keeps the 1 from its first choice.
  EXPECT_FALSE(add_typed_choice(list, chosen, 3, "C:\\F003.PL2"));
  EXPECT_EQ(list.selection_counts[3], 1);
  // The limit is tested when a name is added, not when one is taken away.
  EXPECT_TRUE(toggle_choice(list, chosen, 10, "C:\\10"));  // un-choosing still works at 50
  EXPECT_EQ(chosen.size(), 49u);
}
