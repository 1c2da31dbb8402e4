// The only file that includes curses: everything else sees Terminal.
#include "platform/curses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decode.h"
#include "platform/screen_layout.h"
#include "platform/terminal_restore.h"

// For setupterm alone; its capability macros would stand for our own names.
#include <term.h>
#undef columns
#undef lines

namespace {
static_assert(curses_key::DOWN == KEY_DOWN && curses_key::UP == KEY_UP && curses_key::LEFT == KEY_LEFT &&
              curses_key::RIGHT == KEY_RIGHT && curses_key::HOME == KEY_HOME &&
              curses_key::BACKSPACE == KEY_BACKSPACE && curses_key::F0 == KEY_F0);
static_assert(curses_key::DC == KEY_DC && curses_key::IC == KEY_IC && curses_key::SF == KEY_SF &&
              curses_key::SR == KEY_SR && curses_key::NPAGE == KEY_NPAGE && curses_key::PPAGE == KEY_PPAGE &&
              curses_key::ENTER == KEY_ENTER);
static_assert(curses_key::A1 == KEY_A1 && curses_key::A3 == KEY_A3 && curses_key::B2 == KEY_B2 &&
              curses_key::C1 == KEY_C1 && curses_key::C3 == KEY_C3 && curses_key::BTAB == KEY_BTAB &&
              curses_key::END == KEY_END && curses_key::FIND == KEY_FIND && curses_key::SELECT == KEY_SELECT);
static_assert(curses_key::SDC == KEY_SDC && curses_key::SEND == KEY_SEND && curses_key::SHOME == KEY_SHOME &&
              curses_key::SIC == KEY_SIC && curses_key::SLEFT == KEY_SLEFT && curses_key::SNEXT == KEY_SNEXT &&
              curses_key::SPREVIOUS == KEY_SPREVIOUS && curses_key::SRIGHT == KEY_SRIGHT &&
              curses_key::MOUSE == KEY_MOUSE && curses_key::RESIZE == KEY_RESIZE);

// How long ncurses waits after an ESC byte for the rest of a key sequence before it reports the
// Escape key alone.
constexpr int ESCAPE_DELAY_MS = 25;
// More than a paste fills the keyboard buffer with; the rest waits for the next pump.
constexpr size_t MAX_BATCH = 2048;

// The 16 PC colours as ANSI colour numbers, and as xterm's 256-colour cube
// entries nearest to the VGA palette (a real brown, whatever the theme).
constexpr std::array<short, 16> ANSI_COLOURS = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// Cube entries are 16 + 36r + 6g + b with levels 0 to 5: brown is 130 = 16 + 36*3 + 6*1 + 0. Both
// greys, 248 and 240, come from the grey ramp above the cube.
constexpr std::array<short, 16> VGA_COLOURS = {16, 19, 34, 37, 124, 127, 130, 248,
                                               240, 63, 83, 87, 203, 207, 227, 231};

// ncurses asks for button reports only; pointer motion needs any-motion
// tracking, which it neither turns on nor off.
constexpr const char* MOUSE_ANY_MOTION_ON = "\x1b[?1003h";
constexpr const char* MOUSE_REPORTS_OFF = "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1006l";
// CAN ends an escape sequence the program may have been writing when a signal came.
constexpr const char* CANCEL_SEQUENCE = "\x18";
// Ctrl-Z, which arrives as a character while the terminal is raw.
constexpr char32_t SUSPEND_CHARACTER = 26;

// How a PC attribute picks its colour pair. Attribute 0x1E (yellow on blue) is pair 1 + 16 + 14 =
// 31 in Direct, 30 ^ 7 = 25 in Xor16, and (8 + 6) ^ 7 = 9 plus bold in Xor8. set_up_colours and
// put_cell must use the same formulas.
enum class PairScheme {
  Direct,  // pair = 1 + bg * 16 + fg (more than 256 pairs)
  Xor16,   // pair = (bg * 16 + fg) ^ 7, so 0x07 takes pair 0 (256 pairs)
  Xor8,    // pair = (bg * 8 + fg) ^ 7, bright foreground by bold (64 pairs)
  None,    // monochrome: reverse and bold only
};

// What one code becomes on this terminal, worked out once at the start so that put_cell only looks
// it up.
struct Glyph {
  wchar_t character = L' ';
  attr_t attributes = A_NORMAL;
};

std::string terminfo_string(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
  // capability; both become an empty string.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

void shutdown_open_terminal();

/// The type named by TERM when its description has no cursor addressing
/// (dumb): the screen cannot be drawn on it. Empty otherwise, also for an
/// unknown type, which newterm refuses.
std::string terminal_without_cursor_addressing() {
  int setup_error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &setup_error) != OK) return {};
  const bool addressable = !terminfo_string("cup").empty();
  del_curterm(cur_term);
  if (addressable) return {};
  const char* term = getenv("TERM");
  return term != nullptr ? term : "";
}

class CursesTerminal final : public Terminal {
 public:
  // ncurses must already run on this screen and the locale must be set. The codeset is read before
  // set_up_glyphs, which depends on utf8_, and the undo sequence is built after set_up_mouse,
  // which decides any_motion_.
  CursesTerminal(SCREEN* screen, const termios& modes) : screen_(screen), modes_(modes) {
    const char* codeset = nl_langinfo(CODESET);
    utf8_ = std::strcmp(codeset, "UTF-8") == 0;
    ascii_locale_ = std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
    set_up_input();
    set_up_colours();
    set_up_mouse();
    set_up_glyphs();
    // Puts the real cursor in the state that cursor_shown_ starts with, since draw only reports
    // changes.
    curs_set(1);
    set_terminal_undo_sequence(undo_sequence());
    werase(stdscr);
  }
  ~CursesTerminal() override { shutdown(); }
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void present(const VideoBuffer& video, const MouseDriver& mouse) override;
  void pump(int wait_ms, KeyboardBuffer& keyboard, MouseDriver& mouse) override;
  bool has_mouse() const override { return mouse_; }

  int rows() const override { return LINES; }
  int columns() const override { return COLS; }
  bool shows_unicode() const override { return utf8_; }
  void present_picture(const Picture& picture) override;
  std::vector<PointerEvent> take_pointer_events() override { return std::exchange(pointer_events_, {}); }

  void shutdown();

 private:
  void set_up_input();
  void set_up_colours();
  void set_up_mouse();
  void set_up_glyphs();
  std::string undo_sequence() const;

  void draw();
  void draw_picture();
  void put_cell(int row, int column, Cell cell);
  void put_glyph(int row, int column, const Glyph& glyph, uint8_t attribute);
  void suspend();
  bool read_input(std::vector<CursesInput>& batch, std::deque<MEVENT>& mouse_events);
  void widen_bytes(std::vector<CursesInput>& batch) const;
  void deliver(const std::vector<CursesInput>& batch, std::deque<MEVENT>& mouse_events, KeyboardBuffer& keyboard,
               MouseDriver& mouse);

  SCREEN* screen_;
  termios modes_;
  bool open_ = true;
  bool utf8_ = false;
  bool ascii_locale_ = false;
  bool mouse_ = false;
  bool any_motion_ = false;
  PairScheme pairs_ = PairScheme::None;
  std::array<Glyph, 256> glyphs_{};
  // What was last presented, kept to draw again after a resize or a suspend.
  std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> shown_{};
  // Which rows of it are blank (without the mouse pointer), and where it
  // went on the terminal when it was last drawn.
  BlankRows blank_{};
  ScreenLayout layout_;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_shown_ = true;
  // The picture shown instead of the cells, and the mouse on its cells.
  bool picture_shown_ = false;
  Picture picture_;
  std::vector<PointerEvent> pointer_events_;
};

CursesTerminal* open_terminal = nullptr;  // for the exit hooks, which have no other way in

void shutdown_open_terminal() {
  if (open_terminal != nullptr) open_terminal->shutdown();
}

// Raw mode delivers Ctrl-C as a character instead of a signal, so deliver can act on it. nonl
// keeps Enter a carriage return, distinct from Ctrl-J.
void CursesTerminal::set_up_input() {
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(ESCAPE_DELAY_MS);
  for (const KeySequence& entry : common_key_sequences()) {
    // Binds a common sequence only where key_defined reports 0, no binding, so the terminal
    // description's own keys win. A sequence that is a prefix of a longer one gives -1 and is left
    // alone too.
    if (key_defined(entry.sequence) == 0) define_key(entry.sequence, static_cast<int>(entry.key_code));
  }
}

void CursesTerminal::set_up_colours() {
  // Leaving here keeps PairScheme::None, the monochrome rendering.
  if (!has_colors() || start_color() != OK) return;
  const std::array<short, 16>& palette = COLORS >= 256 ? VGA_COLOURS : ANSI_COLOURS;
  // The highest pair is 1 + 15 * 16 + 15 = 256, and pair numbers must stay below COLOR_PAIRS, so
  // 256 pairs are one too few.
  if (COLORS >= 16 && COLOR_PAIRS > 256) {
    pairs_ = PairScheme::Direct;
    for (int bg = 0; bg < 16; ++bg) {
      for (int fg = 0; fg < 16; ++fg) init_extended_pair(1 + bg * 16 + fg, palette[fg], palette[bg]);
    }
  } else if (COLORS >= 16 && COLOR_PAIRS >= 256) {
    pairs_ = PairScheme::Xor16;
    // Pair 0 cannot be set like the others; it is the terminal's default colours. This makes it
    // light grey on black, what attribute 0x07 needs, whose number is 7 ^ 7 = 0.
    assume_default_colors(palette[7], palette[0]);
    for (int bg = 0; bg < 16; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        const int pair = (bg * 16 + fg) ^ 7;
        if (pair != 0) init_extended_pair(pair, palette[fg], palette[bg]);
      }
    }
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    pairs_ = PairScheme::Xor8;
    // The first eight ANSI entries are all below 8, so they are valid even with just eight
    // colours.
    assume_default_colors(ANSI_COLOURS[7], ANSI_COLOURS[0]);
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        const int pair = (bg * 8 + fg) ^ 7;
        if (pair != 0) init_pair(static_cast<short>(pair), ANSI_COLOURS[fg], ANSI_COLOURS[bg]);
      }
    }
  }
}

void CursesTerminal::set_up_mouse() {
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);  // no clicks made up from presses, which would hold presses back
  mouse_ = ::has_mouse();
  const std::string report = terminfo_string("kmous");
  // Only a mouse whose reports start with ESC [ takes the xterm tracking sequences; another kind
  // of mouse still works, without them.
  any_motion_ = mouse_ && report.rfind("\x1b[", 0) == 0;
  if (any_motion_) putp(MOUSE_ANY_MOTION_ON);
}

void CursesTerminal::set_up_glyphs() {
  for (int code = 0; code < 256; ++code) {
    const auto cp437 = static_cast<uint8_t>(code);
    Glyph& glyph = glyphs_[cp437];
    // A UTF-8 terminal shows all 256 codes as plain characters, with no line-drawing attribute.
    if (utf8_) {
      glyph.character = static_cast<wchar_t>(cp437_to_unicode(cp437));
      continue;
    }
    const NarrowGlyph narrow = narrow_glyph(cp437, current_locale_can_encode);
    glyph.character = static_cast<wchar_t>(narrow.value);
    if (narrow.kind == NarrowGlyph::Kind::LineDrawing) {
      // ncurses knows whether this terminal has the shape, and the ASCII stand-in if not.
      wchar_t text[CCHARW_MAX + 1] = {};
      attr_t attributes = A_NORMAL;
      short pair = 0;
      if (getcchar(NCURSES_WACS(static_cast<char>(narrow.value)), text, &attributes, &pair, nullptr) != ERR &&
          text[0] != 0) {
        glyph.character = text[0];
        // Only the line-drawing bit is kept; colour and bold are added for each cell in put_cell.
        glyph.attributes = attributes & A_ALTCHARSET;
      }
    }
  }
}

// Built in advance as plain bytes, so that sending it needs no terminfo look-up. Attributes, mouse
// and keypad are reset before rmcup leaves the program's screen. A capability the terminal lacks
// adds nothing.
std::string CursesTerminal::undo_sequence() const {
  std::string undo = CANCEL_SEQUENCE;
  undo += terminfo_string("sgr0");
  if (any_motion_) undo += MOUSE_REPORTS_OFF;
  undo += terminfo_string("rmkx");
  undo += terminfo_string("cnorm");
  undo += terminfo_string("rmcup");
  return undo;
}

void CursesTerminal::shutdown() {
  if (!open_) return;
  // Cleared first, so a second call, as from the destructor after an exit hook, returns at once.
  open_ = false;
  if (any_motion_) putp(MOUSE_REPORTS_OFF);
  mousemask(0, nullptr);
  curs_set(1);
  // endwin needs the screen that delscreen frees. The saved modes are set after both, so that they
  // are the ones that stay, and the hooks are disarmed last.
  endwin();
  delscreen(screen_);
  // Unread input (mouse reports above all) would reach the shell.
  tcsetattr(STDOUT_FILENO, TCSAFLUSH, &modes_);
  open_terminal = nullptr;
  disarm_terminal_restore();
}

void CursesTerminal::put_cell(int row, int column, Cell cell) {
  put_glyph(row, column, glyphs_[cell.character], cell.attribute);
}

void CursesTerminal::put_glyph(int row, int column, const Glyph& glyph, uint8_t attribute) {
  attr_t attributes = glyph.attributes;
  const int fg = attribute & 0x0F;
  const int bg = attribute >> 4;
  int pair = 0;
  switch (pairs_) {
    case PairScheme::Direct: pair = 1 + bg * 16 + fg; break;
    case PairScheme::Xor16: pair = (bg * 16 + fg) ^ 7; break;
    case PairScheme::Xor8:
      // No bright backgrounds here: bit 7 is dropped.
      if (fg & 8) attributes |= A_BOLD;
      pair = ((bg & 7) * 8 + (fg & 7)) ^ 7;
      break;
    case PairScheme::None:
      if ((bg & 7) == 7) attributes |= A_REVERSE;
      if (fg & 8) attributes |= A_BOLD;
      break;
  }
  const wchar_t text[2] = {glyph.character, L'\0'};
  cchar_t styled{};
  setcchar(&styled, text, attributes, 0, &pair);
  mvadd_wch(row, column, &styled);
}

void CursesTerminal::draw() {
  layout_ = lay_out_screen(LINES, COLS, blank_, cursor_row_);
  // The screen may have moved: the cells around it are blank.
  werase(stdscr);
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    const int terminal_row = terminal_row_of(layout_, row);
    if (terminal_row < 0) continue;
    for (int column = 0; column < layout_.columns; ++column) {
      put_cell(terminal_row, layout_.left + column, shown_[row * SCREEN_COLUMNS + column]);
    }
  }
  if (layout_.marker_row >= 0) {
    const std::string message = size_marker(LINES, COLS);
    wattr_set(stdscr, A_REVERSE | A_BOLD, 0, nullptr);
    mvaddnstr(layout_.marker_row, 0, message.c_str(), std::max(COLS, 0));
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
  }
  // A BIOS cursor off the screen is no cursor at all, as on the PC; nor is
  // one on a row the terminal has no room for.
  const int cursor_row = cursor_row_ < SCREEN_ROWS ? terminal_row_of(layout_, cursor_row_) : -1;
  const bool cursor_shown = cursor_row >= 0;
  if (cursor_shown != cursor_shown_) {
    curs_set(cursor_shown ? 1 : 0);
    cursor_shown_ = cursor_shown;
  }
  if (cursor_shown) {
    wmove(stdscr, std::min(cursor_row, std::max(LINES - 1, 0)),
          std::min(layout_.left + cursor_column_, std::max(COLS - 1, 0)));
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::draw_picture() {
  const int rows = std::min(LINES, picture_.rows);
  const int columns = std::min(COLS, picture_.columns);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const PictureCell& cell = picture_.at(row, column);
      Glyph glyph{static_cast<wchar_t>(cell.character), A_NORMAL};
      if (!utf8_) {
        const std::optional<uint8_t> code = unicode_to_cp437(cell.character);
        glyph = code ? glyphs_[*code] : Glyph{L'?', A_NORMAL};
      }
      put_glyph(row, column, glyph, cell.attribute);
    }
  }
  if (cursor_shown_) {
    curs_set(0);
    cursor_shown_ = false;
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::present_picture(const Picture& picture) {
  if (!open_) return;
  picture_ = picture;
  picture_shown_ = true;
  draw_picture();
}

/// Ctrl-Z: the terminal given back as the shell had it, the program
/// stopped; on `fg` the screen is drawn again exactly as it was.
void CursesTerminal::suspend() {
  if (any_motion_) putp(MOUSE_REPORTS_OFF);
  endwin();
  std::fflush(stdout);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction previous {};
  sigaction(SIGTSTP, &stop, &previous);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigset_t blocked;
  sigprocmask(SIG_UNBLOCK, &tstp, &blocked);
  // A process group that no shell controls is not stopped: it goes on at once.
  raise(SIGTSTP);
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  sigaction(SIGTSTP, &previous, nullptr);
  // Continued: the first update after endwin puts the program's modes back.
  if (any_motion_) putp(MOUSE_ANY_MOTION_ON);
  clearok(curscr, TRUE);
  if (picture_shown_) {
    draw_picture();
  } else {
    draw();
  }
}

void CursesTerminal::present(const VideoBuffer& video, const MouseDriver& mouse) {
  if (!open_) return;
  picture_shown_ = false;
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    for (int column = 0; column < SCREEN_COLUMNS; ++column) shown_[row * SCREEN_COLUMNS + column] = video.at(row, column);
  }
  blank_ = blank_rows(video);
  if (mouse.pointer_visible()) {
    // The driver's text pointer: the cell's character and attribute through
    // the screen mask, then the cursor mask.
    Cell& cell = shown_[mouse.pointer_row() * SCREEN_COLUMNS + mouse.pointer_column()];
    const auto word = static_cast<uint16_t>(((cell.attribute << 8 | cell.character) & mouse.screen_mask()) ^
                                            mouse.cursor_mask());
    cell = Cell{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
  }
  cursor_row_ = video.cursor_row();
  cursor_column_ = video.cursor_column();
  draw();
}

// Adds at most one input to the batch and returns false only when none came in time. Each mouse
// entry in the batch has its event in mouse_events, in the same order, which deliver relies on.
bool CursesTerminal::read_input(std::vector<CursesInput>& batch, std::deque<MEVENT>& mouse_events) {
  CursesInput input;
  if (utf8_) {
    wint_t value = 0;
    // The result tells keys from characters, so a character whose number equals a key code is not
    // mistaken for that key.
    const int result = wget_wch(stdscr, &value);
    if (result == ERR) return false;
    input = result == KEY_CODE_YES ? CursesInput::key_code(static_cast<uint32_t>(value))
                                   : CursesInput::character(static_cast<char32_t>(value));
  } else {
    // Outside UTF-8 wget_wch loses bytes from 0x80 up; read bytes instead.
    const int value = wgetch(stdscr);
    if (value == ERR) return false;
    // KEY_MIN is 257, above any byte, so the value alone separates keys from bytes here.
    input = value >= KEY_MIN ? CursesInput::key_code(static_cast<uint32_t>(value))
                             : CursesInput::character(static_cast<char32_t>(value & 0xFF));
  }
  if (input == CursesInput::key_code(curses_key::MOUSE)) {
    MEVENT event{};
    // A report without an event is dropped, but true keeps pump reading what follows it.
    if (getmouse(&event) != OK) return true;
    mouse_events.push_back(event);
  }
  batch.push_back(input);
  return true;
}

// Turns the bytes read outside UTF-8 into Unicode characters; key codes and ASCII pass unchanged.
// In Latin-1, byte 0xE9 becomes U+00E9. A byte the locale does not define is left out.
void CursesTerminal::widen_bytes(std::vector<CursesInput>& batch) const {
  if (utf8_) return;
  if (ascii_locale_) {
    batch = widen_ascii_locale_bytes(batch);
    return;
  }
  std::vector<CursesInput> wide;
  for (const CursesInput& input : batch) {
    if (input.is_key_code || input.value < 0x80) {
      wide.push_back(input);
    } else if (const wint_t c = btowc(static_cast<int>(input.value)); c != WEOF) {
      wide.push_back(CursesInput::character(static_cast<char32_t>(c)));
    }
  }
  batch = std::move(wide);
}

void apply_mouse_event(const MEVENT& event, const ScreenLayout& layout, MouseDriver& mouse) {
  const int column = screen_column_of(layout, event.x);
  const int row = screen_row_of(layout, event.y);
  mouse.hardware_move_to_cell(column, row);
  struct ButtonMasks {
    int button;
    mmask_t pressed, released, clicked;
  };
  // The right button is ncurses' button 3.
  static constexpr std::array<ButtonMasks, 3> BUTTONS = {{
      {MOUSE_BUTTON_LEFT, BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED},
      {MOUSE_BUTTON_RIGHT, BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED},
      {MOUSE_BUTTON_MIDDLE, BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED},
  }};
  for (const ButtonMasks& masks : BUTTONS) {
    if (event.bstate & (masks.pressed | masks.clicked)) mouse.hardware_press_at_cell(masks.button, column, row);
    if (event.bstate & (masks.released | masks.clicked)) mouse.hardware_release(masks.button);
  }
  if (event.bstate & BUTTON4_PRESSED) mouse.hardware_wheel(-1);
  if (event.bstate & BUTTON5_PRESSED) mouse.hardware_wheel(1);
}

/// The event on the terminal's own cells, which the driver's 80 x 25 clamps.
void add_pointer_events(const MEVENT& event, std::vector<PointerEvent>& events) {
  static constexpr std::array<std::pair<int, mmask_t>, 3> PRESSES = {
      {{MOUSE_BUTTON_LEFT, BUTTON1_PRESSED | BUTTON1_CLICKED},
       {MOUSE_BUTTON_RIGHT, BUTTON3_PRESSED | BUTTON3_CLICKED},
       {MOUSE_BUTTON_MIDDLE, BUTTON2_PRESSED | BUTTON2_CLICKED}}};
  static constexpr std::array<std::pair<int, mmask_t>, 3> RELEASES = {
      {{MOUSE_BUTTON_LEFT, BUTTON1_RELEASED | BUTTON1_CLICKED},
       {MOUSE_BUTTON_RIGHT, BUTTON3_RELEASED | BUTTON3_CLICKED},
       {MOUSE_BUTTON_MIDDLE, BUTTON2_RELEASED | BUTTON2_CLICKED}}};
  const size_t before = events.size();
  for (const auto& [button, mask] : PRESSES) {
    if (event.bstate & mask) events.push_back({PointerEvent::Kind::PRESS, button, event.x, event.y});
  }
  for (const auto& [button, mask] : RELEASES) {
    if (event.bstate & mask) events.push_back({PointerEvent::Kind::RELEASE, button, event.x, event.y});
  }
  if (event.bstate & BUTTON4_PRESSED) events.push_back({PointerEvent::Kind::WHEEL_UP, 0, event.x, event.y});
  if (event.bstate & BUTTON5_PRESSED) events.push_back({PointerEvent::Kind::WHEEL_DOWN, 0, event.x, event.y});
  if (events.size() == before) events.push_back({PointerEvent::Kind::MOTION, 0, event.x, event.y});
}

void CursesTerminal::deliver(const std::vector<CursesInput>& batch, std::deque<MEVENT>& mouse_events,
                             KeyboardBuffer& keyboard, MouseDriver& mouse) {
  const std::vector<bool> drop = unknown_escape_sequences(batch);
  for (size_t i = 0; i < batch.size(); ++i) {
    const CursesInput& input = batch[i];
    if (input == CursesInput::key_code(curses_key::MOUSE)) {
      if (!mouse_events.empty()) {
        if (picture_shown_) add_pointer_events(mouse_events.front(), pointer_events_);
        apply_mouse_event(mouse_events.front(), layout_, mouse);
        mouse_events.pop_front();
      }
      continue;
    }
    if (drop[i]) continue;
    if (is_break_key(input)) end_program_by_break();
    if (input.is_character(SUSPEND_CHARACTER)) {
      suspend();
      continue;
    }
    if (input == CursesInput::key_code(curses_key::RESIZE)) {
      werase(stdscr);
      clearok(curscr, TRUE);
      if (picture_shown_) {
        draw_picture();
      } else {
        draw();
      }
      continue;
    }
    if (const auto key = decode_key(input)) keyboard.push(*key);
  }
}

// Waits up to wait_ms for the first input, then takes whatever else is there without waiting.
void CursesTerminal::pump(int wait_ms, KeyboardBuffer& keyboard, MouseDriver& mouse) {
  if (!open_) return;
  std::vector<CursesInput> batch;
  std::deque<MEVENT> mouse_events;
  // wtimeout takes a negative delay as waiting without end, so it is raised to 0.
  wtimeout(stdscr, std::max(wait_ms, 0));
  if (!read_input(batch, mouse_events)) return;
  // What arrived together is one batch: an escape sequence is seen whole.
  wtimeout(stdscr, 0);
  while (batch.size() < MAX_BATCH && read_input(batch, mouse_events)) {
  }
  widen_bytes(batch);
  deliver(batch, mouse_events, keyboard, mouse);
}
}  // namespace

std::unique_ptr<Terminal> open_curses_terminal(std::string& error) {
  if (open_terminal != nullptr) {
    error = "the terminal is already open";
    return nullptr;
  }
  // Only the character set: numbers are never formatted by the locale.
  setlocale(LC_CTYPE, "");
  termios modes{};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDOUT_FILENO, &modes) != 0) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  if (const std::string type = terminal_without_cursor_addressing(); !type.empty()) {
    error = "the terminal type \"" + type + "\" cannot place the cursor";
    return nullptr;
  }
  // Armed before ncurses starts, so that it leaves the ending signals to us.
  arm_terminal_restore(TerminalRestore{STDOUT_FILENO, modes, shutdown_open_terminal});
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    disarm_terminal_restore();
    const char* term = getenv("TERM");
    error = std::string("unknown terminal type \"") + (term != nullptr ? term : "") + "\"";
    return nullptr;
  }
  set_term(screen);
  auto terminal = std::make_unique<CursesTerminal>(screen, modes);
  open_terminal = terminal.get();
  return terminal;
}
