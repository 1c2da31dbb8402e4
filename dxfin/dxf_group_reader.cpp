#include "dxfin/dxf_group_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/messages.h"
#include "console/text.h"
#include "dxf/group_codes.h"
#include "format/model_messages.h"
#include "platform/dos_file_system.h"

namespace {
constexpr char END_OF_FILE_MARK = 0x1A;
constexpr char CR = '\r';
constexpr char LF = '\n';
/// Bytes asked for with each read of a file; a line longer than this still
/// reads, along the slow path.
constexpr size_t BLOCK_BYTES = 256 * 1024;
constexpr int32_t HIGHEST_CODE = DxfLineSource::HIGHEST_CODE;

/// Exact powers of ten in double precision.
constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t EXACT_SIGNIFICAND = uint64_t{1} << 53;
constexpr int MAX_KEPT_DIGITS = 19;
/// Longer numbers (leading zeros, long fractions) take the general way,
/// which also cuts lines longer than a value may be.
constexpr size_t QUICK_LONGEST_NUMBER = 64;
/// The 29 low bits of a double that a float drops, and their half step.
constexpr uint64_t FLOAT_DROPPED_BITS = (uint64_t{1} << 29) - 1;
constexpr uint64_t FLOAT_HALF_STEP = uint64_t{1} << 28;
/// Units of the double an inexact result may be off by, with room to spare.
constexpr int64_t NEAR_HALF_MARGIN = 16;
/// Inside these the quick result is a normal float; the rest take the general way.
constexpr double SMALLEST_SAFE = 1.0000001 * static_cast<double>(std::numeric_limits<float>::min());
constexpr double LARGEST_SAFE = 0.9999999 * static_cast<double>(std::numeric_limits<float>::max());

bool contains(const char* start, size_t length, char byte) {
  return length > 0 && std::memchr(start, byte, length) != nullptr;
}

/// Blanks: the space, and the tab some producers put before numbers.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

/// The code line as a group code: every blank removed, an integer from 0
/// to 32767; false for anything else (negative codes included: -1 would
/// read as the end of the file).
bool parse_code_slowly(std::string_view line, int16_t& code) {
  int32_t value = 0;
  bool digits = false;
  bool sign_allowed = true;
  for (char c : line) {
    if (is_blank(c)) continue;
    if (sign_allowed && c == '+') {
      sign_allowed = false;
      continue;
    }
    if (c < '0' || c > '9') return false;
    sign_allowed = false;
    digits = true;
    value = value * 10 + (c - '0');
    if (value > HIGHEST_CODE) return false;
  }
  if (!digits) return false;
  code = static_cast<int16_t>(value);
  return true;
}

/// The usual form first: blanks, then up to five digits to the end.
bool parse_code(std::string_view line, int16_t& code) {
  size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  const size_t first = at;
  int32_t value = 0;
  while (at < line.size() && at - first < 5 && line[at] >= '0' && line[at] <= '9') value = value * 10 + (line[at++] - '0');
  if (at == line.size() && at > first && value <= HIGHEST_CODE) {
    code = static_cast<int16_t>(value);
    return true;
  }
  return parse_code_slowly(line, code);
}

void tell_invalid_number(DxfGroupReader& reader) {
  reader.counts.note({model_message::INVALID_NUMBER, reader.group.text, reader.source.line_number()});
  if (reader.show_messages) tell_user(reader.console, {model_message::INVALID_NUMBER, reader.group.text});
}
}  // namespace

DxfLineSource::DxfLineSource(std::string_view text)
    : data_(text.data()), end_(text.size()), input_done_(true) {}

DxfLineSource::DxfLineSource(Console& console, uint16_t handle)
    : console_(&console), handle_(handle), buffer_(BLOCK_BYTES) {
  data_ = buffer_.data();
}

bool DxfLineSource::refill() {
  if (input_done_) return false;
  // Keep the bytes not yet handed out and read after them.
  if (position_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + position_, end_ - position_);
    end_ -= position_;
    position_ = 0;
  }
  // Every line end looked through was handed out; the bytes kept are looked through again.
  line_ends_ = 0;
  block_ = 0;
  looked_to_ = 0;
  if (end_ == buffer_.size()) return false;  // full: the caller takes the slow path
  size_t got = 0;
  auto* free_space = reinterpret_cast<uint8_t*>(buffer_.data() + end_);
  if (console_->machine.dos.read(handle_, std::span<uint8_t>(free_space, buffer_.size() - end_), got) != DOS_OK) {
    read_failed_ = true;
    input_done_ = true;
    return false;
  }
  if (got == 0) {
    input_done_ = true;
    return false;
  }
  end_ += got;
  data_ = buffer_.data();
  return true;
}

std::string_view DxfLineSource::finish_line(const char* start, size_t length) {
  if (length > 0 && start[length - 1] == CR) --length;
  if (!contains(start, length, CR)) {
    if (length > DXF_LONGEST_LINE) {
      ++lines_cut_;
      length = DXF_LONGEST_LINE;
    }
    return {start, length};
  }
  scratch_.clear();
  bool cut = false;
  for (size_t i = 0; i < length; ++i) {
    if (start[i] == CR) continue;
    if (scratch_.size() < DXF_LONGEST_LINE) {
      scratch_.push_back(start[i]);
    } else {
      cut = true;
    }
  }
  if (cut) ++lines_cut_;
  return scratch_;
}

void DxfLineSource::count_bytes_after_mark(size_t at) {
  int64_t bytes = static_cast<int64_t>(end_ - at - 1);
  if (!input_done_) {
    // The rest of the file is only counted; a read error leaves the count short.
    std::vector<uint8_t> rest(BLOCK_BYTES);
    size_t got = 0;
    while (console_->machine.dos.read(handle_, rest, got) == DOS_OK && got > 0) bytes += static_cast<int64_t>(got);
    input_done_ = true;
  }
  bytes_after_end_mark_ = bytes;
}

std::string_view DxfLineSource::slow_line(bool& got_line) {
  // Byte by byte across refills: the line keeps its first 255 characters
  // other than CR and ends at LF, at 0x1A or at the end of the input.
  scratch_.clear();
  bool cut = false;
  bool ended_by_lf = false;
  for (;;) {
    while (position_ < end_) {
      const char c = data_[position_];
      if (c == END_OF_FILE_MARK) {
        finished_ = true;  // left unread: the file ends here
        at_end_mark_ = true;
        count_bytes_after_mark(position_);
        break;
      }
      ++position_;
      if (c == LF) {
        ended_by_lf = true;
        break;
      }
      if (c == CR) continue;
      if (scratch_.size() < DXF_LONGEST_LINE) {
        scratch_.push_back(c);
      } else {
        cut = true;
      }
    }
    if (finished_ || ended_by_lf) break;
    if (!refill()) {
      if (input_done_) break;
      // A full buffer of one line's bytes: its start is no longer needed.
      position_ = end_ = 0;
      if (!refill()) break;
    }
  }
  if (input_done_ && position_ >= end_ && !ended_by_lf) finished_ = true;
  if (read_failed_) finished_ = true;
  if (cut) ++lines_cut_;
  // As the DOS line reader: an unended last line is a line only when it
  // holds something.
  got_line = ended_by_lf || !scratch_.empty();
  return scratch_;
}

bool DxfLineSource::look_further() {
  const size_t at = std::max(looked_to_, position_);
  const size_t stop = std::min(lookable_end(), at + BLOCK);
  if (at >= stop) return false;
  uint64_t lfs = 0;
  uint64_t crs = 0;
  uint64_t marks = 0;
#if defined(__SSE2__)
  if (stop - at == BLOCK) {
    const __m128i lf = _mm_set1_epi8(LF);
    const __m128i cr = _mm_set1_epi8(CR);
    const __m128i mark = _mm_set1_epi8(END_OF_FILE_MARK);
    for (size_t part = 0; part < BLOCK; part += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + at + part));
      const auto bits = [&bytes](__m128i byte) {
        return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, byte))));
      };
      lfs |= bits(lf) << part;
      crs |= bits(cr) << part;
      marks |= bits(mark) << part;
    }
  } else
#endif
  {
    for (size_t i = 0; i < stop - at; ++i) {
      const char c = data_[at + i];
      lfs |= uint64_t{c == LF} << i;
      crs |= uint64_t{c == CR} << i;
      marks |= uint64_t{c == END_OF_FILE_MARK} << i;
    }
  }
  looked_to_ = stop;
  if (marks != 0) {
    const int first = std::countr_zero(marks);
    const uint64_t before_mark = (uint64_t{1} << first) - 1;
    lfs &= before_mark;
    crs &= before_mark;
    looked_to_ = at + static_cast<size_t>(first);
    mark_found_ = true;
  }
  // A CR counts as stray unless an LF follows it: lines with one go the
  // careful way, which drops every CR.
  for (uint64_t c = crs & ~(lfs >> 1); c != 0 && !stray_cr_; c &= c - 1) {
    const size_t cr_at = at + static_cast<size_t>(std::countr_zero(c));
    stray_cr_ = cr_at + 1 >= end_ || data_[cr_at + 1] != LF;
  }
  block_ = at;
  line_ends_ = lfs;
  return true;
}

std::string_view DxfLineSource::take_line_slowly() {
  if (finished_) return {};
  for (;;) {
    if (line_ends_ != 0) {
      const size_t lf = block_ + static_cast<size_t>(std::countr_zero(line_ends_));
      line_ends_ &= line_ends_ - 1;
      const char* start = data_ + position_;
      size_t length = lf - position_;
      position_ = lf + 1;
      ++line_number_;
      if (stray_cr_) return finish_line(start, length);
      if (length > 0 && start[length - 1] == CR) --length;
      if (length > DXF_LONGEST_LINE) {
        ++lines_cut_;
        length = DXF_LONGEST_LINE;
      }
      return {start, length};
    }
    if (!mark_found_ && look_further()) continue;
    // The line holding the end mark, the unended last line, and a line
    // that runs past the bytes in hand go the careful way.
    if (mark_found_ || input_done_ || !refill()) break;
  }
  bool got_line = false;
  const std::string_view line = slow_line(got_line);
  if (got_line) ++line_number_;
  // The mark lies on the line just handed out, or on the next one.
  if (at_end_mark_ && end_mark_line_ == 0) end_mark_line_ = got_line ? line_number_ : line_number_ + 1;
  if (!got_line) {
    finished_ = true;
    return {};
  }
  return line;
}

namespace {
/// The general conversion, for the numbers the quick one leaves: more
/// digits than a double holds exactly, large exponents, results beyond the
/// range of single precision or exactly between two of its values.
bool convert_slowly(std::string_view text, float& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  float parsed = 0.0f;
  const auto [stop, error] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
  if (stop != end) return false;
  if (error == std::errc::result_out_of_range) {
    // A valid number beyond single precision: the nearest value it holds.
    double wide = 0.0;
    const bool tiny = std::from_chars(text.data(), end, wide, std::chars_format::general).ec == std::errc()
                          ? std::fabs(wide) < 1.0
                          : text.find_first_of("eE") != std::string_view::npos &&
                                text[text.find_first_of("eE") + 1] == '-';
    const bool negative = text.front() == '-';
    if (tiny) {
      parsed = negative ? -0.0f : 0.0f;
    } else {
      parsed = negative ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    }
  } else if (error != std::errc()) {
    return false;
  }
  value = parsed;
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// The leading digits of the 8 bytes at `at` (all 8 readable): how many
/// there are, and their value. A byte is a digit when its value minus '0'
/// is below 10, which adding 0x76 to it leaves below 0x80; a carry out of a
/// byte that is no digit spoils only the bytes after it, which are not
/// taken. The digits moved to the top of the word have zeros before them,
/// and three multiplications join them. Little-endian machines only.
inline int leading_digits_of_word(const char* at, uint64_t& value) {
  constexpr uint64_t ZEROS = 0x3030303030303030u;
  constexpr uint64_t BELOW_TEN = 0x7676767676767676u;
  constexpr uint64_t HIGH_BITS = 0x8080808080808080u;
  uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  const uint64_t digit_values = word ^ ZEROS;
  const uint64_t not_digits = ((digit_values + BELOW_TEN) | digit_values) & HIGH_BITS;
  const int count = not_digits == 0 ? 8 : std::countr_zero(not_digits) >> 3;
  if (count == 0) {
    value = 0;
    return 0;
  }
  uint64_t digits = digit_values << (8 * (8 - count));
  digits = digits * 10 + (digits >> 8);
  constexpr uint64_t PAIR_LANES = 0x000000FF000000FFu;
  constexpr uint64_t HUNDREDS = 100 + (uint64_t{1000000} << 32);
  constexpr uint64_t UNITS = 1 + (uint64_t{10000} << 32);
  value = (((digits & PAIR_LANES) * HUNDREDS) + (((digits >> 16) & PAIR_LANES) * UNITS)) >> 32;
  return count;
}

constexpr uint64_t WORD_SCALE[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

/// The digits from `at` on, a word at a time while 8 bytes are in hand,
/// appended to `value` (which wraps past 19 digits: the caller counts
/// them); returns where they end and adds their number to `count`.
[[gnu::always_inline]] inline const char* read_digit_run(const char* at, const char* end, uint64_t& value,
                                                          int& count) {
  while (std::endian::native == std::endian::little && end - at >= 8) {
    uint64_t run = 0;
    const int digits = leading_digits_of_word(at, run);
    value = value * WORD_SCALE[digits] + run;
    at += digits;
    count += digits;
    if (digits < 8) return at;
  }
  for (; at < end && is_digit(*at); ++at, ++count) value = value * 10 + static_cast<uint64_t>(*at - '0');
  return at;
}

/// A number's digits as the syntax check reads them: the first 19 make
/// the significand; later ones only move the exponent (their value is
/// below a part in 10^18 of it) and are `dropped` when not zero.
struct ScannedNumber {
  uint64_t significand = 0;
  int32_t exponent = 0;
  bool negative = false;
  bool dropped = false;
};

/// The syntax: a sign, digits with at most one point, an exponent.
bool scan_number(std::string_view text, ScannedNumber& number) {
  const char* at = text.data();
  const char* const end = at + text.size();
  number.negative = at < end && *at == '-';
  if (at < end && (*at == '+' || *at == '-')) ++at;
  uint64_t significand = 0;
  int kept = 0;  // digits in the significand, leading zeros not counted
  int32_t exponent = 0;
  bool digits = false;
  bool dropped = false;
  for (; at < end && is_digit(*at); ++at) {
    digits = true;
    if (kept < MAX_KEPT_DIGITS) {
      significand = significand * 10 + static_cast<uint64_t>(*at - '0');
      kept += significand != 0;
    } else {
      ++exponent;
      dropped = dropped || *at != '0';
    }
  }
  if (at < end && *at == '.') {
    for (++at; at < end && is_digit(*at); ++at) {
      digits = true;
      if (kept < MAX_KEPT_DIGITS) {
        significand = significand * 10 + static_cast<uint64_t>(*at - '0');
        kept += significand != 0;
        --exponent;
      } else {
        dropped = dropped || *at != '0';
      }
    }
  }
  if (!digits) return false;
  if (at < end && (*at == 'e' || *at == 'E')) {
    ++at;
    const bool exponent_negative = at < end && *at == '-';
    if (at < end && (*at == '+' || *at == '-')) ++at;
    if (at == end || !is_digit(*at)) return false;
    int32_t written = 0;
    for (; at < end && is_digit(*at); ++at) written = std::min(written * 10 + (*at - '0'), 100000);
    exponent += exponent_negative ? -written : written;
  }
  if (at != end) return false;
  number.significand = significand;
  number.exponent = exponent;
  number.dropped = dropped;
  return true;
}

/// One multiplication or division by an exact power of ten. With an exact
/// significand the double is the one nearest the number; otherwise it lies
/// within a few of its units. Its nearest float is the number's unless it
/// lies (nearly) halfway between two floats: those, and results at the
/// edges of the single range, are left to the general conversion (false).
bool convert_quickly(const ScannedNumber& number, float& value) {
  if (number.significand == 0) {
    value = number.negative ? -0.0f : 0.0f;
    return true;
  }
  const int32_t exponent = number.exponent;
  if (exponent < -22 || exponent > 22) return false;
  const double magnitude = exponent < 0 ? static_cast<double>(number.significand) / POWERS_OF_TEN[-exponent]
                                        : static_cast<double>(number.significand) * POWERS_OF_TEN[exponent];
  const bool exact = !number.dropped && number.significand <= EXACT_SIGNIFICAND;
  const auto dropped_bits = static_cast<int64_t>(std::bit_cast<uint64_t>(magnitude) & FLOAT_DROPPED_BITS);
  const int64_t from_half = dropped_bits - static_cast<int64_t>(FLOAT_HALF_STEP);
  const int64_t margin = exact ? 0 : NEAR_HALF_MARGIN;
  const bool near_half = from_half >= -margin && from_half <= margin;
  if (near_half || magnitude < SMALLEST_SAFE || magnitude > LARGEST_SAFE) return false;
  const auto single = static_cast<float>(magnitude);
  value = number.negative ? -single : single;
  return true;
}

/// The scanned number of `text` as a float.
float convert(const ScannedNumber& number, std::string_view text) {
  float value = 0.0f;
  if (!convert_quickly(number, value)) convert_slowly(text, value);
  return value;
}

/// Blanks in a numeric value: a number holds none, so only a value that
/// does not read as one is looked at for blanks to remove.
std::string_view without_blanks(std::string_view text, std::string& blank_free) {
  blank_free.assign(text);
  blank_free.erase(std::remove_if(blank_free.begin(), blank_free.end(), is_blank), blank_free.end());
  return blank_free;
}
}  // namespace

bool DxfLineSource::take_quick_number(std::string_view& text, float& value) {
  const char* const start = data_ + position_;
  const char* const end = data_ + end_;
  const char* at = start;
  ScannedNumber number;
  number.negative = at < end && *at == '-';
  if (number.negative) ++at;
  // Up to 19 digits in all, every digit is kept: read a word at a time.
  int whole_digits = 0;
  int decimals = 0;
  const char* const digits_start = at;
  at = read_digit_run(at, end, number.significand, whole_digits);
  if (at < end && *at == '.') at = read_digit_run(at + 1, end, number.significand, decimals);
  if (whole_digits + decimals <= MAX_KEPT_DIGITS) {
    number.exponent = -decimals;
    const auto length = static_cast<size_t>(at - start);
    float converted = 0.0f;
    if (whole_digits + decimals == 0 || length > QUICK_LONGEST_NUMBER || !convert_quickly(number, converted)) {
      return false;
    }
    if (!at_quick_line_end(at, end)) return false;
    text = {start, length};
    value = converted;
    return true;
  }
  // Longer numbers: digit by digit, leading zeros not counted.
  at = digits_start;
  number.significand = 0;
  int kept = 0;  // digits in the significand, leading zeros not counted
  bool digits = false;
  // A digit past the 19 kept, other than a trailing zero of the fraction,
  // is left to the general reading.
  for (; at < end && is_digit(*at); ++at) {
    if (kept == MAX_KEPT_DIGITS) return false;
    digits = true;
    number.significand = number.significand * 10 + static_cast<uint64_t>(*at - '0');
    kept += number.significand != 0;
  }
  if (at < end && *at == '.') {
    for (++at; at < end && is_digit(*at); ++at) {
      digits = true;
      if (kept < MAX_KEPT_DIGITS) {
        number.significand = number.significand * 10 + static_cast<uint64_t>(*at - '0');
        kept += number.significand != 0;
        --number.exponent;
      } else if (*at != '0') {
        return false;
      }
    }
  }
  const auto length = static_cast<size_t>(at - start);
  float converted = 0.0f;
  if (!digits || length > QUICK_LONGEST_NUMBER || !convert_quickly(number, converted)) return false;
  if (!at_quick_line_end(at, end)) return false;
  text = {start, length};
  value = converted;
  return true;
}

bool dxf_parse_number(std::string_view text, float& value) {
  ScannedNumber number;
  if (!scan_number(text, number)) return false;
  value = convert(number, text);
  return true;
}

bool dxf_code_holds_text(int code) {
  if (code < 100) return code < 10;
  return code <= 102 || code == 105 || (code >= 300 && code <= 369) || (code >= 390 && code <= 399) ||
         (code >= 410 && code <= 419) || (code >= 430 && code <= 439) || (code >= 470 && code <= 481) ||
         code == 999 || (code >= 1000 && code <= 1009);
}

namespace {
constexpr int16_t APPLICATION_GROUP = 102;
constexpr int16_t FIRST_EXTENDED_DATA = 1000;

/// The lines have run out: no group, and a 0x1A byte that ended the file
/// with bytes after it is told once.
void end_of_groups(DxfGroupReader& reader) {
  DxfGroup& group = reader.group;
  group.code = dxf_code::NO_GROUP;
  group.text = {};
  const DxfLineSource& source = reader.source;
  MessageCounts& counts = reader.counts;
  if (source.end_mark_line() == 0 || source.bytes_after_end_mark() == 0 || counts[model_message::END_MARK_BEFORE_END] != 0) {
    return;
  }
  const std::string bytes_after = std::to_string(source.bytes_after_end_mark());
  const Message mark{model_message::END_MARK_BEFORE_END, bytes_after, source.end_mark_line()};
  counts.note(mark);
  if (reader.show_messages) tell_user(reader.console, mark);
}

/// Values of these codes are numbers: a value in its usual form is read at once.
bool is_number_code(int16_t code) { return code >= 10 && code < FIRST_EXTENDED_DATA && !dxf_code_holds_text(code); }

/// One code line and its value line; `check` false passes the value over
/// as text, whatever its code.
void read_one_group(DxfGroupReader& reader, bool check) {
  DxfGroup& group = reader.group;
  DxfLineSource& source = reader.source;
  int16_t code = 0;
  bool readable = true;
  if (source.take_quick_code(code)) {
    group.line = source.line_number();
  } else {
    const std::string_view code_line = source.take_line();
    if (code_line.data() == nullptr) return end_of_groups(reader);
    group.line = source.line_number();
    readable = parse_code(code_line, code);
    if (!readable) {
      code = dxf_code::UNREADABLE;
      reader.counts.note({model_message::UNREADABLE_CODES, {}, group.line});
    }
  }
  if (readable && check && is_number_code(code)) {
    float value = 0.0f;
    if (source.take_quick_number(group.text, value)) {
      group.code = code;
      group.value.set(value);
      return;
    }
  }
  std::string_view line = source.take_quick_line();
  if (line.data() == nullptr) line = source.take_line();
  if (line.data() == nullptr) return end_of_groups(reader);
  group.text = line;
  group.code = code;
  if (!readable) return;
  if (code == dxf_code::STRUCTURE) {
    if (line == dxf_name::END_OF_FILE) group.code = dxf_code::NO_GROUP;
    return;
  }
  if (!check || code >= FIRST_EXTENDED_DATA || dxf_code_holds_text(code)) return;
  ScannedNumber number;
  if (!scan_number(group.text, number)) {
    group.text = without_blanks(group.text, reader.blank_free);
    if (!scan_number(group.text, number)) {
      tell_invalid_number(reader);
      return;
    }
  }
  group.value.set(convert(number, group.text));
}
}  // namespace

void dxf_read_group(DxfGroupReader& reader) {
  DxfGroup& group = reader.group;
  read_one_group(reader, reader.check_numbers);
  for (;;) {
    if (group.code == APPLICATION_GROUP && !group.text.empty() && group.text.front() == '{') {
      // An application's groups, up to its closing 102 "}"; a code-0 group
      // ends them too, so a missing "}" loses no entity.
      do {
        read_one_group(reader, false);
      } while (group.code > 0 && !(group.code == APPLICATION_GROUP && group.text == "}"));
      if (group.code <= 0) return;
      read_one_group(reader, reader.check_numbers);
    } else if (group.code >= FIRST_EXTENDED_DATA && group.code != dxf_code::UNREADABLE) {
      read_one_group(reader, reader.check_numbers);
    } else {
      return;
    }
  }
}
