#pragma once
// The file services of the programs over the DOS file functions: existence,
// create, open for line reading, close, line reading through the line-read
// slots, line writing, listing a pattern, and the current drive, directory
// and free space. Statuses: 0 success, 1 end of file (line reading), 27 a
// failure the services detect, -1 a write to handle 0, else the DOS error.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

/// list_files keeps at most this many names.
constexpr int MAX_LISTED_FILES = 600;
/// A listing entry: name, period and extension, blank-padded.
constexpr size_t LIST_ENTRY_CHARS = 12;

/// What file_exists and check_file_name find.
constexpr int FILE_FOUND = 1;
constexpr int FILE_NOT_FOUND = 0;
/// Any other error of the search: a missing folder or drive.
constexpr int FILE_SEARCH_FAILED = -1;
/// check_file_name only: the text is not a valid name or path.
constexpr int FILE_NAME_INVALID = -2;

/// FILE_FOUND when a file (not a folder) of that name exists,
/// FILE_NOT_FOUND when DOS reports no such file, else FILE_SEARCH_FAILED.
void file_exists(Console& console, std::string_view name, int& result);
/// Before a file is created or opened, the terminal is brought up to date
/// (Machine::present): what the screen says about the work ("Saving ...")
/// must be seen while the file is read or written, which may take long.

/// Creates the file, or truncates the one that exists. Handle 0 on failure.
/// The file gets no line-read slot.
void create_file(Console& console, std::string_view name, uint16_t attribute, uint16_t& handle, int16_t& status);
/// Creates the file only where the name finds nothing (DOS_FILE_EXISTS
/// otherwise, also for a link of that name, which is not followed).
void create_new_file(Console& console, std::string_view name, uint16_t attribute, uint16_t& handle,
                     int16_t& status);
/// Opens an existing file; on success it takes the first free line-read
/// slot. With all four slots taken the file is open but cannot be read by
/// lines. Handle 0 on failure.
void open_for_lines(Console& console, std::string_view name, uint8_t access_mode, uint16_t& handle,
                    int16_t& status);
/// Frees the handle's slot, if any, and closes it.
void close_file(Console& console, uint16_t handle);
/// Gives the file the new name on its drive; a file that has the new name
/// is replaced in the same step, so an output written under a temporary
/// name takes the old one's place whole. Status 0 or the DOS error.
void rename_file(Console& console, std::string_view old_name, std::string_view new_name, int16_t& status);
/// Deletes the file. Status 0 or the DOS error.
void delete_file(Console& console, std::string_view name, int16_t& status);
/// The next line, without its CR and LF, cut to maximum_length (at most 255)
/// characters; the rest of a longer line is consumed. Status 0 with a line
/// (also the last, unended one), 1 at the end of the file or at a 0x1A
/// byte, which stays unread so every later call reports the end too; 27 for
/// a handle without a slot (destination unchanged) or a read error.
void read_line(Console& console, int maximum_length, std::string& destination, uint16_t handle, int16_t& status);
/// Where read_line ended a file at a 0x1A byte: whether it did, whether the
/// byte stood after text of a line (the line read last), and the bytes after
/// it, which are read and counted here.
struct EndMark {
  bool found = false;
  bool after_text = false;
  int64_t bytes_after = 0;
};
/// After read_line reported the end of the file (status 1) on the handle.
void find_end_mark(Console& console, uint16_t handle, EndMark& mark);
/// Writes the text and CR LF: in one call when buffer_size leaves room for
/// the two bytes after the text, else in two. A final 0x1A is written alone
/// after the line, and a text of that byte alone gets no CR LF. Status 27
/// when fewer bytes were written than asked (a full drive).
void write_line(Console& console, int buffer_size, std::string_view text, uint16_t handle, int16_t& status);
/// Writes lines the caller has already ended, as they are, in one call: a
/// writer that collects many lines hands them to DOS in blocks. Status as
/// write_line's: -1 for handle 0, the DOS error, 27 for a short write.
void write_block(Console& console, std::string_view bytes, uint16_t handle, int16_t& status);
/// At most max_bytes from the start of the file (all of a shorter one), read
/// without a line-read slot, so an input can be judged before it is read
/// by lines. Status 0 or the DOS error of the open.
void read_file_start(Console& console, std::string_view name, size_t max_bytes, std::string& bytes,
                     int16_t& status);
/// The names of the files matching the pattern, each padded to 12
/// characters, in directory order, at most 600 (count stops there). Count
/// -1 when the search fails other than by finding nothing. free_bytes is the
/// free space of the pattern's drive, -1 when unknown or after a failure.
void list_files(Console& console, std::string_view pattern, std::vector<std::string>& names, int& count,
                int32_t& free_bytes);
/// The current drive, 0 for A.
void current_drive(Console& console, int& drive);
/// Free bytes of the drive (0 the current one, 1 A), -1 for an invalid drive.
/// Drives with more than 2 GiB free report 2147483647.
void drive_free_bytes(Console& console, int drive_number, int32_t& free_bytes);
/// The current directory of the drive (0 the current one, 1 A) without drive
/// and leading backslash; status 1 (destination unchanged) for an invalid
/// drive or a path longer than 255 characters.
void current_directory(Console& console, int drive_number, std::string& destination, int16_t& status);
