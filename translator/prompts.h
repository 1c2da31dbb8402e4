#pragma once
// The two name prompts of the single translations and the yes-or-no
// question they ask. The caller writes its question, puts the cursor at
// column 10 of the next row, sets prompt_text (": ") and name_default_ext,
// runs the prompt and stops when prompt_status is 27; otherwise it takes
// accepted_name. The prompts ask again, line by line below the question,
// with a text of their own until they get a usable name or ESC.

#include <cstdint>
#include <string>

#include "console/console.h"

struct Translator;

struct NamePrompt {
  /// Written in front of the input field; the prompts replace it for a retry.
  std::string prompt_text = ": ";
  /// Given to a name typed without a period.
  std::string name_default_ext;
  /// As typed (at most 20 characters), or the file the selector chose.
  std::string typed_name;
  /// The name accepted, upper case, completed with the extension it exists with.
  std::string accepted_name;
  /// The input name as typed or chosen, for the output prompt's default.
  std::string entered_input_name;
  /// 0 accepted, 27 cancelled with ESC.
  int prompt_status = 0;
};

/// The most characters a name prompt takes.
constexpr int PROMPT_NAME_LENGTH = 20;

/// Insists on a file that exists. An empty input opens the file selector in
/// the mode (-1 one drawing, -2 one DXF file). A drawing name without a
/// period that does not exist with the primary extension is tried with the
/// secondary one and with ".VX1".
void prompt_input_name(Translator& translator, int mode);
/// Insists on a valid name; an empty input proposes the input name without
/// its extension; before an existing file is reused the user is asked.
void prompt_output_name(Translator& translator);

/// The screen of a name question: blank, the title at row 1, the question
/// at row 10, column 10, and the cursor at column 10 of the next row.
void show_name_question(Translator& translator, const char* question);

/// A failure of a single translation at the row, column 10, in ATTR_BRIGHT,
/// with "Press any key to continue..." below it; waits for a key.
void show_translation_failure(Translator& translator, int row, const std::string& text);


/// The file selector of dxftrans with the translator's title and drawing
/// extensions; its result code.
int select_translator_files(Translator& translator, int mode);
