// The parts of a large drawing, read back by the drawing reader of dxftrans,
// hold every entity of the input with its points, text and layer, faces
// given by edges as the faces they stand for.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/dos_files.h"
#include "console/status.h"
#include "store/drawing_reader.h"
#include "tests/fixtures/memory_split.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_store.h"

namespace {
/// The same drawing twice: with edges and faces by edges, and with the faces
/// they stand for written out, no edges.
struct TwoDrawings {
  std::string with_edges;
  std::string plain;
  void both(const std::string& line) {
    with_edges += line;
    plain += line;
  }
};

// The whole part lies from -10000 to 9999 and each fraction is a sum of powers of two, down to
// 1/16. Such a value, -9999.0625 for example, fits a float exactly, so the test can compare points
// with == and needs no tolerance.
std::string coordinate(std::mt19937& random) {
  const int whole = static_cast<int>(random() % 20000) - 10000;
  const char* fractions[] = {"", ".5", ".25", ".125", ".0625", ".75"};
  return std::to_string(whole) + fractions[random() % 6];
}

// The seed is fixed, so each run builds the same drawing. The variable entity follows the
// numbering of with_edges, because the face records there name their edges by number.
TwoDrawings large_drawing() {
  std::mt19937 random(99);
  TwoDrawings d;
  d.both("0 0 20000 20000 0 -10000 20000\r\n40 1 0 0 0 0\r\n16 16 1\r\n23 3 0 0 0 0\r\nWALLS\r\nDOORS\r\nROOF\r\n");
  std::vector<std::pair<std::string, std::string>> edges;  // by entity number - 1
  std::vector<int64_t> edge_numbers;
  int64_t entity = 1;  // the scale record takes number 1
  int texts = 0;
  for (int r = 0; r < 20000; ++r) {
    const auto kind = static_cast<unsigned>(random() % 20);
    const std::string style = " 1 0 " + std::to_string(random() % 3) + " " + std::to_string(1 + random() % 16) + "\r\n";
    if (kind == 0) {
      // This record takes no entity number, so the loop goes on before entity is raised. Counting
      // it would make each later edge reference point one entity too far.
      d.both("21 " + std::to_string(random() % 5) + " 0 0 0 0\r\n");
      continue;
    }
    ++entity;
    // Once 1500 texts are written, kind 1 falls through to the next branch and gives an edge.
    if (kind == 1 && texts < 1500) {
      ++texts;
      d.both("3 1" + style + coordinate(random) + " " + coordinate(random) + " 0\r\nTEXT " + std::to_string(r) + "\r\n");
    } else if (kind <= 4) {
      const std::string start = coordinate(random) + " " + coordinate(random) + " " + coordinate(random);
      const std::string end = coordinate(random) + " " + coordinate(random) + " " + coordinate(random);
      // The edge goes into with_edges alone, yet it uses up an entity number there. In plain
      // nothing stands in its place, since an edge only matters through the faces that name it.
      d.with_edges += "29 2" + style + start + "\r\n" + end + "\r\n";
      edges.emplace_back(start, end);
      edge_numbers.push_back(entity);
    } else if (kind <= 6 && !edges.empty()) {
      // Faces refer back to edges already written. While there are none, kinds 5 and 6 end in the
      // last branch and give a record of plain points.
      const int references = 1 + static_cast<int>(random() % 4);
      std::string refs, corners;
      for (int k = 0; k < references; ++k) {
        const size_t e = random() % edges.size();
        const bool forward = random() % 2 == 0;
        refs += (forward ? "" : "-") + std::to_string(edge_numbers[e]) + "\r\n";
        // The first edge gives both its ends, each later one only the end it leads to. With edge 5
        // from S to E and edge 9 from T to U, the references 5 and -9 give the corners S, E, T:
        // two references, three corners. A minus sign swaps the ends.
        if (k == 0) corners += (forward ? edges[e].first : edges[e].second) + "\r\n";
        corners += (forward ? edges[e].second : edges[e].first) + "\r\n";
      }
      d.with_edges += "30 " + std::to_string(references) + style + refs;
      d.plain += "31 " + std::to_string(references + 1) + style + corners;
    } else if (kind == 7) {
      const int rows = 2 + static_cast<int>(random() % 3);
      d.both("32 " + std::to_string(rows) + style);
      for (int row = 0; row < rows; ++row) {
        // Each row is an entity of its own after the 32 record, so a 32 with three rows moves the
        // numbering on by four.
        ++entity;
        d.both("33 3" + style);
        for (int p = 0; p < 3; ++p) d.both(coordinate(random) + " " + coordinate(random) + " 1\r\n");
      }
    } else {
      const int points = 1 + static_cast<int>(random() % 6);
      d.both("1 " + std::to_string(points) + style);
      for (int p = 0; p < points; ++p) d.both(coordinate(random) + " " + coordinate(random) + " 0\r\n");
    }
  }
  return d;
}

struct ReadEntity {
  int type, count, line_type, colour, layer;
  std::vector<float> points;
  std::string text;
  bool operator==(const ReadEntity&) const = default;
};

// GoogleTest prints this when two entities differ. Points, line type and colour are compared too
// but are not printed.
std::ostream& operator<<(std::ostream& out, const ReadEntity& e) {
  return out << "type " << e.type << " count " << e.count << " layer " << e.layer << " text '" << e.text << "'";
}

/// Reads the file through the drawing reader and lists what it stored.
std::vector<ReadEntity> read_back(const ScopedTempDir& folder, const std::string& name, const std::string& bytes,
                                  std::string* layer_name = nullptr) {
  folder.write(name, bytes);
  TestStore t(StoreBinding::CONVENTIONAL, 30000, 300000, folder.profile());
  uint16_t handle = 0;
  int16_t status = STATUS_FAILED;
  open_for_lines(t.t.console, "C:\\" + name, 0, handle, status);
  EXPECT_EQ(status, STATUS_OK);
  EXPECT_EQ(read_drawing(t.store, t.t.console, handle, name), DrawingReadEnd::END_OF_FILE) << name;
  close_file(t.t.console, handle);
  EXPECT_EQ(t.store.settings.drawing_scale, 16.0f) << name;
  if (layer_name) *layer_name = t.store.layer_names[2];
  std::vector<ReadEntity> entities;
  for (int32_t k = 1; k <= t.store.entity_count; ++k) {
    Entity e;
    load_entity(t.store, k, e);
    ReadEntity read{e.type_code, e.count, e.line_type, e.colour, e.layer, {}, {}};
    // The count of a 32 record is its number of rows, not of points, so no points are taken from
    // it. The coordinate arrays are read from index 1.
    for (int p = 1; e.type_code != 32 && p <= e.count; ++p) read.points.insert(read.points.end(), {e.x[p], e.y[p], e.z[p]});
    if (carries_text(e.type_code)) read.text = load_text(t.store, e.text_index);
    entities.push_back(std::move(read));
  }
  return entities;
}
}  // namespace

TEST(PartsReadBack, EveryEntityPointTextAndLayerOfALargeDrawing) {
  const TwoDrawings drawing = large_drawing();
  MemoryParts parts;
  const SplitResult result = split_text(drawing.with_edges, parts);
  ASSERT_EQ(result.end, SplitEnd::COMPLETE);
  EXPECT_EQ(result.missing_edge_references, 0);
  ASSERT_GE(parts.parts.size(), 7u);

  ScopedTempDir folder;
  // The expected list goes through the same reader as the parts, so both sides meet the same
  // number conversions and a difference comes from the splitting.
  const std::vector<ReadEntity> expected = read_back(folder, "PLAIN.PL3", drawing.plain);
  std::vector<ReadEntity> from_parts;
  for (size_t p = 0; p < parts.parts.size(); ++p) {
    std::string layer_name;
    const std::vector<ReadEntity> part =
        read_back(folder, "PART" + std::to_string(p + 1) + ".PL3", parts.parts[p], &layer_name);
    EXPECT_EQ(layer_name, "ROOF");
    EXPECT_LE(parts.counts[p].entities, PART_ENTITY_LIMIT);
    EXPECT_LT(parts.counts[p].points, MAX_PART_POINTS);
    // The parts are joined in the order they were written, so entity k of the joined list must be
    // entity k of the plain drawing.
    from_parts.insert(from_parts.end(), part.begin(), part.end());
  }
  // Equal sizes are required first, as the last loop indexes both lists with one counter.
  ASSERT_EQ(from_parts.size(), expected.size());
  // The drawing has every kind the parts must carry.
  for (const int type : {1, 3, 31, 32, 33}) {
    EXPECT_GT(std::count_if(expected.begin(), expected.end(), [&](const ReadEntity& e) { return e.type == type; }), 100)
        << type;
  }
  EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](const ReadEntity& e) { return e.layer == 4; }), 100);
  for (size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(from_parts[k], expected[k]) << "entity " << k + 1;
}
