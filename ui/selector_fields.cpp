/*
 * Holds the rules of the file selector's fields apart from any drawing. Values are loaded from the
 * remembered entries, changed by key codes and finished edits, and on acceptance cleaned,
 * completed and checked against the disk. The key functions only move the focus and return a
 * FieldsStep, leaving it to the caller to open an edit, accept or cancel. The remembered entries
 * are written back only after every check has passed, so a refusal leaves them as they were.
 */
#include "ui/selector_fields.h"

#include "console/dos_files.h"
#include "ui/file_name_check.h"
#include "ui/file_selector.h"
#include "console/keys.h"
#include "console/text.h"

namespace {
/// The probe name listed in an output path to learn that it can be searched.
constexpr std::string_view OUTPUT_PROBE = "2.1";
constexpr std::string_view DXF_EXTENSION = ".DXF";
constexpr std::string_view VX1_EXTENSION = ".VX1";

bool has_period(std::string_view text) { return text.find('.') != std::string_view::npos; }

std::string cleaned(std::string text) {
  strip_blanks(text);
  upcase_text(text);
  return text;
}

/// A specification with "?" as "A" and "*" filled with "A" to 8 characters,
/// or to 3 after a period, so the name check can judge it.
std::string specification_test_name(std::string_view specification) {
  std::string test;
  for (char c : specification) {
    if (c == '?') {
      test.push_back('A');
    } else if (c == '*') {
      // The period is looked for in what has been built so far, so each "*" fills its own part:
      // "AB*.D*" becomes "ABAAAAAA.DAA". A part that is already full gets nothing added.
      const size_t period = test.find('.');
      if (period != std::string::npos) {
        while (test.size() - period - 1 < 3) test.push_back('A');
      } else {
        while (test.size() < 8) test.push_back('A');
      }
    } else {
      test.push_back(c);
    }
  }
  return test;
}

char current_drive_letter(Console& console) {
  int drive = 0;
  current_drive(console, drive);
  // Letters A to H can result; a number outside 0 to 7 is taken as A.
  if (drive < 0 || drive > 7) drive = 0;
  return static_cast<char>('A' + drive);
}

/// "\" for the root, "\DIR\" for a directory, of drive number (0 current, 1 A).
std::string directory_part(Console& console, int drive_number) {
  std::string directory;
  int16_t status = 0;
  current_directory(console, drive_number, directory, status);
  // A failed query is treated like an empty answer and gives the root. Otherwise "DIR" and "\DIR"
  // both come out as "\DIR\", ready for a file name to be appended.
  if (status != 0) directory.clear();
  if (directory.empty()) return "\\";
  if (directory.front() != '\\') directory.insert(directory.begin(), '\\');
  return directory + "\\";
}

/// A remembered path as the field starts with it: the current drive and
/// directory for an empty one, the current drive before one without.
std::string loaded_path(Console& console, std::string path) {
  if (path.empty()) return std::string(1, current_drive_letter(console)) + ":" + directory_part(console, 0);
  if (path.size() > 1 && path[1] != ':') return std::string(1, current_drive_letter(console)) + ":" + path;
  return path;
}

/// Drive and current directory for a path as it is accepted: a backslash
/// at the end, the current drive in front, and a lone drive its current
/// directory.
std::string normalised_path(Console& console, std::string path) {
  // A path ending in a colon gets no backslash yet, because the test for a lone drive below looks
  // for that colon. With C current, "DOS" becomes "C:DOS\", while an empty path becomes "C:" and
  // then takes that drive's directory.
  if (!path.empty() && path.back() != ':' && path.back() != '\\') path.push_back('\\');
  const bool has_drive = path.size() >= 2 && path[1] == ':';
  if (!has_drive) path.insert(0, std::string(1, current_drive_letter(console)) + ":");
  if (path.back() == ':') {
    const auto letter = static_cast<uint8_t>(path[0]);
    // "B:" gives drive number 2. The letter must be upper case by now, which accept_fields sees to
    // by cleaning the path first; anything else passes -1.
    const int drive_number = letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : -1;
    path += directory_part(console, drive_number);
  }
  return path;
}

/// The field after the path, or after the specification, when ENTER or an
/// edit leaves it; leaving the last field accepts.
FieldsStep leave_field(SelectorFields& fields, int field) {
  if (field == PATH_FIELD) {
    focus_field(fields, SPEC_FIELD);
  } else if (field == SPEC_FIELD && fields.has_output) {
    focus_field(fields, OUTPUT_FIELD);
  } else {
    // The focus stays on the last field, so it is still there if the values are then refused.
    return FieldsStep::ACCEPT;
  }
  return FieldsStep::STAY;
}
}  // namespace

// Returns a reference, through which finish_field_edit stores the new text. Any number other than
// the path's or the specification's gives the output, so NO_FIELD must not be passed.
std::string& SelectorFields::value(int field) {
  switch (field) {
    case PATH_FIELD: return path;
    case SPEC_FIELD: return spec;
    default: return output;
  }
}

void focus_field(SelectorFields& fields, int field) {
  // Leaving from NO_FIELD is not recorded, so last_focus always names a real field that ENTER can
  // return to.
  if (fields.focus != NO_FIELD) fields.last_focus = fields.focus;
  fields.focus = field;
}

FieldsStep act_on_fields_code(SelectorFields& fields, uint8_t code) {
  const int focus = fields.focus;
  switch (code) {
    case key::ENTER:
      if (focus == NO_FIELD) {
        focus_field(fields, fields.last_focus);
        return FieldsStep::STAY;
      }
      return leave_field(fields, focus);
    case key::ESC: return FieldsStep::CANCEL;
    case key::F1: return FieldsStep::ACCEPT;
    // NO_FIELD is 0, below PATH_FIELD, so Up from no field goes to the last field, and Down goes
    // to the path.
    case key::UP: focus_field(fields, focus <= PATH_FIELD ? fields.last_field() : focus - 1); return FieldsStep::STAY;
    case key::DOWN: focus_field(fields, focus >= fields.last_field() ? PATH_FIELD : focus + 1); return FieldsStep::STAY;
    default:
      if (focus != NO_FIELD && ((code >= 32 && code <= 126) || code == EDIT_EMPTY)) return FieldsStep::EDIT;
      return FieldsStep::STAY;
  }
}

FieldsStep finish_field_edit(SelectorFields& fields, const SelectorForm& form, int field, const std::string& text,
                             uint8_t ending) {
  // Returning before the ending key is looked at means that ESC ends just the edit and never
  // cancels the dialog, whatever the form says.
  if (ending == key::ESC || text.empty()) return FieldsStep::STAY;
  fields.value(field) = text;
  // The key acts on fields.focus, not on the field passed in, so the edited field must still be
  // the focused one.
  if (form.edit_end_key_acts) return act_on_fields_code(fields, ending);
  return leave_field(fields, field);
}

void load_fields(SelectorFields& fields, Console& console, const FileSelector& selector, const SelectorForm& form,
                 const SelectorMode& mode, const SelectorCaller& caller) {
  const auto input = static_cast<size_t>(mode.input_entry);
  fields.path = loaded_path(console, selector.remembered_paths[input]);
  fields.spec = selector.remembered_specs[input].empty() ? std::string(form.starting_specs[input])
                                                         : selector.remembered_specs[input];
  if (!has_period(fields.spec)) fields.spec += caller.primary_drawing_ext;
  if (fields.has_output) {
    fields.output = loaded_path(console, selector.remembered_paths[static_cast<size_t>(mode.output_entry)]);
  }
}

FieldsRefusal accept_fields(SelectorFields& fields, Console& console, FileSelector& selector, const SelectorMode& mode,
                            const SelectorCaller& caller, std::vector<std::string>& listed) {
  // The fields keep their cleaned and completed values even when refused. Cleaning comes first
  // because the later steps look at the last character and at an upper-case drive letter.
  fields.path = cleaned(fields.path);
  fields.spec = cleaned(fields.spec);
  if (fields.has_output) fields.output = cleaned(fields.output);
  if (!has_period(fields.spec)) {
    fields.spec += mode.files == SelectorFiles::DXF ? DXF_EXTENSION : caller.primary_drawing_ext;
  }
  if (fields.has_output) fields.output = normalised_path(console, fields.output);
  fields.path = normalised_path(console, fields.path);

  int check = 0;
  check_file_name(console, specification_test_name(fields.spec), check);
  // Only a negative result refuses: the test name stands for a pattern and need not exist.
  if (check < 0) return FieldsRefusal::SPECIFICATION;
  int count = 0;
  int32_t free_bytes = 0;
  if (fields.has_output) {
    // Only a negative count means that the path cannot be searched; finding no files is accepted.
    list_files(console, fields.output + std::string(OUTPUT_PROBE), listed, count, free_bytes);
    if (count < 0) return FieldsRefusal::OUTPUT_PATH;
  }
  // Listed last because both calls fill the same vector, which must end up holding the input files
  // for the caller.
  list_files(console, fields.path + fields.spec, listed, count, free_bytes);
  if (count < 0) return FieldsRefusal::INPUT_PATH;

  const auto input = static_cast<size_t>(mode.input_entry);
  selector.remembered_paths[input] = fields.path;
  selector.remembered_specs[input] = fields.spec;
  if (fields.has_output) selector.remembered_paths[static_cast<size_t>(mode.output_entry)] = fields.output;
  return FieldsRefusal::NONE;
}

TypedName complete_typed_name(Console& console, const SelectorForm& form, const SelectorMode& mode,
                              const SelectorCaller& caller, const std::string& path, std::string typed) {
  TypedName typed_name;
  typed_name.name = cleaned(std::move(typed));
  typed_name.full_name = cleaned(path + typed_name.name);
  int check = 0;
  check_file_name(console, typed_name.full_name, check);
  // The outcome is still INVALID here, its starting value.
  if (check < 0) return typed_name;
  if (check == FILE_NOT_FOUND && !has_period(typed_name.name)) {
    const bool dxf = mode.files == SelectorFiles::DXF;
    // Order matters, as the first extension found wins: "PART" becomes the primary drawing even if
    // a ".VX1" of that name exists. DXF modes use the first entry alone. The extension is added
    // only on a hit, so a name not found stays as typed.
    const std::string_view tries[3] = {dxf ? DXF_EXTENSION : caller.primary_drawing_ext,
                                       caller.secondary_drawing_ext, VX1_EXTENSION};
    const size_t try_count = dxf ? 1 : 3;
    for (size_t i = 0; i < try_count && check != FILE_FOUND; ++i) {
      check_file_name(console, typed_name.full_name + std::string(tries[i]), check);
      if (check == FILE_FOUND) {
        typed_name.name += tries[i];
        typed_name.full_name += tries[i];
      }
    }
    if (check != FILE_FOUND) {
      typed_name.outcome = TypedName::NOT_FOUND;
      return typed_name;
    }
  } else if (check == FILE_NOT_FOUND && form.refuses_missing_name_with_extension) {
    typed_name.outcome = TypedName::NOT_FOUND;
    return typed_name;
  }
  // TAKEN does not promise an existing file: a missing name with a period also gets here when the
  // form allows it.
  typed_name.outcome = TypedName::TAKEN;
  return typed_name;
}
