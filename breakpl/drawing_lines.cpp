#include "breakpl/drawing_lines.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char END_OF_FILE_MARK = 0x1A;
constexpr char CR = '\r';
constexpr char LF = '\n';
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
