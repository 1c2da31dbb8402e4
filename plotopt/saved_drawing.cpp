#include "plotopt/saved_drawing.h"

#include "console/status.h"
#include "platform/dos_file_system.h"
#include "plotopt/plot_writer.h"

int16_t save_plot_drawing(Optimizer& optimizer, std::string_view name) {
  if (write_plot_drawing(optimizer, name) == STATUS_OK) return STATUS_OK;
  if (optimizer.create_status != STATUS_OK) return optimizer.create_status;
  const int16_t write = optimizer.write_status;
  // The free-space watch leaves the write status 0; a short write is 27.
  return write == STATUS_OK || write == DOS_DISK_FULL ? STATUS_FAILED : write;
}
