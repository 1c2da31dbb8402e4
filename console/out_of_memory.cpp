/*
 * Tells the user that memory ran out, on a stream for the shell forms or on the screen for the
 * menus, after removing the unfinished outputs.
 */
#include "console/out_of_memory.h"

#include "console/screen.h"
#include "platform/unfinished_files.h"

int tell_out_of_memory(std::string_view program, std::ostream& err, const std::string& shown_name) {
  remove_unfinished_files();
  err << program << ": not enough memory" << (shown_name.empty() ? "" : " for ") << shown_name << '\n' << std::flush;
  return 1;
}

void show_out_of_memory(Console& console) {
  remove_unfinished_files();
  scr_newline(console);
  scr_write(console, "Not enough memory is available.", 0, console.ATTR_NORMAL);
}
