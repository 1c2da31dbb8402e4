/*
 * Checks the forecast on small DXF texts put together in memory from blocks, lines and inserts.
 * GrowingImport reads such a text into a growing store and stops before conversion, the point at
 * which the forecast is taken. The first test then converts the blocks and compares the outcome
 * with the forecast; the others look at refusal texts, cycles and very deep nesting without
 * converting.
 */
#include "dxfin/expansion_forecast.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dxfin/block_conversion.h"
#include "dxfin/dxf_sections.h"
#include "dxfin/import_driver.h"
#include "format/model_messages.h"
#include "tests/fixtures/dxf_import.h"

namespace {
// The body is group text already, such as the result of line() or insert(), so nested content is
// built by joining strings.
std::string block(const std::string& name, const std::string& body) {
  return dxf_groups({{0, "BLOCK"}, {2, name}}) + body + dxf_groups({{0, "ENDBLK"}});
}

std::string line() { return dxf_groups({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}); }

std::string insert(const std::string& name) { return dxf_groups({{0, "INSERT"}, {2, name}, {10, "1"}, {20, "0"}}); }

// With blocks_first false, the references in the drawing are read before the blocks they name.
std::string file(const std::string& blocks, const std::string& entities, bool blocks_first = true) {
  const std::string block_section = dxf_groups({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + dxf_groups({{0, "ENDSEC"}});
  const std::string entity_section =
      dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + dxf_groups({{0, "ENDSEC"}});
  return (blocks_first ? block_section + entity_section : entity_section + block_section) + dxf_groups({{0, "EOF"}});
}

/// A file read into a store that grows, blocks not yet converted.
struct GrowingImport {
  // The store is made to grow before the import is built on it and anything is read. As the last
  // member, import is destroyed before the store and the text.
  explicit GrowingImport(std::string dxf) : text(std::move(dxf)), s(StoreBinding::CONVENTIONAL) {
    make_drawing_store_grow(s.store);
    s.store.show_messages = false;
    import = std::make_unique<DxfImport>(s.store, s.t.console, DxfLineSource(text));
    start_dxf_import(*import);
    dxf_parse_sections(*import);
  }
  std::string text;
  TestStore s;
  std::unique_ptr<DxfImport> import;
};
}  // namespace

TEST(ExpansionForecast, BoundsWhatConversionDoesInEitherOrderOfTheSections) {
  struct Case {
    const char* what;
    std::string blocks, entities;
  };
  // In the three-level case C makes 1 entity, B makes 1 + (1 + 1) = 3 and A makes 2 x (1 + 3) = 8.
  // The drawing's references add 8 + 3 and those inside the blocks 1 + 3 + 3, so the forecast is
  // 18.
  const std::vector<Case> cases = {
      {"one block inserted three times", block("A", line() + line()), insert("A") + insert("A") + insert("A")},
      {"nested twice, inserted once", block("B", line()) + block("A", insert("B") + insert("B")), insert("A")},
      {"three levels", block("C", line()) + block("B", insert("C") + line()) + block("A", insert("B") + insert("B")),
       insert("A") + insert("B")},
      {"an undefined name", block("A", line() + insert("NONE")), insert("A") + insert("NONE")},
  };
  for (const Case& c : cases) {
    for (const bool blocks_first : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (blocks_first ? ", blocks first" : ", entities first"));
      GrowingImport read(file(c.blocks, c.entities, blocks_first));
      const int32_t before = read.s.store.entity_count;
      const ExpansionForecast forecast = forecast_expansion(*read.import);
      EXPECT_EQ(forecast.endless_block, 0);
      EXPECT_EQ(expansion_refusal(*read.import, forecast), "");
      convert_blocks(*read.import);
      const DxfImportReport& report = read.import->report;
      EXPECT_EQ(report.counts[model_message::REFERENCES_LEFT], 0);
      EXPECT_GE(forecast.references, report.references_expanded + report.counts[model_message::REFERENCES_UNDEFINED]);
      // What conversion stored: the store now, and the references it removed.
      const int64_t stored = read.s.store.entity_count - before + report.references_expanded +
                             report.counts[model_message::REFERENCES_UNDEFINED];
      // Removed references had to be added back: 6 copies stored and 3 references removed raise
      // the entity count by only 3, and 3 + 3 gives the 6 again.
      EXPECT_GE(forecast.entities, stored);
      EXPECT_LE(forecast.entities, 2 * stored + 1) << "a bound, not far above";
    }
  }
}

TEST(ExpansionForecast, NamesABlockWithoutEndAndTheLargestBeyondTheBound) {
  GrowingImport itself(file(block("A", line() + insert("A")), insert("A")));
  ExpansionForecast forecast = forecast_expansion(*itself.import);
  EXPECT_EQ(expansion_refusal(*itself.import, forecast),
            "block \"A\" inserts itself, directly or through other blocks: its expansion has no end");

  GrowingImport round(file(block("A", insert("B")) + block("B", insert("C")) + block("C", insert("A")), ""));
  forecast = forecast_expansion(*round.import);
  EXPECT_NE(forecast.endless_block, 0) << "a cycle of three, though the drawing inserts none of them";

  GrowingImport many(file(block("SMALL", line()) + block("BIG", line() + line() + line()),
                          insert("SMALL") + insert("BIG") + insert("BIG")));
  // The bound is lowered only after the file has been read. BIG makes 2 x 3 = 6 of the 7 new
  // entities, so it is the block named.
  many.s.store.most_entities = 8;  // 7 entities stored (4 lines, 3 references), 7 to come
  forecast = forecast_expansion(*many.import);
  EXPECT_EQ(expansion_refusal(*many.import, forecast),
            "expanding block \"BIG\" and the others would make up to 14 entities, more than the 8 that "
            "--max-entities allows");
}

TEST(ExpansionForecast, BlocksNestedManyThousandsDeepAreCountedWithoutRecursion) {
  constexpr int DEPTH = 100000;
  std::string blocks = block("N0", line());
  for (int i = 1; i < DEPTH; ++i) blocks += block("N" + std::to_string(i), insert("N" + std::to_string(i - 1)));
  GrowingImport deep(file(blocks, insert("N" + std::to_string(DEPTH - 1))));
  // Fewer blocks would mean shallower nesting, so the depth is confirmed before the forecast.
  ASSERT_EQ(deep.import->block_count, DEPTH);
  // N0 makes 1 entity and each level adds one, so the drawing's reference alone makes 100000. The
  // strict comparison below therefore holds only if references inside the blocks count too; with
  // them the sum is 5000050000, more than 32 bits can hold.
  const ExpansionForecast forecast = forecast_expansion(*deep.import);
  EXPECT_EQ(forecast.endless_block, 0);
  // Each level's reference and its expansion: the references inside the
  // blocks, the one in the drawing, and every copy.
  EXPECT_GT(forecast.entities, int64_t{DEPTH});
}
