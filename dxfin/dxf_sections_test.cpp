/*
 * Checks the section parser from outside: the tests put DXF text together from small builders,
 * import it, and compare the stored records, the tables and the report's counts. An expected
 * record such as "1 L20 C2: 5 0 0" gives the kind of record, the layer, the colour and the points,
 * so one string shows what a layer lookup decided. TABLES, BLOCKS and ENTITIES are joined in that
 * order, because a lookup finds only entries already read. A failed lookup keeps the current
 * layer, so the order of the points in a test matters too. ImportedDxf runs the import; the last
 * test takes the steps itself.
 */
#include "dxfin/dxf_sections.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "format/model_messages.h"
#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;

// No group closes an entry: it ends at the next code-0 group, which whatever is appended after it
// has to supply. A negative colour marks the layer as off.
std::string layer_entry(const std::string& name, const std::string& colour, const std::string& line_type) {
  return dxf_groups({{0, "LAYER"}, {2, name}, {70, "0"}, {62, colour}, {6, line_type}});
}

// The LTYPE table in front makes the reader pass over a foreign table and its entry before it
// reaches the layers. The 3 in the LAYER table's group 70 stays the same whatever the entries, so
// the tests that expect 23 or 255 layers also show that the declared number does not limit the
// table.
std::string tables(const std::string& entries) {
  return dxf_groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}, {70, "1"}, {0, "LTYPE"},
                     {2, "DASHED"}, {70, "0"}, {0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}, {70, "3"}}) +
         entries + dxf_groups({{0, "ENDTAB"}, {0, "ENDSEC"}});
}

// Five groups make ten lines of text, which the expected line number in the ENDBLK test counts on.
// The tests give their points different x values, so that a record can be traced back to its
// point.
std::string point_on(const std::string& layer, const std::string& x) {
  return dxf_groups({{0, "POINT"}, {8, layer}, {10, x}, {20, "0"}, {30, "0"}});
}

std::string entities(const std::string& body) {
  return dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + body + dxf_groups({{0, "ENDSEC"}});
}

std::string blocks(const std::string& body) {
  return dxf_groups({{0, "SECTION"}, {2, "BLOCKS"}}) + body + dxf_groups({{0, "ENDSEC"}});
}

// The groups before the body are the block's own: its group 8 names no entity's layer, and 10, 20
// and 30 are the base point. ENDBLK has a group 8 as well, so the reader must get past it to reach
// the next BLOCK or ENDSEC.
std::string block(const std::string& name, const std::string& body, const std::string& base_z = "0") {
  return dxf_groups({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, base_z}}) + body +
         dxf_groups({{0, "ENDBLK"}, {8, "0"}});
}

const std::string END = dxf_groups({{0, "EOF"}});
}  // namespace

TEST(DxfSections, AFileOfOnlyEofOrOnlyEntitiesKeepsTheCurrentLayer) {
  ImportedDxf empty(END);
  EXPECT_EQ(empty.s.store.entity_count, 0);
  EXPECT_EQ(empty.s.store.current_layer, 1);

  // Without a layer table every lookup fails: colour 1, line type 0, the current layer.
  ImportedDxf only_entities(entities(point_on("WALLS", "1") + point_on("0", "2")) + END);
  EXPECT_EQ(only_entities.entities(), (Entities{"1 L1 C1: 1 0 0", "1 L1 C1: 2 0 0"}));
}

TEST(DxfSections, LayerTableGivesLayerColourLineTypeAndScale) {
  // A layer's number is its place in the table counted from 0, so "0" is layer 0, WALLS is 1,
  // VERYLONGNAME is 2 and ODD is 3.
  std::string entries = layer_entry("0", "7", "CONTINUOUS") + layer_entry("WALLS", "-3", "DASHED") +
                        layer_entry("VERYLONGNAME", "5", "HIDDEN") + layer_entry("ODD", "20", "ZIGZAG");
  // Fills places 4 to 20, so that each name carries its own layer number and L20 is the last entry
  // with a layer to itself. TWENTYONE and TWENTYTWO then take places 21 and 22, which makes 23
  // entries.
  for (int i = 4; i < 21; ++i) entries += layer_entry("L" + std::to_string(i), "2", "CENTER");
  entries += layer_entry("TWENTYONE", "4", "DOT") + layer_entry("TWENTYTWO", "9", "BORDER");
  ImportedDxf dxf(tables(entries) +
                  entities(point_on("WALLS", "1") + point_on("VERYLONGNAME", "2") + point_on("ODD", "3") +
                           point_on("TWENTYONE", "4") + point_on("L20", "5") + point_on("walls", "6")) +
                  END);
  DrawingStore& store = dxf.s.store;
  EXPECT_EQ(dxf.import->layer_count, 23);
  EXPECT_EQ(store.layer_names[1], "WALLS");
  EXPECT_EQ(store.layer_names[2], "VERYLONGN") << "names are cut to 9 characters";
  EXPECT_EQ(store.layer_names[22], "TWENTYTWO");
  EXPECT_EQ(dxf.entities(), (Entities{
                                "1 L1 C1: 1 0 0",   // WALLS: an "off" colour -3 becomes 1
                                "1 L2 C5: 2 0 0",   // a 12-character name finds its layer by the first 9
                                "1 L3 C1: 3 0 0",   // colour 20 becomes 1
                                "1 L1 C4: 4 0 0",   // the 22nd entry is found but maps to layer 1
                                "1 L20 C2: 5 0 0",  // the 21st entry is layer 20
                                "1 L20 C1: 6 0 0",  // names compare case-sensitively
                            }));
  // In the order of the points: DASHED is 1, HIDDEN 2, the unknown ZIGZAG 0, DOT 5 and CENTER 3.
  // The last 0 belongs to "walls", which finds no layer and gets the default.
  const int expected_line_types[] = {1, 2, 0, 5, 3, 0};
  // Entities are numbered from 1, hence the k - 1 for the array.
  for (int k = 1; k <= 6; ++k) {
    Entity e;
    load_entity(store, k, e);
    EXPECT_EQ(e.line_type, expected_line_types[k - 1]) << "entity " << k;
    // The scale depends on the layer being found, not on its line type being known: ODD has line
    // type 0 and still gets 2, while "walls" keeps the 1 that is set before the search.
    EXPECT_FLOAT_EQ(e.attribute_1, k == 6 ? 1.0f : 2.0f) << "entity " << k;
  }
}

TEST(DxfSections, LayerEntriesAfterThe255thAreDropped) {
  std::string entries;
  // N0 to N254 fill the 255 places; N255 and N256 are the two that are dropped and counted.
  for (int i = 0; i < 257; ++i) entries += layer_entry("N" + std::to_string(i), "3", "CONTINUOUS");
  ImportedDxf dxf(tables(entries) + entities(point_on("N256", "1")) + END);
  EXPECT_EQ(dxf.import->layer_count, 255);
  EXPECT_EQ(dxf.report().counts[model_message::LAYERS_DROPPED], 2);
  // The colour is what proves the drop. A kept entry this far down would also give layer 1, but
  // with its own colour 3; the failed lookup gives colour 1.
  EXPECT_EQ(dxf.entities(), Entities{"1 L1 C1: 1 0 0"});
}

// Block n puts its entities on pseudo-layer 21 + n, so the first block is on 22 and the second on
// 23. The lookup inside a block still takes the colour from the layer table: DOORS gives 3, the
// unknown GONE gives 1.
TEST(DxfSections, BlocksKeepNameAndBaseAndTheirEntitiesOnPseudoLayers) {
  const std::string long_name(45, 'B');
  ImportedDxf dxf(tables(layer_entry("0", "7", "CONTINUOUS") + layer_entry("DOORS", "3", "CONTINUOUS")) +
                      blocks(block("FIRST", point_on("DOORS", "1"), "5.0") + block(long_name, point_on("GONE", "2"))) +
                      entities(point_on("UNKNOWN", "3")) + END,
                  StoreBinding::CONVENTIONAL, 3000, 10000, false);
  const DxfImport& import = *dxf.import;
  EXPECT_EQ(import.block_count, 2);
  EXPECT_EQ(import.block_name[1], "FIRST");
  EXPECT_FLOAT_EQ(import.block_base[1].z, -5.0f) << "the base Z is negated like every Z";
  EXPECT_EQ(import.block_name[2], std::string(40, 'B'));
  EXPECT_EQ(dxf.entities(), (Entities{
                                "1 L22 C3: 1 0 0",
                                "1 L23 C1: 2 0 0",
                                // After the BLOCKS section an entity of an unknown layer is
                                // on layer 1, not swallowed into the last block.
                                "1 L1 C1: 3 0 0",
                            }));
  // The flag has to be cleared when the section ends, since lookups, colours and line types are
  // decided differently while it is set.
  EXPECT_FALSE(import.in_block);
}

// Pseudo-layers end at 255, which is 21 + 234, so block 234 has the last one. Blocks 235 and 236
// are read into the same slot and counted.
TEST(DxfSections, BlocksAfterThe234thShareTheLastSlot) {
  std::string body;
  for (int i = 1; i <= 236; ++i) body += block("B" + std::to_string(i), point_on("0", std::to_string(i)));
  ImportedDxf dxf(blocks(body) + END, StoreBinding::CONVENTIONAL, 3000, 10000, false);
  EXPECT_EQ(dxf.import->block_count, 234);
  // Each further block overwrites the name in the shared slot, so the last one read remains.
  EXPECT_EQ(dxf.import->block_name[234], "B236");
  EXPECT_EQ(dxf.report().counts[model_message::BLOCKS_SHARING_LAST_SLOT], 2);
  // Every block holds one point, so entity k comes from block k: 234 is the slot's rightful owner,
  // 235 and 236 are the two that share it.
  for (int k = 234; k <= 236; ++k) EXPECT_EQ(read_entity_field(dxf.s.store.tables, k, entity_field::LAYER), 255u);
}

// ENDSEC has to close the open block as ENDBLK would. If it did not, the second point would also
// land on pseudo-layer 22 and take the colour code meant for block contents.
TEST(DxfSections, AMissingEndblkRunsTheBlockToTheEndOfTheSection) {
  ImportedDxf dxf(dxf_groups({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "OPEN"}}) + point_on("0", "1") +
                      dxf_groups({{0, "ENDSEC"}}) + entities(point_on("0", "2")) + END,
                  StoreBinding::CONVENTIONAL, 3000, 10000, false);
  // On layer 0 in a block: the colour of the layer it is drawn on, once expanded.
  EXPECT_EQ(dxf.entities(), (Entities{"1 L22 C255: 1 0 0", "1 L1 C1: 2 0 0"}));
}

TEST(DxfSections, AnEndblkInTheEntitiesSectionEndsIt) {
  ImportedDxf dxf(dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + point_on("0", "1") +
                  dxf_groups({{0, "ENDBLK"}}) + point_on("0", "2") + dxf_groups({{0, "ENDSEC"}}) + END);
  // The second point follows the ENDBLK and so lies outside a section by then; it is passed over
  // up to the stray ENDSEC.
  EXPECT_EQ(dxf.entities(), Entities{"1 L1 C1: 1 0 0"});
  EXPECT_EQ(dxf.report().counts.first_line[model_message::ENTITIES_ENDED_BY_ENDBLK], 15);
}

TEST(DxfSections, UnknownEntitiesAreCountedByNameAndATrailingBlankMatchesNothing) {
  ImportedDxf dxf(entities(dxf_groups({{0, "LINE "}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"},
                                       {0, "WIPEOUT"}, {10, "1"}, {40, "2"}, {0, "IMAGE"}, {1, "x"},
                                       {0, "WIPEOUT"}, {0, "SEQEND"}, {0, "VERTEX"}}) +
                           point_on("0", "9")) +
                  END);
  EXPECT_EQ(dxf.entities(), Entities{"1 L1 C1: 9 0 0"});
  // Names are compared whole, so "LINE " with its blank is not LINE and is counted under the name
  // as written. The stray VERTEX is counted, but SEQEND is passed over without a count.
  const std::map<std::string, int32_t> expected = {{"LINE ", 1}, {"WIPEOUT", 2}, {"IMAGE", 1}, {"VERTEX", 1}};
  EXPECT_EQ(dxf.report().not_translated, expected);
}

// The entries are layers 0 to 4 in the order written. Cutting to 9 characters applies to the
// stored name and to the name looked for, but the rest must match in full: FURNITUR, with 8, finds
// its own layer 4 and not FURNITURE, and FURNITU finds nothing.
TEST(DxfSections, LayersAreFoundByTheFirstOfTheirNamesAndTheirFirst9Characters) {
  ImportedDxf dxf(tables(layer_entry("DOORS", "3", "CONTINUOUS") + layer_entry("DOORS", "5", "DASHED") +
                         layer_entry("FURNITURE_OLD", "4", "CONTINUOUS") + layer_entry("FURNITURE_NEW", "6", "CONTINUOUS") +
                         layer_entry("FURNITUR", "7", "CONTINUOUS")) +
                  entities(point_on("DOORS", "1") + point_on("FURNITURE_NEW", "2") + point_on("FURNITURE", "3") +
                           point_on("FURNITUR", "4") + point_on("FURNITU", "5")) +
                  END);
  EXPECT_EQ(dxf.entities(), (Entities{
                                "1 L0 C3: 1 0 0",  // the first DOORS entry
                                "1 L2 C4: 2 0 0",  // both long names are stored as FURNITURE: the first wins
                                "1 L2 C4: 3 0 0",
                                "1 L4 C7: 4 0 0",
                                "1 L4 C1: 5 0 0",  // no layer of that name: colour 1, the layer before
                            }));
}

TEST(DxfSections, CommentsAndTheStringsOfCurrentFilesAreTextsNotInvalidNumbers) {
  // An entity as current programs write it: subclass markers, handles,
  // an application group, a material handle, a colour name, extended data.
  ImportedDxf dxf(dxf_groups({{999, "written by hand"}}) +
                  entities(dxf_groups({{0, "POINT"},          {5, "1F"},       {102, "{ACAD_REACTORS"},
                                       {330, "1A"},           {102, "}"},      {330, "1B"},
                                       {100, "AcDbEntity"},   {8, "0"},        {347, "2C"},
                                       {430, "RED 12"},       {100, "AcDbPoint"}, {10, "1"},
                                       {20, "2"},             {30, "0"},       {1001, "APP"},
                                       {1000, "note"},        {1071, "3"}})) +
                  END);
  // Handles such as 1F or 2C and names such as RED 12 would fail as numbers, so a count of 0 shows
  // that their group codes are read as text.
  EXPECT_EQ(dxf.read_counts()[model_message::INVALID_NUMBER], 0);
  EXPECT_EQ(dxf.entities(), Entities{"1 L1 C1: 1 2 0"});
}

// The end of the file is the pair of code 0 and EOF, not the word alone. The same word is used
// here as a layer name, as a group 8 and as a text's content, and reading goes on past each; the
// section after the real EOF yields no record.
TEST(DxfSections, TextsAndLayersNamedEofAreReadAndGroupZeroEofEndsTheFile) {
  ImportedDxf dxf(tables(layer_entry("EOF", "3", "CONTINUOUS")) +
                  entities(point_on("EOF", "1") +
                           dxf_groups({{0, "TEXT"}, {8, "EOF"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "EOF"}}) +
                           point_on("0", "2")) +
                  END + entities(point_on("0", "3")));
  // The table holds only the layer EOF, so the point on "0" finds nothing: it gets colour 1 and
  // stays on layer 0, where the text before it was.
  EXPECT_EQ(dxf.entities(), (Entities{"1 L0 C3: 1 0 0", "3 L0 C3 \"EOF\": 0 0 0 | 2.4 0 0 | -4.37114e-08 1 0",
                                      "1 L0 C1: 2 0 0"}));
}

TEST(DxfSections, SectionsTheReaderDoesNotUseArePassedOver) {
  ImportedDxf dxf(dxf_groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"}, {9, "$INSBASE"},
                              {10, "0.0"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "OBJECTS"}, {0, "POINT"},
                              {10, "7"}, {0, "ENDSEC"}}) +
                  entities(point_on("0", "1")) + END);
  EXPECT_EQ(dxf.entities(), Entities{"1 L1 C1: 1 0 0"});
  // The POINT in OBJECTS must neither become a record nor be counted as not translated; only
  // ENTITIES and block bodies go to the dispatcher.
  EXPECT_TRUE(dxf.report().not_translated.empty());
  EXPECT_EQ(dxf.import->dxf_code_page, "");
}

TEST(DxfSections, TheSectionsOfCurrentFilesArePassedOverWithoutReadingNumbers) {
  // Values under codes of numbers that are none: counted in the HEADER, as
  // every R12 file's, but not in the sections of current files.
  const std::string odd = "not a number";
  ImportedDxf dxf(dxf_groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}, {9, "$X"},
                              {40, odd}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "CLASSES"}, {0, "CLASS"}, {90, odd},
                              {0, "ENDSEC"}, {0, "SECTION"}, {2, "THUMBNAILIMAGE"}, {90, odd}, {0, "SECTION"},
                              {2, "OBJECTS"}, {0, "DICTIONARY"}, {281, odd}, {0, "ENDSEC"}}) +
                  entities(point_on("0", "1")) + END);
  EXPECT_EQ(dxf.read_counts()[model_message::INVALID_NUMBER], 1);
  EXPECT_EQ(dxf.read_counts().first_line[model_message::INVALID_NUMBER], 12);
  EXPECT_EQ(dxf.import->dxf_code_page, "ANSI_1252");
  EXPECT_EQ(dxf.entities(), Entities{"1 L1 C1: 1 0 0"}) << "a section without its ENDSEC ends at the next";
}

// The cases separate a declared 0, which is unitless, from no declaration at all. Leading blanks
// and a real such as 99.0 are accepted, and a value that matches no unit is reported as it stands.
TEST(DxfSections, TheUnitTheHeaderDeclaresIsReportedAndNothingIsScaled) {
  const struct {
    const char* what;
    std::vector<std::pair<int, std::string>> header;
    std::optional<int32_t> declared;
  } cases[] = {
      {"none declared", {{9, "$INSBASE"}, {10, "0"}}, std::nullopt},
      {"millimetres", {{9, "$INSUNITS"}, {70, "     4"}}, 4},
      {"unitless", {{9, "$MEASUREMENT"}, {70, "1"}, {9, "$INSUNITS"}, {70, "0"}}, 0},
      {"a value no unit has, as a real", {{9, "$INSUNITS"}, {70, "99.0"}}, 99},
      {"a group 70 of another variable", {{9, "$INSUNITS"}, {9, "$LUNITS"}, {70, "2"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, std::string>> groups = {{0, "SECTION"}, {2, "HEADER"}};
    groups.insert(groups.end(), c.header.begin(), c.header.end());
    groups.emplace_back(0, "ENDSEC");
    std::string header;
    // The groups are in a vector, while dxf_groups is given a braced list, so they are converted
    // one at a time and joined.
    for (const auto& [code, value] : groups) header += dxf_groups({{code, value}});
    ImportedDxf dxf(header + entities(point_on("0", "1")) + END);
    EXPECT_EQ(dxf.report().declared_units, c.declared) << c.what;
    // The point stays at x = 1 for every declared unit, which shows that the unit is reported and
    // not applied.
    EXPECT_EQ(dxf.entities(), Entities{"1 L1 C1: 1 0 0"}) << c.what;
  }
}

TEST(DxfSections, ColoursBeyond16AndTrueColoursBecomeTheNearestDrawingColour) {
  // Layer colours: 140 light blue, 250 the darkest grey; a true colour
  // (group 420) counts for a layer as for an entity.
  const std::string layers =
      tables(layer_entry("SKY", "140", "CONTINUOUS") + layer_entry("SOOT", "250", "CONTINUOUS") +
             dxf_groups({{0, "LAYER"}, {2, "TRUE"}, {62, "3"}, {420, "16711935"}, {6, "CONTINUOUS"}}));
  // The colour groups must follow group 8, because taking the layer sets the entity's colour anew
  // and would undo a colour given earlier.
  const auto point = [](const std::string& layer, std::initializer_list<std::pair<int, std::string_view>> colour) {
    return dxf_groups({{0, "POINT"}, {8, layer}}) + dxf_groups(colour) + dxf_groups({{10, "0"}, {20, "0"}});
  };
  ImportedDxf dxf(layers +
                  entities(point("SKY", {}) + point("SOOT", {}) + point("TRUE", {}) + point("SKY", {{62, "20"}}) +
                           point("SKY", {{62, "256"}}) + point("SKY", {{62, "0"}}) +
                           point("SKY", {{62, "7"}, {420, "8421504"}}) + point("SKY", {{62, "-5"}})) +
                  END);
  const Entities expected = {
      "1 L0 C4: 0 0 0",   // the layer's colour 140, light blue
      "1 L1 C16: 0 0 0",  // 250, dark grey, is nearest to dark red
      "1 L2 C6: 0 0 0",   // true colour magenta
      "1 L0 C1: 0 0 0",   // 20, orange-red
      "1 L0 C4: 0 0 0",   // BYLAYER keeps the layer's colour
      "1 L0 C7: 0 0 0",   // BYBLOCK outside a block is drawn white
      "1 L0 C8: 0 0 0",   // a true colour grey 128 after colour 7
      "1 L0 C1: 0 0 0",   // not a colour
  };
  EXPECT_EQ(dxf.entities(), expected);
}

// Runs the same drawing twice, once keeping what lies on hidden layers and once leaving it out.
// The layers are 0, OFF (1), FROZEN (2) and LOCKED (3). OFF is hidden by its negative colour and
// FROZEN by bit 1 of group 70; the 6 of LOCKED is 4 + 2 and hides nothing.
TEST(DxfSections, EntitiesOnLayersThatAreOffOrFrozenAreCountedOrLeftOut) {
  const std::string layers = dxf_groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"},
                                         {0, "LAYER"}, {2, "0"}, {70, "0"}, {62, "7"},
                                         {0, "LAYER"}, {2, "OFF"}, {70, "0"}, {62, "-3"},
                                         {0, "LAYER"}, {2, "FROZEN"}, {70, "1"}, {62, "5"},
                                         {0, "LAYER"}, {2, "LOCKED"}, {70, "6"}, {62, "2"},  // locked, frozen in new viewports
                                         {0, "ENDTAB"}, {0, "ENDSEC"}});
  const auto line = [](const char* layer, const char* x1, const char* x2) {
    return dxf_groups({{0, "LINE"}, {8, layer}, {10, x1}, {20, "0"}, {11, x2}, {21, "0"}});
  };
  // A block's entity on layer 0 is drawn on its reference's layer; a
  // VERTEX's own layer does not hide its polyline.
  const std::string blocks =
      dxf_groups({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}}) + line("0", "0", "1") +
      line("FROZEN", "1", "2") + dxf_groups({{0, "ENDBLK"}, {0, "ENDSEC"}});
  const std::string entities =
      dxf_groups({{0, "SECTION"}, {2, "ENTITIES"}}) + line("LOCKED", "0", "1") + line("OFF", "1", "2") +
      line("LOCKED", "2", "3") +
      dxf_groups({{0, "POLYLINE"}, {8, "0"}, {0, "VERTEX"}, {8, "OFF"}, {10, "0"}, {20, "5"}, {0, "VERTEX"},
                  {10, "1"}, {20, "5"}, {0, "SEQEND"}, {0, "INSERT"}, {8, "FROZEN"}, {2, "B"}, {0, "INSERT"},
                  {8, "0"}, {2, "B"}, {10, "10"}, {0, "ENDSEC"}, {0, "EOF"}});
  for (const bool visible_only : {false, true}) {
    SCOPED_TRACE(visible_only ? "visible only" : "all kept");
    TestStore s(StoreBinding::CONVENTIONAL);
    s.store.show_messages = false;
    const std::string text = layers + blocks + entities;
    // The import is set up by hand because visible_only must be set before parsing: hidden
    // entities are left out while they are read. Blocks are converted last, when both the
    // definitions and the references to them are in.
    DxfImport import(s.store, s.t.console, DxfLineSource(text));
    import.visible_only = visible_only;
    start_dxf_import(import);
    dxf_parse_sections(import);
    convert_blocks(import);
    const DxfImportReport& report = import.report;
    // Both modes report the names, sorted and without repeats, although FROZEN is used twice: by a
    // LINE in the block and by an INSERT.
    EXPECT_EQ(report.hidden_layers_used, (std::vector<std::string>{"FROZEN", "OFF"}));
    // The three are the LINE on FROZEN in the block, the LINE on OFF and the INSERT on FROZEN. The
    // polyline is not among them, though one VERTEX names OFF. The mode decides which of the two
    // counters receives them.
    EXPECT_EQ(report.counts[visible_only ? model_message::HIDDEN_ENTITIES_LEFT_OUT : model_message::HIDDEN_ENTITIES_KEPT], 3);
    std::vector<std::string> drawn;
    for (int32_t k = 1; k <= s.store.entity_count; ++k) {
      // Skips the block definitions, whose records lie on pseudo-layers above the drawing layers,
      // and keeps the copies made by expanding the references.
      if (read_entity_field(s.store.tables, k, entity_field::LAYER) <= LAST_DRAWING_LAYER) {
        drawn.push_back(entity_text(s.store, k));
      }
    }
    // Kept, the LINEs join into one record, in the block too; left out, the
    // one on OFF joins nothing and the next starts a record of its own.
    // (The polyline lies on the layer its last VERTEX names, as ever.)
    const std::vector<std::string> expected =
        visible_only ? std::vector<std::string>{"1 L3 C2: 0 0 0 | 1 0 0", "1 L3 C2: 2 0 0 | 3 0 0",
                                                "1 L1 C7: 0 5 0 | 1 5 0", "1 L0 C7: 10 0 0 | 11 0 0"}
                     : std::vector<std::string>{"1 L3 C2: 0 0 0 | 1 0 0 | 2 0 0 | 3 0 0", "1 L1 C7: 0 5 0 | 1 5 0",
                                                "1 L2 C5: 0 0 0 | 1 0 0 | 2 0 0",
                                                "1 L0 C7: 10 0 0 | 11 0 0 | 12 0 0"};
    EXPECT_EQ(drawn, expected);
  }
}
