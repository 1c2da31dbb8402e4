#pragma once
// The file selector's fields as a model without a screen: the path, the
// specification and the output path of stage 1 with the focus and what
// each key does to them, their loading from the remembered entries and
// their checks on acceptance, and the completion of a name typed into the
// name box of stage 2. The dialog draws what this model says.

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "ui/selector_form.h"

struct FileSelector;
struct SelectorCaller;

enum SelectorField { NO_FIELD = 0, PATH_FIELD = 1, SPEC_FIELD = 2, OUTPUT_FIELD = 3 };

/// A code that starts an edit with the field empty: a click on the name
/// box, or a field opened without a typed character.
constexpr uint8_t EDIT_EMPTY = 255;

struct SelectorFields {
  explicit SelectorFields(bool with_output) : has_output(with_output) {}

  std::string path, spec, output;
  const bool has_output;
  int focus = PATH_FIELD;
  /// Focused again by ENTER while no field is.
  int last_focus = PATH_FIELD;

  std::string& value(int field);
  int last_field() const { return has_output ? OUTPUT_FIELD : SPEC_FIELD; }
};

enum class FieldsStep { STAY, EDIT, ACCEPT, CANCEL };

/// Focuses the field (NO_FIELD for none), remembering the one left.
void focus_field(SelectorFields& fields, int field);
/// ENTER, ESC, F1, Up and Down act; a character (32 to 126, or EDIT_EMPTY)
/// asks for an edit of the focused field; everything else stays.
FieldsStep act_on_fields_code(SelectorFields& fields, uint8_t code);
/// An edit ended: ESC or an empty text keep the value; otherwise it
/// replaces it and the field is left, or the ending key acts when the
/// form says so.
FieldsStep finish_field_edit(SelectorFields& fields, const SelectorForm& form, int field, const std::string& text,
                             uint8_t ending);

/// The values of the mode's remembered entries: an empty path is the
/// current drive and directory, a path without a drive gets the current
/// drive, a specification without a period the caller's primary drawing
/// extension.
void load_fields(SelectorFields& fields, Console& console, const FileSelector& selector, const SelectorForm& form,
                 const SelectorMode& mode, const SelectorCaller& caller);

/// Why the fields were refused, each with its message and field.
enum class FieldsRefusal { NONE, SPECIFICATION, OUTPUT_PATH, INPUT_PATH };

/// Cleans, completes and normalises the values, checks the specification
/// and lists the output path and the input path with the specification
/// into `listed`. Accepted (NONE): the remembered entries take the values.
FieldsRefusal accept_fields(SelectorFields& fields, Console& console, FileSelector& selector, const SelectorMode& mode,
                            const SelectorCaller& caller, std::vector<std::string>& listed);

/// A name typed into the name box, blanks removed and upper-cased.
struct TypedName {
  enum Outcome { INVALID, NOT_FOUND, TAKEN } outcome = INVALID;
  /// As typed, with the extension it was found with.
  std::string name;
  /// The path and the name.
  std::string full_name;
};
/// A name without a period that does not exist is tried with the mode's
/// extensions; a name with one is taken as typed unless the form refuses
/// missing files.
TypedName complete_typed_name(Console& console, const SelectorForm& form, const SelectorMode& mode,
                              const SelectorCaller& caller, const std::string& path, std::string typed);
