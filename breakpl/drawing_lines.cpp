#include "breakpl/drawing_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

LineReader::LineReader(ByteSource& source, size_t block_bytes)
    : source_(source), block_bytes_(std::max<size_t>(block_bytes, 1)), buffer_(block_bytes_) {}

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
    got = static_cast<size_t>(mark - (buffer_.data() + end_));
    source_over_ = true;
  }
  end_ += got;
  return true;
}

LineStatus LineReader::next(std::string_view& line) {
  line = {};
  if (over_ != LineStatus::LINE) return over_;
  size_t searched = start_;
  const char* lf = nullptr;
  while (true) {
    lf = static_cast<const char*>(std::memchr(buffer_.data() + searched, LF, end_ - searched));
    if (lf != nullptr) break;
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
  std::string_view text(begin, static_cast<size_t>(stop - begin));
  while (!text.empty() && text.back() == CR) text.remove_suffix(1);
  if (text.find(CR) != std::string_view::npos) {
    scratch_.clear();
    for (const char c : text) {
      if (c != CR) scratch_.push_back(c);
    }
    text = scratch_;
  }
  if (lf == nullptr && text.empty()) {
    over_ = LineStatus::END_OF_FILE;
    return over_;
  }
  line = text;
  return LineStatus::LINE;
}

int64_t LineReader::copy_lines(std::string& out, int64_t count) {
  int64_t copied = 0;
  while (copied < count && over_ == LineStatus::LINE) {
    // Lines ended by one CR LF and holding no other CR are copied as they stand.
    const char* data = buffer_.data();
    size_t at = start_;
    while (copied < count) {
      const size_t line_break = find_line_break(data, at, end_);
      if (line_break + 1 >= end_ || data[line_break] != CR || data[line_break + 1] != LF) break;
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
