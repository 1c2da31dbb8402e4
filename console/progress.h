#pragma once
// The steps of one translation, told to the program as the work reaches
// them. The work never draws: the program chooses what a step shows. The
// menu program paints its progress screens (translator/translation_screens.h),
// the shell forms and plview show nothing (NoProgress). A step is told just
// before the work it names starts, so its screen is seen while that runs:
// the file services bring the terminal up to date before a file is opened
// or created, and the readers' polls for ESC do while they read.

#include <string_view>

class TranslationProgress {
 public:
  virtual ~TranslationProgress() = default;

  // A drawing becomes a DXF file.
  /// The drawing is about to be read into the store.
  virtual void reading_drawing() = 0;
  /// The drawing is read; the DXF file is written from the store.
  virtual void writing_dxf(std::string_view drawing_file, std::string_view dxf_file) = 0;

  // A DXF file becomes a drawing.
  /// The DXF file is about to be read into the store.
  virtual void reading_dxf(std::string_view dxf_file, std::string_view drawing_file) = 0;
  /// The DXF file is read; its block references are expanded.
  virtual void converting_blocks() = 0;
  /// The drawing is written from the store.
  virtual void saving_drawing() = 0;
};

/// The progress of a program that shows none.
class NoProgress final : public TranslationProgress {
 public:
  void reading_drawing() override {}
  void writing_dxf(std::string_view, std::string_view) override {}
  void reading_dxf(std::string_view, std::string_view) override {}
  void converting_blocks() override {}
  void saving_drawing() override {}
};
