#pragma once
// Writes one DXF file from one drawing file: loads the drawing into the
// store, writes HEADER with the extents, copies the header template, writes
// one LAYER entry per used layer 0 to 20, an empty BLOCKS section and the
// ENTITIES section, in which each entity goes to the exporter of its type.
// The steps are told to the program's progress (console/progress.h).

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/progress.h"
#include "console/status.h"
#include "dxfout/dxf_form.h"
#include "dxfout/dxf_output.h"
#include "store/drawing_extents.h"
#include "store/drawing_reader.h"
#include "store/drawing_store.h"

/// What one translation did with its files, for the caller to report. A DOS
/// status other than 0 names the step that failed.
struct DxfExportResult {
  int16_t open_status = STATUS_OK;    // the input drawing
  /// Why the input is no drawing (drawing_input_check.h); empty when it is one.
  std::string input_problem;
  int16_t create_status = STATUS_OK;  // the output DXF file, or putting it in place
  int16_t write_status = STATUS_OK;   // the first failed or short write (STATUS_FAILED: the drive is full)
  DrawingReadEnd read_end = DrawingReadEnd::END_OF_FILE;
  /// Everything the translation counted: the store's and the reader's, and
  /// the texts whose size is 0 or not a finite number, which no TEXT can show.
  MessageCounts counts;
  bool ok() const {
    return open_status == STATUS_OK && input_problem.empty() && create_status == STATUS_OK &&
           write_status == STATUS_OK;
  }
};

/// The translation proper, names given, in the form asked for (dxf_form.h). The DXF file is written beside its
/// name and takes it only when complete (console/output_file.h): an input
/// that cannot be opened or is no drawing, an output that cannot be
/// created and a failed write leave a file of that name as it was. The
/// shell form names the output by host path as well (dxf_host_path). The
/// template contributes no lines when it cannot be opened.
DxfExportResult translate_drawing_to_dxf(Console& console, DrawingStore& store, const std::string& drawing_file_name,
                                         const std::string& dxf_file_name, const std::string& dxfhead_path,
                                         bool is_3d, TranslationProgress& progress,
                                         std::string_view dxf_host_path = {}, const DxfForm& form = {});

/// A header variable that the form writes and the template's HEADER sets
/// as well ("$INSUNITS"), empty when there is none: the template keeps its
/// values and the caller refuses the option that would write a second one.
std::string_view template_variable_clash(Console& console, const std::string& dxfhead_path, const DxfForm& form);

/// The sections around the template and the entities, for tests: HEADER
/// up to the $LIMMAX value, then (after the template) the LAYER entries up
/// to the ENTITIES heading, then every entity and the end.
void write_dxf_header(DxfOutput& out, const DrawingExtents& extents);
void write_layer_entries(DxfOutput& out);
void write_entities(DxfOutput& out);
