/*
 * Asks on the text screen for the name of an input or output file and repeats until the name is
 * usable or ESC is pressed. In each round read_name fills typed_name, completed_name turns it into
 * accepted_name, and name_check decides whether the loop ends or a new prompt_text is set for the
 * next round. All of this state lives in the translator's prompt. The input prompt has to run
 * first, because the output prompt builds its default from the entered_input_name it leaves
 * behind.
 */
#include "translator/prompts.h"

#include "console/dos_files.h"
#include "ui/file_selector.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/status.h"
#include "console/text.h"
#include "platform/dos_file_system.h"
#include "translator/selector_form.h"
#include "translator/translator.h"

namespace {
/// Retry texts start with ten blanks, under the first prompt at column 10.
constexpr const char* RETRY_INDENT = "          ";
constexpr int QUESTION_ROW = 10;
// Must equal the number of blanks in RETRY_INDENT, or retries no longer line up with the first
// prompt.
constexpr int QUESTION_COLUMN = 10;

// A period at the end counts too, so "PLAN." gets no extension added.
bool has_period(const std::string& name) { return name.find('.') != std::string::npos; }

/// Names are checked and used upper case and without blanks.
std::string completed_name(std::string name, const std::string& extension) {
  strip_blanks(name);
  upcase_text(name);
  // Added after the upper-casing, so the extension keeps the case the caller gave it: "plan" with
  // ".PL2" becomes "PLAN.PL2", while "plan.dxf" stays "PLAN.DXF".
  if (!has_period(name)) name += extension;
  return name;
}

int name_check(Translator& t, const std::string& name) {
  int result = 0;
  check_file_name(t.console, name, result);
  return result;
}

/// Reads the name into typed_name; false after ESC (STATUS_FAILED).
bool read_name(Translator& t) {
  NamePrompt& p = t.prompt;
  p.prompt_status = STATUS_OK;
  // Enter alone must leave the name empty, since both prompts give an empty name a meaning of its
  // own.
  p.typed_name.clear();
  uint8_t ending = key::NONE;
  edit_line(t.console, p.prompt_text, p.typed_name, PROMPT_NAME_LENGTH, ending, t.console.ATTR_NORMAL);
  scr_newline(t.console);
  if (ending != key::ESC) return true;
  p.prompt_status = STATUS_FAILED;
  return false;
}

// Writes no text itself; the next read_name shows it. With the newline read_name has already
// written, this one leaves a blank row between attempts.
void retry(Translator& t, std::string text) {
  scr_newline(t.console);
  t.prompt.prompt_text = std::move(text);
}

/// The other drawing forms of a name typed without a period: the secondary
/// extension, then ".VX1".
bool found_in_other_form(Translator& t) {
  NamePrompt& p = t.prompt;
  // The extension test keeps a prompt for DXF files from accepting a drawing instead.
  if (has_period(p.typed_name) || p.name_default_ext != t.primary_drawing_ext) return false;
  for (const std::string& extension : {t.secondary_drawing_ext, std::string(".VX1")}) {
    // Overwritten on each try, so after a hit it holds the name that exists. With ".PL2" as
    // primary and ".PL3" as secondary extension, PLAN is tried as PLAN.PL3 and then PLAN.VX1.
    p.accepted_name = completed_name(p.typed_name, extension);
    if (name_check(t, p.accepted_name) == FILE_FOUND) return true;
  }
  return false;
}
}  // namespace

void show_name_question(Translator& t, const char* question) {
  Console& console = t.console;
  scr_fill(console, 0, 0, 24, 79, console.ATTR_NORMAL);
  scr_goto(console, 1, 27);
  scr_write(console, t.program_title, 0, console.ATTR_BRIGHT);
  scr_goto(console, QUESTION_ROW, QUESTION_COLUMN);
  scr_write(console, question, 0, console.ATTR_NORMAL);
  // Done last, because the name prompt starts writing wherever the cursor stands.
  scr_goto(console, QUESTION_ROW + 1, QUESTION_COLUMN);
}

void show_translation_failure(Translator& t, int row, const std::string& text) {
  Console& console = t.console;
  scr_goto(console, row, QUESTION_COLUMN);
  scr_write(console, text, 0, console.ATTR_BRIGHT);
  scr_newline(console);
  scr_tab(console, QUESTION_COLUMN);
  scr_write(console, "Press any key to continue...", 0, console.ATTR_DIM);
  read_key(console, READ_KEY_WITH_BUTTONS);
}

int select_translator_files(Translator& t, int mode) {
  const SelectorCaller caller{t.program_title, t.primary_drawing_ext, t.secondary_drawing_ext};
  // Only the result code is returned; the chosen name is left in t.selector.selected_name.
  return select_files(t.console, t.selector, DXFTRANS_SELECTOR_FORM, mode, caller);
}

void prompt_input_name(Translator& t, int mode) {
  NamePrompt& p = t.prompt;
  for (;;) {
    if (!read_name(t)) return;
    if (p.typed_name.empty()) {
      p.prompt_status = select_translator_files(t, mode);
      p.typed_name = t.selector.selected_name;
      if (p.prompt_status == STATUS_FAILED) return;
    }
    p.accepted_name = completed_name(p.typed_name, p.name_default_ext);
    const int check = name_check(t, p.accepted_name);
    if (check == FILE_NAME_INVALID || check == FILE_SEARCH_FAILED) {
      retry(t, std::string(RETRY_INDENT) + "Invalid name - Try again: ");
      continue;
    }
    // The order matters: the other forms are tried only when the completed name itself was not
    // found.
    if (check == FILE_FOUND || found_in_other_form(t)) break;
    retry(t, RETRY_INDENT + p.typed_name + " was not found. Try again: ");
  }
  // Keeps the typed form, not accepted_name, which may have gained an extension.
  p.entered_input_name = p.typed_name;
  p.prompt_status = STATUS_OK;
}

void prompt_output_name(Translator& t) {
  NamePrompt& p = t.prompt;
  for (;;) {
    if (!read_name(t)) return;
    // "HOUSE.PL2" proposes "HOUSE", which a default extension of ".DXF" completes to "HOUSE.DXF".
    // Without a period, find gives npos and substr takes the whole name.
    if (p.typed_name.empty()) p.typed_name = p.entered_input_name.substr(0, p.entered_input_name.find('.'));
    p.accepted_name = completed_name(p.typed_name, p.name_default_ext);
    const int check = name_check(t, p.accepted_name);
    // The reverse of the input prompt: a name not yet in use is accepted at once, with the
    // STATUS_OK that read_name set.
    if (check == FILE_NOT_FOUND) return;
    if (check == FILE_NAME_INVALID || check == FILE_SEARCH_FAILED) {
      retry(t, RETRY_INDENT + p.typed_name + " is invalid - Try again: ");
      continue;
    }
    scr_tab(t.console, QUESTION_COLUMN);
    scr_write(t.console, p.typed_name + " already exists. Do you want to re-use it? ", 0, t.console.ATTR_NORMAL);
    char answer = 0;
    uint8_t code = key::NONE;
    ask_yes_no(t.console, answer, code);
    // ESC cancels the whole prompt, whereas N only leads to another name.
    if (code == key::ESC) {
      p.prompt_status = STATUS_FAILED;
      return;
    }
    if (answer == 'Y' || answer == 'N') scr_repeat(t.console, static_cast<uint8_t>(answer), 1, t.console.ATTR_NORMAL);
    scr_newline(t.console);
    scr_newline(t.console);
    if (answer == 'Y') return;
    // Reached for any answer but Y; replaces whatever retry text the last round left.
    p.prompt_text = std::string(RETRY_INDENT) + "Enter the output drawing name: ";
  }
}
