#pragma once
// The program-wide state of dxftrans: its settings from start-up and the
// translation at hand.

#include <string>
#include <vector>

#include "console/console.h"
#include "ui/file_selector.h"
#include "ui/message_screen.h"
#include "dxfin/import_driver.h"
#include "console/written_files.h"
#include "dxfout/export_driver.h"
#include "store/drawing_store.h"
#include "translator/model_message_texts.h"
#include "translator/installed_template.h"
#include "translator/prompts.h"
#include "translator/translation_screens.h"
#include "translator/translation_summary.h"

struct Translator {
  Translator(Console& translator_console, DrawingStore& translator_store)
      : console(translator_console), store(translator_store), messages(translator_console, dxftrans_message_texts()) {
    console.messages = &messages;
  }

  Console& console;
  DrawingStore& store;
  /// The messages of the store, the reader and the import, on the screen.
  ScreenMessages messages;

  std::string program_title = PROGRAM_TITLE;
  int display_type = DISPLAY_COLOUR;
  /// The DXF header template copied into every DXF file.
  std::string dxfhead_path = "DXFHEAD.SYS";
  /// The form of the DXF files written: the DOS program's by default
  /// (PLANCRAFT_DXF, PLANCRAFT_UNITS; --dxf, --units).
  DxfForm dxf_form;
  /// Where start-up looks for the template after the current folder.
  InstalledFiles installed;
  bool is_3d = false;
  /// The shell's --max-entities: the bound of a DXF import's work in a
  /// store that grows (dxfin/import_driver.h).
  int32_t most_entities = DEFAULT_MOST_ENTITIES;
  /// The shell's --visible-only: entities on layers that are off or frozen are left out.
  bool visible_only = false;
  /// A batch runs: the translations take their names from the two below
  /// and do not prompt.
  bool batch_mode = false;
  std::string drawing_file_name;
  std::string dxf_file_name;
  std::string primary_drawing_ext = ".PL2";
  std::string secondary_drawing_ext = ".PL3";
  /// Why start-up ended the program, for standard error once the screen is given back.
  std::string startup_problem;
  /// Start-up took expanded memory; it stays taken until the program ends.
  bool expanded_memory_taken = false;

  /// The file selector's remembered paths and specifications and its results.
  FileSelector selector;
  /// The files the translations of this run wrote, each once.
  WrittenFiles written_files{"dxftrans"};
  /// What the translation at hand gave, for the menu's result line.
  TranslationSummary last_translation;
  /// The result line of the last command, shown below the menu until the
  /// next command; empty: none.
  std::string menu_result;
  /// The texts of the name prompts.
  NamePrompt prompt;
};
