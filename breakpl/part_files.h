#pragma once
// A part is written under a temporary name in the folder of its final name
// and takes that name only once it is complete, in one rename: a failure,
// a full drive or ESC leaves an older file of that name as it was and no
// half-written part behind. The menu form names parts in DOS names through
// the DOS file services, the shell form in host paths.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

struct DosPartFile {
  std::string final_name;
  std::string temporary_name;
  uint16_t handle = 0;
};

/// Creates the temporary file beside the final name; 0 or the DOS error.
int16_t open_dos_part(Console& console, std::string_view final_name, DosPartFile& part);
/// 0, the DOS error, or 27 for a short write (a full drive).
int16_t write_dos_part(Console& console, DosPartFile& part, std::string_view bytes);
/// Writes out what DOS holds, closes and renames; on failure the part is discarded.
int16_t finish_dos_part(Console& console, DosPartFile& part);
/// Closes and deletes the temporary file.
void discard_dos_part(Console& console, DosPartFile& part);

struct HostPartFile {
  std::string final_path;
  std::string temporary_path;
  int descriptor = -1;
};

/// Each returns false with the reason (the system's error text) on failure.
bool open_host_part(const std::string& final_path, HostPartFile& part, std::string& reason);
bool write_host_part(HostPartFile& part, std::string_view bytes, std::string& reason);
/// Closes and renames; on failure the part is discarded.
bool finish_host_part(HostPartFile& part, std::string& reason);
void discard_host_part(HostPartFile& part);
