#pragma once
// Whether a file can be a drawing, judged from its first bytes before it is
// read: a file that is empty, has no line ends but CRs, or whose first line
// is not a header line (numbers only, at least four of them) is none, and
// translating it would only write an empty drawing in place of the user's
// file.

#include <cstddef>
#include <string>
#include <string_view>

/// The bytes of a file's start that the checks look at.
constexpr size_t INPUT_CHECK_BYTES = 64 * 1024;

/// The one-line reason why the file cannot be a drawing ("the file is
/// empty"), or an empty text when it may be one.
std::string drawing_input_problem(std::string_view first_bytes);

/// The reasons shared by drawings and DXF files: empty, or CR-only line
/// ends ("no line ends found: CR-only files are not <kind>").
std::string text_file_problem(std::string_view first_bytes, std::string_view kind);
