#pragma once
// What a translation left out, cut or drew another way, told once: the
// shell form writes each warning as a line of its own, the menu puts them
// in the one result line it shows below the menu until the next command.

#include <cstdint>
#include <string>
#include <vector>

#include "dxfin/import_driver.h"
#include "dxfout/export_driver.h"
#include "format/drawing_store.h"

/// The counts of the store and the drawing reader ("250 entities not
/// stored: the drawing store is full"), one warning each.
std::vector<std::string> store_report_warnings(const StoreReport& report);
/// A drawing to DXF: the store's warnings and the texts no TEXT can show.
std::vector<std::string> export_warnings(const StoreReport& report, const DxfExportResult& result);
/// A DXF file to a drawing: the store's warnings, then the import's.
std::vector<std::string> import_warnings(const StoreReport& report, const DxfImportResult& result);

/// One translation of the menu: nothing when it was cancelled.
struct TranslationSummary {
  bool ran = false;
  std::string output;
  bool written = false;
  /// The entities of the drawing translated.
  int32_t entities = 0;
  std::vector<std::string> warnings;
};

/// "C:\OUT.DXF: 812 entities written; 3 texts not written: ...", or
/// "C:\OUT.DXF was not written"; empty when nothing ran.
std::string translation_summary_text(const TranslationSummary& summary);

/// The translations of a batch: how many of them wrote their file, and the
/// summaries of those that did not, or wrote it with warnings.
struct BatchSummary {
  int translations = 0;
  int written = 0;
  std::vector<std::string> notes;
};
void add_to_batch_summary(BatchSummary& batch, const TranslationSummary& summary);
/// "3 of 3 files written", then the notes; empty when nothing ran.
std::string batch_summary_text(const BatchSummary& batch);
