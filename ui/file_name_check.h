#pragma once
// The check of a DOS file name or path that the file selector and the name
// prompts use.

#include <string_view>

#include "console/console.h"

/// FILE_NAME_INVALID when the text is not a valid name or path (letters,
/// digits, "-" and "_"; one period and no more after it; a lone drive letter
/// before a colon; backslashes between parts, also at the end; no pattern
/// characters), otherwise what file_exists finds.
void check_file_name(Console& console, std::string_view name, int& result);
/// The form check alone, without asking whether the file exists.
bool is_well_formed_name(std::string_view name);
