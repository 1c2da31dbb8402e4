#include "plotopt/saved_drawing.h"

#include <unistd.h>

#include <cstdio>

#include "console/dos_files.h"
#include "console/status.h"
#include "platform/dos_file_system.h"
#include "plotopt/plot_writer.h"

std::string temporary_drawing_name(std::string_view output_name) {
  const size_t folder_end = output_name.find_last_of("\\:");
  char name[16];
  std::snprintf(name, sizeof name, "~P%06X.$$$", static_cast<unsigned>(getpid()) & 0xFFFFFFu);
  const std::string_view folder =
      folder_end == std::string_view::npos ? std::string_view() : output_name.substr(0, folder_end + 1);
  return std::string(folder) + name;
}

int16_t save_plot_drawing(Optimizer& optimizer, std::string_view name) {
  Console& console = optimizer.console;
  const std::string temporary = temporary_drawing_name(name);
  int16_t status = write_plot_drawing(optimizer, temporary);
  if (status != STATUS_OK) {
    if (optimizer.create_status != STATUS_OK) return optimizer.create_status;  // nothing was created
    delete_file(console, temporary, status);
    const int16_t write = optimizer.write_status;
    // The free-space watch leaves the write status 0; a short write is 27.
    return write == STATUS_OK || write == DOS_DISK_FULL ? STATUS_FAILED : write;
  }
  rename_file(console, temporary, name, status);
  if (status != STATUS_OK) {
    int16_t removed = STATUS_OK;
    delete_file(console, temporary, removed);
  }
  return status;
}
