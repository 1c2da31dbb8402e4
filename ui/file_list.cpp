/*
 * Keeps the selector's list as plain state that functions change in place. start_file_list comes
 * first, since it sorts the names and sizes the counts; show_page then works out last_row, on
 * which the cell lookups and the cursor moves rest. show_page does not move the cursor, so after a
 * page change it must be held to the page or placed anew. The chosen full names stay in the
 * caller's vector, in step with selection_counts.
 */
#include "ui/file_list.h"

#include <algorithm>

namespace {
/// Byte order of the 12 characters, unsigned, first difference deciding.
bool name_before(const std::string& a, const std::string& b) {
  const size_t length = std::min(a.size(), b.size());
  for (size_t i = 0; i < length; ++i) {
    // Plain char may be signed; without the cast a byte such as 0x82 could sort before the
    // letters.
    const auto x = static_cast<uint8_t>(a[i]);
    const auto y = static_cast<uint8_t>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// An empty column has last_row -1, so no row passes, and NO_ROW fails the test for row 0. The
// column is tested before it is used as an index.
bool on_entry(const FileList& list, int row, int column) {
  return column >= 0 && column < LIST_COLUMNS && row >= 0 && row <= list.last_row[column];
}

// Columns fill from the left, so the first hit from the right is the answer. With 29 files
// last_row is 13, 13, 0, -1, -1: row 0 gives column 2, row 5 gives column 1. Column 0 is returned
// even when it lacks the row.
int rightmost_column_with_row(const FileList& list, int row) {
  for (int column = LIST_COLUMNS - 1; column > 0; --column) {
    if (list.last_row[column] >= row) return column;
  }
  return 0;
}

void first_cell(FileList& list) {
  list.cursor_row = 0;
  list.cursor_column = 0;
}
}  // namespace

// names needs count + 1 slots. Whatever slot 0 held is lost at the first exchange.
void sort_names(std::vector<std::string>& names, int count) {
  if (names.empty()) names.resize(1);
  for (int gap = count / 2; gap > 0; gap /= 2) {
    for (int i = gap + 1; i <= count; ++i) {
      for (int j = i - gap; j >= 1; j -= gap) {
        // The names further down this chain are already in order, so the first pair that needs no
        // exchange ends the walk.
        if (!name_before(names[j + gap], names[j])) break;
        names[0] = names[j];
        names[j] = names[j + gap];
        names[j + gap] = names[0];
      }
    }
  }
}

void start_file_list(FileList& list, const std::vector<std::string>& listed) {
  list.names.assign(1, std::string());
  list.names.insert(list.names.end(), listed.begin(), listed.end());
  list.count = static_cast<int>(listed.size());
  sort_names(list.names, list.count);
  list.selection_counts.assign(static_cast<size_t>(list.count) + 1, 0);
  // No real page has this number, so show_page cannot take page 0 for the one already shown and
  // return before it sets the ranges.
  list.page = -1;
  show_page(list, 0);
  first_cell(list);
  list.last_valid_row = 0;
}

// Rounds up: 70 files give 139 / 70 = 1 page, 71 give 140 / 70 = 2. An empty list still has one
// page, which the clamp in show_page needs for a valid range.
int page_count(const FileList& list) { return std::max(1, (list.count + FILES_PER_PAGE - 1) / FILES_PER_PAGE); }

bool show_page(FileList& list, int page) {
  page = std::clamp(page, 0, page_count(list) - 1);
  if (page == list.page) return false;
  list.page = page;
  list.first_shown = FILES_PER_PAGE * page + 1;
  list.last_shown = std::min(FILES_PER_PAGE * page + FILES_PER_PAGE, list.count);
  const int on_page = std::max(0, list.last_shown - list.first_shown + 1);
  for (int column = 0; column < LIST_COLUMNS; ++column) {
    // With 29 files on the page the columns get 14, 14, 1, 0 and 0. An empty list gives 0
    // throughout, hence -1 in every last_row.
    const int in_column = std::clamp(on_page - LIST_ROWS * column, 0, LIST_ROWS);
    list.last_row[column] = in_column - 1;
  }
  return true;
}

int file_at(const FileList& list, int row, int column) {
  if (!on_entry(list, row, column)) return 0;
  return list.first_shown + LIST_ROWS * column + row;
}

int cursor_file(const FileList& list) { return file_at(list, list.cursor_row, list.cursor_column); }

bool hold_cursor_to_page(FileList& list) {
  if (list.cursor_row == NO_ROW || on_entry(list, list.cursor_row, list.cursor_column)) return false;
  first_cell(list);
  return true;
}

bool restore_cursor_row(FileList& list) {
  if (list.cursor_row != NO_ROW) return false;
  list.cursor_row = list.last_valid_row;
  // The page may have changed while the cursor was away, and the kept row may then lie beyond the
  // entries of its column.
  hold_cursor_to_page(list);
  return true;
}

void leave_entries(FileList& list) {
  // The test keeps a second call from replacing the remembered row with NO_ROW.
  if (list.cursor_row != NO_ROW) list.last_valid_row = list.cursor_row;
  list.cursor_row = NO_ROW;
}

void put_cursor_at(FileList& list, int row, int column) {
  list.cursor_row = row;
  list.cursor_column = column;
  list.last_valid_row = row;
}

void cursor_up(FileList& list) {
  // Both names refer to the list's own fields, so a change made through list shows in them too.
  // The moves expect a cursor on an entry; after NO_ROW, restore_cursor_row comes first.
  int& row = list.cursor_row;
  int& column = list.cursor_column;
  if (row > 0) {
    --row;
  } else if (column > 0) {
    // The column before a column with entries is full.
    --column;
    row = LIST_ROWS - 1;
  } else {
    column = rightmost_column_with_row(list, 0);
    // In an empty list last_row is -1, the value of NO_ROW; the maximum keeps the cursor at row 0.
    row = std::max(list.last_row[column], 0);
  }
  list.last_valid_row = row;
}

void cursor_down(FileList& list) {
  int& row = list.cursor_row;
  int& column = list.cursor_column;
  if (row < list.last_row[column]) {
    ++row;
  } else if (column + 1 < LIST_COLUMNS && list.last_row[column + 1] >= 0) {
    ++column;
    row = 0;
  } else {
    first_cell(list);
  }
  list.last_valid_row = row;
}

// Left and right walk the page row by row, unlike up and down, which follow the columns. From the
// start of a row, left goes to the end of the row above.
void cursor_left(FileList& list) {
  int& row = list.cursor_row;
  int& column = list.cursor_column;
  if (column > 0) {
    --column;
  } else if (row > 0) {
    --row;
    column = rightmost_column_with_row(list, row);
  } else {
    // The last entry of the rightmost full column, or of column 0.
    column = rightmost_column_with_row(list, LIST_ROWS - 1);
    row = std::max(list.last_row[column], 0);
  }
  list.last_valid_row = row;
}

void cursor_right(FileList& list) {
  int& row = list.cursor_row;
  int& column = list.cursor_column;
  if (column + 1 < LIST_COLUMNS && list.last_row[column + 1] >= row) {
    ++column;
  } else if (list.last_row[0] >= row + 1) {
    // Column 0 is the longest, so it alone tells whether there is a next row.
    column = 0;
    ++row;
  } else {
    first_cell(list);
  }
  list.last_valid_row = row;
}

int search_letter(const FileList& list, uint8_t letter) {
  const int from = cursor_file(list);
  for (int step = 1; step <= list.count; ++step) {
    // Steps through 1 to count in a ring: with 73 files and the cursor on 73, the first step gives
    // 73 % 73 + 1 = 1. A cursor on no entry gives from = 0, and the search covers every file from
    // 1 on. An empty list never reaches the division.
    const int file = (from + step - 1) % list.count + 1;
    if (file == from) break;
    if (static_cast<uint8_t>(list.names[file][0]) == letter) return file;
  }
  return 0;
}

bool put_cursor_on_file(FileList& list, int file) {
  // Takes a file from 1 to count. File 73 has place 72, so it stands on page 1 at row 2, column 0.
  const int place = file - 1;
  const bool page_changed = show_page(list, place / FILES_PER_PAGE);
  const int on_page = place % FILES_PER_PAGE;
  put_cursor_at(list, on_page % LIST_ROWS, on_page / LIST_ROWS);
  return page_changed;
}

bool toggle_choice(FileList& list, std::vector<std::string>& chosen, int file, const std::string& full_name) {
  uint8_t& count = list.selection_counts[file];
  if (count == 0) {
    if (static_cast<int>(chosen.size()) >= MAX_CHOSEN_FILES) return false;
    chosen.push_back(full_name);
    count = 1;
    return true;
  }
  // A file that was also typed can count 2; one ENTER takes back one of them and the file stays
  // chosen.
  --count;
  const auto equal = std::find(chosen.begin(), chosen.end(), full_name);
  if (equal != chosen.end()) chosen.erase(equal);
  return true;
}

bool add_typed_choice(FileList& list, std::vector<std::string>& chosen, int file, const std::string& full_name) {
  if (static_cast<int>(chosen.size()) >= MAX_CHOSEN_FILES) return false;
  chosen.push_back(full_name);
  // Stops at 255, since a wrap to 0 would make the file look unchosen.
  if (file > 0 && list.selection_counts[file] < 255) ++list.selection_counts[file];
  return true;
}

int find_listed(const FileList& list, const std::string& name) {
  for (int file = 1; file <= list.count; ++file) {
    std::string listed = list.names[file];
    std::erase(listed, ' ');
    if (listed == name) return file;
  }
  return 0;
}
