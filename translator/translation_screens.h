#pragma once
// dxftrans's progress screens while it translates: the title on a blank
// screen, "Translating FROM to TO..." on row 10 and, for a DXF file, the
// steps that follow on rows 12 and 14. The cursor is left where the
// messages of the store and the readers are written.

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/progress.h"

/// Program title, written at row 1, column 27 of the translator's screens.
constexpr const char* PROGRAM_TITLE = "Plancraft DXF Translator";

class TranslationScreens final : public TranslationProgress {
 public:
  TranslationScreens(Console& console, std::string_view title) : console_(console), title_(title) {}

  /// The title alone, the cursor at row 10, column 10.
  void reading_drawing() override;
  /// Row 10 blanked, then the line from column 10.
  void writing_dxf(std::string_view drawing_file, std::string_view dxf_file) override;
  /// The title, and the line from row 10, column 10.
  void reading_dxf(std::string_view dxf_file, std::string_view drawing_file) override;
  /// "Converting Blocks..." at row 12, column 10.
  void converting_blocks() override;
  /// "Saving Plancraft Drawing..." at row 14, column 10.
  void saving_drawing() override;

 private:
  void show_title();
  void show_translating(std::string_view from, std::string_view to);

  Console& console_;
  std::string title_;
};
