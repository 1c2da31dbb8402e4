/*
 * Takes a drawing from its name to the saved result: clear the store, read, measure, order,
 * measure again, save. The same function serves both menu items, and batch_mode decides whether
 * names come from prompts or from the selector's and the output lists, which share their index.
 * What happened is left in last_drawing, from which the result line is made. A batch fills the
 * output list completely before it reads its first drawing.
 */
#include "plotopt/optimize_drawings.h"

#include <string>

#include "console/dos_files.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/status.h"
#include "console/written_files.h"
#include "plotopt/plot_order.h"
#include "plotopt/plot_reader.h"
#include "plotopt/prompts.h"
#include "plotopt/pen_travel.h"
#include "plotopt/plot_writer.h"
#include "plotopt/saved_drawing.h"
#include "plotopt/shell.h"
#include "plotopt/selector_form.h"

namespace {
constexpr int MESSAGE_ROW = 10;
constexpr int MESSAGE_COLUMN = 10;
/// The row that names the drawing whose output name is asked for.
constexpr int BATCH_INPUT_ROW = 8;
// From column 10 this blanks up to column 78, enough to remove a longer name written before.
constexpr int BATCH_INPUT_BLANKS = 69;

void show_title_screen(Optimizer& o) {
  Console& console = o.console;
  scr_fill(console, 0, 0, 24, 79, console.ATTR_NORMAL);
  scr_goto(console, 1, 21);
  scr_write(console, o.program_title, 0, console.ATTR_BRIGHT);
}

void write_message(Console& console, const std::string& text) {
  scr_goto(console, MESSAGE_ROW, MESSAGE_COLUMN);
  scr_write(console, text, 0, console.ATTR_NORMAL);
}

/// Rows 10 to 24 blanked, the text at (10, 10), a key waited for.
void show_failure(Console& console, const std::string& text) {
  scr_fill(console, MESSAGE_ROW, 0, 24, 79, console.ATTR_NORMAL);
  write_message(console, text);
  read_key(console, READ_KEY_WITH_BUTTONS);
}
}  // namespace

int16_t optimize_one_drawing(Optimizer& o, int position) {
  Console& console = o.console;
  const auto entry = static_cast<size_t>(position);
  DrawingOutcome& outcome = o.last_drawing;
  // Reset before the first prompt, so that ESC leaves ran false and drawing_outcome_text gives an
  // empty line.
  outcome = {};
  show_title_screen(o);
  clear_plot_store(o.store);
  if (!o.batch_mode) {
    if (ask_input_drawing(o) != STATUS_OK) return STATUS_FAILED;
  } else {
    o.current_drawing_name = o.selector.selection_list[entry];
  }
  // Kept apart because current_drawing_name is overwritten with the output name further down.
  outcome.input = o.current_drawing_name;
  const int16_t opened = read_plot_drawing(o, o.current_drawing_name);
  if (opened != STATUS_OK) {
    // A failed read counts as run, unlike a cancelled prompt, so the result line names the drawing
    // as not optimized.
    outcome.ran = true;
    // Nothing was read, so nothing is written over an output.
    const std::string why = o.input_problem.empty() ? " cannot be opened." : ": " + o.input_problem + ".";
    show_failure(console, o.current_drawing_name + why + "  Press any key...");
    return o.input_problem.empty() ? opened : STATUS_NOT_A_DRAWING;
  }

  show_title_screen(o);
  write_message(console, "Optimizing drawing.  Please wait...");
  // Measured in stored order, before the new order is made; both figures use the same plotter
  // speeds, so they can be compared.
  outcome.before = measure_stored_pen_figures(o.store, o.plotter_speeds);
  optimize_plot_order(o);
  outcome.after =
      measure_pen_figures(o.store, plot_write_sequence(o), o.plot_reversed, o.plot_joined, o.plotter_speeds);

  show_title_screen(o);
  if (!o.batch_mode) {
    const int16_t asked = ask_output_drawing(o);
    // The prompt's rows are blanked before the status is looked at, so ESC leaves them empty as
    // well.
    scr_fill(console, MESSAGE_ROW, 0, 24, 79, console.ATTR_NORMAL);
    if (asked != STATUS_OK) return STATUS_FAILED;
  } else {
    o.current_drawing_name = o.output_names[entry];
  }
  write_message(console, "Saving " + o.current_drawing_name + ".  Please wait...");
  outcome.ran = true;
  outcome.output = o.current_drawing_name;
  const int16_t saved = save_plot_drawing(o, o.current_drawing_name);
  if (saved == STATUS_OK) {
    outcome.saved = true;
    // Noted only after the save succeeded, so the list holds no name whose drawing was not
    // written.
    note_written_file(console, o.written_files, o.current_drawing_name);
    return STATUS_OK;
  }
  // Either way an old drawing of that name is kept whole.
  if (saved == STATUS_FAILED) {
    show_failure(console, "The drive is full.  Press any key...");
  } else {
    show_failure(console, o.current_drawing_name + " cannot be written.  Press any key...");
  }
  return saved;
}

// The lists count from 1, so entry 0 stays unused in both loops.
void optimize_several_drawings(Optimizer& o) {
  Console& console = o.console;
  FileSelector& selector = o.selector;
  o.batch_mode = true;
  const int chosen = select_plot_files(o, SELECT_DRAWINGS);
  const int count = selector.selection_count;
  // Returning here, or on ESC at an output name, sets no menu_result, so the menu shows no result
  // line.
  if (chosen == SELECT_CANCELLED || count == 0) return;
  show_title_screen(o);
  for (int i = 1; i <= count; ++i) {
    scr_goto(console, BATCH_INPUT_ROW, MESSAGE_COLUMN);
    // The cursor stays at the start of the blanks, so the name goes over them from the same
    // column.
    scr_repeat(console, ' ', BATCH_INPUT_BLANKS, console.ATTR_NORMAL);
    scr_write(console, "Input file: " + selector.selection_list[static_cast<size_t>(i)], 0, console.ATTR_NORMAL);
    if (ask_output_drawing(o) != STATUS_OK) return;
    // Kept whole: a name typed to the field's 40 characters is longer with
    // ".PL2", and cut it would name another file than the one checked.
    o.output_names[static_cast<size_t>(i)] = o.current_drawing_name;
  }
  // Only a full drive ends the batch: a drawing that cannot be read or
  // written is told and passed over.
  int saved = 0;
  PenFigures before, after;
  std::string not_saved;
  for (int i = 1; i <= count; ++i) {
    const int16_t status = optimize_one_drawing(o, i);
    const DrawingOutcome& outcome = o.last_drawing;
    // Only saved drawings enter both sums; one that failed would otherwise add travel to one side
    // without a result on the other. With three chosen and one failing to open, the line begins "2
    // of 3 drawings saved".
    if (outcome.saved) {
      ++saved;
      before.pen_up_travel += outcome.before.pen_up_travel;
      before.pen_changes += outcome.before.pen_changes;
      after.pen_up_travel += outcome.after.pen_up_travel;
      after.pen_changes += outcome.after.pen_changes;
    } else {
      not_saved += "; " + outcome.input + " not optimized";
    }
    // In batch mode no prompt is asked, so this status does not come from ESC here.
    if (status == STATUS_FAILED) break;
  }
  const std::string drawings = std::to_string(saved) + " of " + std::to_string(count) + " drawings saved";
  o.menu_result = pen_travel_line(drawings, before, after) + not_saved;
}

std::string drawing_outcome_text(const DrawingOutcome& outcome) {
  // The order of the tests matters: a cancelled drawing has saved false too and would otherwise be
  // reported as not optimized.
  if (!outcome.ran) return {};
  if (!outcome.saved) return outcome.input + " not optimized";
  return pen_travel_line(outcome.output, outcome.before, outcome.after);
}
