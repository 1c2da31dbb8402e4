#pragma once
// What a translation left out, cut or drew another way, told once: the
// shell form writes each warning as a line of its own, the menu puts them
// in the one result line it shows below the menu until the next command.

#include <cstdint>
#include <string>
#include <vector>

#include "console/messages.h"

/// What a translation counted (its result's counts: "250 entities not
/// stored: the drawing store is full"), one warning a kind, in the order
/// of dxftrans's table.
std::vector<std::string> translation_warnings(const MessageCounts& counts);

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
