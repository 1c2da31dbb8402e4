#include "plview/svg_picture.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/dos_files.h"
#include "platform/dos_file_system.h"
#include "console/output_file.h"
#include "console/shell_files.h"
#include "console/status.h"
#include "dxfout/entity_export.h"
#include "format/drawing_extents.h"
#include "plview/pen_moves.h"
#include "plview/svg_writer.h"

std::string drawing_svg(DrawingStore& store, bool with_travel) {
  SvgWriter writer(store);
  for (int32_t entity = 1; entity <= store.entity_count; ++entity) {
    writer.use_layer(static_cast<int>(read_entity_field(store.tables, entity, entity_field::LAYER)));
  }
  ExportTarget target(writer, store);
  export_entities(target);
  return writer.document(compute_extents(store), with_travel ? pen_up_moves(store) : std::vector<TravelMove>{});
}

bool write_svg_file(Console& console, const std::string& path, const std::string& svg, std::string& problem) {
  if (path == "-") {
    for (size_t done = 0; done < svg.size();) {
      const ssize_t put = ::write(STDOUT_FILENO, svg.data() + done, svg.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        problem = std::string("standard output: ") + std::strerror(errno);
        return false;
      }
      done += static_cast<size_t>(put);
    }
    return true;
  }
  ShellOutput target;
  if (!prepare_shell_output(console, path, target, problem)) {
    problem = "cannot be created: " + problem;
    return false;
  }
  OutputFile output;
  int16_t create_status = STATUS_OK;
  create_output_file(console, target.dos_name, target.host_path, output, create_status);
  if (create_status != STATUS_OK) {
    problem = "cannot be created: " + dos_status_words(create_status);
    return false;
  }
  int16_t write_status = STATUS_OK;
  write_block(console, svg, output.handle, write_status);
  finish_output_file(console, output, create_status, write_status);
  if (write_status != STATUS_OK) {
    const bool full = write_status == STATUS_FAILED || write_status == DOS_DISK_FULL;
    problem = std::string("write failed: ") + (full ? "the drive is full" : dos_status_words(write_status));
    return false;
  }
  if (create_status != STATUS_OK) {
    problem = "cannot be put in place: " + dos_status_words(create_status);
    return false;
  }
  return true;
}
