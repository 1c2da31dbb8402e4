#pragma once
// The program-wide state of plotopt: the console and the drawing store, the
// flow's names and lists, the plotting order of the drawing at hand and the
// statuses its reading and writing left. The reader, the order and the
// writer take this state and report through status words, so the menu
// program and the shell form call the same operations.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "ui/file_selector.h"
#include "ui/menu.h"
#include "ui/message_screen.h"
#include "console/written_files.h"
#include "plotopt/pen_travel.h"
#include "plotopt/plot_message_texts.h"
#include "plotopt/plot_store.h"

constexpr const char* OPTIMIZER_TITLE = "Plancraft Plotter Optimization Program";
/// A batch optimizes at most this many drawings.
constexpr int MAX_BATCH_DRAWINGS = 50;

/// What the drawing at hand gave: nothing when it was cancelled at a
/// prompt; the pen figures as read and as written (the result lines of the
/// menu and the shell, and a report's).
struct DrawingOutcome {
  bool ran = false;
  bool saved = false;
  std::string input;
  std::string output;
  PenFigures before;
  PenFigures after;
};

struct Optimizer {
  Optimizer(Console& optimizer_console, PlotStore& optimizer_store)
      : console(optimizer_console), store(optimizer_store), messages(optimizer_console, plotopt_message_texts()) {
    console.messages = &messages;
  }

  Console& console;
  PlotStore& store;
  /// The messages of the store and the reader, on the screen.
  ScreenMessages messages;

  std::string program_title = OPTIMIZER_TITLE;
  /// Several drawings are optimized: the names come from the lists, not from prompts.
  bool batch_mode = false;
  /// The drawing being read or written, as the prompts or the lists give it.
  std::string current_drawing_name;
  /// Entries 1 to the batch's count: the output of each chosen drawing
  /// (selector.selection_list holds the drawings).
  std::array<std::string, MAX_BATCH_DRAWINGS + 1> output_names;
  MenuState menu;
  /// Start-up took expanded memory; it stays taken until the program ends.
  bool expanded_memory_taken = false;
  /// The file selector's remembered path and specification and its results.
  FileSelector selector;
  /// The drawings the menu saved in this run, each once.
  WrittenFiles written_files{"plotopt"};
  /// The drawing at hand, and the result line of the last command, shown
  /// below the menu until the next command (empty: none).
  DrawingOutcome last_drawing;
  std::string menu_result;

  /// Line records may be entered at either end and written backwards
  /// (--reverse, or PLOTOPT_REVERSE=1 in the environment).
  bool reverse_lines = false;
  /// Each group's chained order improved further, entities whose picture
  /// has no direction drawn either way (--tour, or PLOTOPT_TOUR=1).
  bool tour = false;
  /// The improvement's budget in seconds of this machine, counted in work
  /// units so that the order does not depend on the machine's load; below 0
  /// the default, 1 second per 100,000 entities (--budget).
  double tour_budget_seconds = -1.0;
  /// Touching line records of the order written as one (--merge).
  bool merge_lines = false;
  /// The plotter of the plot-time estimate (--speeds).
  PlotterSpeeds plotter_speeds;

  /// Positions 1 to the entity count: the entity written in each position.
  std::vector<int32_t> plot_order;
  /// By entity number: layer x 256 + colour as a signed 16-bit key.
  std::vector<int16_t> plot_key;
  /// By entity number: the entity is written with its points reversed.
  std::vector<uint8_t> plot_reversed;
  /// By entity number: the entity continues the line record written before
  /// it (--merge); empty when nothing is merged.
  std::vector<uint8_t> plot_joined;

  /// The DOS status of the last open of an input drawing (0 opened).
  int16_t open_status = 0;
  /// Why the last input is no drawing; empty when it is one.
  std::string input_problem;
  /// The DOS status of the last create of an output, and of the first
  /// line write that failed (27 a short write: the drive is full).
  int16_t create_status = 0;
  int16_t write_status = 0;
};

/// The settings plotopt takes from the environment at start-up:
/// PLOTOPT_REVERSE=1 sets reverse_lines, PLOTOPT_TOUR=1 sets tour.
void read_optimizer_environment(Optimizer& optimizer);
