/*
 * Runs the dialogue that splits one drawing after another and writes the parts under names the
 * user types. run_breakpl asks for an input and hands it to break_drawing, which feeds the file
 * through a LineReader to split_drawing. The splitter calls back into PromptedParts to ask for a
 * name, write, show counts, commit or discard. Prompts, part number, files that must not be
 * replaced and the result text are shared through Breakpl, so break_drawing resets them before
 * each split.
 */
#include "breakpl/program.h"

#include <span>
#include <string>
#include <vector>

#include "format/drawing_lines.h"
#include "breakpl/prompts.h"
#include "breakpl/split_summary.h"
#include "breakpl/splitter.h"
#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/output_file.h"
#include "console/status.h"
#include "console/written_files.h"

namespace {
// The label starts at column 9 and has 28 characters, so it ends at column 36 and the counts begin
// clear of it.
constexpr int COUNTS_COLUMN = 39;
constexpr int MESSAGE_ROW = 11;
constexpr std::string_view COUNTS_LABEL = "NUMBER OF ENTITIES, POINTS: ";
constexpr std::string_view TERMINATED = "PROGRAM TERMINATED.";
constexpr std::string_view PRESS_A_KEY = "  PRESS A KEY.";

/// Parts named at the output prompts, written through the DOS file services.
class PromptedParts : public SplitTarget {
 public:
  explicit PromptedParts(Breakpl& program) : program_(program) {}

  // The number is raised before each prompt. ESC after typed text goes round again and so passes
  // on to the next number, while a name that cannot be created takes the number back first.
  PartOpen open_part() override {
    std::string first_prompt;
    while (true) {
      ++program_.part_number;
      const NameInput output = prompt_output_name(program_, first_prompt);
      if (output.escaped) {
        if (output.name.empty()) return PartOpen::ABANDONED;
        continue;
      }
      int16_t status = STATUS_OK;
      create_output_file(program_.console, output.name, "", part_, status);
      if (status == STATUS_OK) break;
      // Asked again for the same part.
      --program_.part_number;
      first_prompt = output.name + " CANNOT BE CREATED. TRY AGAIN: ";
    }
    clear_with_title(program_);
    text_goto(program_.text, PROMPT_ROW, PROMPT_COLUMN);
    text_print(program_.text, COUNTS_LABEL);
    return PartOpen::OPENED;
  }
  bool write_part(std::string_view bytes) override {
    int16_t status = STATUS_OK;
    write_block(program_.console, bytes, part_.handle, status);
    return status == STATUS_OK;
  }
  bool finish_part(const PartCounts& counts) override {
    if (commit_output_file(program_.console, part_) != STATUS_OK) return false;
    part_lines_.push_back(part_line(part_.final_name, counts));
    // The identity is taken after the commit, when the file exists under its final name. From then
    // on the output prompt refuses that file for later parts of this drawing.
    program_.kept_files.insert(file_identity(program_, part_.final_name));
    note_written_file(program_.console, program_.written_files, part_.final_name);
    return true;
  }
  void discard_part() override { abandon_output_file(program_.console, part_); }
  bool stop_requested() override { return kbd_poll(program_.console) == key::ESC; }
  void show_counts(const PartCounts& counts) override {
    text_goto(program_.text, PROMPT_ROW, COUNTS_COLUMN);
    text_print_number(program_.text, static_cast<long>(counts.entities));
    text_print_number(program_.text, static_cast<long>(counts.points));
  }
  const std::string& part_name() const { return part_.final_name; }
  const std::vector<std::string>& part_lines() const { return part_lines_; }

 private:
  Breakpl& program_;
  OutputFile part_;
  std::vector<std::string> part_lines_;
};

/// A message of our own below the counts, shown until a key is pressed.
void show_message(Breakpl& program, const std::string& message) {
  text_goto(program.text, MESSAGE_ROW, PROMPT_COLUMN);
  text_print(program.text, message);
  text_print(program.text, PRESS_A_KEY);
  kbd_wait(program.console);
}

/// What the user is told after a split that did not simply complete.
std::string message_after(const SplitResult& result, const Breakpl& program, const PromptedParts& parts) {
  // A failed ending outranks the note about a shortened last record. Endings without a text of
  // their own go on to that check, and an empty string means there is nothing to show.
  switch (result.end) {
    case SplitEnd::NO_ENTITY: return "THE FILE ENDS BEFORE ITS FIRST ENTITY RECORD.";
    case SplitEnd::READ_FAILED: return program.input_name + " COULD NOT BE READ.";
    case SplitEnd::OPEN_FAILED:
    case SplitEnd::WRITE_FAILED: return parts.part_name() + " COULD NOT BE WRITTEN.";
    default: break;
  }
  if (result.last_record == CutShort::SHORTENED) return "THE FILE ENDS INSIDE ITS LAST RECORD: WRITTEN SHORT.";
  if (result.last_record == CutShort::LEFT_OUT) return "THE FILE ENDS INSIDE ITS LAST RECORD: LEFT OUT.";
  return {};
}

/// Splits the drawing chosen at the input prompt; false when ESC ended the program.
bool break_drawing(Breakpl& program) {
  // Cleared first, so that a file that cannot be opened does not leave the result of the previous
  // drawing on the next input prompt.
  program.result_line.clear();
  clear_with_title(program);
  DosFileSystem& dos = program.console.machine.dos;
  uint16_t handle = 0;
  if (dos.open(program.input_name, DOS_OPEN_READ, handle) != DOS_OK) {
    show_message(program, program.input_name + " CANNOT BE OPENED.");
    return true;
  }
  // open_part raises this before it asks, so the first prompt shows 1.
  program.part_number = 0;
  // The set starts afresh with the input alone. Parts of an earlier drawing may be replaced again
  // after the usual question.
  program.kept_files = {file_identity(program, program.input_name)};
  DosByteSource source(program.console, handle);
  LineReader input(source);
  PromptedParts parts(program);
  const SplitResult result = split_drawing(input, parts);
  dos.close(handle);
  if (result.end == SplitEnd::TERMINATED) {
    text_clear(program.text);
    text_print(program.text, TERMINATED);
    return false;
  }
  // Only giving up before the first part is finished leaves no result line. ESC at the prompt for
  // part 2 still reports part 1.
  if (result.parts_written > 0 || result.end != SplitEnd::ABANDONED) {
    program.result_line = split_result_text(program.input_name, parts.part_lines(), result);
  }
  const std::string message = message_after(result, program, parts);
  if (!message.empty()) show_message(program, message);
  return true;
}
}  // namespace

// ESC after typed text only starts the input prompt again. ESC on an empty field clears the screen
// and leaves the cursor at the prompt position.
BreakplEnd run_breakpl(Breakpl& program) {
  clear_with_title(program);
  while (true) {
    const NameInput input = prompt_input_name(program);
    if (input.escaped) {
      if (!input.name.empty()) continue;
      clear_with_title(program);
      text_goto(program.text, PROMPT_ROW, PROMPT_COLUMN);
      return BreakplEnd::FINISHED;
    }
    if (!break_drawing(program)) return BreakplEnd::TERMINATED;
  }
}
