/*
 * Asks for the input and the output drawing name and repeats the question until a name is
 * acceptable or the user presses ESC. Both askers share one loop: read a line, normalize it into
 * current_drawing_name, check it, and either return or put the reason into the next prompt. An
 * empty input name opens the file selector instead. The name in current_drawing_name may be used
 * only after STATUS_OK, since refused attempts are stored there too.
 */
#include "plotopt/prompts.h"

#include <string>

#include "console/dos_files.h"
#include "ui/file_name_check.h"
#include "ui/file_selector.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/status.h"
#include "console/text.h"
#include "plotopt/selector_form.h"

namespace {
constexpr int PROMPT_ROW = 10;
constexpr int PROMPT_COLUMN = 10;
constexpr const char* INPUT_PROMPT = "Enter the input file name: ";
constexpr const char* OUTPUT_PROMPT = "Enter the output drawing name: ";
// Replaces the first prompt after the user declines to re-use an existing file.
constexpr const char* OUTPUT_RETRY_PROMPT = "Enter the output file name: ";
/// An output name that is refused although it is well formed.
constexpr const char* REFUSED_OUTPUT_NAME = "LINE";

/// The name as it is checked and used: upper case, without blanks, and with
/// ".PL2" when the text has no period.
std::string drawing_name(std::string text) {
  // Works on its own copy, so the callers can still quote the name as it was entered.
  strip_blanks(text);
  upcase_text(text);
  // Any period keeps the extension off: "plan" becomes "PLAN.PL2", but "plan." stays "PLAN.".
  if (text.find('.') == std::string::npos) text += ".PL2";
  return text;
}

// The callers treat a negative result as a malformed name; otherwise they compare it with
// FILE_FOUND and FILE_NOT_FOUND.
int name_check(Console& console, const std::string& name) {
  int result = 0;
  check_file_name(console, name, result);
  return result;
}

/// Blanks rows 10 to 24 and reads a name at (10, 10) after the prompt;
/// false after ESC.
bool read_drawing_name(Console& console, const std::string& prompt, std::string& text) {
  scr_fill(console, PROMPT_ROW, 0, 24, 79, console.ATTR_NORMAL);
  scr_goto(console, PROMPT_ROW, PROMPT_COLUMN);
  text.clear();
  uint8_t ending = key::NONE;
  edit_line(console, prompt, text, DRAWING_NAME_LENGTH, ending, console.ATTR_NORMAL);
  scr_newline(console);
  return ending != key::ESC;
}

void refuse_three_dimensional_drawing(Console& console) {
  const uint8_t normal = console.ATTR_NORMAL;
  scr_fill(console, PROMPT_ROW, 0, 24, 79, console.ATTR_BRIGHT);
  scr_goto(console, PROMPT_ROW, 1);
  scr_write(console, "Only 2-dimensional drawings can be optimized with this program.", 0, normal);
  scr_tab(console, 1);
  scr_write(console, "Use the Plancraft \"SAVE 2-D\" command to make a 2-dimensional drawing,", 0, normal);
  scr_tab(console, 1);
  scr_write(console, "or select a drawing with the extension \".PL2\".", 0, normal);
  scr_newline(console);
  scr_newline(console);
  scr_write(console, " Press any key to continue...", 0, console.ATTR_DIM);
  // Waits here because the next prompt blanks these rows and would wipe the message unread.
  read_key(console, READ_KEY_WITH_BUTTONS);
}

/// The question below a name that exists; true for Y, false for N or ENTER,
/// and code ESC for ESC.
bool reuse_existing(Console& console, const std::string& text, uint8_t& code) {
  scr_tab(console, PROMPT_COLUMN);
  scr_write(console, text + " already exists.", 0, console.ATTR_NORMAL);
  scr_tab(console, PROMPT_COLUMN);
  scr_write(console, "Do you want to re-use it? ", 0, console.ATTR_NORMAL);
  char answer = 0;
  ask_yes_no(console, answer, code);
  // ENTER leaves neither letter, so nothing is echoed and the answer counts as no.
  if (answer == 'Y' || answer == 'N') scr_repeat(console, static_cast<uint8_t>(answer), 1, console.ATTR_NORMAL);
  return answer == 'Y';
}
}  // namespace

int select_plot_files(Optimizer& o, int mode) {
  const SelectorCaller caller{o.program_title, ".PL2", ".PL3"};
  return select_files(o.console, o.selector, PLOTOPT_SELECTOR_FORM, mode, caller);
}

int16_t ask_input_drawing(Optimizer& o) {
  Console& console = o.console;
  std::string prompt = INPUT_PROMPT;
  for (;;) {
    std::string text;
    if (!read_drawing_name(console, prompt, text)) return STATUS_FAILED;
    if (text.empty()) {
      // Cancelling the selector ends the whole question, just as ESC at the prompt does.
      if (select_plot_files(o, SELECT_ONE_DRAWING) == SELECT_CANCELLED) return STATUS_FAILED;
      text = o.selector.selected_name;
    }
    o.current_drawing_name = drawing_name(text);
    const int check = name_check(console, o.current_drawing_name);
    if (check < 0) {
      prompt = text + " is invalid.  Try again: ";
    } else if (check == FILE_NOT_FOUND) {
      prompt = text + " was NOT found. Try again: ";
    } else if (o.current_drawing_name.find(".PL3") != std::string::npos) {
      // Reached only for a well-formed name that was found, so a missing ".PL3" file is reported
      // as not found instead.
      refuse_three_dimensional_drawing(console);
      prompt = INPUT_PROMPT;
    } else {
      return STATUS_OK;
    }
  }
}

int16_t ask_output_drawing(Optimizer& o) {
  Console& console = o.console;
  std::string prompt = OUTPUT_PROMPT;
  for (;;) {
    std::string text;
    if (!read_drawing_name(console, prompt, text)) return STATUS_FAILED;
    // Overwrites the field that ask_input_drawing fills, so the input name must be taken from it
    // before this call.
    o.current_drawing_name = drawing_name(text);
    const int check = name_check(console, o.current_drawing_name);
    if (check < 0 || text == REFUSED_OUTPUT_NAME) {
      prompt = text + " is invalid - try again: ";
      continue;
    }
    if (check == FILE_FOUND) {
      uint8_t code = key::NONE;
      const bool reuse = reuse_existing(console, text, code);
      // Tested before the answer: ESC also comes back as false and would otherwise just ask for
      // another name.
      if (code == key::ESC) return STATUS_FAILED;
      if (!reuse) {
        prompt = OUTPUT_RETRY_PROMPT;
        continue;
      }
    }
    // Unlike for the input, a name that is not found is fine here: the file will be new.
    return STATUS_OK;
  }
}
