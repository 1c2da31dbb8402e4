#pragma once
// The screen of the break utility: the title line, the line input of its two
// prompts and the prompts for the input drawing and for each output part.

#include <cstdint>
#include <string>
#include <string_view>

#include "breakpl/breakpl.h"

constexpr int PROMPT_ROW = 9;
constexpr int PROMPT_COLUMN = 9;
constexpr size_t NAME_FIELD_LENGTH = 30;

/// Clears the screen and writes the title line on row 0.
void clear_with_title(Breakpl& program);

/// Writes the prompt at the prompt column of this line (of the next one when
/// the cursor is past it) and reads a name of up to 30 characters, a-z
/// upper-cased. Returns ENTER or ESC; the name holds what was typed.
uint8_t read_name_field(Breakpl& program, std::string_view prompt, std::string& name);

struct NameInput {
  bool escaped = false;  // ESC ended the prompt
  std::string name;      // what was typed when ESC ended it, else the accepted name
};

/// Asks for the input drawing. A name without a period is tried with .PL2,
/// .PL3 and .VX1; the name found becomes the input name with its extension.
NameInput prompt_input_name(Breakpl& program);

/// Asks for the name of part program.part_number, giving a name without a
/// period the input's extension; an existing file is accepted only after Y.
/// The input and the parts already written from it (program.kept_files)
/// are refused as invalid names: the part would replace them. first_prompt,
/// when given, stands instead of the usual prompt text the first time.
NameInput prompt_output_name(Breakpl& program, std::string_view first_prompt = {});

/// What tells an existing file from every other: its device and inode, so
/// that another spelling of its name, another case or a link finds it too;
/// its DOS name when the host cannot tell.
std::string file_identity(Breakpl& program, const std::string& dos_name);
