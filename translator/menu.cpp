/*
 * Draws the main menu, runs the chosen command and repeats until item 8. Single commands leave
 * their outcome in last_translation, which is turned into the result text under the menu; batches
 * add up the outcomes of their files and set that text themselves. The value of is_3d steers the
 * imports and, through the extensions, the file selector, so the two are brought into step before
 * each pass and again before an import.
 */
#include "translator/menu.h"

#include <array>

#include "ui/menu.h"
#include "console/screen.h"
#include "translator/export_command.h"
#include "translator/import_command.h"
#include "translator/store_reservation.h"

namespace {
constexpr int ITEM_COLUMN = 15;
constexpr int FIRST_ITEM_ROW = 5;

// The position decides the item number that the command switch uses, so the texts and the cases
// must keep the same order. Item 1 stands on row 5 and item 8 on row 12.
constexpr std::array<const char*, MENU_ITEMS> ITEM_TEXTS = {
    "1. Translate a Plancraft Drawing to DXF Format.",
    "2. Translate Several Plancraft Drawings to DXF Format.",
    "3. Translate a DXF File to Plancraft 2-D Format.",
    "4. Translate Several DXF Files to Plancraft 2-D Format.",
    "5. Translate a DXF File to Plancraft 3-D Format.",
    "6. Translate Several DXF Files to Plancraft 3-D Format.",
    "7. List the Drawings on Disk.",
    "8. Stop the Program.",
};
constexpr MenuItems ITEMS{ITEM_TEXTS, FIRST_ITEM_ROW, ITEM_COLUMN};
/// Below the help lines, which the menu screen leaves blank.
constexpr ResultArea RESULT_AREA{20, ITEM_COLUMN, 4};

void draw_menu_screen(Translator& t) {
  Console& console = t.console;
  scr_fill(console, 0, 0, 24, 79, console.ATTR_NORMAL);
  scr_goto(console, 1, 27);
  scr_write(console, t.program_title, 0, console.ATTR_BRIGHT);
  scr_box(console, 3, 7, 14, 73, BOX_DOUBLE, console.ATTR_DIM);
  scr_goto(console, 17, ITEM_COLUMN);
  scr_write(console, "Use ARROW keys to select a command.", 0, console.ATTR_DIM);
  scr_tab(console, ITEM_COLUMN);
  scr_write(console, "Press \"ENTER\" to issue the command.", 0, console.ATTR_DIM);
  draw_menu_result(console, RESULT_AREA, t.menu_result);
}

/// Item 8: a blank screen, the expanded memory given back.
void stop_program(Translator& t) {
  leave_blank_screen(t.console);
  release_drawing_store(t);
}

/// Runs the command; false for item 8, which ends the menu.
bool run_command(Translator& t, int item) {
  // Cleared first, so that a listing or a batch left without a selection shows no result from an
  // earlier command.
  t.menu_result.clear();
  switch (item) {
    case 1: export_drawing_to_dxf(t); break;
    // Batches return at once because they have set their own summary; going on would replace it
    // with that of the last file alone.
    case 2: batch_export(t); return true;
    case 3: t.is_3d = false; translate_dxf_to_drawing(t); break;
    case 4: t.is_3d = false; batch_import(t); return true;
    case 5: t.is_3d = true; translate_dxf_to_drawing(t); break;
    case 6: t.is_3d = true; batch_import(t); return true;
    case 7: select_translator_files(t, 0); return true;
    default: stop_program(t); return false;
  }
  t.menu_result = translation_summary_text(t.last_translation);
  return true;
}
}  // namespace

void set_drawing_extensions(Translator& t) {
  t.primary_drawing_ext = t.is_3d ? ".PL3" : ".PL2";
  t.secondary_drawing_ext = t.is_3d ? ".PL2" : ".PL3";
  // Replaces whatever these two entries held. With is_3d set, the listing starts from *.PL3 and
  // the export from *.PL2.
  t.selector.remembered_specs[0] = "*" + t.primary_drawing_ext;
  t.selector.remembered_specs[1] = "*" + t.secondary_drawing_ext;
}

std::string batch_base_name(std::string_view full_name) {
  std::string name(full_name);
  // Drive and directories go before the period is looked for, so a period in a directory name
  // cannot cut the base short. "A:PLAN.V2.PL3" becomes "PLAN.V2.PL3" and then "PLAN"; a name that
  // ends in a backslash gives an empty base.
  if (const size_t colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
  for (size_t slash = name.find('\\'); slash != std::string::npos; slash = name.find('\\')) name.erase(0, slash + 1);
  if (const size_t period = name.find('.'); period != std::string::npos) name.erase(period);
  return name;
}

void batch_export(Translator& t) {
  FileSelector& selector = t.selector;
  select_translator_files(t, 1);
  // Nothing has been changed yet at this point, so leaving here needs no restoring.
  if (selector.selection_count == 0) return;
  t.batch_mode = true;
  // Each drawing in the form of its own extension, as item 1 exports it:
  // exported as two-dimensional, a .PL3 drawing would lose its Z
  // coordinates. The menu's own setting stays as it was.
  const bool menu_is_3d = t.is_3d;
  BatchSummary summary;
  // Entry 0 of the list holds the output path; the chosen files start at 1.
  for (int i = 1; i <= selector.selection_count; ++i) {
    t.drawing_file_name = selector.selection_list[static_cast<size_t>(i)];
    // The parts are joined without a separator, so the path must end in its own. Drawings that
    // share a base name share an output: HOUSE.PL3 after HOUSE.PL2 writes HOUSE.DXF again.
    t.dxf_file_name = selector.selection_list[0] + batch_base_name(t.drawing_file_name) + ".DXF";
    t.is_3d = is_3d_drawing_name(t.drawing_file_name);
    export_drawing_to_dxf(t);
    add_to_batch_summary(summary, t.last_translation);
  }
  t.menu_result = batch_summary_text(summary);
  t.is_3d = menu_is_3d;
  // Must be cleared, or the next single command would skip its name questions and reuse the last
  // batch names.
  t.batch_mode = false;
  selector.selection_count = 0;
}

void batch_import(Translator& t) {
  FileSelector& selector = t.selector;
  // The menu set the extensions before item 4 or 6 changed is_3d, so they are set again here; the
  // output names below use the primary one.
  set_drawing_extensions(t);
  select_translator_files(t, 2);
  if (selector.selection_count == 0) return;
  t.batch_mode = true;
  BatchSummary summary;
  for (int i = 1; i <= selector.selection_count; ++i) {
    t.dxf_file_name = selector.selection_list[static_cast<size_t>(i)];
    t.drawing_file_name = selector.selection_list[0] + batch_base_name(t.dxf_file_name) + t.primary_drawing_ext;
    translate_dxf_to_drawing(t);
    add_to_batch_summary(summary, t.last_translation);
  }
  t.menu_result = batch_summary_text(summary);
  t.batch_mode = false;
  selector.selection_count = 0;
}

void run_menu(Translator& t, MenuState& menu) {
  Console& console = t.console;
  for (;;) {
    // Repeated on every pass because a command may have changed is_3d.
    set_drawing_extensions(t);
    if (menu.menu_full_redraw) draw_menu_screen(t);
    draw_menu_items(console, menu, ITEMS);
    if (!read_menu_command(console, menu, ITEMS)) continue;
    if (!run_command(t, menu.menu_choice)) return;
    // Mouse movement made while the command ran is dropped, so that it does not shift the
    // highlight on return.
    discard_mouse_motion(console);
    menu.menu_full_redraw = true;
  }
}

StartupEnd run_dxftrans(Translator& t) {
  const StartupEnd end = run_startup(t);
  // A start-up that did not end in READY skips the menu, and the caller learns the reason from the
  // value returned.
  if (end != StartupEnd::READY) return end;
  MenuState menu;
  run_menu(t, menu);
  return end;
}
