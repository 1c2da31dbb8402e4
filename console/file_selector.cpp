/*
 * Runs the full-screen dialog that chooses files in two stages: first the path, specification and
 * output fields, then the list of matching files. select_files builds one SelectorDialog for each
 * call, and its run method leads from fields_stage to list_stage. The fields are edited in working
 * copies; accept_fields checks them, stores them in the caller's FileSelector and leaves the files
 * found in listed_, from which list_stage fills the selector's list. Both stages turn mouse
 * actions into key codes, so one switch per stage handles keys and mouse alike. The name check at
 * the end is a small state machine, which also judges the specification and typed names.
 */
#include "console/file_selector.h"

#include <algorithm>
#include <cmath>

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "console/text.h"

namespace {

constexpr int PATH_WIDTH = 40;
constexpr int SPEC_WIDTH = 12;
// Enough to wipe the longest message of the form below, which has 64 characters; from column 9 the
// blanks end at column 78, still on the row.
constexpr int MESSAGE_BLANKS = 70;

constexpr int TITLE_COLUMN = 27;
constexpr int LIST_TOP_ROW = 5;
constexpr int CELL_WIDTH = 16;
constexpr int NAME_BOX_ROW = 20;
constexpr int NAME_BOX_COLUMN = 51;
constexpr int NAME_BOX_WIDTH = 15;
constexpr int TYPED_NAME_LENGTH = 12;
/// Where the pointer rests when the list cursor is on the first cell.
constexpr int HOME_POINTER_COLUMN = 15;
constexpr int HOME_POINTER_ROW = 5;

/// An edit that starts empty: a click on the name box, or a field opened
/// without a typed character.
constexpr uint8_t EDIT_EMPTY = 255;

// The numeric order is the order on the screen: UP and DOWN step by one, and draw_focus loops from
// PATH_FIELD to last_field().
enum Field { NO_FIELD = 0, PATH_FIELD = 1, SPEC_FIELD = 2, OUTPUT_FIELD = 3 };

// The edges belong to the area, and their order is that of scr_box's corners.
struct Area {
  int top, left, bottom, right;
  bool holds(int column, int row) const { return row >= top && row <= bottom && column >= left && column <= right; }
};
// These areas repeat the corners of the boxes drawn by draw_fields_screen and draw_list_screen. A
// box that is moved there must be moved here too, or clicks will miss it.
constexpr Area CANCEL_BUTTON{13, 9, 16, 18};
constexpr Area ACCEPT_BUTTON{13, 29, 16, 38};
constexpr Area PAGE_UP_BOX{2, 72, 4, 79};
constexpr Area PAGE_DOWN_BOX{19, 72, 21, 79};
constexpr Area NAME_BOX{19, 49, 21, 69};
constexpr Area ABORT_BOX{19, 0, 21, 15};
constexpr Area LIST_ACCEPT_BOX{19, 18, 21, 33};

bool has_period(std::string_view text) { return text.find('.') != std::string_view::npos; }

std::string cleaned(std::string text) {
  strip_blanks(text);
  upcase_text(text);
  return text;
}

/// A specification with "?" as "A" and "*" filled with "A" to 8 characters,
/// or to 3 after a period, so the name check can judge it.
std::string specification_test_name(std::string_view specification) {
  // "AB*.*" becomes "ABAAAAAA.AAA", and "*.D?" becomes "AAAAAAAA.DA". A star behind a part that is
  // already full adds nothing.
  std::string test;
  for (char c : specification) {
    if (c == '?') {
      test.push_back('A');
    } else if (c == '*') {
      const size_t period = test.find('.');
      if (period != std::string::npos) {
        while (test.size() - period - 1 < 3) test.push_back('A');
      } else {
        while (test.size() < 8) test.push_back('A');
      }
    } else {
      test.push_back(c);
    }
  }
  return test;
}

// One run of the dialog. It keeps references to the console, selector, form and caller texts, so
// these must outlive it.
class SelectorDialog {
 public:
  SelectorDialog(Console& console, FileSelector& selector, const SelectorForm& form, int mode,
                 const SelectorCaller& caller)
      : console_(console),
        selector_(selector),
        form_(form),
        mode_(form.mode(mode)),
        view_(mode_.kind == SelectorKind::VIEW),
        multiple_(mode_.kind == SelectorKind::MULTIPLE),
        has_output_(mode_.output_entry >= 0),
        caller_(caller),
        mouse_(console.mouse_present),
        list_(selector.list) {}

  int run() {
    selector_.selected_name.clear();
    // Entry 0 is kept for the output path, so the list has one entry even when nothing is chosen.
    // Clearing the results first means that a cancelled run hands back no earlier choice.
    selector_.selection_list.assign(1, std::string());
    selector_.selection_count = 0;
    const int result = fields_stage() ? list_stage() : SELECT_CANCELLED;
    hide_pointer();
    // Viewing chooses nothing, so however the view was left it counts as accepted.
    return view_ ? SELECT_ACCEPTED : result;
  }

 private:
  // --- the pointer ---------------------------------------------------------

  // The driver nests show and hide; the dialog keeps one level of its own.
  void show_pointer() {
    if (mouse_ && !pointer_shown_) {
      mouse_show(console_);
      pointer_shown_ = true;
    }
  }
  void hide_pointer() {
    if (mouse_ && pointer_shown_) {
      mouse_hide(console_);
      pointer_shown_ = false;
    }
  }
  void move_pointer(int column, int row) {
    if (!mouse_) return;
    mouse_move_to(console_, column, row);
    // The new cell is noted as the last one seen, so that pointer_moved does not take the dialog's
    // own move for the user's.
    last_column_ = column;
    last_row_ = row;
  }
  // Asks for both buttons and drops the answers, so that a click made before this moment is not
  // acted on afterwards.
  void clear_presses() {
    if (!mouse_) return;
    bool pressed = false;
    mouse_pressed(console_, MOUSE_BUTTON_LEFT, pressed);
    mouse_pressed(console_, MOUSE_BUTTON_RIGHT, pressed);
  }
  void pointer_cell(int& column, int& row) {
    int buttons = 0;
    mouse_cell(console_, column, row, buttons);
  }
  /// Reads the pointer cell; true when it moved since the last look.
  bool pointer_moved(int& column, int& row) {
    // The last cell is not updated here. The caller stores it, because follow_pointer may first
    // send the pointer to another cell.
    pointer_cell(column, row);
    return column != last_column_ || row != last_row_;
  }
  bool pressed(int button) {
    bool is_pressed = false;
    mouse_pressed(console_, button, is_pressed);
    return is_pressed;
  }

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
  // The colour set is recognised by its normal attribute, so the role sets and this test belong
  // together.
  bool monochrome() const { return console_.ATTR_NORMAL == 0x07; }
  uint8_t chosen_attribute() const { return monochrome() ? 0x0F : 0x1C; }
  // Keeps the foreground of chosen_attribute and changes the background to 7: 0x1C becomes 0x7C,
  // 0x0F becomes 0x7F.
  uint8_t chosen_cursor_attribute() const { return monochrome() ? 0x7F : 0x7C; }
  uint8_t count_line_attribute() const { return monochrome() ? 0x0F : 0x1B; }

  void write_title() {
    write_at(0, TITLE_COLUMN, caller_.title, 0, console_.ATTR_BRIGHT);
    scr_newline(console_);
  }

  // --- the current drive and directory -------------------------------------

  char current_drive_letter() {
    int drive = 0;
    current_drive(console_, drive);
    // Drive 2 gives 'C'; a number outside 0 to 7 is shown as A.
    if (drive < 0 || drive > 7) drive = 0;
    return static_cast<char>('A' + drive);
  }
  /// "\" for the root, "\DIR\" for a directory, of drive number (0 current, 1 A).
  std::string directory_part(int drive_number) {
    std::string directory;
    int16_t status = 0;
    current_directory(console_, drive_number, directory, status);
    // A directory that cannot be read is treated as the root. Otherwise "DWG\SITE" becomes
    // "\DWG\SITE\", ready for a file name to follow.
    if (status != 0) directory.clear();
    if (directory.empty()) return "\\";
    if (directory.front() != '\\') directory.insert(directory.begin(), '\\');
    return directory + "\\";
  }

  // --- stage 1: the fields -------------------------------------------------

  int field_row(int field) const {
    // NO_FIELD would fall into the default branch here and in field_value and count as the output
    // field, so callers sort it out beforehand.
    switch (field) {
      case PATH_FIELD: return form_.path_row;
      case SPEC_FIELD: return form_.spec_row;
      default: return form_.output_row;
    }
  }
  int field_width(int field) const { return field == SPEC_FIELD ? SPEC_WIDTH : PATH_WIDTH; }
  std::string& field_value(int field) {
    switch (field) {
      case PATH_FIELD: return path_;
      case SPEC_FIELD: return spec_;
      default: return output_;
    }
  }
  // The upper end for stepping and drawing; without an output entry the third field is neither
  // reachable nor drawn.
  int last_field() const { return has_output_ ? OUTPUT_FIELD : SPEC_FIELD; }

  void draw_fields_screen() {
    scr_fill(console_, 0, 0, 24, 79, console_.ATTR_NORMAL);
    write_title();
    if (view_) {
      write_at(form_.view_path_label, console_.ATTR_BRIGHT);
      write_at(form_.view_spec_label, console_.ATTR_BRIGHT);
    } else {
      write_at(form_.path_label, console_.ATTR_BRIGHT);
      write_at(form_.spec_label, console_.ATTR_BRIGHT);
      if (has_output_) write_at(form_.output_label, console_.ATTR_BRIGHT);
    }
    scr_box(console_, 13, 9, 16, 18, BOX_DOUBLE, console_.ATTR_BRIGHT);
    scr_box(console_, 13, 29, 16, 38, BOX_DOUBLE, console_.ATTR_BRIGHT);
    write_at(14, 11, "Cancel", 0, console_.ATTR_NORMAL);
    write_at(14, 31, "Accept", 0, console_.ATTR_NORMAL);
    write_at(15, 11, "<ESC>", 0, console_.ATTR_NORMAL);
    write_at(15, 32, "<F1>", 0, console_.ATTR_NORMAL);
  }

  /// A remembered path as the field starts with it: the current drive and
  /// directory for an empty one, the current drive before one without.
  std::string loaded_path(std::string path) {
    if (path.empty()) return std::string(1, current_drive_letter()) + ":" + directory_part(0);
    // "\DWG\" becomes "C:\DWG\" when C is current. A path of one character is returned as it is
    // and gets its drive in normalised_path when accepted.
    if (path.size() > 1 && path[1] != ':') return std::string(1, current_drive_letter()) + ":" + path;
    return path;
  }

  void load_fields() {
    path_ = loaded_path(selector_.remembered_paths[mode_.input_entry]);
    spec_ = selector_.remembered_specs[mode_.input_entry];
    if (!has_period(spec_)) spec_ += caller_.primary_drawing_ext;
    if (has_output_) output_ = loaded_path(selector_.remembered_paths[mode_.output_entry]);
    // No field has the number -1, so the next draw_focus repaints them.
    drawn_focus_ = -1;
  }

  void write_field(int field, uint8_t attribute) {
    const std::string& value = field_value(field);
    const int width = field_width(field);
    write_at(field_row(field), form_.field_column, std::string_view(value).substr(0, static_cast<size_t>(width)),
             width, attribute);
  }

  void draw_focus() {
    // read_fields_code calls this on each pass, so the screen is touched only when the focus
    // changed or drawn_focus_ was reset.
    if (focus_ == drawn_focus_) return;
    drawn_focus_ = focus_;
    for (int field = PATH_FIELD; field <= last_field(); ++field) write_field(field, console_.ATTR_BRIGHT);
    // Row 25 lies below the last screen row, 24, which puts the text cursor out of sight.
    scr_goto(console_, 25, 0);
    if (focus_ == NO_FIELD) {
      show_pointer();
      return;
    }
    write_field(focus_, console_.ATTR_HIGHLIGHT);
    scr_goto(console_, field_row(focus_), form_.field_column);
    // The hidden pointer goes along to the field, so the next small mouse motion starts from there
    // and not from a row that would take the focus elsewhere.
    move_pointer(form_.field_column, field_row(focus_));
    hide_pointer();
  }

  void focus(int field) {
    // Remembers the last real field, so that ENTER pressed while no field has the focus can return
    // to it.
    if (focus_ != NO_FIELD) last_focus_ = focus_;
    focus_ = field;
  }

  /// A key, or what the mouse did: moving onto a field focuses it, a click
  /// on a field is ENTER, on Cancel ESC, on Accept F1; a right click is ESC.
  uint8_t read_fields_code() {
    for (;;) {
      draw_focus();
      const uint8_t code = kbd_poll(console_);
      if (code != key::NONE) return code;
      if (mouse_) {
        int column = 0, row = 0;
        // Motion is handled before the buttons: a click on a field returns ENTER, which acts on
        // the field in focus, and it is the motion that brought the focus there.
        if (pointer_moved(column, row)) {
          last_column_ = column;
          last_row_ = row;
          if (row == form_.path_row) {
            focus(PATH_FIELD);
          } else if (row == form_.spec_row) {
            focus(SPEC_FIELD);
          } else if (has_output_ && row == form_.output_row) {
            focus(OUTPUT_FIELD);
          } else {
            focus(NO_FIELD);
          }
          draw_focus();
        }
        if (pressed(MOUSE_BUTTON_LEFT)) {
          if (row == form_.path_row || row == form_.spec_row || (has_output_ && row == form_.output_row)) {
            return key::ENTER;
          }
          if (CANCEL_BUTTON.holds(column, row)) return key::ESC;
          if (ACCEPT_BUTTON.holds(column, row)) return key::F1;
        } else if (pressed(MOUSE_BUTTON_RIGHT)) {
          return key::ESC;
        }
      }
      // Reached when neither key nor mouse gave a code; waiting here keeps the loop from spinning.
      console_.machine.wait_for_input();
    }
  }

  enum class Step { STAY, ACCEPT, CANCEL };

  /// The field after the path, or after the specification, when ENTER
  /// or an edit leaves it.
  Step leave_field(int field) {
    if (field == PATH_FIELD) {
      focus(SPEC_FIELD);
    } else if (field == SPEC_FIELD && has_output_) {
      focus(OUTPUT_FIELD);
    } else {
      // The last field leads on to accepting: the output field, or the specification where the
      // mode has no output.
      return Step::ACCEPT;
    }
    return Step::STAY;
  }

  Step act_on_fields_code(uint8_t code) {
    switch (code) {
      case key::ENTER:
        if (focus_ == NO_FIELD) {
          focus(last_focus_);
          return Step::STAY;
        }
        return leave_field(focus_);
      case key::ESC: return Step::CANCEL;
      case key::F1: return Step::ACCEPT;
      // The steps wrap around. With an output field, UP from the path (1) or from no field (0)
      // goes to 3, and DOWN from 3 goes to 1; DOWN from no field gives 0 + 1, the path.
      case key::UP: focus(focus_ <= PATH_FIELD ? last_field() : focus_ - 1); return Step::STAY;
      case key::DOWN: focus(focus_ >= last_field() ? PATH_FIELD : focus_ + 1); return Step::STAY;
      default:
        if ((code >= 32 && code <= 126) || code == EDIT_EMPTY) return edit_field(code);
        return Step::STAY;
    }
  }

  /// Typing replaces the value: the edit starts with the typed character.
  Step edit_field(uint8_t code) {
    const int field = focus_;
    if (field == NO_FIELD) return Step::STAY;
    hide_pointer();
    const int row = field_row(field);
    const int width = field_width(field);
    blank_at(row, form_.field_column, width, console_.ATTR_HIGHLIGHT);
    std::string text = code == EDIT_EMPTY ? std::string() : std::string(1, static_cast<char>(code));
    uint8_t ending = key::NONE;
    edit_line(console_, "", text, width, ending, console_.ATTR_HIGHLIGHT);
    // Clicks made during the edit belonged to the edit and must not press a button of the dialog
    // now.
    clear_presses();
    drawn_focus_ = -1;
    // The field's value has not been touched yet, so leaving here brings the old value back at the
    // next draw_focus.
    if (ending == key::ESC || text.empty()) {
      blank_at(row, form_.field_column, width, console_.ATTR_BRIGHT);
      return Step::STAY;
    }
    field_value(field) = text;
    // The form decides what the ending key means: either it acts as if pressed on the fields, so
    // that F1 accepts at once, or whichever key it was simply moves on like ENTER.
    if (form_.edit_end_key_acts) return act_on_fields_code(ending);
    return leave_field(field);
  }

  /// Drive and current directory for a path as it is accepted: a backslash
  /// at the end, the current drive in front, and a lone drive its current
  /// directory.
  std::string normalised_path(std::string path) {
    // With C current, "DWG" becomes "DWG\" and then "C:DWG\". An empty path becomes "C:" and, like
    // a typed "D:", is completed by that drive's current directory.
    if (!path.empty() && path.back() != ':' && path.back() != '\\') path.push_back('\\');
    const bool has_drive = path.size() >= 2 && path[1] == ':';
    if (!has_drive) path.insert(0, std::string(1, current_drive_letter()) + ":");
    if (path.back() == ':') {
      const auto letter = static_cast<uint8_t>(path[0]);
      // Capitals are enough here because accept_fields has passed the path through cleaned. For
      // anything but a letter, -1 makes current_directory fail, and directory_part then gives the
      // root.
      const int drive_number = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : -1;
      path += directory_part(drive_number);
    }
    return path;
  }

  void show_fields_message(const ScreenText& message) {
    write_at(message, console_.ATTR_BRIGHT);
    read_key(console_, READ_KEY_WITH_BUTTONS);
    blank_at(message.row, message.column, MESSAGE_BLANKS, console_.ATTR_BRIGHT);
  }

  /// Refuses the fields with the message: they show the remembered values
  /// again, with the field that failed focused.
  bool refuse(const ScreenText& message, int field) {
    show_fields_message(message);
    // Loading must come before the focus is set and throws away what was typed in the other fields
    // too.
    load_fields();
    focus(field);
    return false;
  }

  // Completes the fields, then checks specification, output and input in that order. Nothing is
  // remembered until the three have passed, because refuse reloads the remembered values.
  bool accept_fields() {
    path_ = cleaned(path_);
    spec_ = cleaned(spec_);
    if (has_output_) output_ = cleaned(output_);
    if (!has_period(spec_)) spec_ += mode_.dxf ? std::string_view(".DXF") : caller_.primary_drawing_ext;
    if (has_output_) output_ = normalised_path(output_);
    path_ = normalised_path(path_);

    int check = 0;
    check_file_name(console_, specification_test_name(spec_), check);
    // Whether a file with the test name exists does not matter, so 0 and 1 both pass; a negative
    // result means a bad form or a search that failed.
    if (check < 0) return refuse(view_ ? form_.invalid_spec_view : form_.invalid_spec, SPEC_FIELD);
    int count = 0;
    int32_t free_bytes = 0;
    if (has_output_) {
      // The name "2.1" is just something to search for: a count of 0 is as good as 1, and a
      // negative count shows that the output path cannot be searched. The names land in listed_,
      // so this must come before the input listing, which replaces them.
      list_files(console_, output_ + "2.1", listed_, count, free_bytes);
      if (count < 0) return refuse(form_.invalid_output, OUTPUT_FIELD);
    }
    list_files(console_, path_ + spec_, listed_, count, free_bytes);
    if (count < 0) return refuse(view_ ? form_.invalid_path_view : form_.invalid_path, PATH_FIELD);

    selector_.remembered_paths[mode_.input_entry] = path_;
    selector_.remembered_specs[mode_.input_entry] = spec_;
    if (has_output_) selector_.remembered_paths[mode_.output_entry] = output_;
    return true;
  }

  /// True when the fields were accepted with at least one file listed.
  bool fields_stage() {
    draw_fields_screen();
    if (mouse_) {
      mouse_text_pointer(console_);
      // Takes the pointer's present cell as the starting point, so that its mere position is not
      // read as a motion that moves the focus.
      pointer_cell(last_column_, last_row_);
      clear_presses();
      show_pointer();
    }
    load_fields();
    focus_ = PATH_FIELD;
    last_focus_ = PATH_FIELD;
    for (;;) {
      const Step step = act_on_fields_code(read_fields_code());
      if (step == Step::CANCEL) return false;
      if (step == Step::ACCEPT && accept_fields()) break;
    }
    // Fields that match no file are still remembered, but the dialog ends as cancelled after the
    // message.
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
    // One digit gets a blank in front, so 5 and 12 end in the same column.
    if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
    scr_write(console_, number, 7, count_line_attribute());
  }

  void draw_list_screen() {
    const uint8_t normal = console_.ATTR_NORMAL;
    const uint8_t bright = console_.ATTR_BRIGHT;
    scr_fill(console_, 0, 0, 24, 79, normal);
    write_title();
    blank_at(2, 0, MESSAGE_BLANKS, normal);
    // normalised_path has put a drive in front of path_, so the first two characters exist and are
    // the letter and the colon.
    const std::string drive = path_.substr(0, 2);
    int32_t free_bytes = -1;
    const auto letter = static_cast<uint8_t>(drive[0]);
    if (letter >= 'A' && letter <= 'Z') drive_free_bytes(console_, letter - 'A' + 1, free_bytes);
    // Thousands of bytes, not units of 1024: 1234567 gives "  1235". An unknown size, -1, is shown
    // as 0.
    std::string kilobytes = std::to_string(std::lround(std::max<int32_t>(free_bytes, 0) / 1000.0));
    if (kilobytes.size() < 6) kilobytes.insert(0, 6 - kilobytes.size(), ' ');
    write_at(2, 0, "Drive " + drive + " - Space Available:" + kilobytes + "K Bytes", 0, normal);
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
    const int file = file_at(list_, row, column);
    scr_goto(console_, LIST_TOP_ROW + row, CELL_WIDTH * column);
    // File numbers start at 1, and 0 stands for a cell without an entry. The cell is still
    // written, to wipe what the previous page showed there.
    if (file == 0) {
      scr_write(console_, "", CELL_WIDTH, console_.ATTR_DIM);
      return;
    }
    const uint8_t count = list_.selection_counts[file];
    std::string text = list_.names[file];
    // The number of times a file was chosen is shown from 2 on. It has at most three digits (255),
    // so with a name of 12 characters it fits the cell of 16.
    if (count >= 2) {
      std::string number;
      int_to_text(number, count);
      text += number;
    }
    uint8_t attribute = count >= 1 ? chosen_attribute() : console_.ATTR_DIM;
    // Being chosen and being under the cursor are combined, so a chosen file stays recognisable
    // while the cursor is on it.
    if (under_cursor) attribute = count >= 1 ? chosen_cursor_attribute() : console_.ATTR_HIGHLIGHT;
    scr_write(console_, text, CELL_WIDTH, attribute);
  }

  void draw_page() {
    for (int column = 0; column < LIST_COLUMNS; ++column) {
      for (int row = 0; row < LIST_ROWS; ++row) draw_cell(row, column, false);
    }
    // The cursor comes last because the loop above has drawn its cell as an ordinary one.
    draw_cursor();
  }

  bool cursor_on_file() const { return cursor_file(list_) != 0; }

  void draw_cursor() {
    if (view_) return;
    if (cursor_on_file()) draw_cell(list_.cursor_row, list_.cursor_column, true);
  }

  void update_pointer() {
    // The highlighted cell takes the place of the mouse pointer: the pointer shows only while no
    // file is highlighted, or in the view, which has no cursor.
    if (view_ || !cursor_on_file()) {
      show_pointer();
    } else {
      hide_pointer();
    }
  }

  /// After the model moved the cursor from the old cell: the old cell as
  /// in the page, the new one highlighted, the pointer onto it.
  void cursor_moved(int old_row, int old_column) {
    if (view_) return;
    // The model has already moved, so draw_cell with false restores the old cell; a cell without a
    // file was not highlighted and needs nothing.
    if (file_at(list_, old_row, old_column) != 0) draw_cell(old_row, old_column, false);
    if (cursor_on_file()) {
      draw_cursor();
      int column = 0, row = 0;
      if (mouse_) pointer_cell(column, row);
      // A pointer already inside the cell stays where it is, otherwise each motion would throw it
      // back to the cell's left edge. Without a mouse, row 0 does not match and move_pointer
      // returns at once.
      const bool on_cell = row == LIST_TOP_ROW + list_.cursor_row && column / CELL_WIDTH == list_.cursor_column;
      if (!on_cell) move_pointer(CELL_WIDTH * list_.cursor_column, LIST_TOP_ROW + list_.cursor_row);
    }
    update_pointer();
  }

  void return_cursor_home() {
    // Column 15 / 16 gives list column 0 and row 5 - 5 gives list row 0, so the pointer lands in
    // the first cell and the next motion starts from there.
    if (hold_cursor_to_page(list_) && !view_) move_pointer(HOME_POINTER_COLUMN, HOME_POINTER_ROW);
  }

  void page_shown() {
    // The cursor must be settled before drawing, since draw_page highlights the cell it is on.
    return_cursor_home();
    draw_page();
    update_pointer();
  }

  void rest_cursor() {
    if (view_) {
      // The view has no name box, so its text cursor is parked below the screen; otherwise it
      // waits in the box.
      scr_goto(console_, 25, 0);
    } else {
      scr_goto(console_, NAME_BOX_ROW, NAME_BOX_COLUMN);
    }
  }

  /// The pointer moved over the list: the cursor follows it onto entries,
  /// with horizontal motion doubled while it is on one, and leaves the
  /// entries when the pointer does.
  void follow_pointer(int column, int row) {
    if (cursor_on_file() && file_at(list_, row - LIST_TOP_ROW, column / CELL_WIDTH) != 0) {
      // Doubling halves the way to the next column: from 20, a motion to 26 becomes 20 + 2 x 6 =
      // 32, the first cell position of list column 2.
      column = last_column_ + 2 * (column - last_column_);
      // Past the edges the pointer is set inside the outer list columns: 71 / 16 is 4 and 7 / 16
      // is 0.
      if (column > SCREEN_COLUMNS - 1) column = 71;
      if (column < 0) column = 7;
    }
    const int entry_row = row - LIST_TOP_ROW;
    const int entry_column = column / CELL_WIDTH;
    // The old cell must be noted before the model changes, for cursor_moved to redraw it.
    const int old_row = list_.cursor_row;
    const int old_column = list_.cursor_column;
    if (file_at(list_, entry_row, entry_column) != 0) {
      move_pointer(column, row);
      put_cursor_at(list_, entry_row, entry_column);
    } else {
      last_column_ = column;
      last_row_ = row;
      leave_entries(list_);
    }
    cursor_moved(old_row, old_column);
  }

  struct ListCode {
    uint8_t code = key::NONE;
    /// A page-down that leaves the view when there is no further page.
    bool continues = false;
  };

  ListCode read_list_code() {
    for (;;) {
      rest_cursor();
      const uint8_t code = kbd_poll(console_);
      if (code != key::NONE) {
        // In the view ENTER turns the page, and on the last page it ends the view. The flag tells
        // it from the PgDn key, which stays on the last page.
        if (view_ && code == key::ENTER) return {key::PAGE_DOWN, true};
        return {code, false};
      }
      if (mouse_) {
        int column = 0, row = 0;
        if (pointer_moved(column, row)) {
          if (view_) {
            last_column_ = column;
            last_row_ = row;
          } else {
            follow_pointer(column, row);
            // follow_pointer may have doubled or limited the column, so a click in the same pass
            // is judged by where the pointer was put.
            column = last_column_;
          }
        }
        if (pressed(MOUSE_BUTTON_LEFT)) {
          // A click that hits nothing gives NONE, and the loop keeps waiting.
          if (const ListCode click = list_click(column, row); click.code != key::NONE) return click;
        } else if (pressed(MOUSE_BUTTON_RIGHT)) {
          return {key::ESC, false};
        }
      }
      console_.machine.wait_for_input();
    }
  }

  ListCode list_click(int column, int row) {
    if (!view_ && file_at(list_, row - LIST_TOP_ROW, column / CELL_WIDTH) != 0) return {key::ENTER, false};
    if (PAGE_UP_BOX.holds(column, row)) return {key::PAGE_UP, false};
    if (PAGE_DOWN_BOX.holds(column, row)) return {key::PAGE_DOWN, false};
    // In the view a click outside the two page boxes pages on, even on a listed name. It must be
    // tested after them, or PgUp could not be clicked.
    if (view_) return {key::PAGE_DOWN, true};
    if (NAME_BOX.holds(column, row)) return {EDIT_EMPTY, false};
    if (ABORT_BOX.holds(column, row)) return {key::ESC, false};
    if (multiple_ && LIST_ACCEPT_BOX.holds(column, row)) return {key::F1, false};
    return {};
  }

  void blank_name_box() { blank_at(NAME_BOX_ROW, NAME_BOX_COLUMN, NAME_BOX_WIDTH, console_.ATTR_NORMAL); }

  std::string full_name(std::string name) const {
    std::string full = path_ + name;
    // Listed names are padded with blanks to 12 characters, which must not remain in the path:
    // "C:\DWG\" and "PLAN.DWG    " give "C:\DWG\PLAN.DWG".
    strip_blanks(full);
    return full;
  }

  void move_cursor(void (*move)(FileList&)) {
    const int old_row = list_.cursor_row;
    const int old_column = list_.cursor_column;
    // When restore_cursor_row reports true, bringing the cursor back was the whole step, and the
    // move itself is not made.
    if (!restore_cursor_row(list_)) move(list_);
    cursor_moved(old_row, old_column);
  }

  enum class Leave { NO, YES };

  Leave choose() {
    const int file = cursor_file(list_);
    // ENTER with no file under the cursor chooses nothing and acts like the DOWN key.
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
    // Choosing several files keeps the dialog open and moves the cursor down, so pressing ENTER
    // repeatedly goes through the list.
    toggle_choice(list_, chosen_, file, full);
    write_count_line();
    blank_name_box();
    move_cursor(cursor_down);
    return Leave::NO;
  }

  void show_list_message(const ScreenText& message, uint8_t blank_attribute) {
    hide_pointer();
    write_at(message, chosen_attribute());
    read_key(console_, READ_KEY_WITH_BUTTONS);
    blank_at(message.row, message.column, MESSAGE_BLANKS, blank_attribute);
    blank_name_box();
    update_pointer();
  }

  /// INSERT or a click on the name box: a name typed into the box, tried
  /// with the default extensions when it has none and does not exist.
  Leave type_name() {
    hide_pointer();
    blank_at(NAME_BOX_ROW, NAME_BOX_COLUMN, TYPED_NAME_LENGTH, console_.ATTR_BRIGHT);
    std::string name;
    uint8_t ending = key::NONE;
    edit_line(console_, "", name, TYPED_NAME_LENGTH, ending, console_.ATTR_BRIGHT);
    clear_presses();
    // An abandoned or empty entry changes no choice and returns to the list.
    if (ending == key::ESC || name.empty()) {
      blank_name_box();
      update_pointer();
      return Leave::NO;
    }
    name = cleaned(name);
    std::string full = cleaned(path_ + name);
    int check = 0;
    check_file_name(console_, full, check);
    if (check == FILE_NAME_INVALID || check == FILE_SEARCH_FAILED) {
      show_list_message(form_.invalid_name, console_.ATTR_NORMAL);
      return Leave::NO;
    }
    // Only a name without a period is tried with extensions, and the first one found wins. With
    // dxf set, "PLAN" is tried as "PLAN.DXF" alone; otherwise the caller's two extensions come
    // first and ".VX1" last.
    if (check == FILE_NOT_FOUND && !has_period(name)) {
      std::string_view tries[3] = {caller_.primary_drawing_ext, caller_.secondary_drawing_ext, ".VX1"};
      const size_t try_count = mode_.dxf ? 1 : 3;
      if (mode_.dxf) tries[0] = ".DXF";
      for (size_t i = 0; i < try_count && check != FILE_FOUND; ++i) {
        check_file_name(console_, full + std::string(tries[i]), check);
        if (check == FILE_FOUND) {
          // Both strings get the extension: name is looked up in the list below, and full is what
          // the caller receives.
          name += tries[i];
          full += tries[i];
        }
      }
      if (check != FILE_FOUND) {
        show_list_message(form_.not_found, console_.ATTR_BRIGHT);
        return Leave::NO;
      }
    } else if (check == FILE_NOT_FOUND && form_.refuses_missing_name_with_extension) {
      // Unless the form refuses it here, a missing name typed with an extension goes on as chosen,
      // so the caller may receive a file that does not exist.
      show_list_message(form_.not_found, console_.ATTR_BRIGHT);
      return Leave::NO;
    }
    const int file = find_listed(list_, name);
    write_at(NAME_BOX_ROW, NAME_BOX_COLUMN, name, 0, console_.ATTR_NORMAL);
    blank_name_box();
    if (!multiple_) {
      selector_.selected_name = full;
      return Leave::YES;
    }
    add_typed_choice(list_, chosen_, file, full);
    // The typed file may also be an entry of the page, so its cell can need the colour and number
    // of a chosen one.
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
    // True leads to drawing the whole page; otherwise redrawing the old and the new cell is
    // enough.
    if (put_cursor_on_file(list_, file)) {
      page_shown();
      cursor_moved(list_.cursor_row, list_.cursor_column);
    } else {
      cursor_moved(old_row, old_column);
    }
  }

  int leave_list(int result) {
    if (result == SELECT_ACCEPTED && multiple_) {
      // The output path goes first and the files follow it, while the count covers the files
      // alone: two chosen files give three entries and a count of 2. F1 with nothing chosen is
      // accepted with a count of 0.
      selector_.selection_list.assign(1, output_);
      selector_.selection_list.insert(selector_.selection_list.end(), chosen_.begin(), chosen_.end());
      selector_.selection_count = static_cast<int>(chosen_.size());
    }
    return result;
  }

  int list_stage() {
    // Fills the selector's own list from the names accept_fields left in listed_; the choices of
    // this run start empty with it.
    start_file_list(list_, listed_);
    chosen_.clear();
    draw_list_screen();
    move_pointer(HOME_POINTER_COLUMN, HOME_POINTER_ROW);
    draw_page();
    update_pointer();
    for (;;) {
      const ListCode read = read_list_code();
      switch (read.code) {
        case key::ENTER:
          if (!view_ && choose() == Leave::YES) return leave_list(SELECT_ACCEPTED);
          break;
        case key::ESC: return SELECT_CANCELLED;
        case key::F1: return leave_list(SELECT_ACCEPTED);
        case key::UP: move_cursor(cursor_up); break;
        case key::DOWN: move_cursor(cursor_down); break;
        case key::LEFT: move_cursor(cursor_left); break;
        case key::RIGHT: move_cursor(cursor_right); break;
        case key::PAGE_UP:
          // show_page reports false when it did not change the page, and then nothing is redrawn.
          if (show_page(list_, list_.page - 1)) page_shown();
          break;
        case key::PAGE_DOWN:
          if (show_page(list_, list_.page + 1)) {
            page_shown();
          } else if (read.continues) {
            return leave_list(SELECT_ACCEPTED);
          }
          break;
        case key::INSERT:
        // A click on the name box arrives as EDIT_EMPTY and does the same as INSERT.
        case EDIT_EMPTY:
          if (!view_ && type_name() == Leave::YES) return leave_list(SELECT_ACCEPTED);
          break;
        default:
          // The range from '0' to 'z'; names are searched by capitals, so letter_search raises the
          // letter first.
          if (read.code >= 48 && read.code <= 122) letter_search(read.code);
          break;
      }
    }
  }

  Console& console_;
  FileSelector& selector_;
  const SelectorForm& form_;
  // view_, multiple_ and has_output_ are worked out from this member, and members are initialised
  // in the order of declaration, so it must stay above them.
  const SelectorMode& mode_;
  const bool view_;
  const bool multiple_;
  const bool has_output_;
  const SelectorCaller& caller_;
  const bool mouse_;
  // Belongs to the selector, so the caller still has the list after the dialog is gone.
  FileList& list_;

  // Working copies of the fields; they reach the selector's remembered values only through
  // accept_fields.
  std::string path_, spec_, output_;
  int focus_ = PATH_FIELD;
  int last_focus_ = PATH_FIELD;
  int drawn_focus_ = -1;
  bool pointer_shown_ = false;
  int last_column_ = 0;
  int last_row_ = 0;
  std::vector<std::string> listed_;
  // Full names of the chosen files, kept in step with the selection counts in list_ by
  // toggle_choice and add_typed_choice.
  std::vector<std::string> chosen_;
};

// The character classes and states of the name check.
enum NameClass { NAME_CHARACTER, PERIOD, BACKSLASH, COLON, OTHER };
constexpr int REJECT = 0;
// Rows: states 1 to 6 (index 0 unused); columns: the classes.
constexpr int NAME_TRANSITIONS[7][5] = {
    {REJECT, REJECT, REJECT, REJECT, REJECT},
    {2, REJECT, 5, REJECT, REJECT},  // 1 start
    {4, 6, 5, 3, REJECT},            // 2 one character read
    {4, REJECT, 5, REJECT, REJECT},  // 3 after a drive colon
    {4, 6, 5, REJECT, REJECT},       // 4 inside a name
    {4, REJECT, REJECT, REJECT, REJECT},  // 5 after a backslash
    {6, REJECT, REJECT, REJECT, REJECT},  // 6 inside an extension
};
// Says in which states a name may end. State 5 is among them, so a path such as "C:\DWG\" passes,
// while "C:" alone ends in state 3 and does not.
constexpr bool NAME_FINAL[7] = {false, false, true, false, true, true, true};

NameClass name_class(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
    return NAME_CHARACTER;
  }
  if (c == '.') return PERIOD;
  if (c == '\\') return BACKSLASH;
  if (c == ':') return COLON;
  // Blanks and the wildcards "*" and "?" land here and are refused, which is why a specification
  // is checked through specification_test_name.
  return OTHER;
}

SelectorForm dxftrans_form() {
  SelectorForm form;
  // The two numbers pick the remembered input and output entries, with -1 for no output. The modes
  // that choose several files use entries 1 and 2 crosswise, so the output path of one is offered
  // as the input path of the other.
  form.modes[0] = {true, SelectorKind::SINGLE, 2, -1, true};
  form.modes[1] = {true, SelectorKind::SINGLE, 1, -1, false};
  form.modes[2] = {true, SelectorKind::VIEW, 0, -1, false};
  form.modes[3] = {true, SelectorKind::MULTIPLE, 1, 2, false};
  form.modes[4] = {true, SelectorKind::MULTIPLE, 2, 1, true};
  // The columns are chosen so that the labels end together: 23 characters from column 8, 19 from
  // 12, 30 from 1, 24 from 7 and 31 from 0 all stop before column 31.
  form.view_path_label = {"Default Drive and Path:", 8, 8};
  form.view_spec_label = {"File Specification:", 9, 12};
  form.path_label = {"Drive and Path for Input File:", 8, 1};
  form.spec_label = {"Filespec for Input file:", 9, 7};
  form.output_label = {"Drive and Path for Output File:", 11, 0};
  form.invalid_spec_view = {"Invalid file specification.  Press any key to continue...", 20, 9};
  form.invalid_spec = {"Invalid input file specification.  Press any key to continue...", 20, 9};
  form.invalid_output = {"Invalid output drive or path name.  Press any key to continue...", 20, 9};
  form.invalid_path_view = {"Invalid drive or path name.  Press any key to continue...", 20, 9};
  form.invalid_path = {"Invalid input drive or path name.  Press any key to continue...", 20, 9};
  form.invalid_name = {"Invalid file name.  Press any key to continue...", 24, 1};
  form.not_found = {"File NOT found.  Press any key to continue...", 24, 1};
  return form;
}

}  // namespace

// Filled by a function call at start-up, so the initialisation of statics in another source file
// must not rely on it.
const SelectorForm DXFTRANS_SELECTOR_FORM = dxftrans_form();

const SelectorMode& SelectorForm::mode(int number) const {
  // A number outside the range gets the nearest mode, so the index stays inside the array;
  // select_files has turned away modes the form lacks before this is used.
  return modes[static_cast<size_t>(std::clamp(number, LOWEST_MODE, HIGHEST_MODE) - LOWEST_MODE)];
}

int select_files(Console& console, FileSelector& selector, const SelectorForm& form, int mode,
                 const SelectorCaller& caller) {
  // Returns before the dialog exists, so the selector still holds its earlier results.
  if (!form.has_mode(mode)) return SELECT_CANCELLED;
  return SelectorDialog(console, selector, form, mode, caller).run();
}

// Follows the table one character at a time. "C:\DWG.DXF" goes through the states 2, 3, 5, 4, 4,
// 4, 6, 6, 6, 6 and is accepted. "AB:" fails because a colon may follow only a single first
// character, and "A.B\C" because nothing but name characters may follow a period. Lengths are not
// judged.
bool is_well_formed_name(std::string_view name) {
  int state = 1;
  for (char c : name) {
    state = NAME_TRANSITIONS[state][name_class(c)];
    if (state == REJECT) return false;
  }
  return !name.empty() && NAME_FINAL[state];
}

void check_file_name(Console& console, std::string_view name, int& result) {
  // The form is judged first, so a malformed name is told apart from a search that fails, and no
  // search is made for it.
  if (!is_well_formed_name(name)) {
    result = FILE_NAME_INVALID;
    return;
  }
  file_exists(console, name, result);
}
