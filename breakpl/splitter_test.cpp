#include "breakpl/splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/memory_split.h"

namespace {
constexpr const char* FIRST_LINE = "0 0 100 100 0 0 100\r\n";

/// count records of the type, each with points point lines "i j k".
std::string records(int count, int points, int type = 1) {
  std::string text;
  for (int r = 0; r < count; ++r) {
    text += std::to_string(type) + " " + std::to_string(points) + " 1 0 0 7\r\n";
    for (int p = 0; p < points; ++p) text += std::to_string(r) + " " + std::to_string(p) + " 0\r\n";
  }
  return text;
}

std::string edge(const char* from, const char* to) { return std::string("29 2 0 0 0 7\r\n") + from + "\r\n" + to + "\r\n"; }

std::vector<int64_t> entities_of(const MemoryParts& parts) {
  std::vector<int64_t> entities;
  for (const PartCounts& counts : parts.counts) entities.push_back(counts.entities);
  return entities;
}

/// The part without its preamble, which is the first line here.
std::string body_of(const std::string& part) { return part.substr(std::string(FIRST_LINE).size()); }
}  // namespace

TEST(Splitter, PartsCloseAt2999EntitiesOr9800Points) {
  std::string layered;  // layer selects and names between 3000 records of one point
  for (int block = 0; block < 30; ++block) layered += "21 " + std::to_string(block % 3) + " 0 0 0 0\r\n" + records(100, 1);
  const struct {
    std::string body;
    std::vector<int64_t> entities, points;
  } cases[] = {
      {records(2500, 4), {2450, 50}, {9800, 200}},
      {records(5000, 1), {2999, 2001}, {2999, 2001}},
      // A layer select adds its layer number to the points, as the count of any record does.
      {records(1, 1) + "23 2 0 0 0 0\r\nWALLS\r\nDOORS\r\n" + layered, {2999, 2}, {2999 + 2 + 30, 2}},
      // Edges count as entities and with their two points, and are not written.
      {records(2990, 1) + edge("0 0 0", "1 1 1") + edge("1 1 1", "2 2 2") + records(20, 1), {2999, 13}, {3001, 13}},
  };
  for (const auto& c : cases) {
    MemoryParts parts;
    const SplitResult result = split_text(FIRST_LINE + c.body, parts);
    EXPECT_EQ(result.end, SplitEnd::COMPLETE);
    EXPECT_EQ(entities_of(parts), c.entities);
    ASSERT_EQ(parts.counts.size(), c.points.size());
    for (size_t p = 0; p < c.points.size(); ++p) EXPECT_EQ(parts.counts[p].points, c.points[p]) << "part " << p + 1;
    for (const std::string& part : parts.parts) EXPECT_EQ(part.find("\n 29 "), std::string::npos);
  }
}

TEST(Splitter, PreambleStartsEveryPartAndHeadersAreRewritten) {
  const std::string preamble_in =
      "0 0 3200 1600 0\r\n0 2 0 0 0 0\r\nskip a\r\nskip b\r\n20 0\r\n16\r\n*\r\n40 1 0 0 0 0\r\n16 16 1\r\n"
      "23 2 0 0 0 0\r\nWALLS\r\nDOORS\r\n21 1\r\n";
  // "20 0" and "21 1" take the slots "0 2 0 0 0 0" left: packed style 0.
  const std::string preamble_out =
      "0 0 3200 1600 0\r\n 0 2  0  0  0  0\r\nskip a\r\nskip b\r\n 20 0  0  0 -1  32\r\n16\r\n*\r\n"
      " 40 1  0  0  0  0\r\n16 16 1\r\n 23 2  0  0  0  0\r\nWALLS\r\nDOORS\r\n 21 1  0  0 -1  32\r\n";
  const std::string body =
      "1 2 1.5 0 35\r\n0 0\r\n10 -2.5\r\n3 1 2.5 0 0 7 0\r\n5 5\r\n12345\r\n21 4 0 0 0 0\r\n" + records(2998, 1);
  std::string first = preamble_out +
                      " 1   2   1.5   0   1   3 \r\n0 0\r\n10 -2.5\r\n"  // packed style 35: line type 1, colour 3
                      " 3   1   2.5   0   0   7 \r\n5 5\r\n12345\r\n"     // the text line stays text
                      " 21   4   0   0   0   0 \r\n";
  for (int r = 0; r < 2997; ++r) first += " 1   1   1   0   0   7 \r\n" + std::to_string(r) + " 0 0\r\n";
  MemoryParts parts;
  ASSERT_EQ(split_text(preamble_in + body, parts).end, SplitEnd::COMPLETE);
  ASSERT_EQ(parts.parts.size(), 2u);
  EXPECT_EQ(parts.parts[0], first);
  // The second part: the preamble, then the layer its entities are on.
  EXPECT_EQ(parts.parts[1], preamble_out + " 21 4  0  0  0  0\r\n 1   1   1   0   0   7 \r\n2997 0 0\r\n");
  EXPECT_EQ(entities_of(parts), (std::vector<int64_t>{2999, 1}));  // the preamble's records are none
}

TEST(Splitter, FacesByEdgesBecomeFacesByCorners) {
  // Edges 7 (A to B), 9 (C to B) and 12 (C to A): the face 7, -9, 12 runs A, B, C, A.
  const std::string body = records(6, 1) + edge("1 2 3", "4 5 6") + records(1, 1) + edge("7 8 9", "4 5 6") +
                           records(2, 1) + edge("7 8 9", "1 2 3") + "30 3 2 1 3 5\r\n7\r\n-9 0 0\r\n12\r\n";
  MemoryParts parts;
  const SplitResult result = split_text(FIRST_LINE + body, parts);
  ASSERT_EQ(parts.parts.size(), 1u);
  const std::string face = " 31   4   2   1   3   5 \r\n 1  2  3 \r\n 4  5  6 \r\n 7  8  9 \r\n 1  2  3 \r\n";
  EXPECT_EQ(body_of(parts.parts[0]).substr(body_of(parts.parts[0]).size() - face.size()), face);
  EXPECT_EQ(result.missing_edge_references, 0);
  EXPECT_EQ(parts.counts[0].entities, 13);
  EXPECT_EQ(parts.counts[0].points, 9 + 6 + 4);  // the face with the corners it is written with

  // A face whose edges were read while the previous part was written, and
  // references to no edge at all, which stand for the origin.
  MemoryParts later;
  const std::string across = records(2997, 1) + edge("1 0 0", "2 0 0") + edge("2 0 0", "3 0 0") +
                             "30 4 0 0 0 7\r\n2998\r\n2999\r\n5\r\n0\r\n";
  const SplitResult split = split_text(FIRST_LINE + across, later);
  ASSERT_EQ(later.parts.size(), 2u);
  EXPECT_EQ(body_of(later.parts[1]),
            " 31   5   0   0   0   7 \r\n 1  0  0 \r\n 2  0  0 \r\n 3  0  0 \r\n 0  0  0 \r\n 0  0  0 \r\n");
  EXPECT_EQ(split.missing_edge_references, 2);
}

TEST(Splitter, MoreEdgesThanTheOldTableHeldAreAllFound) {
  std::string body;
  for (int e = 1; e <= 12000; ++e) {
    const std::string start = std::to_string(e) + " 0 0", end = std::to_string(e) + " 1 0";
    body += edge(start.c_str(), end.c_str());
  }
  body += "30 3 0 0 0 7\r\n1\r\n-12000\r\n6000\r\n";
  MemoryParts parts;
  const SplitResult result = split_text(FIRST_LINE + body, parts);
  EXPECT_EQ(result.missing_edge_references, 0);
  EXPECT_EQ(entities_of(parts), (std::vector<int64_t>{2999, 2999, 2999, 2999, 5}));
  EXPECT_EQ(body_of(parts.parts.back()),
            " 31   4   0   0   0   7 \r\n 1  0  0 \r\n 1  1  0 \r\n 12000  0  0 \r\n 6000  1  0 \r\n");
}

TEST(Splitter, MeshGoesWholeIntoOnePart) {
  const std::string mesh = "32 3 0 0 0 7\r\n" + records(3, 2, 33);
  const struct {
    int before;  // one-point records before the mesh
    std::vector<int64_t> entities;
  } cases[] = {
      {2995, {2999}},         // header and rows fit exactly
      {2996, {2996, 4}},      // one too many: the mesh starts the next part
      {0, {4}},
  };
  for (const auto& c : cases) {
    MemoryParts parts;
    split_text(FIRST_LINE + records(c.before, 1) + mesh, parts);
    EXPECT_EQ(entities_of(parts), c.entities) << c.before;
    EXPECT_EQ(body_of(parts.parts.back()).find(" 33 "), body_of(parts.parts.back()).find(" 32 ") + 26);
  }
  // Rows past the header's count are records of their own.
  MemoryParts parts;
  split_text(FIRST_LINE + records(2996, 1) + "32 1 0 0 0 7\r\n" + records(3, 1, 33), parts);
  EXPECT_EQ(entities_of(parts), (std::vector<int64_t>{2999, 1}));
}

TEST(Splitter, InputsThatEndTooSoon) {
  const struct {
    std::string input;
    SplitEnd end;
    CutShort last_record;
    std::string body;  // of the only part
  } cases[] = {
      {"", SplitEnd::NO_ENTITY, CutShort::NONE, ""},
      {FIRST_LINE, SplitEnd::NO_ENTITY, CutShort::NONE, ""},
      {std::string(FIRST_LINE) + "0 5 0 0 0 0\r\na\r\nb\r\n", SplitEnd::NO_ENTITY, CutShort::NONE, ""},
      {std::string(FIRST_LINE) + "20 0\r\n1\r\n", SplitEnd::NO_ENTITY, CutShort::NONE, ""},
      {std::string(FIRST_LINE) + "21 1 0 0 0 0\r\n", SplitEnd::NO_ENTITY, CutShort::NONE, ""},
      // The last record keeps the lines it has, with its count set to them.
      {std::string(FIRST_LINE) + "1 3 0 0 0 7\r\n1 1\r\n2 2", SplitEnd::COMPLETE, CutShort::SHORTENED,
       " 1   2   0   0   0   7 \r\n1 1\r\n2 2\r\n"},
      // A text without its text line is no text.
      {std::string(FIRST_LINE) + "1 1 0 0 0 7\r\n1 1\r\n3 1 0 0 0 7\r\n5 5\r\n", SplitEnd::COMPLETE,
       CutShort::LEFT_OUT, " 1   1   0   0   0   7 \r\n1 1\r\n"},
      {std::string(FIRST_LINE) + "1 1 0 0 0 7\r\n1 1\r\n1 4 0 0 0 7\r\n", SplitEnd::COMPLETE,
       CutShort::LEFT_OUT, " 1   1   0   0   0   7 \r\n1 1\r\n"},
      {std::string(FIRST_LINE) + edge("1 1 1", "2 2 2") + "30 3 0 0 0 7\r\n-1\r\n", SplitEnd::COMPLETE,
       CutShort::SHORTENED, " 31   2   0   0   0   7 \r\n 2  2  2 \r\n 1  1  1 \r\n"},
      {std::string(FIRST_LINE) + "20 0 0 0 0 7\r\n1\r\n", SplitEnd::NO_ENTITY, CutShort::NONE, ""},
      {std::string(FIRST_LINE) + "1 0 0 0 0 7\r\n20 0 0 0 0 7\r\n1\r\n", SplitEnd::COMPLETE, CutShort::SHORTENED,
       " 1   0   0   0   0   7 \r\n 20   0   0   0   0   7 \r\n1\r\n*\r\n"},
  };
  for (const auto& c : cases) {
    MemoryParts parts;
    const SplitResult result = split_text(c.input, parts);
    EXPECT_EQ(result.end, c.end) << c.input;
    EXPECT_EQ(result.last_record, c.last_record) << c.input;
    if (c.end == SplitEnd::NO_ENTITY) {
      EXPECT_TRUE(parts.parts.empty());
    } else if (parts.parts.size() == 1) {
      EXPECT_EQ(body_of(parts.parts[0]), c.body) << c.input;
    } else {
      ADD_FAILURE() << parts.parts.size() << " parts from " << c.input;
    }
  }
  // A record with none of its lines leaves nothing to write: no part at all.
  MemoryParts parts;
  const SplitResult result = split_text(std::string(FIRST_LINE) + "1 2 0 0 0 7\r\n", parts);
  EXPECT_EQ(result.parts_written, 0);
  EXPECT_EQ(result.last_record, CutShort::LEFT_OUT);
}

TEST(Splitter, TargetThatStopsRefusesOrFails) {
  const std::string input = FIRST_LINE + records(5000, 1);
  {
    MemoryParts parts;
    parts.abandon_part = 2;  // ESC on an empty output prompt
    EXPECT_EQ(split_text(input, parts).end, SplitEnd::ABANDONED);
    EXPECT_EQ(parts.parts.size(), 1u);
  }
  {
    MemoryParts parts;
    parts.stop_at_record = 3500;  // ESC while writing: that part goes
    const SplitResult result = split_text(input, parts);
    EXPECT_EQ(result.end, SplitEnd::TERMINATED);
    EXPECT_EQ(parts.parts.size(), 1u);
    EXPECT_EQ(parts.discarded, 1);
    EXPECT_FALSE(parts.open);
  }
  {
    MemoryParts parts;
    parts.refuse_part = 1;
    EXPECT_EQ(split_text(input, parts).end, SplitEnd::OPEN_FAILED);
    EXPECT_TRUE(parts.parts.empty());
  }
  {
    MemoryParts parts;
    parts.fail_writes = true;
    EXPECT_EQ(split_text(input, parts).end, SplitEnd::WRITE_FAILED);
    EXPECT_TRUE(parts.parts.empty());
    EXPECT_EQ(parts.discarded, 1);
  }
  {
    MemorySource source(input, 4096, 30000);  // the drive fails part of the way through
    LineReader lines(source, 4096);
    MemoryParts parts;
    const SplitResult result = split_drawing(lines, parts);
    EXPECT_EQ(result.end, SplitEnd::READ_FAILED);
    ASSERT_EQ(parts.parts.size(), 1u);  // complete up to the record the failure cut
    EXPECT_EQ(parts.parts[0].substr(parts.parts[0].size() - 2), "\r\n");
  }
}
