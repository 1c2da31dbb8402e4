#include "dxfin/import_driver.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/dos_files.h"
#include "console/output_file.h"
#include "console/status.h"
#include "dxfin/block_conversion.h"
#include "dxfin/dxf_input_check.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/expansion_forecast.h"
#include "format/drawing_input_check.h"
#include "store/drawing_writer.h"
#include "format/model_messages.h"
#include "format/record_types.h"
#include "platform/dos_file_system.h"

namespace {
constexpr int FIRST_LAYER = 1;

/// The drive a DOS name is on: 0 the current one, 1 A, 2 B, ...
int drive_of(const std::string& name) {
  if (name.size() < 2 || name[1] != ':') return 0;
  const char letter = name[0];
  if (letter >= 'A' && letter <= 'Z') return letter - 'A' + 1;
  if (letter >= 'a' && letter <= 'z') return letter - 'a' + 1;
  return 0;
}
/// "A, B, C", or the first ten names and "and 4 more".
std::string named_list(const std::vector<std::string>& names) {
  constexpr size_t NAMES_TOLD = 10;
  std::string list;
  for (size_t i = 0; i < names.size() && i < NAMES_TOLD; ++i) list += (i == 0 ? "" : ", ") + names[i];
  if (names.size() > NAMES_TOLD) list += " and " + std::to_string(names.size() - NAMES_TOLD) + " more";
  return list;
}

/// The entity names with their counts, most frequent first.
std::string not_translated_text(const std::map<std::string, int32_t>& not_translated) {
  std::vector<std::pair<std::string, int32_t>> passed_over(not_translated.begin(), not_translated.end());
  std::stable_sort(passed_over.begin(), passed_over.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  for (const auto& [name, count] : passed_over) {
    if (!text.empty()) text += ", ";
    text += name + ": " + std::to_string(count);
  }
  return text;
}

/// What the import counted, into the result.
void take_counts(const DxfImport& import, DxfImportResult& result) {
  result.report = import.report;
  result.counts = import.store.report;
  result.counts.add(import.reader.counts);
  result.counts[model_message::LINES_CUT] += import.reader.source.lines_cut();
  result.counts[model_message::READ_FAILED] += import.reader.source.read_failed() ? 1 : 0;
  result.counts.add(import.report.counts);
  for (const int kind : {model_message::HIDDEN_ENTITIES_KEPT, model_message::HIDDEN_ENTITIES_LEFT_OUT}) {
    if (result.counts[kind] > 0) result.counts.first_text[static_cast<size_t>(kind)] = named_list(import.report.hidden_layers_used);
  }
  if (!import.report.not_translated.empty()) {
    result.counts.note({model_message::NOT_TRANSLATED, not_translated_text(import.report.not_translated)});
  }
}
}  // namespace

void start_dxf_import(DxfImport& import) {
  clear_drawing_store(import.store);
  import.store.current_layer = FIRST_LAYER;
  // Entities before the first group 8 or 62 keep the colour left before;
  // the program starts with none, and drawings hold colours 1 to 16.
  int& colour = import.entity.colour;
  if (colour < 1 || colour > 16) colour = 1;
}

namespace {
/// While a store that grows holds one file's drawing, it holds at most
/// what the options allow; afterwards it has no bound again (a drawing
/// read for the export has none).
class WorkBound {
 public:
  WorkBound(DrawingStore& store, const DxfImportOptions& options) : store_(store) {
    if (!store.grows) return;
    store.most_entities = options.most_entities;
    store.most_points = static_cast<uint32_t>(
        std::min<int64_t>(int64_t{POINTS_PER_ENTITY} * options.most_entities, std::numeric_limits<uint32_t>::max()));
  }
  ~WorkBound() {
    store_.most_entities = DrawingStore{}.most_entities;
    store_.most_points = DrawingStore{}.most_points;
  }
  WorkBound(const WorkBound&) = delete;
  WorkBound& operator=(const WorkBound&) = delete;

 private:
  DrawingStore& store_;
};
}  // namespace

DxfImportResult import_dxf_to_drawing(Console& console, DrawingStore& store, const std::string& dxf_file_name,
                                      const std::string& drawing_file_name, const DxfImportOptions& options,
                                      TranslationProgress& progress, std::string_view drawing_host_path) {
  const bool is_3d = options.is_3d;
  DxfImportResult result;
  std::string first_bytes;
  read_file_start(console, dxf_file_name, INPUT_CHECK_BYTES, first_bytes, result.open_status);
  if (result.open_status != STATUS_OK) return result;
  result.input_problem = dxf_start_problem(first_bytes);
  if (!result.input_problem.empty()) return result;
  uint16_t input = 0;
  open_for_lines(console, dxf_file_name, DOS_OPEN_READ, input, result.open_status);
  if (result.open_status != STATUS_OK) return result;
  DrawingOutput out(console, store);
  out.is_3d = is_3d;
  out.drive = drive_of(drawing_file_name);
  OutputFile output;
  create_output_file(console, drawing_file_name, drawing_host_path, output, result.create_status);
  if (result.create_status != STATUS_OK) {
    close_file(console, input);
    return result;
  }
  out.handle = output.handle;

  DxfImport import(store, console, DxfLineSource(console, input));
  import.is_3d = is_3d;
  import.visible_only = options.visible_only;
  start_dxf_import(import);
  const WorkBound bound(store, options);

  progress.reading_dxf(dxf_file_name, drawing_file_name);

  dxf_parse_sections(import);
  // The next file read starts from the style the entity at hand was left in.
  keep_style_of(store, import.entity);
  close_file(console, input);
  take_counts(import, result);
  result.input_problem = import.report.stopped.empty() ? dxf_sections_problem(import.report) : import.report.stopped;
  if (result.input_problem.empty() && store.grows) {
    // Every reference expanded to the end, unless that outgrows the bound.
    const ExpansionForecast forecast = forecast_expansion(import);
    result.input_problem = expansion_refusal(import, forecast);
    import.reference_limit = static_cast<int32_t>(
        std::clamp<int64_t>(forecast.references, import.reference_limit, std::numeric_limits<int32_t>::max()));
  }
  if (!result.input_problem.empty()) {
    abandon_output_file(console, output);
    return result;
  }

  progress.converting_blocks();
  convert_blocks(import);
  keep_style_of(store, import.entity);
  take_counts(import, result);
  progress.saving_drawing();
  result.write_status = write_drawing(out);
  // A full drive keeps the old drawing whole rather than a part of the new one.
  finish_output_file(console, output, result.create_status, result.write_status);
  return result;
}
