/*
 * Turns the outcome of translations into text for the user. A single translation gives one line,
 * while a batch collects counts and notes through add_to_batch_summary before batch_summary_text
 * joins them. A translation that did not run leaves no trace in either.
 */
#include "translator/translation_summary.h"

#include "translator/model_message_texts.h"

std::vector<std::string> translation_warnings(const MessageCounts& counts) {
  return counted_warnings(dxftrans_message_texts(), counts);
}

std::string translation_summary_text(const TranslationSummary& summary) {
  if (!summary.ran) return {};
  // Entities and warnings are dropped here: without a file they would describe nothing.
  if (!summary.written) return summary.output + " was not written";
  std::string text = summary.output + ": " + std::to_string(summary.entities) + " entities written";
  for (const std::string& warning : summary.warnings) text += "; " + warning;
  return text;
}

void add_to_batch_summary(BatchSummary& batch, const TranslationSummary& summary) {
  if (!summary.ran) return;
  ++batch.translations;
  if (summary.written) ++batch.written;
  // A file written without warnings shows in the counts alone, which keeps the batch line short.
  if (!summary.written || !summary.warnings.empty()) batch.notes.push_back(translation_summary_text(summary));
}

std::string batch_summary_text(const BatchSummary& batch) {
  if (batch.translations == 0) return {};
  std::string text = std::to_string(batch.written) + " of " + std::to_string(batch.translations) + " files written";
  for (const std::string& note : batch.notes) text += "; " + note;
  return text;
}
