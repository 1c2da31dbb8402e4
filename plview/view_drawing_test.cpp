// plview's drawing from its file: loaded, drawn by both sinks, summarised,
// and its pen-up moves; the fixture has every record type.

#include "plview/view_drawing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <regex>

#include "dxfout/dxf_primitive_writer.h"
#include "dxfout/entity_export.h"
#include "plview/drawing_summary.h"
#include "plview/pen_moves.h"
#include "plview/svg_picture.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_machine.h"

namespace {
const std::string ALL_TYPES = std::string(PLANCRAFT_SOURCE_DIR) + "/tests/fixtures/plview/ALLTYPES.PL2";

struct Loaded {
  // Loading runs in the constructor body, when the members below already have their initial
  // values, so a test only has to look at ok and, on failure, print problem.
  explicit Loaded(const std::string& path) { ok = load_view_drawing(t.console, store, path, drawing, problem); }
  TestMachine t;
  DrawingStore store;
  ViewDrawing drawing;
  std::string problem;
  bool ok = false;
};

/// How many primitives of each kind a sink is handed.
class CountingSink final : public PrimitiveSink {
 public:
  // The counting methods ignore the geometry they get. A map entry appears with the first
  // primitive of its kind, so comparing the whole map also catches a kind that was not expected,
  // and at() throws for one that never came.
  void polyline(const PrimitiveStyle&, std::span<const ChainPoint>) override { ++counts["polyline"]; }
  void line(const PrimitiveStyle&, ChainPoint, ChainPoint) override { ++counts["line"]; }
  void circle(const PrimitiveStyle&, ChainPoint, float) override { ++counts["circle"]; }
  void arc(const PrimitiveStyle&, ChainPoint, float, float, float) override { ++counts["arc"]; }
  void text(const PrimitiveStyle&, const TextPrimitive&) override { ++counts["text"]; }
  void face(const PrimitiveStyle&, const std::array<ChainPoint, 4>&) override { ++counts["face"]; }
  void begin_mesh(const PrimitiveStyle&, int, int) override { ++counts["mesh"]; }
  void mesh_row(std::span<const ChainPoint>) override { ++counts["mesh row"]; }
  // Nothing is counted here, since begin_mesh has already counted the mesh.
  void end_mesh() override {}
  std::map<std::string, int> counts;
};

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". The patterns used below cannot overlap themselves.
int occurrences(const std::string& text, const std::string& pattern) {
  int count = 0;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1)) ++count;
  return count;
}
}  // namespace

TEST(ViewDrawing, BothSinksShowWhatTheExportersDraw) {
  Loaded f(ALL_TYPES);
  ASSERT_TRUE(f.ok) << f.problem;
  CountingSink counting;
  // The same store is exported twice, first into the counter and then into the DXF writer, so the
  // counts of the first pass are the measure for the text of the second.
  ExportTarget counted(counting, f.store);
  export_entities(counted);
  // The arc, the angular dimension's and an arrow's; the circle and a dot
  // mark; the square and the two faces of the fan; the two lines of the
  // negative line type; the text, the attribute and three dimension values.
  EXPECT_EQ(counting.counts, (std::map<std::string, int>{{"arc", 3}, {"circle", 2}, {"face", 3}, {"line", 2},
                                                         {"mesh", 1}, {"mesh row", 2}, {"polyline", 31}, {"text", 5}}));

  std::string dxf;
  DxfOutput out(f.t.console, f.store);
  // The DXF text is collected in the string, where the entity names can be counted.
  out.capture = &dxf;
  DxfPrimitiveWriter writer(out);
  ExportTarget written(writer, f.store);
  export_entities(written);
  const auto& c = counting.counts;
  // A mesh is written as a POLYLINE entity as well, so 31 polylines and 1 mesh give 32. The group
  // code and line ends in the pattern keep the name from matching inside other text.
  EXPECT_EQ(occurrences(dxf, "  0\r\nPOLYLINE\r\n"), c.at("polyline") + c.at("mesh"));
  EXPECT_EQ(occurrences(dxf, "  0\r\nLINE\r\n"), c.at("line"));
  EXPECT_EQ(occurrences(dxf, "  0\r\nCIRCLE\r\n"), c.at("circle"));
  EXPECT_EQ(occurrences(dxf, "  0\r\nARC\r\n"), c.at("arc"));
  EXPECT_EQ(occurrences(dxf, "  0\r\nTEXT\r\n"), c.at("text"));
  EXPECT_EQ(occurrences(dxf, "  0\r\n3DFACE\r\n"), c.at("face"));

  // The picture: a mesh's rows as polylines and the lines between them (3 here).
  const std::string svg = drawing_svg(f.store, false);
  // In the picture the mesh counts by its rows instead: 31 polylines and 2 rows give 33 elements,
  // and the 2 lines with the 3 between the rows give 5.
  EXPECT_EQ(occurrences(svg, "<polyline "), c.at("polyline") + c.at("mesh row"));
  EXPECT_EQ(occurrences(svg, "<line "), c.at("line") + 3);
  EXPECT_EQ(occurrences(svg, "<circle "), c.at("circle"));
  EXPECT_EQ(occurrences(svg, "<path "), c.at("arc"));
  EXPECT_EQ(occurrences(svg, "<text "), c.at("text"));
  EXPECT_EQ(occurrences(svg, "<polygon "), c.at("face"));
  // One label a layer shows that entities of the same layer share one group, even where they do
  // not follow one another.
  for (const char* layer : {"LINES", "CURVES", "TEXTS", "DIMS", "FACES", "MESH"}) {
    EXPECT_EQ(occurrences(svg, std::string("inkscape:label=\"") + layer + "\""), 1) << layer;
  }
}

TEST(ViewDrawing, SummaryCountsRecordsLayersAndTheDosStore) {
  Loaded f(ALL_TYPES);
  ASSERT_TRUE(f.ok) << f.problem;
  const DrawingSummary s = summarize_drawing(f.store, f.drawing, {30000, 100000, 2000, 20000});
  // The record types below add up to the same 34, so no entity is missing from the table or
  // counted twice.
  EXPECT_EQ(s.entities, 34);
  EXPECT_EQ(s.record_types, (std::map<int, int64_t>{{1, 6},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},
                                                    {15, 1}, {16, 2}, {17, 1}, {18, 1}, {19, 1}, {22, 1}, {24, 5},
                                                    {29, 3}, {30, 1}, {31, 2}, {32, 1}, {33, 2}, {72, 1}}));
  EXPECT_EQ(s.points, 105);
  EXPECT_EQ(s.texts, 4);
  ASSERT_EQ(s.layers.size(), 6u);
  EXPECT_EQ(s.layers[3].dxf_name, "DIMS");
  EXPECT_EQ(s.layers[3].entities, 8);
  // The dimensions and arrow lines keep a style in their line-type field.
  EXPECT_EQ(s.line_types, (std::map<int, int64_t>{{-1, 1}, {0, 20}, {1, 1}, {2, 1}, {3, 1}, {5, 1}, {6, 1}}));
  EXPECT_TRUE(s.dos_store_holds);
  // Each call lowers one limit to just under what the drawing needs, 104 for its 105 points and
  // then 33 for its 34 entities, and leaves the others roomy, so either limit alone must turn the
  // answer.
  EXPECT_FALSE(summarize_drawing(f.store, f.drawing, {30000, 104, 2000, 20000}).dos_store_holds);
  EXPECT_FALSE(summarize_drawing(f.store, f.drawing, {33, 100000, 2000, 20000}).dos_store_holds);
  const std::string json = summary_json(s);
  EXPECT_NE(json.find("\"record_types\": {\"1\": 6, \"2\": 1,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"dos_store\": {\"holds\": true, \"entities\": 30000"), std::string::npos) << json;
}

TEST(ViewDrawing, NamesInTheJsonAreUtf8WithTheirEscapes) {
  DrawingSummary s;
  s.path = std::string("pl\xE4n \"1\".pl2");  // Latin-1 bytes of the host
  // The layer name is in code page 437, unlike the path: 0x82 is an e with an acute accent and
  // 0x01 the smiling face, so they become two and three bytes of UTF-8, and the backslash is
  // doubled.
  s.layers.push_back({0, "A\x82\x01\\", "A\x82\x01\\", 1});
  const std::string json = summary_json(s);
  EXPECT_NE(json.find("\"path\": \"pl\xC3\xA4n \\\"1\\\".pl2\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"name\": \"A\xC3\xA9\xE2\x98\xBA\\\\\""), std::string::npos) << json;
}

TEST(ViewDrawing, PenUpMovesRunFromEachEntityToTheNext) {
  Loaded f(ALL_TYPES);
  ASSERT_TRUE(f.ok) << f.problem;
  const std::vector<TravelMove> moves = pen_up_moves(f.store);
  // An ASSERT, because moves[0] to moves[2] are read below and a shorter list would be read past
  // its end.
  ASSERT_GE(moves.size(), 3u);
  // From the end of the first line (5, 20) to the start of the second (5, 25).
  EXPECT_EQ(moves[0].from.x, 5.0f);
  EXPECT_EQ(moves[0].from.y, 20.0f);
  EXPECT_EQ(moves[0].to.y, 25.0f);
  // The second ends at (30, 30); the one-point line at (40, 5) starts and ends there.
  EXPECT_EQ(moves[1].to.x, 40.0f);
  EXPECT_EQ(moves[2].from.x, 40.0f);
  // Where one entity ends exactly at the start of the next the pen does not travel, so such a pair
  // must not appear as a move.
  for (const TravelMove& move : moves) EXPECT_FALSE(move.from.x == move.to.x && move.from.y == move.to.y);
  EXPECT_GT(pen_up_travel(moves), 0.0);
}

TEST(ViewDrawing, ADxfFileIsReadThroughATemporaryDrawingLeftNowhere) {
  ScopedTempDir temporary;
  const char* old = getenv("TMPDIR");
  // Copied at once, since the pointer from getenv may no longer hold the old value after setenv.
  const std::string kept = old != nullptr ? old : "";
  setenv("TMPDIR", temporary.path().c_str(), 1);
  Loaded f(std::string(PLANCRAFT_SOURCE_DIR) + "/tests/fixtures/golden/LINES.DXF");
  // TMPDIR is put back before the first ASSERT, which would leave the test on failure and pass the
  // changed folder on to later tests. An unset variable is unset again, not left empty.
  if (old != nullptr) {
    setenv("TMPDIR", kept.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_TRUE(f.ok) << f.problem;
  EXPECT_TRUE(f.drawing.from_dxf);
  EXPECT_GT(f.store.entity_count, 0);
  // Covers the scratch folder as well as the drawing in it: either one left behind would make the
  // folder non-empty.
  EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST(ViewDrawing, WhatIsNoDrawingIsRefusedWithItsReason) {
  ScopedTempDir folder;
  folder.write("EMPTY.PL2", "");
  folder.write("NOTES.TXT", "some text\r\n");
  // The length of 22 is given because the text ends in a NUL, which a plain C string would drop.
  folder.write("BINARY.DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22));
  const struct {
    std::string file;
    const char* reason;
  } cases[] = {
      {folder.host("MISSING.PL2"), "no such file"},
      {folder.host("NOTES.TXT"), "not a drawing (.PL2, .PL3, .VX1) or a DXF file"},
      {folder.host("EMPTY.PL2"), "the file is empty"},
      {folder.host("BINARY.DXF"), "binary"},
  };
  for (const auto& c : cases) {
    Loaded f(c.file);
    EXPECT_FALSE(f.ok) << c.file;
    // Only part of the message has to match, so the wording around the reason may change.
    EXPECT_NE(f.problem.find(c.reason), std::string::npos) << c.file << ": " << f.problem;
  }
}
