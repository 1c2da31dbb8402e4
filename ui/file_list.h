#pragma once
// The list stage of the file selector as a model without a screen: the
// sorted names, the page shown, the list cursor with its movement rules,
// the letter search and the files chosen with their counts. The dialog
// draws what this model says; tests drive it directly.
//
// A page holds 70 files in five columns of fourteen rows, filled column by
// column: file 70p + 14c + r + 1 stands at row r of column c on page p.
// Files are numbered from 1; slot 0 of names is the exchange slot of the sort.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int LIST_ROWS = 14;
constexpr int LIST_COLUMNS = 5;
constexpr int FILES_PER_PAGE = LIST_ROWS * LIST_COLUMNS;
/// A batch takes at most this many files.
constexpr int MAX_CHOSEN_FILES = 50;
/// Cursor row meaning that no entry is under the cursor.
constexpr int NO_ROW = -1;

struct FileList {
  /// Slot 0 and files 1 to count, each 12 characters, blank-padded.
  std::vector<std::string> names = std::vector<std::string>(1);
  int count = 0;
  /// How often each file is chosen, index 1 to count.
  std::vector<uint8_t> selection_counts;

  int page = 0;
  int first_shown = 0;
  int last_shown = 0;
  /// Row index of the last entry of each column of the page, -1 when empty.
  std::array<int, LIST_COLUMNS> last_row{};

  int cursor_row = 0;
  int cursor_column = 0;
  /// The row restored by a cursor key while cursor_row is NO_ROW.
  int last_valid_row = 0;
};

/// Sorts files 1 to count in ascending byte order of their 12 characters:
/// a shell sort whose gap starts at count div 2 and is halved down to 1,
/// exchanging through slot 0.
void sort_names(std::vector<std::string>& names, int count);

/// Takes the listed names (without slot 0), sorts them, clears the counts
/// and shows page 0 with the cursor on the first file.
void start_file_list(FileList& list, const std::vector<std::string>& listed);

/// Shows the page, held to the pages that exist. False, with nothing
/// changed, when that is the page already shown.
bool show_page(FileList& list, int page);
int page_count(const FileList& list);

/// The file at a cell of the page, or 0 when the cell holds none.
int file_at(const FileList& list, int row, int column);
/// The file under the cursor, or 0.
int cursor_file(const FileList& list);

/// Brings a cursor that lies outside the page's files back to the first
/// cell; true when it had to. A cursor on no entry (NO_ROW) stays.
bool hold_cursor_to_page(FileList& list);
/// With the cursor on no entry, a cursor key only brings back the last valid
/// row: true when that happened, and the key does nothing else.
bool restore_cursor_row(FileList& list);
/// The cursor leaves every entry; the row is kept for restore_cursor_row.
void leave_entries(FileList& list);
/// Puts the cursor on the entry at the cell, which must hold a file.
void put_cursor_at(FileList& list, int row, int column);

// The cursor keys. Each keeps the cursor on an entry of the page.
void cursor_up(FileList& list);
void cursor_down(FileList& list);
void cursor_left(FileList& list);
void cursor_right(FileList& list);

/// The first file after the cursor's whose name starts with the letter,
/// wrapping to file 1 and stopping before the cursor's own; 0 when none.
int search_letter(const FileList& list, uint8_t letter);
/// Puts the cursor on the file, showing its page; true when the page changed.
bool put_cursor_on_file(FileList& list, int file);

/// ENTER on a file of a multiple choice: an unchosen file is added to the
/// chosen names (unless 50 are chosen) with count 1; a chosen one has its
/// count lowered and the first equal name removed. False when nothing changed.
bool toggle_choice(FileList& list, std::vector<std::string>& chosen, int file, const std::string& full_name);
/// A typed name: added to the chosen names unless 50 are chosen, raising
/// the count of its listed file (0: not listed). False when not added.
bool add_typed_choice(FileList& list, std::vector<std::string>& chosen, int file, const std::string& full_name);
/// The listed file whose name, blanks removed, is exactly the name; 0 when none.
int find_listed(const FileList& list, const std::string& name);
