#pragma once
// The mouse driver's state as the interrupt 33h functions see it: a pointer
// in a virtual screen of 640 x 200 points (8 x 8 per text cell), press and
// release counts per button, the held buttons, the motion counters in
// mickeys, the show/hide count and the text pointer masks.
//
// The terminal reports cells, not mickeys. A move of one column counts 8
// mickeys and one row 16 (the driver's default ratio of 8 mickeys per 8
// points across and 16 per 8 points down), so moving four rows down gives
// the 64 mickeys that the programs turn into one Down key. The wheel is
// counted apart from the motion, in notches, so that a notch is one step
// whatever motion is left over.
//
// The terminal, not the program, knows where the pointer is: a program
// that moves the pointer moves it only until the terminal reports the
// real one on another cell.

#include <array>
#include <cstdint>

constexpr int MOUSE_BUTTON_LEFT = 0;
constexpr int MOUSE_BUTTON_RIGHT = 1;
constexpr int MOUSE_BUTTON_MIDDLE = 2;
constexpr int MICKEYS_PER_COLUMN = 8;
constexpr int MICKEYS_PER_ROW = 16;

class MouseDriver {
 public:
  /// installed false stands for a zero interrupt 33h vector: no driver.
  explicit MouseDriver(bool installed = true) : installed_(installed) {}

  bool installed() const { return installed_; }
  /// Counts every driver function called, so tests see that none was.
  long calls() const { return calls_; }

  // Driver functions, numbered as the interrupt 33h functions.
  /// 0: reset. Returns the status (-1 when a driver answers, 0 otherwise)
  /// and the number of buttons; hides the pointer and centres it.
  int reset(int& buttons);
  void show();                                    // 1
  void hide();                                    // 2
  void position_and_buttons(int& x, int& y, int& buttons);  // 3
  void set_position(int x, int y);                // 4
  /// 5: presses of the button since the last query of it (the count is
  /// cleared), the held buttons and the position of the last press.
  void press_data(int button, int& count, int& buttons, int& x, int& y);
  /// 6: releases of the button since the last query of it (cleared).
  void release_data(int button, int& count, int& buttons, int& x, int& y);
  void set_text_pointer(uint16_t screen_mask, uint16_t cursor_mask);  // 10
  /// 11: mickeys moved since the last read, cleared by the read.
  void motion_counters(int16_t& dx, int16_t& dy);
  /// The wheel's notches since the last read (positive towards the user),
  /// cleared by the read, as wheel drivers extend function 3.
  void wheel_counter(int16_t& notches);

  // What the terminal reports.
  /// The pointer is on the cell. A report of the cell the terminal reported
  /// last (a release or a wheel notch where the pointer stands) is no
  /// motion and leaves the pointer where the program may have put it since;
  /// the mickeys count the real pointer's move from its last cell.
  void hardware_move_to_cell(int column, int row);
  /// A press reported on a cell: the pointer goes there even when the
  /// terminal reported that cell last, so the press acts where the real
  /// pointer is.
  void hardware_press_at_cell(int button, int column, int row);
  /// A press where the pointer is.
  void hardware_press(int button);
  void hardware_release(int button);
  void hardware_wheel(int notches);  // positive: towards the user (down)
  /// Raw motion in mickeys, as a physical mouse would report it.
  void hardware_motion(int dx_mickeys, int dy_mickeys);

  // What the back-end needs to draw the pointer.
  bool pointer_visible() const { return installed_ && show_count_ >= 0; }
  int pointer_column() const { return x_ / 8; }
  int pointer_row() const { return y_ / 8; }
  uint16_t screen_mask() const { return screen_mask_; }
  uint16_t cursor_mask() const { return cursor_mask_; }
  /// Changes whenever the drawn pointer would change.
  uint64_t generation() const { return generation_; }

 private:
  struct ButtonCounts {
    int presses = 0;
    int releases = 0;
    int last_press_x = 0, last_press_y = 0;
    int last_release_x = 0, last_release_y = 0;
  };
  void touch() { ++generation_; }

  bool installed_;
  long calls_ = 0;
  int x_ = 320, y_ = 96;
  int held_ = 0;
  int show_count_ = -1;
  int16_t mickeys_x_ = 0, mickeys_y_ = 0;
  int16_t wheel_notches_ = 0;
  /// The cell the terminal reported last; -1 before its first report.
  int reported_column_ = -1, reported_row_ = -1;
  uint16_t screen_mask_ = 0x77FF, cursor_mask_ = 0x7700;
  std::array<ButtonCounts, 3> buttons_{};
  uint64_t generation_ = 1;
};
