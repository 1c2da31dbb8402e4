#include "dxfin/dimension_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/model_messages.h"
#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;

/// Text 1 high in the style of the file's header; the BLOCKS section
/// first, holding one block, B.
std::string file(const std::string& entities) {
  return dxf_groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$DIMTXT"}, {40, "1"}, {9, "$DIMASZ"}, {40, "1"},
                     {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {0, "POINT"},
                     {10, "7"}, {20, "7"}, {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}}) +
         entities + dxf_groups({{0, "ENDSEC"}, {0, "EOF"}});
}

/// The entities of the drawing's layers, not those of the block definitions.
Entities drawn_entities(ImportedDxf& dxf) {
  Entities drawn;
  for (int32_t k = 1; k <= dxf.s.store.entity_count; ++k) {
    if (read_entity_field(dxf.s.store.tables, k, entity_field::LAYER) <= LAST_DRAWING_LAYER) {
      drawn.push_back(entity_text(dxf.s.store, k));
    }
  }
  return drawn;
}

std::string linear(const std::string& name_group, const std::string& text = "") {
  return dxf_groups({{0, "DIMENSION"}, {8, "0"}}) + name_group +
         dxf_groups({{10, "0"}, {20, "5"}, {11, "5"}, {21, "6"}, {70, "32"}, {1, text}, {13, "0"}, {23, "0"},
                     {14, "10"}, {24, "0"}, {50, "0"}});
}
}  // namespace

TEST(DimensionDrawing, ADimensionWithoutABlockIsTheDrawingsOwnDimensionRecord) {
  ImportedDxf dxf(file(
      linear("") +
      // angular by three points: vertex (20, 0), from (30, 0) to (20, 10), the arc through (25, 5)
      dxf_groups({{0, "DIMENSION"}, {8, "0"}, {10, "25"}, {20, "5"}, {70, "5"}, {13, "30"}, {23, "0"}, {14, "20"},
                  {24, "10"}, {15, "20"}, {25, "0"}}) +
      // radius 3 about (40, 0), the text at (45, 4)
      dxf_groups({{0, "DIMENSION"}, {8, "0"}, {10, "40"}, {20, "0"}, {11, "45"}, {21, "4"}, {70, "4"}, {15, "43"},
                  {25, "0"}})));
  const Entities drawn = drawn_entities(dxf);
  ASSERT_EQ(drawn.size(), 3u);
  // From the feet of the extension lines on the line through (0, 5): A, B,
  // the extension lines, and the size (1: the style's text height).
  EXPECT_EQ(drawn[0], "18 L1 C1: 0 5 0 | 10 5 0 | 0 0 0 | 0 5 0 | 10 0 0 | 10 5 0 | 0 5 0 | 1 5 0");
  EXPECT_EQ(drawn[1].substr(0, 48), "19 L1 C1: 20 0 0 | 27.0711 0 0 | 20 7.07107 0 | ");
  EXPECT_EQ(drawn[2], "72 L1 C1: 40 0 0 | 43 0 0 | 45 4 0 | 46 4 0 | 46.5 4 0 | 40 0 0 | 41 0 0");
  dxf.s.load(2);
  EXPECT_EQ(static_cast<uint8_t>(dxf.s.working.line_type), 3 | 4 | 8)
      << "closed arrowheads, outside when full, decimal, the text in the gap (DIMTAD 0: the drawing is not metric)";
}

TEST(DimensionDrawing, ANameNoBlockDefinesAndATextOfItsOwn) {
  // The name of no block: drawn all the same; a block of its name: its block.
  ImportedDxf named(file(linear(dxf_groups({{2, "*D9"}})) + linear(dxf_groups({{2, "B"}}))));
  const Entities drawn = drawn_entities(named);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].substr(0, 3), "18 ");
  EXPECT_EQ(drawn[1], "1 L1 C1: 7 7 0") << "the block's point";
  EXPECT_EQ(named.report().counts[model_message::REFERENCES_UNDEFINED], 0);
  // A text not the measured value: the lines, the arrowheads and the text at its point.
  ImportedDxf own_text(file(linear("", "L=<> mm")));
  const Entities parts = drawn_entities(own_text);
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_EQ(parts[2], "1 L1 C1: 0 5 0 | 10 5 0");
  EXPECT_EQ(parts[5].substr(0, 19), "3 L1 C1 \"L=10 mm\": ");
}
