// Fuzz target for the drawing splitter: the input after its first byte is a
// drawing, split in memory; the first byte picks the block size the lines
// are read in and whether the target stops or gives up part of the way.
// Every part must be whole records from its first line to its last, and
// splitting a part again must give that part back as one (after a first
// pass has written its leading records in the preamble's form).
//
// Built with clang's libFuzzer (PLANCRAFT_FUZZ); without it the same file
// has a main that runs built-in seeds and a fixed series of mutations of
// them, as a short smoke run in the test suite.

#include <cstdint>
#include <string>
#include <string_view>

#include "format/drawing_numbers.h"
#include "format/record_types.h"
#include "fuzz/fuzz_support.h"
#include "tests/fixtures/memory_split.h"

namespace {
constexpr size_t BLOCK_SIZES[] = {1, 3, 16, 4096, 1 << 20};


/// Walks the part by the format's rules; false when a record runs past its end.
bool whole_records(std::string_view part) {
  std::vector<std::string_view> lines;
  while (!part.empty()) {
    const size_t end = part.find("\r\n");
    if (end == std::string_view::npos) return false;
    lines.push_back(part.substr(0, end));
    part.remove_prefix(end + 2);
  }
  size_t at = 1;  // the first line is the drawing's header line
  NumberList numbers;
  while (at < lines.size()) {
    split_numbers(lines[at++], numbers);
    const int type = round_to_integer(numbers.at(1));
    const int64_t count = std::max(round_to_integer(numbers.at(2)), 0);
    check(type != 29 && type != 30, "edges and faces by edges are never written");
    if (type == 20) {
      while (at < lines.size() && lines[at] != "*") ++at;
      if (at == lines.size()) return false;
      ++at;
      continue;
    }
    const int64_t following = type == 21 || type == 32 ? 0 : count + (is_text_record(type) ? 1 : 0);
    if (following > static_cast<int64_t>(lines.size() - at)) return false;
    at += static_cast<size_t>(following);
  }
  return true;
}

std::vector<std::string> split_again(const std::string& part) {
  MemoryParts again;
  split_text(part, again);
  return again.parts;
}

void split_one(const uint8_t* data, size_t size) {
  const uint8_t options = size > 0 ? data[0] : 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  MemoryParts parts;
  if (options & 0x08) parts.stop_at_record = 1 + (options >> 4);
  if (options & 0x80) parts.abandon_part = 2;
  const SplitResult result = split_text(input, parts, BLOCK_SIZES[options % 5]);
  check(result.parts_written == static_cast<int>(parts.parts.size()), "parts written are the parts finished");
  check(!parts.open, "no part is left open");
  check(result.end != SplitEnd::TERMINATED || parts.discarded == 1, "a stopped part is discarded");

  const std::string_view first_line = parts.parts.empty() ? "" : std::string_view(parts.parts[0]).substr(0, parts.parts[0].find("\r\n") + 2);
  for (size_t p = 0; p < parts.parts.size(); ++p) {
    const std::string& part = parts.parts[p];
    check(part.starts_with(first_line), "every part starts with the preamble");
    check(part.find('\x1a') == std::string::npos, "no end mark inside a part");
    check(whole_records(part), "a part is whole records");
    check(parts.counts[p].entities <= PART_ENTITY_LIMIT || part.find("\n 32 ") != std::string::npos,
          "only a mesh carries a part past its entities");
    const std::vector<std::string> again = split_again(part);
    if (again.empty()) continue;  // a part of edges alone holds no record
    check(again.size() == 1, "a part split again is one part");
    const std::vector<std::string> twice = split_again(again[0]);
    check(twice.size() == 1 && twice[0] == again[0], "splitting a part is stable");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  split_one(data, size);
  return 0;
}

#ifndef PLANCRAFT_LIBFUZZER
namespace {
const char* const SEEDS[] = {
    ("\x00"
     "0 0 100 100 0 0 100\r\n0 1 0 0 0 0\r\nx\r\n20 0\r\n1\r\n*\r\n40 1 0 0 0 0\r\n16 16 1\r\n21 2\r\n"
     "1 2 1 0 35\r\n0 0\r\n10 10\r\n3 1 2.5 0 0 7\r\n5 5\r\nTEXT\r\n21 3 0 0 0 0\r\n23 1 0 0 0 0\r\nNAME\r\n"),
    ("\x01"
     "0 0 1 1 0\n29 2 0 0 0 7\n1 2 3\n4 5 6\n29 2 0 0 0 7\n4 5 6\n7 8 9\n30 3 0 0 0 3\n1\n2\n-1\n30 2 0 0 0 3\n9\n0\n"),
    ("\x0b"
     "0 0 1 1 0\r\n32 2 0 0 0 7\r\n33 1 0 0 0 7\r\n1 1\r\n33 1 0 0 0 7\r\n2 2\r\n33 1\r\n3 3\r\n1 -2 0 0 0 7\r\n"
     "20 0\r\n5\r\n*\r\n1 3 0 0 0 7\r\n1 1\r\n"),
    ("\x84"
     "0 0 1 1 0\r\n1 1 1e40 -0 0 7\r\n1 1\r\n15 1 .5 0 70\r\n2 2\r\n\x1a" "1 1 0 0 0 7\r\n"),
};

constexpr const char* TOKENS[] = {"\r\n", "\n", "\r", " ", "*", "-", "0", "1", "2", "3", "20", "21", "23", "29",
                                  "30", "31", "32", "33", "40", "41", "2999", "1e9", ".", "x", "\x1a"};
}  // namespace

int main(int argc, char** argv) {
  return run_smoke(argc, argv, SEEDS, Mutation{TOKENS, 6, 64}, 4242, 5000, "drawings split");
}
#endif
