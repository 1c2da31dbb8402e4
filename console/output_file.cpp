#include "console/output_file.h"

#include <unistd.h>

#include <cstdio>

#include "console/dos_files.h"
#include "console/status.h"
#include "platform/dos_file_system.h"
#include "platform/unfinished_files.h"

namespace {
/// Temporary names a process tries in one folder: ~PPPPPPP.000 to .FFF.
constexpr unsigned TEMPORARY_NAMES = 0x1000;

std::string_view folder_of(std::string_view name) {
  const size_t end = name.find_last_of("\\/:");
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

/// A DOS name of the process's own in the folder, one that no file has:
/// two programs writing into one folder never share a temporary file.
std::string free_temporary_name(Console& console, std::string_view final_name) {
  const std::string folder(folder_of(final_name));
  const unsigned process = static_cast<unsigned>(getpid()) & 0xFFFFFFFu;
  std::string name;
  for (unsigned n = 0; n < TEMPORARY_NAMES; ++n) {
    char part[16];
    std::snprintf(part, sizeof part, "~%07X.%03X", process, n);
    name = folder + part;
    // Opened, not searched for: a search sees the host's "~" names only under their aliases.
    uint16_t handle = 0;
    if (console.machine.dos.open(name, DOS_OPEN_READ, handle) != DOS_OK) break;
    console.machine.dos.close(handle);
  }
  return name;
}

/// DOS_ACCESS_DENIED when the final name is a folder or a read-only file,
/// which creating it would refuse too.
int refusal_of(DosFileSystem& dos, std::string_view final_name) {
  DiskTransferArea own;
  DiskTransferArea* const saved = dos.transfer_area();
  dos.set_transfer_area(&own);
  int refusal = DOS_OK;
  if (dos.find_first(final_name, DOS_ATTR_DIRECTORY) == DOS_OK &&
      (own.found.attribute & (DOS_ATTR_DIRECTORY | DOS_ATTR_READ_ONLY)) != 0) {
    refusal = DOS_ACCESS_DENIED;
  }
  dos.set_transfer_area(saved);
  return refusal;
}

void forget_temporary(OutputFile& output) {
  release_unfinished_file(output.held_slot);
  output.held_slot = -1;
}
}  // namespace

void create_output_file(Console& console, std::string_view final_name, std::string_view final_host_path,
                        OutputFile& output, int16_t& status) {
  DosFileSystem& dos = console.machine.dos;
  output = OutputFile{std::string(final_name), std::string(final_host_path), {}, 0, -1};
  if (final_host_path.empty()) {
    status = static_cast<int16_t>(refusal_of(dos, final_name));
    if (status != STATUS_OK) return;
  }
  output.temporary_name = free_temporary_name(console, final_name);
  create_file(console, output.temporary_name, 0, output.handle, status);
  if (status != STATUS_OK) return;
  std::string host_path;
  if (dos.host_path_of(output.temporary_name, host_path) == DOS_OK) output.held_slot = hold_unfinished_file(host_path);
}

int16_t commit_output_file(Console& console, OutputFile& output) {
  DosFileSystem& dos = console.machine.dos;
  console.machine.present();  // the screen's last counts are seen while the file is put in place
  auto status = static_cast<int16_t>(dos.commit(output.handle));
  if (status == STATUS_OK) {
    close_file(console, output.handle);
    output.handle = 0;
    status = static_cast<int16_t>(output.final_host_path.empty()
                                      ? dos.rename(output.temporary_name, output.final_name)
                                      : dos.rename_to_host_path(output.temporary_name, output.final_host_path));
  }
  if (status != STATUS_OK) {
    abandon_output_file(console, output);
    return status;
  }
  forget_temporary(output);
  output.temporary_name.clear();
  return STATUS_OK;
}

void finish_output_file(Console& console, OutputFile& output, int16_t& create_status, int16_t& write_status) {
  if (write_status != STATUS_OK) {
    abandon_output_file(console, output);
    return;
  }
  const int16_t put = commit_output_file(console, output);
  if (put == DOS_DISK_FULL) {
    write_status = STATUS_FAILED;
  } else if (put != STATUS_OK) {
    create_status = put;
  }
}

void abandon_output_file(Console& console, OutputFile& output) {
  if (output.handle != 0) close_file(console, output.handle);
  output.handle = 0;
  if (!output.temporary_name.empty()) console.machine.dos.remove(output.temporary_name);
  forget_temporary(output);
}

std::string unwritten_output_text(const std::string& name, int16_t write_status, bool old_file_exists) {
  const bool full = write_status == STATUS_FAILED || write_status == DOS_DISK_FULL;
  return std::string(full ? "The drive is full: " : "Error writing: ") + name +
         (old_file_exists ? " is unchanged." : " was not written.");
}
