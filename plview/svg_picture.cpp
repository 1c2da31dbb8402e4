/*
 * Makes the SVG picture of a drawing as one string, or writes it part by part to a file or
 * standard output. Both ways first fill an SvgWriter with the whole drawing, then have it put out
 * the document from the extents and the optional pen-up moves. A file goes through the console's
 * file calls in the order create, write blocks, finish.
 */
#include "plview/svg_picture.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/dos_files.h"
#include "platform/dos_file_system.h"
#include "console/output_file.h"
#include "shell/shell_files.h"
#include "console/status.h"
#include "dxfout/entity_export.h"
#include "store/drawing_extents.h"
#include "plview/pen_moves.h"
#include "plview/svg_writer.h"

namespace {
/// Every entity of the store drawn into the writer.
void draw_drawing(SvgWriter& writer, DrawingStore& store) {
  // Marks the layer of every entity beforehand, so a layer keeps its group in the picture even
  // when its entities draw nothing.
  for (int32_t entity = 1; entity <= store.entity_count; ++entity) {
    writer.use_layer(static_cast<int>(read_entity_field(store.tables, entity, entity_field::LAYER)));
  }
  ExportTarget target(writer, store);
  export_entities(target);
}

bool write_standard_output(std::string_view bytes, std::string& problem) {
  // One write may take only part of the bytes: after 4096 of 10000 the next call goes on at 4096.
  // An interrupted call is repeated.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      problem = std::string("standard output: ") + std::strerror(errno);
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}
}  // namespace

std::string drawing_svg(DrawingStore& store, bool with_travel) {
  SvgWriter writer(store);
  draw_drawing(writer, store);
  return writer.document(compute_extents(store), with_travel ? pen_up_moves(store) : std::vector<TravelMove>{});
}

bool write_drawing_svg(Console& console, DrawingStore& store, bool with_travel, const std::string& path,
                       std::string& problem) {
  SvgWriter writer(store);
  draw_drawing(writer, store);
  const DrawingExtents extents = compute_extents(store);
  const std::vector<TravelMove> travel = with_travel ? pen_up_moves(store) : std::vector<TravelMove>{};
  if (path == "-") {
    bool written = true;
    writer.write_document(extents, travel, [&](std::string_view part) {
      // The writer keeps handing over parts whatever happens, so after a failure they are dropped
      // here and the first problem stands.
      if (written) written = write_standard_output(part, problem);
    });
    return written;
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
  writer.write_document(extents, travel, [&](std::string_view part) {
    int16_t status = STATUS_OK;
    if (write_status == STATUS_OK) write_block(console, part, output.handle, status);
    if (write_status == STATUS_OK) write_status = status;
  });
  // Finishing comes before either status is tested, so it runs after a failed write too and is
  // told of it through write_status. create_status is read again below for the outcome.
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
