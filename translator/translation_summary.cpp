#include "translator/translation_summary.h"

#include "format/model_messages.h"
#include "translator/import_command.h"
#include "translator/model_message_texts.h"

std::vector<std::string> store_report_warnings(const StoreReport& report) {
  using namespace model_message;
  const struct {
    int kind;
    int count;
  } counts[] = {
      {ENTITY_REFUSED, report.entities_refused},     {TEXT_NOT_STORED, report.texts_not_stored},
      {FACES_DROPPED, report.faces_dropped},         {POINTS_DROPPED, report.points_dropped},
      {RECORDS_CUT_SHORT, report.entities_cut_short}, {RECORDS_SKIPPED, report.records_skipped},
      {MESHES_REMOVED, report.meshes_removed},       {READING_STOPPED_FULL, report.reading_stopped_full},
      {COORDINATES_ZEROED, report.coordinates_zeroed},
  };
  std::vector<std::string> warnings;
  for (const auto& c : counts) {
    if (c.count > 0) warnings.push_back(message_warning(dxftrans_message_texts(), {c.kind}, c.count));
  }
  if (report.end_mark_line > 0) {
    const std::string bytes_after = std::to_string(report.bytes_after_end_mark);
    const Message mark{END_MARK_BEFORE_END, bytes_after, report.end_mark_line};
    warnings.push_back(message_warning(dxftrans_message_texts(), mark, 1));
  }
  return warnings;
}

std::vector<std::string> export_warnings(const StoreReport& report, const DxfExportResult& result) {
  std::vector<std::string> warnings = store_report_warnings(report);
  if (result.texts_passed_over > 0) {
    warnings.push_back(std::to_string(result.texts_passed_over) +
                       " texts not written: their size is 0 or not a finite number");
  }
  return warnings;
}

std::vector<std::string> import_warnings(const StoreReport& report, const DxfImportResult& result) {
  std::vector<std::string> warnings = store_report_warnings(report);
  for (std::string& warning : dxf_import_warnings(result)) warnings.push_back(std::move(warning));
  return warnings;
}

std::string translation_summary_text(const TranslationSummary& summary) {
  if (!summary.ran) return {};
  if (!summary.written) return summary.output + " was not written";
  std::string text = summary.output + ": " + std::to_string(summary.entities) + " entities written";
  for (const std::string& warning : summary.warnings) text += "; " + warning;
  return text;
}

void add_to_batch_summary(BatchSummary& batch, const TranslationSummary& summary) {
  if (!summary.ran) return;
  ++batch.translations;
  if (summary.written) ++batch.written;
  if (!summary.written || !summary.warnings.empty()) batch.notes.push_back(translation_summary_text(summary));
}

std::string batch_summary_text(const BatchSummary& batch) {
  if (batch.translations == 0) return {};
  std::string text = std::to_string(batch.written) + " of " + std::to_string(batch.translations) + " files written";
  for (const std::string& note : batch.notes) text += "; " + note;
  return text;
}
