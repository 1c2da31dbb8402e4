#include "console/output_file.h"

#include <sys/random.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <random>

#include "console/dos_files.h"
#include "console/status.h"
#include "platform/dos_file_system.h"
#include "platform/unfinished_files.h"

namespace {
/// Random names tried in one folder: with 40 random bits a clash is rare,
/// so this many in a row tell of a folder that takes no new file.
constexpr int TEMPORARY_NAME_TRIES = 64;

// Keeps the separator, so a name can be appended directly: "C:\DRAW\PLAN.PL2" gives "C:\DRAW\",
// "C:PLAN" gives "C:" and a bare name gives an empty folder.
std::string_view folder_of(std::string_view name) {
  const size_t end = name.find_last_of("\\/:");
  return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

uint64_t random_bits() {
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, 0) == static_cast<ssize_t>(sizeof bits)) return bits;
  std::random_device device;
  return uint64_t{device()} << 32 ^ device();
}

/// "~" and ten hexadecimal digits no one can guess, a DOS name in the
/// folder: no one can plant a link at the name before the file is made.
std::string random_temporary_name(std::string_view folder) {
  const uint64_t bits = random_bits();
  char part[16];
  std::snprintf(part, sizeof part, "~%07X.%03X", static_cast<unsigned>(bits >> 12 & 0xFFFFFFF),
                static_cast<unsigned>(bits & 0xFFF));
  return std::string(folder) + part;
}

/// DOS_ACCESS_DENIED when the final name is a folder or a read-only file,
/// which creating it would refuse too.
int refusal_of(DosFileSystem& dos, std::string_view final_name) {
  DiskTransferArea own;
  // The search reports through the one transfer area of the DOS object. A local one stands in for
  // it, so a search the caller has under way keeps its state.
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

OutputFile::~OutputFile() {
  if (console == nullptr) return;
  try {
    abandon_output_file(*console, *this);
  } catch (const std::bad_alloc&) {
    // Too little memory even for that: the file stays held, and the end of the program removes it.
  }
}

void create_output_file(Console& console, std::string_view final_name, std::string_view final_host_path,
                        OutputFile& output, int16_t& status) {
  DosFileSystem& dos = console.machine.dos;
  abandon_output_file(console, output);
  output.final_name = final_name;
  output.final_host_path = final_host_path;
  output.console = &console;
  if (final_host_path == STANDARD_OUTPUT_PATH) {
    output.handle = DOS_STANDARD_OUTPUT;
    status = STATUS_OK;
    return;
  }
  if (final_host_path.empty()) {
    status = static_cast<int16_t>(refusal_of(dos, final_name));
    if (status != STATUS_OK) return;
  }
  // A signal waits from the file's making to its holding, so none can end the program between them.
  const EndingSignalsDeferred deferred;
  // Made only where nothing is: a file or link that holds the name is never touched.
  for (int attempt = 0; attempt < TEMPORARY_NAME_TRIES; ++attempt) {
    output.temporary_name = random_temporary_name(folder_of(final_name));
    create_new_file(console, output.temporary_name, 0, output.handle, status);
    if (status != DOS_FILE_EXISTS) break;
  }
  if (status != STATUS_OK) {
    output.temporary_name.clear();
    return;
  }
  std::string host_path;
  if (dos.host_path_of(output.temporary_name, host_path) == DOS_OK) output.held_slot = hold_unfinished_file(host_path);
}

int16_t commit_output_file(Console& console, OutputFile& output) {
  DosFileSystem& dos = console.machine.dos;
  console.machine.present();  // the screen's last counts are seen while the file is put in place
  auto status = static_cast<int16_t>(dos.commit(output.handle));
  if (output.handle == DOS_STANDARD_OUTPUT) {
    output.handle = 0;
    return status;
  }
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
  if (output.handle != 0 && output.handle != DOS_STANDARD_OUTPUT) close_file(console, output.handle);
  output.handle = 0;
  if (!output.temporary_name.empty()) console.machine.dos.remove(output.temporary_name);
  output.temporary_name.clear();
  forget_temporary(output);
}

std::string unwritten_output_text(const std::string& name, int16_t write_status, bool old_file_exists) {
  const bool full = write_status == STATUS_FAILED || write_status == DOS_DISK_FULL;
  return std::string(full ? "The drive is full: " : "Error writing: ") + name +
         (old_file_exists ? " is unchanged." : " was not written.");
}
