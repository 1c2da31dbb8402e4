// plview: a drawing in the terminal, as an SVG picture, or as a summary.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/out_of_memory.h"
#include "shell/shell_files.h"
#include "console/text.h"
#include "dxfout/entity_export.h"
#include "store/drawing_extents.h"
#include "platform/batch_terminal.h"
#include "platform/curses_terminal.h"
#include "platform/machine.h"
#include "plview/command_line.h"
#include "plview/drawing_summary.h"
#include "plview/pen_moves.h"
#include "plview/scene.h"
#include "plview/svg_picture.h"
#include "plview/terminal_view.h"
#include "plview/view_drawing.h"

namespace {
constexpr const char* VERSION = "plview 0.1.0";

// The viewer gets the names the DXF export uses, not the drawing's own, and only layers that hold
// entities, as the summary lists no others.
std::vector<ViewLayer> view_layers(const DrawingSummary& summary) {
  std::vector<ViewLayer> layers;
  for (const LayerSummary& layer : summary.layers) layers.push_back({layer.number, layer.dxf_name, layer.entities});
  return layers;
}

// The exporter writes its entities into the scene instead of a file, and the viewer then shows
// that scene. Both are prepared before the terminal is opened.
int show_in_terminal(const PlviewCommand& command, DrawingStore& store, const DrawingSummary& summary) {
  Scene scene;
  ExportTarget target(scene, store);
  export_entities(target);
  if (command.travel) scene.set_travel(pen_up_moves(store));

  std::string error;
  const std::unique_ptr<Terminal> terminal = open_curses_terminal(error);
  // Without a terminal the reason goes to standard error, with the options that need none, and the
  // exit status is 1.
  if (!terminal) {
    std::cerr << "plview: " << error << "\n"
              << "plview -o PICTURE.svg or --info work without a terminal.\n";
    return 1;
  }
  ViewSession session;
  // The session only points to the scene, which must outlive run_terminal_view; both are locals of
  // this function.
  session.scene = &scene;
  session.title = printable_text(command.file);
  session.layers = view_layers(summary);
  const DrawingExtents& e = summary.extents;
  session.extents = {e.min_x, e.min_y, e.max_x, e.max_y};
  // Braille cells need Unicode; half blocks are in code page 437 too.
  session.cells = terminal->shows_unicode() ? DotCells::BRAILLE : DotCells::HALF_BLOCKS;
  session.visibility.travel = command.travel;
  run_terminal_view(*terminal, session);
  return 0;
}

// The steps build on one another: arguments, loading into the store, summary, then the outputs.
// The result is the exit status.
int run_plview(const std::vector<std::string>& arguments) {
  const PlviewCommand command = parse_plview_command(arguments);
  const MachineProfile profile = profile_from_environment();
  const ShellStart start{"plview", VERSION, plview_usage_text, command.help, command.version, command.usage_error, {}};
  // A status of 0 or more ends the program here, as for help, version or a usage error; a negative
  // one means there is a drawing to load.
  if (const int status = start_shell_command(start, profile, std::cout, std::cerr); status >= 0) return status;

  BatchTerminal batch;
  Machine machine(profile, batch);
  Console console(machine);
  set_attribute_roles(console, DISPLAY_COLOUR);
  DrawingStore store;
  ViewDrawing drawing;
  std::string problem;
  if (!load_view_drawing(console, store, command.file, drawing, problem)) {
    std::cerr << "plview: " << printable_text(command.file) << ": " << printable_text(problem) << "\n";
    return 1;
  }
  // Measuring the DOS store sets up a second machine, so it is done for --info alone. Otherwise
  // the capacities are zeros, which nothing prints.
  const DrawingSummary summary = summarize_drawing(store, drawing, command.info ? dos_store_capacity() : DosStoreCapacity{});

  // -o and --info may be given together: the picture is written first, and a failure there ends
  // the run before the summary.
  if (!command.output.empty()) {
    if (!write_drawing_svg(console, store, command.travel, command.output, problem)) {
      const std::string shown = command.output == "-" ? "standard output" : command.output;
      std::cerr << "plview: " << printable_text(shown) << ": " << printable_text(problem) << "\n";
      return 1;
    }
  }
  if (command.info) {
    std::cout << (command.json ? summary_json(summary) : summary_text(summary)) << std::flush;
    // The flush above comes first so that a failed write, such as on a full disk, shows in the
    // stream's state and gives status 1.
    return std::cout ? 0 : 1;
  }
  // A picture or a summary replaces the terminal view, which opens only when neither was asked
  // for.
  if (!command.output.empty()) return 0;
  return show_in_terminal(command, store, summary);
}
}  // namespace

int main(int argc, char** argv) {
  // argv[0] is the program's name and is left out.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return run_telling_out_of_memory("plview", std::cerr, [&] { return run_plview(arguments); });
}
