/*
 * Carries out the programs' file services through the machine's DosFileSystem and turns its errors
 * into the callers' status values. Reading by lines depends on state kept in the Console:
 * open_for_lines ties a handle to a free slot, read_line refills and empties that slot's buffer,
 * find_end_mark examines what read_line left there, and close_file frees the slot. The writing
 * functions pass their bytes straight to DOS without a slot. Searches run in a transfer area of
 * their own, so a caller's search in progress is not disturbed.
 */
#include "console/dos_files.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <vector>

#include "console/status.h"
#include "console/text.h"

namespace {

constexpr uint8_t END_OF_FILE_MARK = 0x1A;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr int16_t CURRENT_DIRECTORY_FAILED = 1;

DosFileSystem& dos_of(Console& console) { return console.machine.dos; }

// Gives nullptr also for an open file that has no slot: one from create_file, or one opened while
// the four slots were taken.
LineReadSlot* slot_of(Console& console, uint16_t handle) {
  // Handle 0 is no file; a free slot must not pass for its slot.
  if (handle == 0) return nullptr;
  for (LineReadSlot& slot : console.line_slots) {
    if (slot.handle == handle) return &slot;
  }
  return nullptr;
}

/// Runs one search of the name in a transfer area of the service's own and
/// puts the caller's area back afterwards.
class OwnTransferArea {
 public:
  // DOS puts what a search finds into the current transfer area, so the caller's is saved and ours
  // set before find_first runs.
  explicit OwnTransferArea(DosFileSystem& dos) : dos_(dos), saved_(dos.transfer_area()) {
    dos_.set_transfer_area(&own_);
  }
  ~OwnTransferArea() { dos_.set_transfer_area(saved_); }
  // DOS holds the address of own_ while the object lives, and the destructor puts the saved area
  // back. A copy would do that a second time, perhaps while the first object's search still runs.
  OwnTransferArea(const OwnTransferArea&) = delete;
  OwnTransferArea& operator=(const OwnTransferArea&) = delete;
  const DiskTransferArea& area() const { return own_; }

 private:
  DosFileSystem& dos_;
  DiskTransferArea* saved_;
  DiskTransferArea own_;
};

/// Writes the bytes with one call; the status for a DOS error or a short
/// count, unchanged otherwise.
bool write_bytes(DosFileSystem& dos, uint16_t handle, std::span<const uint8_t> bytes, int16_t& status) {
  size_t written = 0;
  const int error = dos.write(handle, bytes, written);
  if (error != DOS_OK) {
    status = static_cast<int16_t>(error);
    return false;
  }
  // DOS reports a full drive as success with a smaller count, so the count has to be compared as
  // well.
  if (written < bytes.size()) {
    status = STATUS_FAILED;
    return false;
  }
  return true;
}

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

int32_t free_bytes_of(DosFileSystem& dos, int drive_number) {
  DosDiskSpace space;
  if (dos.free_space(drive_number, space) != DOS_OK) return -1;
  // The product is formed in 64 bits because it can pass the 32-bit range: 512 bytes x 128 sectors
  // x 40000 clusters is 2621440000, which the next line cuts to 2147483647.
  const uint64_t bytes = uint64_t{space.bytes_per_sector} * space.sectors_per_cluster * space.free_clusters;
  return static_cast<int32_t>(std::min<uint64_t>(bytes, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void file_exists(Console& console, std::string_view name, int& result) {
  if (name.size() > console.longest_file_name) {
    result = FILE_SEARCH_FAILED;  // the search would fail with "path not found"
    return;
  }
  DosFileSystem& dos = dos_of(console);
  OwnTransferArea search(dos);
  // Attribute 0 asks for ordinary files, so a folder of this name does not count as found.
  const int error = dos.find_first(name, 0);
  if (error == DOS_OK) {
    result = FILE_FOUND;
  } else if (error == DOS_FILE_NOT_FOUND || error == DOS_NO_MORE_FILES) {
    result = FILE_NOT_FOUND;
  } else {
    result = FILE_SEARCH_FAILED;
  }
}

void create_file(Console& console, std::string_view name, uint16_t attribute, uint16_t& handle, int16_t& status) {
  handle = 0;
  console.machine.present();
  if (name.size() > console.longest_file_name) {
    status = DOS_PATH_NOT_FOUND;
    return;
  }
  status = static_cast<int16_t>(dos_of(console).create(name, attribute, handle));
}

void create_new_file(Console& console, std::string_view name, uint16_t attribute, uint16_t& handle,
                     int16_t& status) {
  handle = 0;
  if (name.size() > console.longest_file_name) {
    status = DOS_PATH_NOT_FOUND;
    return;
  }
  status = static_cast<int16_t>(dos_of(console).create_new(name, attribute, handle));
}

void open_for_lines(Console& console, std::string_view name, uint8_t access_mode, uint16_t& handle,
                    int16_t& status) {
  handle = 0;
  console.machine.present();
  if (name.size() > console.longest_file_name) {
    status = DOS_PATH_NOT_FOUND;
    return;
  }
  status = static_cast<int16_t>(dos_of(console).open(name, access_mode, handle));
  if (status != STATUS_OK) return;
  // With count 0 the first read_line fills the buffer, so old bytes in it do no harm.
  // mark_after_text needs no reset here because close_file puts back a fresh slot.
  for (LineReadSlot& slot : console.line_slots) {
    if (slot.handle == 0) {
      slot.handle = handle;
      slot.position = 0;
      slot.count = 0;
      break;
    }
  }
}

void close_file(Console& console, uint16_t handle) {
  // The slot must go with the handle. DOS may give the same number to the next file, and slot_of
  // would then find the old slot with its leftover bytes.
  if (LineReadSlot* slot = slot_of(console, handle)) *slot = LineReadSlot{};
  dos_of(console).close(handle);
}

void rename_file(Console& console, std::string_view old_name, std::string_view new_name, int16_t& status) {
  if (old_name.size() > MAX_FILE_NAME || new_name.size() > MAX_FILE_NAME) {
    status = DOS_PATH_NOT_FOUND;
    return;
  }
  status = static_cast<int16_t>(dos_of(console).rename(old_name, new_name));
}

void delete_file(Console& console, std::string_view name, int16_t& status) {
  if (name.size() > MAX_FILE_NAME) {
    status = DOS_PATH_NOT_FOUND;
    return;
  }
  status = static_cast<int16_t>(dos_of(console).remove(name));
}

void read_line(Console& console, int maximum_length, std::string& destination, uint16_t handle, int16_t& status) {
  status = STATUS_OK;
  LineReadSlot* slot = slot_of(console, handle);
  if (slot == nullptr) {
    status = STATUS_FAILED;
    return;
  }
  // A negative length counts as 0: lines are then consumed but come back empty.
  const size_t maximum = static_cast<size_t>(std::clamp(maximum_length, 0, static_cast<int>(MAX_TEXT)));
  std::string line;
  while (true) {
    // The buffer outlives the call, so one read of 128 bytes can serve several lines, and a line
    // may run across two reads.
    if (slot->position >= slot->count) {
      size_t got = 0;
      if (dos_of(console).read(handle, slot->buffer, got) != DOS_OK) {
        status = STATUS_FAILED;
        break;
      }
      slot->count = static_cast<int>(got);
      slot->position = 0;
      if (got == 0) {
        status = STATUS_END_OF_FILE;
        break;
      }
    }
    const uint8_t byte = slot->buffer[static_cast<size_t>(slot->position)];
    if (byte == END_OF_FILE_MARK) {
      status = STATUS_END_OF_FILE;  // left unread: every later call ends here too
      // The flag is kept once set. The call that meets the mark after "AB" hands out "AB"; the
      // next call meets the same mark with an empty line and must not clear what find_end_mark
      // will ask for.
      slot->mark_after_text = slot->mark_after_text || !line.empty();
      break;
    }
    ++slot->position;
    if (byte == LF) break;
    // A CR is dropped wherever it stands; LF alone ends a line.
    if (byte == CR) continue;
    // Characters past the maximum are read and dropped, so the next call starts at the next line:
    // with a maximum of 3, "ABCDE" gives "ABC".
    if (line.size() < maximum) line.push_back(static_cast<char>(byte));
  }
  // Text gathered before the end of the file is a line of its own, handed out with status 0. The
  // call after it finds no text and reports the end.
  if (!line.empty()) status = STATUS_OK;
  destination = std::move(line);
}

void find_end_mark(Console& console, uint16_t handle, EndMark& mark) {
  mark = EndMark{};
  LineReadSlot* slot = slot_of(console, handle);
  if (slot == nullptr || slot->position >= slot->count ||
      slot->buffer[static_cast<size_t>(slot->position)] != END_OF_FILE_MARK) {
    return;
  }
  mark.found = true;
  mark.after_text = slot->mark_after_text;
  // Counts the bytes already buffered behind the mark: with count 10 and the mark at position 4,
  // the 5 bytes at 5 to 9. The loop below adds what is still in the file.
  mark.bytes_after = slot->count - slot->position - 1;
  // Only counted: a read error leaves the count short.
  std::vector<uint8_t> rest(64 * 1024);
  size_t got = 0;
  while (dos_of(console).read(handle, rest, got) == DOS_OK && got > 0) mark.bytes_after += static_cast<int64_t>(got);
  // The file has now been read onwards, so the old buffer no longer fits its position; it is
  // replaced by a buffer holding just the mark. A second call would find the mark again, but with
  // bytes_after 0.
  slot->position = slot->count = 0;
  slot->buffer[0] = END_OF_FILE_MARK;  // later reads still end at the mark
  slot->count = 1;
}

void write_line(Console& console, int buffer_size, std::string_view text, uint16_t handle, int16_t& status) {
  status = STATUS_OK;
  // The mark is split off so that the line end comes before it: "ABC" with a final 0x1A is written
  // as ABC, CR, LF, 0x1A.
  const bool end_mark = !text.empty() && static_cast<uint8_t>(text.back()) == END_OF_FILE_MARK;
  if (end_mark) text.remove_suffix(1);
  if (handle == 0) {
    status = STATUS_WRITE_TO_HANDLE_0;
    return;
  }
  DosFileSystem& dos = dos_of(console);
  static constexpr std::array<uint8_t, 2> LINE_END = {CR, LF};
  // An empty text is an empty line (a drawing's empty layer name, an empty
  // DXF value); only the end mark alone gets no line end.
  if (text.empty() && !end_mark) {
    write_bytes(dos, handle, LINE_END, status);
  } else if (!text.empty()) {
    // A text of 10 characters goes out in one call from a buffer_size of 12; with 11 it takes two.
    // A negative size counts as 0.
    if (text.size() + LINE_END.size() <= static_cast<size_t>(std::max(buffer_size, 0))) {
      std::string line(text);
      line.append(LINE_END.begin(), LINE_END.end());
      write_bytes(dos, handle, bytes_of(line), status);
    } else if (write_bytes(dos, handle, bytes_of(text), status)) {
      write_bytes(dos, handle, LINE_END, status);
    }
  }
  if (end_mark) {
    static constexpr std::array<uint8_t, 1> MARK = {END_OF_FILE_MARK};
    // The mark is tried even after the line failed, with a status of its own, so that the first
    // failure is the one reported.
    int16_t mark_status = STATUS_OK;
    write_bytes(dos, handle, MARK, mark_status);
    if (status == STATUS_OK) status = mark_status;
  }
}

void list_files(Console& console, std::string_view pattern, std::vector<std::string>& names, int& count,
                int32_t& free_bytes) {
  free_bytes = -1;
  count = 0;
  names.clear();
  if (pattern.size() > console.longest_file_name) {
    count = -1;  // the search would fail with "path not found"
    return;
  }
  DosFileSystem& dos = dos_of(console);
  OwnTransferArea search(dos);
  int error = dos.find_first(pattern, 0);
  while (error == DOS_OK) {
    // Past the limit the search still runs on without storing, so the loop ends on DOS's own code
    // and a late failure is still told from the normal end.
    if (count < MAX_LISTED_FILES) {
      std::string entry = search.area().found.name.substr(0, LIST_ENTRY_CHARS);
      entry.resize(LIST_ENTRY_CHARS, ' ');
      names.push_back(std::move(entry));
      ++count;
    }
    error = dos.find_next();
  }
  if (error != DOS_FILE_NOT_FOUND && error != DOS_NO_MORE_FILES) {
    // Names gathered before the failure stay in the vector, so callers must go by the count.
    count = -1;
    return;
  }
  int drive_number = 0;
  if (pattern.size() >= 2 && pattern[1] == ':') {
    // "C:" gives 3, and a pattern without a drive keeps 0, the current drive. "1:" would give 49 -
    // 65 + 1 = -15.
    drive_number = static_cast<uint8_t>(upcase_char(static_cast<uint8_t>(pattern[0]))) - 'A' + 1;
    if (drive_number < 1) drive_number = -1;  // no letter: no drive
  }
  free_bytes = free_bytes_of(dos, drive_number);
}

void current_drive(Console& console, int& drive) { drive = dos_of(console).current_drive(); }

void drive_free_bytes(Console& console, int drive_number, int32_t& free_bytes) {
  free_bytes = drive_number < 0 ? -1 : free_bytes_of(dos_of(console), drive_number);
}

void current_directory(Console& console, int drive_number, std::string& destination, int16_t& status) {
  // The path is fetched into a local string so that a failure leaves the destination as it was.
  std::string path;
  if (drive_number < 0 || dos_of(console).current_directory(drive_number, path) != DOS_OK || path.size() > MAX_TEXT) {
    status = CURRENT_DIRECTORY_FAILED;
    return;
  }
  destination = std::move(path);
  status = STATUS_OK;
}

void write_block(Console& console, std::string_view bytes, uint16_t handle, int16_t& status) {
  status = STATUS_OK;
  if (handle == 0) {
    status = STATUS_WRITE_TO_HANDLE_0;
    return;
  }
  // DOS takes a write of no bytes as an order to cut the file at its current position, so an empty
  // block makes no call.
  if (!bytes.empty()) write_bytes(dos_of(console), handle, bytes_of(bytes), status);
}

void read_file_start(Console& console, std::string_view name, size_t max_bytes, std::string& bytes,
                     int16_t& status) {
  bytes.clear();
  uint16_t handle = 0;
  // The open may take a free line-read slot, but the bytes below come straight from DOS, and
  // close_file gives the slot back.
  open_for_lines(console, name, DOS_OPEN_READ, handle, status);
  if (status != STATUS_OK) return;
  DosFileSystem& dos = dos_of(console);
  std::vector<uint8_t> block(max_bytes);
  size_t have = 0;
  // One read may bring fewer bytes than asked for, so reading goes on until the block is full or a
  // read brings nothing. What was read before a failing read is still handed out, with status 0.
  while (have < max_bytes) {
    size_t got = 0;
    if (dos.read(handle, std::span<uint8_t>(block).subspan(have), got) != DOS_OK || got == 0) break;
    have += got;
  }
  bytes.assign(reinterpret_cast<const char*>(block.data()), have);
  close_file(console, handle);
}
