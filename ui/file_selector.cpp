/*
 * Runs a full-screen file dialog in two stages: editing the path, specification and optional
 * output fields, then choosing from the files they matched. select_files looks up the mode and
 * hands over to SelectorDialog::run, which clears the old results, runs fields_stage and goes on
 * to list_stage only if files were listed. Each stage loops: a reader turns keys and mouse actions
 * into one code, the models in fields_ and list_ change state, and drawing methods repaint what
 * changed. The text cursor, pointer and list highlight are kept in step, so drawing usually ends
 * by settling the pointer. Results go into the caller's FileSelector, which also keeps remembered
 * entries between calls.
 */
#include "ui/file_selector.h"

#include <algorithm>
#include <cmath>

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen.h"
#include "ui/selector_fields.h"
#include "ui/selector_pointer.h"
#include "console/text.h"
#include "platform/mouse_driver.h"

namespace {

constexpr int PATH_WIDTH = 40;
constexpr int SPEC_WIDTH = 12;
// Refusals and list messages are wiped with this many blanks from their first column, so a form's
// message must not be longer or its tail stays on the screen.
constexpr int MESSAGE_BLANKS = 70;
// Must equal the digit count of LARGEST_FIGURE in free_space_figure, because the padding there
// subtracts the figure's length from it.
constexpr size_t FREE_SPACE_WIDTH = 6;

constexpr int TITLE_COLUMN = 27;
constexpr int LIST_TOP_ROW = 5;
// Serves both ways: drawing multiplies a list column by it, and mouse handling divides a screen
// column by it. Screen column 20 gives 20 / 16 = 1, the second list column.
constexpr int CELL_WIDTH = 16;
constexpr int NAME_BOX_ROW = 20;
// The text starts two columns inside the frame at column 49 and, 15 wide, ends at column 65, clear
// of the right edge at 69.
constexpr int NAME_BOX_COLUMN = 51;
constexpr int NAME_BOX_WIDTH = 15;
constexpr int TYPED_NAME_LENGTH = 12;
/// Where the pointer rests when the list cursor is on the first cell.
constexpr int HOME_POINTER_COLUMN = 15;
// Column 15 / 16 is 0 and row 5 less LIST_TOP_ROW is 0, so this spot still maps to the first cell,
// at its right end.
constexpr int HOME_POINTER_ROW = 5;

// A mouse target in screen cells with all four edges included. The order top, left, bottom, right
// is that of the scr_box arguments.
struct Area {
  int top, left, bottom, right;
  bool holds(int column, int row) const { return row >= top && row <= bottom && column >= left && column <= right; }
};
// These targets repeat the numbers of the scr_box calls in draw_fields_screen and
// draw_list_screen; a box that moves must be changed in both places.
constexpr Area CANCEL_BUTTON{13, 9, 16, 18};
constexpr Area ACCEPT_BUTTON{13, 29, 16, 38};
constexpr Area PAGE_UP_BOX{2, 72, 4, 79};
constexpr Area PAGE_DOWN_BOX{19, 72, 21, 79};
constexpr Area NAME_BOX{19, 49, 21, 69};
// Not consulted in the view mode, whose wider Continue box ends at column 20: there list_click has
// already answered for clicks outside the page boxes.
constexpr Area ABORT_BOX{19, 0, 21, 15};
constexpr Area LIST_ACCEPT_BOX{19, 18, 21, 33};

/// The free bytes in thousands, rounded, right-aligned in the 6 characters
/// of the title line; a figure that does not fit (DOS reports up to 2 GiB)
/// shows as 999999 rather than push the line out of its place.
std::string free_space_figure(int32_t free_bytes) {
  constexpr long LARGEST_FIGURE = 999999;
  // Negative input, such as the -1 draw_list_screen starts with, counts as 0. 1500 bytes give 1.5
  // and round to 2; 2147483647 bytes give 2147484 and are held to 999999.
  const long kilobytes = std::min(std::lround(std::max<int32_t>(free_bytes, 0) / 1000.0), LARGEST_FIGURE);
  std::string figure = std::to_string(kilobytes);
  // The cap above keeps the figure to 6 characters, so this unsigned subtraction cannot wrap. "2"
  // gets five blanks in front.
  figure.insert(0, FREE_SPACE_WIDTH - figure.size(), ' ');
  return figure;
}

/// The screen of the dialog: it draws what the fields and the list models
/// hold and turns keys and the mouse into their codes.
class SelectorDialog {
 public:
  // The dialog keeps references to its arguments, so they must outlive it. view_ and multiple_ are
  // fixed here and steer nearly every later branch; when both are false, a single file is picked.
  SelectorDialog(Console& console, FileSelector& selector, const SelectorForm& form, const SelectorMode& mode,
                 const SelectorCaller& caller)
      : console_(console),
        selector_(selector),
        form_(form),
        mode_(mode),
        view_(mode.kind == SelectorKind::VIEW),
        multiple_(mode.kind == SelectorKind::MULTIPLE),
        caller_(caller),
        pointer_(console),
        fields_(mode.output_entry != NO_OUTPUT_FIELD),
        list_(selector.list) {}

  int run() {
    // Results of an earlier call are dropped first, so a cancelled run leaves an empty name, a
    // count of 0 and a selection list with one empty entry.
    selector_.selected_name.clear();
    selector_.selection_list.assign(1, std::string());
    selector_.selection_count = 0;
    const int result = fields_stage() ? list_stage() : SELECT_CANCELLED;
    pointer_.hide();
    // The view mode has nothing to cancel, so ESC, or a listing without files, also reports
    // SELECT_ACCEPTED.
    return view_ ? SELECT_ACCEPTED : result;
  }

 private:
  // --- writing -------------------------------------------------------------

  void write_at(int row, int column, std::string_view text, int width, uint8_t attribute) {
    scr_goto(console_, row, column);
    scr_write(console_, text, width, attribute);
  }
  void write_at(const ScreenText& text, uint8_t attribute) { write_at(text.row, text.column, text.text, 0, attribute); }
  void blank_at(int row, int column, int count, uint8_t attribute) {
    scr_goto(console_, row, column);
    scr_repeat(console_, ' ', count, attribute);
  }
  // Tells the display kind from the console's normal attribute alone; the attribute choices below
  // depend on it.
  bool monochrome() const { return console_.ATTR_NORMAL == 0x07; }
  uint8_t chosen_attribute() const { return monochrome() ? 0x0F : 0x1C; }
  uint8_t chosen_cursor_attribute() const { return monochrome() ? 0x7F : 0x7C; }
  uint8_t count_line_attribute() const { return monochrome() ? 0x0F : 0x1B; }

  void write_title() {
    write_at(0, TITLE_COLUMN, caller_.title, 0, console_.ATTR_BRIGHT);
    scr_newline(console_);
  }

  // --- stage 1: the fields -------------------------------------------------

  int field_row(int field) const {
    switch (field) {
      case PATH_FIELD: return form_.path_row;
      case SPEC_FIELD: return form_.spec_row;
      default: return form_.output_row;
    }
  }
  int field_width(int field) const { return field == SPEC_FIELD ? SPEC_WIDTH : PATH_WIDTH; }
  /// The field on a screen row, or NO_FIELD.
  int field_on_row(int row) const {
    // The column is not looked at, so the whole screen row belongs to its field. The output row
    // counts only when the form's mode has that field.
    if (row == form_.path_row) return PATH_FIELD;
    if (row == form_.spec_row) return SPEC_FIELD;
    if (fields_.has_output && row == form_.output_row) return OUTPUT_FIELD;
    return NO_FIELD;
  }

  void draw_fields_screen() {
    scr_fill(console_, 0, 0, 24, 79, console_.ATTR_NORMAL);
    write_title();
    if (view_) {
      write_at(form_.view_path_label, console_.ATTR_BRIGHT);
      write_at(form_.view_spec_label, console_.ATTR_BRIGHT);
    } else {
      write_at(form_.path_label, console_.ATTR_BRIGHT);
      write_at(form_.spec_label, console_.ATTR_BRIGHT);
      if (fields_.has_output) write_at(form_.output_label, console_.ATTR_BRIGHT);
    }
    scr_box(console_, 13, 9, 16, 18, BOX_DOUBLE, console_.ATTR_BRIGHT);
    scr_box(console_, 13, 29, 16, 38, BOX_DOUBLE, console_.ATTR_BRIGHT);
    write_at(14, 11, "Cancel", 0, console_.ATTR_NORMAL);
    write_at(14, 31, "Accept", 0, console_.ATTR_NORMAL);
    write_at(15, 11, "<ESC>", 0, console_.ATTR_NORMAL);
    write_at(15, 32, "<F1>", 0, console_.ATTR_NORMAL);
  }

  void load() {
    load_fields(fields_, console_, selector_, form_, mode_, caller_);
    // Makes the next draw_focus repaint the fields even if the focus is on the same field as
    // before; otherwise the old values would stay on the screen.
    drawn_focus_ = -1;
  }

  void write_field(int field, uint8_t attribute) {
    const std::string& value = fields_.value(field);
    const int width = field_width(field);
    // Only the shown text is cut to the width; the value in fields_ stays whole, since a shortened
    // path would name another directory.
    write_at(field_row(field), form_.field_column, std::string_view(value).substr(0, static_cast<size_t>(width)),
             width, attribute);
  }

  void draw_focus() {
    const int focus = fields_.focus;
    // read_fields_code calls this on every turn, so an unchanged focus returns at once. Code that
    // alters the screen or the values behind it must reset drawn_focus_.
    if (focus == drawn_focus_) return;
    drawn_focus_ = focus;
    for (int field = PATH_FIELD; field <= fields_.last_field(); ++field) write_field(field, console_.ATTR_BRIGHT);
    // Row 25 lies below rows 0 to 24 that the dialog fills, which parks the text cursor out of
    // sight while no field has the focus.
    scr_goto(console_, 25, 0);
    if (focus == NO_FIELD) {
      pointer_.show();
      return;
    }
    write_field(focus, console_.ATTR_HIGHLIGHT);
    scr_goto(console_, field_row(focus), form_.field_column);
    pointer_.move_to(form_.field_column, field_row(focus));
    pointer_.hide();
  }

  /// A key, or what the mouse did: moving onto a field focuses it, a click
  /// on a field is ENTER, on Cancel ESC, on Accept F1; a right click is ESC.
  uint8_t read_fields_code() {
    for (;;) {
      draw_focus();
      const uint8_t code = kbd_poll(console_);
      // Keys come before the mouse: while key codes are waiting, pointer motion and presses are
      // left for a later turn.
      if (code != key::NONE) return code;
      if (pointer_.present()) {
        int column = 0, row = 0;
        if (pointer_.moved(column, row)) {
          pointer_.note(column, row);
          // The focus follows the motion before the buttons are asked, so a click made with the
          // move acts on the field now under the pointer. Off the field rows the focus becomes
          // NO_FIELD.
          focus_field(fields_, field_on_row(row));
          draw_focus();
        }
        if (pointer_.pressed(MOUSE_BUTTON_LEFT)) {
          if (field_on_row(row) != NO_FIELD) return key::ENTER;
          if (CANCEL_BUTTON.holds(column, row)) return key::ESC;
          if (ACCEPT_BUTTON.holds(column, row)) return key::F1;
        } else if (pointer_.pressed(MOUSE_BUTTON_RIGHT)) {
          return key::ESC;
        }
      }
      console_.machine.wait_for_input();
    }
  }

  /// Typing replaces the value: the edit starts with the typed character.
  FieldsStep edit_field(uint8_t code) {
    const int field = fields_.focus;
    pointer_.hide();
    const int row = field_row(field);
    const int width = field_width(field);
    blank_at(row, form_.field_column, width, console_.ATTR_HIGHLIGHT);
    // EDIT_EMPTY opens an empty edit; another code is the first typed character, so typing "c"
    // starts the text with "c" instead of appending to the old value.
    std::string text = code == EDIT_EMPTY ? std::string() : std::string(1, static_cast<char>(code));
    uint8_t ending = key::NONE;
    edit_line(console_, "", text, width, ending, console_.ATTR_HIGHLIGHT);
    // Presses made during the edit are dropped, so that read_fields_code does not take them for a
    // click on a field or button.
    pointer_.clear_presses();
    drawn_focus_ = -1;
    if (ending == key::ESC || text.empty()) blank_at(row, form_.field_column, width, console_.ATTR_BRIGHT);
    // The ending key goes to the model, which returns the next step. With a form that sets
    // edit_end_key_acts, F1 can end the edit and accept the fields in one stroke.
    return finish_field_edit(fields_, form_, field, text, ending);
  }

  /// The message of a refusal waits for a key and is blanked; the fields
  /// show the remembered values again, with the field that failed focused.
  void refuse(FieldsRefusal refusal) {
    // Starts from the output field's message; the two branches below replace it for the other
    // refusals. Message and field must be changed together so that the focus lands where the error
    // was.
    const ScreenText* message = &form_.invalid_output;
    int field = OUTPUT_FIELD;
    if (refusal == FieldsRefusal::SPECIFICATION) {
      message = view_ ? &form_.invalid_spec_view : &form_.invalid_spec;
      field = SPEC_FIELD;
    } else if (refusal == FieldsRefusal::INPUT_PATH) {
      message = view_ ? &form_.invalid_path_view : &form_.invalid_path;
      field = PATH_FIELD;
    }
    write_at(*message, console_.ATTR_BRIGHT);
    read_key(console_, READ_KEY_WITH_BUTTONS);
    blank_at(message->row, message->column, MESSAGE_BLANKS, console_.ATTR_BRIGHT);
    // Loading comes before the focus is set and also resets drawn_focus_, so the next read
    // repaints the restored values with the failed field highlighted.
    load();
    focus_field(fields_, field);
  }

  /// True when the fields were accepted with at least one file listed.
  bool fields_stage() {
    draw_fields_screen();
    pointer_.start();
    load();
    fields_.focus = PATH_FIELD;
    fields_.last_focus = PATH_FIELD;
    for (;;) {
      const uint8_t code = read_fields_code();
      FieldsStep step = act_on_fields_code(fields_, code);
      // An edit can itself yield CANCEL or ACCEPT, so its result must be tested by the lines below
      // in the same turn.
      if (step == FieldsStep::EDIT) step = edit_field(code);
      if (step == FieldsStep::CANCEL) return false;
      if (step != FieldsStep::ACCEPT) continue;
      // Fills listed_ when the fields are accepted. A refusal shows its message and keeps the user
      // in this stage.
      const FieldsRefusal refusal = accept_fields(fields_, console_, selector_, mode_, caller_, listed_);
      if (refusal == FieldsRefusal::NONE) break;
      refuse(refusal);
    }
    // Valid fields may still match no files. Then the list screen is drawn only as a background
    // for the notice, and false keeps list_stage from running on an empty list.
    if (!listed_.empty()) return true;
    draw_list_screen();
    write_at(5, 0, "No drawings were found.", 0, console_.ATTR_DIM);
    scr_newline(console_);
    scr_write(console_, "Press any key to continue...", 0, console_.ATTR_DIM);
    read_key(console_, READ_KEY_WITH_BUTTONS);
    return false;
  }

  // --- stage 2: the list ---------------------------------------------------

  void write_count_line() {
    write_at(4, 0, "No. of Files Selected: ", 0, count_line_attribute());
    std::string number = std::to_string(chosen_.size());
    // Right-aligns counts below 10 in two characters: 3 becomes " 3", while 12 stays as it is.
    if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
    scr_write(console_, number, 7, count_line_attribute());
  }

  void draw_list_screen() {
    const uint8_t normal = console_.ATTR_NORMAL;
    const uint8_t bright = console_.ATTR_BRIGHT;
    scr_fill(console_, 0, 0, 24, 79, normal);
    write_title();
    blank_at(2, 0, MESSAGE_BLANKS, normal);
    const std::string drive = fields_.path.substr(0, 2);
    int32_t free_bytes = -1;
    const auto letter = static_cast<uint8_t>(drive[0]);
    // Drives are numbered from 1: 'C' gives 67 - 65 + 1 = 3. If the path does not start with a
    // capital letter, free_bytes stays -1 and the line shows 0.
    if (letter >= 'A' && letter <= 'Z') drive_free_bytes(console_, letter - 'A' + 1, free_bytes);
    write_at(2, 0, "Drive " + drive + " - Space Available:" + free_space_figure(free_bytes) + "K Bytes", 0, normal);
    const std::string directory = "Directory: " + selector_.remembered_paths[mode_.input_entry];
    write_at(3, 0, std::string_view(directory).substr(0, SCREEN_COLUMNS - 11), 0, normal);
    if (view_) {
      scr_box(console_, 19, 0, 21, 20, BOX_DOUBLE, bright);
      write_at(20, 2, "Continue  [\x11\xC4\xD9]", 0, normal);
    } else {
      scr_box(console_, 19, 0, 21, 15, BOX_DOUBLE, bright);
      write_at(20, 2, "Abort  [ESC]", 0, normal);
      if (multiple_) {
        scr_box(console_, 19, 18, 21, 33, BOX_DOUBLE, bright);
        write_at(20, 20, "Accept  [F1]", 0, normal);
      }
      write_at(20, 35, "File Selected:", 0, normal);
      scr_box(console_, 19, 49, 21, 69, BOX_DOUBLE, bright);
    }
    scr_box(console_, 19, 72, 21, 79, BOX_SINGLE, bright);
    write_at(20, 74, "PgDn", 0, normal);
    scr_box(console_, 2, 72, 4, 79, BOX_SINGLE, bright);
    write_at(3, 74, "PgUp", 0, normal);
    if (multiple_) write_count_line();
    if (!view_) {
      write_at(22, 0, "Use ENTER key or LEFT MOUSE BUTTON to select a file.", 0, console_.ATTR_DIM);
      write_at(23, 0, "Use INSERT key if you want to enter a file name.", 0, console_.ATTR_DIM);
    }
  }

  void draw_cell(int row, int column, bool under_cursor) {
    // File numbers start at 1; 0 means the cell has no entry, and the cell is then blanked so that
    // nothing of an earlier page remains.
    const int file = file_at(list_, row, column);
    scr_goto(console_, LIST_TOP_ROW + row, CELL_WIDTH * column);
    if (file == 0) {
      scr_write(console_, "", CELL_WIDTH, console_.ATTR_DIM);
      return;
    }
    const uint8_t count = list_.selection_counts[file];
    std::string text = list_.names[file];
    // A file chosen once shows it by its attribute alone; from the second choice on, the count is
    // added to the name.
    if (count >= 2) {
      std::string number;
      int_to_text(number, count);
      text += number;
    }
    uint8_t attribute = count >= 1 ? chosen_attribute() : console_.ATTR_DIM;
    if (under_cursor) attribute = count >= 1 ? chosen_cursor_attribute() : console_.ATTR_HIGHLIGHT;
    scr_write(console_, text, CELL_WIDTH, attribute);
  }

  void draw_page() {
    for (int column = 0; column < LIST_COLUMNS; ++column) {
      for (int row = 0; row < LIST_ROWS; ++row) draw_cell(row, column, false);
    }
    // The cells are drawn plain first and the cursor cell again on top, so the highlight must come
    // last.
    draw_cursor();
  }

  bool cursor_on_file() const { return cursor_file(list_) != 0; }

  void draw_cursor() {
    if (view_) return;
    if (cursor_on_file()) draw_cell(list_.cursor_row, list_.cursor_column, true);
  }

  // Shows the mouse pointer only when no highlighted entry stands for it: in the view mode, or
  // when the list cursor is on no file.
  void update_pointer() {
    if (view_ || !cursor_on_file()) {
      pointer_.show();
    } else {
      pointer_.hide();
    }
  }

  /// After the model moved the cursor from the old cell: the old cell as
  /// in the page, the new one highlighted, the pointer onto it.
  void cursor_moved(int old_row, int old_column) {
    if (view_) return;
    if (file_at(list_, old_row, old_column) != 0) draw_cell(old_row, old_column, false);
    if (cursor_on_file()) {
      draw_cursor();
      int column = 0, row = 0;
      if (pointer_.present()) pointer_.cell(column, row);
      // A pointer already inside the cell stays put; moving it to the cell's left edge would pull
      // it back during a mouse motion. Without a mouse, row stays 0 and never matches a list row.
      const bool on_cell = row == LIST_TOP_ROW + list_.cursor_row && column / CELL_WIDTH == list_.cursor_column;
      if (!on_cell) pointer_.move_to(CELL_WIDTH * list_.cursor_column, LIST_TOP_ROW + list_.cursor_row);
    }
    update_pointer();
  }

  void return_cursor_home() {
    // hold_cursor_to_page must stay on the left of the test: it adjusts the list cursor in the
    // view mode too, where only the pointer move is left out.
    if (hold_cursor_to_page(list_) && !view_) pointer_.move_to(HOME_POINTER_COLUMN, HOME_POINTER_ROW);
  }

  void page_shown() {
    // The cursor is brought onto the new page before drawing, so draw_page highlights its final
    // cell.
    return_cursor_home();
    draw_page();
    update_pointer();
  }

  void rest_cursor() {
    if (view_) {
      scr_goto(console_, 25, 0);
    } else {
      scr_goto(console_, NAME_BOX_ROW, NAME_BOX_COLUMN);
    }
  }

  /// The pointer moved over the list: the cursor follows it onto the entry
  /// under it, and leaves the entries when the pointer does. The terminal
  /// tells where the pointer really is, so its motion is taken as it comes.
  void follow_pointer(int column, int row) {
    // Rows above the list give negative numbers, row 3 for instance -2. file_at is relied on to
    // answer 0 for such cells, which sends the cursor off the entries.
    const int entry_row = row - LIST_TOP_ROW;
    const int entry_column = column / CELL_WIDTH;
    // The old cell is saved before the model changes, because cursor_moved needs it to remove the
    // highlight there.
    const int old_row = list_.cursor_row;
    const int old_column = list_.cursor_column;
    pointer_.note(column, row);
    if (file_at(list_, entry_row, entry_column) != 0) {
      put_cursor_at(list_, entry_row, entry_column);
    } else {
      leave_entries(list_);
    }
    cursor_moved(old_row, old_column);
  }

  struct ListCode {
    uint8_t code = key::NONE;
    /// A page-down that leaves the view when there is no further page.
    bool continues = false;
  };

  /// A wheel notch is one step: a cursor key, or a page in the view mode.
  ListCode wheel_code(int notch) const {
    if (view_) return {notch > 0 ? key::PAGE_DOWN : key::PAGE_UP, false};
    return {notch > 0 ? key::DOWN : key::UP, false};
  }

  ListCode read_list_code() {
    for (;;) {
      // Repeated on every turn because drawing and messages leave the text cursor elsewhere.
      rest_cursor();
      const uint8_t code = kbd_poll(console_);
      if (code != key::NONE) {
        // ENTER pages through a view and leaves it after the last page; the PgDn key has continues
        // false and stays on the last page.
        if (view_ && code == key::ENTER) return {key::PAGE_DOWN, true};
        return {code, false};
      }
      if (pointer_.present()) {
        int column = 0, row = 0;
        if (pointer_.moved(column, row)) {
          if (view_) {
            pointer_.note(column, row);
          } else {
            follow_pointer(column, row);
          }
        }
        if (pointer_.pressed(MOUSE_BUTTON_LEFT)) {
          // A click that hits nothing yields key::NONE and is swallowed; the loop goes on waiting.
          if (const ListCode click = list_click(column, row); click.code != key::NONE) return click;
        } else if (pointer_.pressed(MOUSE_BUTTON_RIGHT)) {
          return {key::ESC, false};
        } else if (const int notch = pointer_.wheel_notch(); notch != 0) {
          return wheel_code(notch);
        }
      }
      console_.machine.wait_for_input();
    }
  }

  ListCode list_click(int column, int row) {
    // The tests run in order. Entries come first: column 20, row 7 is list row 2, column 1, and
    // chooses that file if one is there.
    if (!view_ && file_at(list_, row - LIST_TOP_ROW, column / CELL_WIDTH) != 0) return {key::ENTER, false};
    if (PAGE_UP_BOX.holds(column, row)) return {key::PAGE_UP, false};
    if (PAGE_DOWN_BOX.holds(column, row)) return {key::PAGE_DOWN, false};
    // In the view mode a click outside the two page boxes works like ENTER, so the tests below are
    // for the choosing modes only.
    if (view_) return {key::PAGE_DOWN, true};
    if (NAME_BOX.holds(column, row)) return {EDIT_EMPTY, false};
    if (ABORT_BOX.holds(column, row)) return {key::ESC, false};
    if (multiple_ && LIST_ACCEPT_BOX.holds(column, row)) return {key::F1, false};
    return {};
  }

  void blank_name_box() { blank_at(NAME_BOX_ROW, NAME_BOX_COLUMN, NAME_BOX_WIDTH, console_.ATTR_NORMAL); }

  std::string full_name(std::string name) const {
    std::string full = fields_.path + name;
    strip_blanks(full);
    return full;
  }

  void move_cursor(void (*move)(FileList&)) {
    const int old_row = list_.cursor_row;
    const int old_column = list_.cursor_column;
    // When restore_cursor_row reports true, the key is used up by that and the move itself is
    // skipped.
    if (!restore_cursor_row(list_)) move(list_);
    cursor_moved(old_row, old_column);
  }

  // What an action tells list_stage: YES ends the stage as accepted, NO keeps the list open.
  enum class Leave { NO, YES };

  Leave choose() {
    const int file = cursor_file(list_);
    // With no file under the cursor nothing is chosen; ENTER only steps the cursor down.
    if (file == 0) {
      blank_name_box();
      move_cursor(cursor_down);
      return Leave::NO;
    }
    write_at(NAME_BOX_ROW, NAME_BOX_COLUMN, list_.names[file], NAME_BOX_WIDTH, console_.ATTR_NORMAL);
    const std::string full = full_name(list_.names[file]);
    if (!multiple_) {
      selector_.selected_name = full;
      return Leave::YES;
    }
    // Choosing again goes through the same call, which updates both the list's marks and chosen_.
    // The count line reads chosen_, so it is written afterwards.
    toggle_choice(list_, chosen_, file, full);
    write_count_line();
    blank_name_box();
    move_cursor(cursor_down);
    return Leave::NO;
  }

  void show_list_message(const ScreenText& message, uint8_t blank_attribute) {
    pointer_.hide();
    write_at(message, chosen_attribute());
    read_key(console_, READ_KEY_WITH_BUTTONS);
    // The caller passes the attribute for the wiped line, since the two messages may leave
    // different backgrounds behind.
    blank_at(message.row, message.column, MESSAGE_BLANKS, blank_attribute);
    blank_name_box();
    update_pointer();
  }

  /// INSERT or a click on the name box: a name typed into the box, tried
  /// with the default extensions when it has none and does not exist.
  Leave type_name() {
    pointer_.hide();
    blank_at(NAME_BOX_ROW, NAME_BOX_COLUMN, TYPED_NAME_LENGTH, console_.ATTR_BRIGHT);
    std::string typed;
    uint8_t ending = key::NONE;
    edit_line(console_, "", typed, TYPED_NAME_LENGTH, ending, console_.ATTR_BRIGHT);
    pointer_.clear_presses();
    // ESC or an empty name changes no choice; the box is blanked and the pointer put back in the
    // state the list cursor calls for.
    if (ending == key::ESC || typed.empty()) {
      blank_name_box();
      update_pointer();
      return Leave::NO;
    }
    // Completion works with the path from stage 1 and returns both the name for the box and the
    // full name for the result. The two failures each have their own message and return to the
    // list.
    const TypedName name = complete_typed_name(console_, form_, mode_, caller_, fields_.path, typed);
    if (name.outcome == TypedName::INVALID) {
      show_list_message(form_.invalid_name, console_.ATTR_NORMAL);
      return Leave::NO;
    }
    if (name.outcome == TypedName::NOT_FOUND) {
      show_list_message(form_.not_found, console_.ATTR_BRIGHT);
      return Leave::NO;
    }
    const int file = find_listed(list_, name.name);
    write_at(NAME_BOX_ROW, NAME_BOX_COLUMN, name.name, 0, console_.ATTR_NORMAL);
    blank_name_box();
    if (!multiple_) {
      selector_.selected_name = name.full_name;
      return Leave::YES;
    }
    add_typed_choice(list_, chosen_, file, name.full_name);
    // The typed file may be listed in a cell other than the cursor's, so the whole page is redrawn
    // to show its new mark.
    draw_page();
    write_count_line();
    update_pointer();
    return Leave::NO;
  }

  void letter_search(uint8_t code) {
    const int file = search_letter(list_, upcase_char(code));
    if (file == 0) return;
    const int old_row = list_.cursor_row;
    const int old_column = list_.cursor_column;
    // True is handled as a page change: the page is redrawn, and passing the present cell as old
    // and new brings the pointer onto it. Otherwise only the old and new cells are repainted.
    if (put_cursor_on_file(list_, file)) {
      page_shown();
      cursor_moved(list_.cursor_row, list_.cursor_column);
    } else {
      cursor_moved(old_row, old_column);
    }
  }

  int leave_list(int result) {
    if (result == SELECT_ACCEPTED && multiple_) {
      // Entry 0 is the output path and the choices follow: two chosen files give three entries and
      // a selection_count of 2.
      selector_.selection_list.assign(1, fields_.output);
      selector_.selection_list.insert(selector_.selection_list.end(), chosen_.begin(), chosen_.end());
      selector_.selection_count = static_cast<int>(chosen_.size());
    }
    return result;
  }

  int list_stage() {
    start_file_list(list_, listed_);
    // Cleared before draw_list_screen, which prints its size as the number of files selected.
    chosen_.clear();
    // Wheel steps made during stage 1 must not scroll the list as soon as it appears.
    pointer_.forget_wheel();
    draw_list_screen();
    pointer_.move_to(HOME_POINTER_COLUMN, HOME_POINTER_ROW);
    draw_page();
    update_pointer();
    for (;;) {
      const ListCode read = read_list_code();
      switch (read.code) {
        case key::ENTER:
          if (!view_ && choose() == Leave::YES) return leave_list(SELECT_ACCEPTED);
          break;
        case key::ESC: return SELECT_CANCELLED;
        // In a single-file mode this accepts without a choice, so selected_name stays empty as run
        // left it.
        case key::F1: return leave_list(SELECT_ACCEPTED);
        case key::UP: move_cursor(cursor_up); break;
        case key::DOWN: move_cursor(cursor_down); break;
        case key::LEFT: move_cursor(cursor_left); break;
        case key::RIGHT: move_cursor(cursor_right); break;
        case key::PAGE_UP:
          if (show_page(list_, list_.page - 1)) page_shown();
          break;
        case key::PAGE_DOWN:
          // show_page reports false when there is no further page; only a code with continues set
          // then leaves the list.
          if (show_page(list_, list_.page + 1)) {
            page_shown();
          } else if (read.continues) {
            return leave_list(SELECT_ACCEPTED);
          }
          break;
        case key::INSERT:
        case EDIT_EMPTY:
          if (!view_ && type_name() == Leave::YES) return leave_list(SELECT_ACCEPTED);
          break;
        default:
          // In ASCII this range runs from '0' to 'z'. letter_search turns 'a' (97) into 'A' (65)
          // before it searches.
          if (read.code >= 48 && read.code <= 122) letter_search(read.code);
          break;
      }
    }
  }

  Console& console_;
  FileSelector& selector_;
  const SelectorForm& form_;
  const SelectorMode& mode_;
  const bool view_;
  const bool multiple_;
  const SelectorCaller& caller_;
  SelectorPointer pointer_;
  SelectorFields fields_;
  FileList& list_;

  int drawn_focus_ = -1;
  std::vector<std::string> listed_;
  // Full names in the order chosen; its size is the count shown on the screen and returned to the
  // caller.
  std::vector<std::string> chosen_;
};
}  // namespace

// Matches the mode's own number, not its position in the table. The result points into form.modes,
// so it is usable only while that table exists; an unknown number gives nullptr.
const SelectorMode* find_selector_mode(const SelectorForm& form, int number) {
  const auto mode = std::find_if(form.modes.begin(), form.modes.end(),
                                 [number](const SelectorMode& m) { return m.number == number; });
  return mode == form.modes.end() ? nullptr : &*mode;
}

int select_files(Console& console, FileSelector& selector, const SelectorForm& form, int mode,
                 const SelectorCaller& caller) {
  const SelectorMode* chosen_mode = find_selector_mode(form, mode);
  // Returns before the dialog is built, so an unknown mode such as -1 leaves the screen and the
  // selector's earlier results as they were.
  if (chosen_mode == nullptr) return SELECT_CANCELLED;
  return SelectorDialog(console, selector, form, *chosen_mode, caller).run();
}
