/*
 * Draws the title screen and asks for the input and output names of a split. Both prompts collect
 * keys through read_name_field and repeat with a changed prompt text until a name is usable or ESC
 * is pressed. The input prompt stores the chosen name and its extension in Breakpl, and the output
 * prompt later adds that extension to bare names, so an input must be chosen first. file_identity
 * lets the output prompt recognise files that must be kept.
 */
#include "breakpl/prompts.h"

#include <sys/stat.h>

#include "ui/file_selector.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "ui/menu.h"
#include "console/text.h"
#include "format/printed_numbers.h"
#include "platform/dos_file_system.h"

namespace {
constexpr std::string_view INPUT_PROMPT = "ENTER THE INPUT PLANCRAFT FILE NAME: ";
constexpr std::string_view NOT_FOUND = " WAS NOT FOUND.  TRY AGAIN: ";
constexpr std::string_view INVALID = " IS INVALID. TRY AGAIN: ";
constexpr std::string_view ALREADY_EXISTS = " ALREADY EXISTS. ";
constexpr std::string_view REUSE_QUESTION = "DO YOU WANT TO ERASE AND RE-USE IT? (Y/N): ";
constexpr const char* INPUT_EXTENSIONS[] = {".PL2", ".PL3", ".VX1"};
constexpr int FILE_EXISTS = 1;
constexpr int NO_SUCH_FILE = 0;
constexpr int RESULT_ROW = 20;
constexpr int RESULT_ROWS = 4;
// Runs from the prompt column to one cell short of the right edge.
constexpr size_t RESULT_WIDTH = SCREEN_COLUMNS - 1 - PROMPT_COLUMN;

uint8_t upper_case(uint8_t key) { return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key; }

// An invalid name, for which the check gives a negative result, counts as not existing here. The
// input prompt therefore answers it with the not-found text.
bool name_exists(Breakpl& program, const std::string& name) {
  int result = NO_SUCH_FILE;
  check_file_name(program.console, name, result);
  return result == FILE_EXISTS;
}

/// Cursor left, blank, cursor left: the cell before the cursor, on the row
/// above when the field ran past the end of a row.
void erase_previous_cell(Breakpl& program) {
  VideoBuffer& video = program.console.machine.video;
  int row = video.cursor_row();
  int column = video.cursor_column() - 1;
  // From column 0 the step goes to the last column of the row above; on row 0 there is no such row
  // and nothing is erased.
  if (column < 0) {
    if (row == 0) return;
    --row;
    column = SCREEN_COLUMNS - 1;
  }
  video.set_cursor(row, column);
  video.write_char_attr(' ', text_attribute(program.text), 1);
}

/// The extension of a DOS name: from the period of its last part on.
std::string extension_of(const std::string& name) {
  // A period in a folder name is no extension: in C:\A.B\NAME the last period is at index 4,
  // before the last backslash at 6, so the result is empty.
  const size_t part = name.find_last_of("\\:");
  const size_t period = name.rfind('.');
  if (period == std::string::npos || (part != std::string::npos && period < part)) return {};
  return name.substr(period);
}

/// The name and " ALREADY EXISTS. " on a line, then the question on the
/// next until the answer is Y or N.
bool reuse_accepted(Breakpl& program, const std::string& name) {
  text_tab(program.text, PROMPT_COLUMN);
  text_print(program.text, name);
  text_print(program.text, ALREADY_EXISTS);
  while (true) {
    text_tab(program.text, PROMPT_COLUMN);
    text_print(program.text, REUSE_QUESTION);
    const uint8_t answer = upper_case(kbd_wait(program.console));
    // Control keys would move the cursor instead of showing.
    if (answer >= ' ' || answer == key::ESC) text_print(program.text, std::string(1, static_cast<char>(answer)));
    if (answer == 'Y') return true;
    // Other keys, ESC among them, are no answer, and the question is put again on the next row.
    if (answer == 'N') return false;
  }
}

/// Below the prompt, as far down as its retries seldom come.
void show_result_line(Breakpl& program) {
  int row = RESULT_ROW;
  for (const std::string& line : result_rows(printable_text(program.result_line), RESULT_WIDTH, RESULT_ROWS)) {
    text_goto(program.text, row++, PROMPT_COLUMN);
    text_print(program.text, line);
  }
}

std::string output_prompt_text(int part_number) {
  return "ENTER OUTPUT PLANCRAFT FILE NAME " + integer_to_text(part_number) + ": ";
}
}  // namespace

void clear_with_title(Breakpl& program) {
  static const std::string TITLE =
      std::string(23, '=') + " PLANCRAFT BREAK DRAWING UTILITY " + std::string(23, '=');
  text_clear(program.text);
  text_print(program.text, TITLE);
}

// Returns ENTER or ESC, with the typed text in name in both cases; callers tell ESC on an empty
// field from ESC after typing by that text. The name is emptied at the start, so a retry does not
// continue the old one.
uint8_t read_name_field(Breakpl& program, std::string_view prompt, std::string& name) {
  text_tab(program.text, PROMPT_COLUMN);
  text_print(program.text, prompt);
  name.clear();
  while (true) {
    const uint8_t key = upper_case(kbd_wait(program.console));
    if (key == key::ENTER || key == key::ESC) return key;
    if (key == key::BACKSPACE) {
      // With nothing typed, Backspace must do nothing, or it would eat into the prompt.
      if (name.empty()) continue;
      name.pop_back();
      erase_previous_cell(program);
    } else if (key >= ' ' && name.size() < NAME_FIELD_LENGTH) {
      // Keys beyond the field length are dropped without a sign, but Backspace, ENTER and ESC
      // still work.
      name.push_back(static_cast<char>(key));
      text_print(program.text, name.substr(name.size() - 1));
    }
  }
}

NameInput prompt_input_name(Breakpl& program) {
  clear_with_title(program);
  show_result_line(program);
  text_goto(program.text, PROMPT_ROW, PROMPT_COLUMN);
  std::string prompt(INPUT_PROMPT);
  NameInput input;
  while (true) {
    if (read_name_field(program, prompt, input.name) == key::ESC) {
      input.escaped = true;
      return input;
    }
    if (input.name.empty()) {
      // ENTER on an empty field also drops an earlier not-found text.
      prompt = INPUT_PROMPT;
      continue;
    }
    std::string found;
    // A name with a period is tried exactly as typed. The extensions are tried only for a bare
    // name, and the first that exists wins.
    if (input.name.find('.') != std::string::npos) {
      if (name_exists(program, input.name)) found = input.name;
    } else {
      for (const char* extension : INPUT_EXTENSIONS) {
        if (name_exists(program, input.name + extension)) {
          found = input.name + extension;
          break;
        }
      }
    }
    if (!found.empty()) {
      program.input_name = found;
      program.input_extension = extension_of(found);
      input.name = found;
      return input;
    }
    prompt = input.name + std::string(NOT_FOUND);
  }
}

// Returns a name that does not exist yet or that the user agreed to replace. An empty first_prompt
// means the usual numbered prompt; a caller passes its own text to explain why it asks again.
NameInput prompt_output_name(Breakpl& program, std::string_view first_prompt) {
  std::string prompt(first_prompt);
  while (true) {
    clear_with_title(program);
    text_goto(program.text, PROMPT_ROW, PROMPT_COLUMN);
    if (prompt.empty()) prompt = output_prompt_text(program.part_number);
    NameInput output;
    while (true) {
      if (read_name_field(program, prompt, output.name) == key::ESC) {
        output.escaped = true;
        return output;
      }
      if (output.name.empty()) {
        prompt = output_prompt_text(program.part_number);
        continue;
      }
      // Added before the checks, so that they and the messages deal with the full name that will
      // be written.
      if (output.name.find('.') == std::string::npos) output.name += program.input_extension;
      int result = NO_SUCH_FILE;
      check_file_name(program.console, output.name, result);
      if (result == NO_SUCH_FILE) return output;
      if (result < 0) {
        prompt = output.name + std::string(INVALID);
        continue;
      }
      // This stands before the question, so answering Y cannot replace the input or a finished
      // part of the same drawing.
      if (program.kept_files.contains(file_identity(program, output.name))) {
        prompt = output.name + std::string(INVALID);
        continue;
      }
      if (reuse_accepted(program, output.name)) return output;
      break;  // N: a new prompt on a clear screen
    }
    // Emptied so that the next round builds the numbered prompt again, with the same part number.
    prompt.clear();
  }
}

std::string file_identity(Breakpl& program, const std::string& dos_name) {
  std::string host_path;
  struct stat status {};
  if (program.console.machine.dos.host_path_of(dos_name, host_path) == DOS_OK &&
      stat(host_path.c_str(), &status) == 0) {
    // Device and inode number are the same for different spellings of one file. If the file cannot
    // be found, the name itself has to do, and its prefix keeps it from equalling a pair of
    // numbers.
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  }
  return "DOS " + dos_name;
}
