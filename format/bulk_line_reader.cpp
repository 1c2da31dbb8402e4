/*
 * Splits a file into lines from one large buffer, refilled when its bytes are used up. read_line
 * takes pieces from position_ up to count_ until it meets a line feed, an end mark or the end of
 * the file, and a line may span several blocks. An end mark is never stepped over, which is what
 * find_end_mark relies on when it looks at the byte at position_.
 */
#include "format/bulk_line_reader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "console/status.h"
#include "console/text.h"
#include "platform/dos_file_system.h"

namespace {
constexpr size_t BLOCK_BYTES = 64 * 1024;
constexpr char END_OF_FILE_MARK = '\x1A';
}  // namespace

BulkLineReader::BulkLineReader(Console& console, uint16_t handle)
    : console_(console), handle_(handle), buffer_(BLOCK_BYTES) {
  for (LineReadSlot& slot : console.line_slots) {
    if (handle == 0 || slot.handle != handle || slot.position >= slot.count) continue;
    const auto held = static_cast<size_t>(slot.count - slot.position);
    std::memcpy(buffer_.data(), slot.buffer.data() + slot.position, held);
    count_ = held;
    // Emptying the slot keeps its bytes from being delivered a second time by a later read through
    // it.
    slot.position = slot.count;
  }
}

// Overwrites the whole buffer, so it may be called only once position_ has reached count_. After a
// read error both stay as they were, and the next call tries the read again.
bool BulkLineReader::refill(int16_t& status) {
  size_t got = 0;
  const std::span<uint8_t> room(reinterpret_cast<uint8_t*>(buffer_.data()), buffer_.size());
  if (console_.machine.dos.read(handle_, room, got) != DOS_OK) {
    status = STATUS_FAILED;
    return false;
  }
  position_ = 0;
  count_ = got;
  if (got == 0) {
    status = STATUS_END_OF_FILE;
    return false;
  }
  return true;
}

// Dropped CRs do not count towards the maximum: with 255, a CR, 254 x, two CRs and "yyyyy" give
// the 254 x and one y.
void BulkLineReader::append_without_cr(const char* from, size_t length, size_t maximum, std::string& line) const {
  const char* const end = from + length;
  while (from < end && line.size() < maximum) {
    const auto* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<size_t>(end - from)));
    const char* const run_end = cr != nullptr ? cr : end;
    line.append(from, std::min(static_cast<size_t>(run_end - from), maximum - line.size()));
    from = cr != nullptr ? cr + 1 : end;
  }
}

void BulkLineReader::read_line(int maximum_length, std::string& destination, int16_t& status) {
  status = STATUS_OK;
  const auto maximum = static_cast<size_t>(std::clamp(maximum_length, 0, static_cast<int>(MAX_TEXT)));
  destination.clear();
  while (true) {
    if (position_ >= count_ && !refill(status)) break;
    const char* const start = buffer_.data() + position_;
    const size_t held = count_ - position_;
    const auto* line_feed = static_cast<const char*>(std::memchr(start, '\n', held));
    const size_t length = line_feed != nullptr ? static_cast<size_t>(line_feed - start) : held;
    // The search stops at the line feed, so a mark on a later line does not end this one.
    if (const auto* mark = static_cast<const char*>(std::memchr(start, END_OF_FILE_MARK, length))) {
      append_without_cr(start, static_cast<size_t>(mark - start), maximum, destination);
      position_ += static_cast<size_t>(mark - start);  // the mark stays unread
      // Calls repeated at the mark find no text; the "or" keeps the answer from the first one.
      mark_after_text_ = mark_after_text_ || !destination.empty();
      status = STATUS_END_OF_FILE;
      break;
    }
    append_without_cr(start, length, maximum, destination);
    // Moves past the whole piece even if the line was cut, so the excess is not returned as
    // another line.
    position_ += length;
    if (line_feed != nullptr) {
      ++position_;
      break;
    }
  }
  // Text already gathered counts as a line even if the file ended or a read failed; the next call
  // meets that condition with no text and reports it.
  if (!destination.empty()) status = STATUS_OK;
}

void BulkLineReader::find_end_mark(EndMark& mark) {
  mark = EndMark{};
  if (position_ >= count_ || buffer_[position_] != END_OF_FILE_MARK) return;
  mark.found = true;
  mark.after_text = mark_after_text_;
  // The 1 is the mark itself; what remains is already in the buffer.
  mark.bytes_after = static_cast<int64_t>(count_ - position_ - 1);
  // Only counted: a read error leaves the count short.
  const std::span<uint8_t> room(reinterpret_cast<uint8_t*>(buffer_.data()), buffer_.size());
  size_t got = 0;
  while (console_.machine.dos.read(handle_, room, got) == DOS_OK && got > 0) mark.bytes_after += static_cast<int64_t>(got);
  // Counting has overwritten the buffer, so the mark is put back as its only byte for later reads
  // to end at.
  buffer_[0] = END_OF_FILE_MARK;
  position_ = 0;
  count_ = 1;
}
