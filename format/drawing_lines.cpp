#include "format/drawing_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/dos_file_system.h"

namespace {
constexpr char END_OF_FILE_MARK = 0x1A;
constexpr char CR = '\r';
constexpr char LF = '\n';

/// The first CR or LF in [at, end), or end: eight bytes at a time, since
/// point lines are short and a call of memchr per line costs more than the line.
size_t find_line_break(const char* data, size_t at, size_t end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ONES = 0x0101010101010101u;
    constexpr uint64_t HIGHS = 0x8080808080808080u;
    while (at + 8 <= end) {
      uint64_t word;
      std::memcpy(&word, data + at, 8);
      const uint64_t lf = word ^ (ONES * static_cast<uint8_t>(LF));
      const uint64_t cr = word ^ (ONES * static_cast<uint8_t>(CR));
      // A zero byte of lf or cr is a match; the lowest flag is exact.
      const uint64_t hits = ((lf - ONES) & ~lf & HIGHS) | ((cr - ONES) & ~cr & HIGHS);
      if (hits != 0) return at + static_cast<size_t>(std::countr_zero(hits) >> 3);
      at += 8;
    }
  }
  while (at < end && data[at] != LF && data[at] != CR) ++at;
  return at;
}
}  // namespace

DosByteSource::DosByteSource(Console& console, uint16_t handle) : console_(console), handle_(handle) {
  for (LineReadSlot& slot : console.line_slots) {
    if (handle == 0 || slot.handle != handle || slot.position >= slot.count) continue;
    held_.assign(reinterpret_cast<const char*>(slot.buffer.data()) + slot.position,
                 static_cast<size_t>(slot.count - slot.position));
    slot.position = slot.count;
  }
}

bool DosByteSource::read(std::span<char> buffer, size_t& bytes_read) {
  if (!held_.empty()) {
    bytes_read = std::min(buffer.size(), held_.size());
    std::memcpy(buffer.data(), held_.data(), bytes_read);
    held_.erase(0, bytes_read);
    return true;
  }
  const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size());
  return console_.machine.dos.read(handle_, bytes, bytes_read) == DOS_OK;
}

LineReader::LineReader(ByteSource& source, size_t block_bytes, size_t kept_length)
    : source_(source), kept_length_(kept_length), block_bytes_(std::max<size_t>(block_bytes, 1)),
      buffer_(block_bytes_) {}

bool LineReader::fill() {
  if (source_over_) return false;
  if (start_ > 0) {
    // Keep the unread bytes and make room behind them.
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (buffer_.size() - end_ < block_bytes_) buffer_.resize(end_ + block_bytes_);
  size_t got = 0;
  if (!source_.read(std::span<char>(buffer_.data() + end_, block_bytes_), got)) {
    source_over_ = true;
    over_ = LineStatus::READ_ERROR;
    return false;
  }
  if (got == 0) {
    source_over_ = true;
    return false;
  }
  // The end mark ends the file: nothing behind it is ever read.
  const char* mark = static_cast<const char*>(std::memchr(buffer_.data() + end_, END_OF_FILE_MARK, got));
  if (mark != nullptr) {
    const auto before = static_cast<size_t>(mark - (buffer_.data() + end_));
    bytes_after_mark_ = static_cast<int64_t>(got - before - 1);
    got = before;
    source_over_ = true;
    mark_found_ = true;
  }
  end_ += got;
  return true;
}

std::string_view LineReader::kept_text(const char* begin, const char* stop) {
  std::string_view text(begin, static_cast<size_t>(stop - begin));
  while (!text.empty() && text.back() == CR) text.remove_suffix(1);
  if (text.find(CR) != std::string_view::npos) {
    scratch_.clear();
    for (const char c : text) {
      if (c != CR) scratch_.push_back(c);
    }
    text = scratch_;
  }
  return text.substr(0, std::min(text.size(), kept_length_));
}

LineStatus LineReader::unended_last_line(std::string_view text, std::string_view& line) {
  if (text.empty()) {
    over_ = LineStatus::END_OF_FILE;
    return over_;
  }
  mark_after_text_ = mark_found_;
  line = text;
  return LineStatus::LINE;
}

LineStatus LineReader::next_long(std::string_view& line) {
  // Byte runs of the line as they come; only the kept characters stay.
  std::string& kept = scratch_;
  kept.clear();
  for (;;) {
    const char* begin = buffer_.data() + start_;
    const char* const stop = buffer_.data() + end_;
    const auto* lf = static_cast<const char*>(std::memchr(begin, LF, static_cast<size_t>(stop - begin)));
    const char* const run_end = lf != nullptr ? lf : stop;
    for (; begin < run_end && kept.size() < kept_length_; ++begin) {
      if (*begin != CR) kept.push_back(*begin);
    }
    if (lf != nullptr) {
      start_ = static_cast<size_t>(lf - buffer_.data()) + 1;
      line = kept;
      return LineStatus::LINE;
    }
    start_ = end_;
    if (!fill()) {
      if (over_ == LineStatus::READ_ERROR) return over_;
      return unended_last_line(kept, line);
    }
  }
}

LineStatus LineReader::next(std::string_view& line) {
  line = {};
  if (over_ != LineStatus::LINE) return over_;
  size_t searched = start_;
  const char* lf = nullptr;
  while (true) {
    lf = static_cast<const char*>(std::memchr(buffer_.data() + searched, LF, end_ - searched));
    if (lf != nullptr) break;
    // A line kept in part need not stay in hand whole.
    if (kept_length_ != WHOLE_LINES && end_ - start_ >= block_bytes_) return next_long(line);
    searched = end_ - start_;  // offset from start_, which fill() moves to 0
    if (!fill()) {
      if (over_ == LineStatus::READ_ERROR) return over_;
      break;
    }
    searched = start_ + searched;
  }
  const char* begin = buffer_.data() + start_;
  const char* stop = lf != nullptr ? lf : buffer_.data() + end_;
  start_ = lf != nullptr ? static_cast<size_t>(lf - buffer_.data()) + 1 : end_;
  const std::string_view text = kept_text(begin, stop);
  if (lf == nullptr) return unended_last_line(text, line);
  line = text;
  return LineStatus::LINE;
}

LineStatus LineReader::next_numbers(NumberList& numbers) {
  if (over_ == LineStatus::LINE) {
    const char* const begin = buffer_.data() + start_;
    if (const char* after = split_number_line(begin, buffer_.data() + end_, kept_length_, numbers)) {
      start_ = static_cast<size_t>(after - buffer_.data());
      return LineStatus::LINE;
    }
  }
  std::string_view line;
  const LineStatus status = next(line);
  numbers.count = 0;
  if (status == LineStatus::LINE) split_numbers(line, numbers);
  return status;
}

int64_t LineReader::copy_lines(std::string& out, int64_t count) {
  int64_t copied = 0;
  while (copied < count && over_ == LineStatus::LINE) {
    // Lines ended by one CR LF, holding no other CR and not longer than
    // those kept, are copied as they stand.
    const char* data = buffer_.data();
    size_t at = start_;
    while (copied < count) {
      const size_t line_break = find_line_break(data, at, end_);
      if (line_break + 1 >= end_ || data[line_break] != CR || data[line_break + 1] != LF) break;
      if (line_break - at > kept_length_) break;
      at = line_break + 2;
      ++copied;
    }
    out.append(data + start_, at - start_);
    start_ = at;
    if (copied == count) break;
    // A line of another form, or one that runs past the bytes read.
    std::string_view line;
    if (next(line) != LineStatus::LINE) break;
    out += line;
    out += "\r\n";
    ++copied;
  }
  return copied;
}

void LineReader::find_end_mark(EndMark& mark) {
  mark = EndMark{};
  if (!mark_found_ || over_ != LineStatus::END_OF_FILE || start_ < end_) return;
  mark.found = true;
  mark.after_text = mark_after_text_;
  mark.bytes_after = bytes_after_mark_;
  // Only counted: a read error leaves the count short.
  std::vector<char> rest(block_bytes_);
  size_t got = 0;
  while (source_.read(rest, got) && got > 0) mark.bytes_after += static_cast<int64_t>(got);
  // Asked again, it gives the same.
  bytes_after_mark_ = mark.bytes_after;
}
