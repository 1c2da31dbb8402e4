/*
 * Tests the conversion against results written out by hand and against a second conversion that
 * takes the references one at a time. The helpers put DXF texts together from groups, the fixture
 * imports them into a store of a chosen size, and the entities are read back as texts of type,
 * layer, colour and points. Several tests choose small stores so that the rules for a full store
 * come into play. Repeat arrays and the deletion of entities, on which the conversion rests, are
 * tested here as well.
 */
#include "dxfin/block_conversion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/status.h"
#include "dxfin/entity_deletion.h"
#include "format/model_messages.h"
#include "tests/fixtures/block_conversion_reference.h"
#include "tests/fixtures/dxf_import.h"

namespace {
using Entities = std::vector<std::string>;

// The body must already be a run of complete groups; nothing is checked or separated here.
std::string section(const std::string& name, const std::string& body) {
  return dxf_groups({{0, "SECTION"}, {2, name}}) + body + dxf_groups({{0, "ENDSEC"}});
}

// The optional numbers are the block's base point, the point of the block that lands on the
// insertion point.
std::string block(const std::string& name, const std::string& body, const std::string& bx = "0",
                  const std::string& by = "0") {
  return dxf_groups({{0, "BLOCK"}, {2, name}, {10, bx}, {20, by}, {30, "0"}}) + body + dxf_groups({{0, "ENDBLK"}});
}

// Gives neither colour nor line type, so inside a block on layer 0 both come from the layer of the
// reference.
std::string line(const std::string& x1, const std::string& y1, const std::string& x2, const std::string& y2) {
  return dxf_groups({{0, "LINE"}, {8, "0"}, {10, x1}, {20, y1}, {11, x2}, {21, y2}});
}

// The extra groups follow the INSERT directly, because a group belongs to the entity begun by the
// last group 0. Those used here are 41 to 43 for the scales, 50 for the rotation in degrees, and
// 70, 71, 44 and 45 for arrays.
std::string insert(const std::string& name, const std::string& x, const std::string& y,
                   std::initializer_list<std::pair<int, std::string_view>> more = {}) {
  return dxf_groups({{0, "INSERT"}, {8, "0"}, {2, name}, {10, x}, {20, y}}) + dxf_groups(more);
}

const std::string END = dxf_groups({{0, "EOF"}});

/// The drawing layers' entities only: what the writer writes.
Entities drawing_entities(DrawingStore& store) {
  // Block definitions stay in the store on their pseudo-layers, so a plain list of all entities
  // would show them next to their copies.
  Entities texts;
  for (int32_t k = 1; k <= store.entity_count; ++k) {
    if (read_entity_field(store.tables, k, entity_field::LAYER) <= LAST_DRAWING_LAYER) {
      texts.push_back(entity_text(store, k));
    }
  }
  return texts;
}

/// Converts the same file both ways and expects the same store.
void expect_same_conversion(const std::string& dxf, int32_t entity_capacity, uint32_t point_capacity,
                            const std::string& label) {
  // The last argument leaves the conversion out of the import, so that each store can be converted
  // here by its own method. The two stores also differ in their binding, which must not show in
  // the result.
  ImportedDxf fast(dxf, StoreBinding::CONVENTIONAL, entity_capacity, point_capacity, false);
  ImportedDxf simple(dxf, StoreBinding::EXPANDED, entity_capacity, point_capacity, false);
  // An assertion, because a comparison after the conversion would mean nothing if the two imports
  // already differed.
  ASSERT_EQ(store_state(fast.s.store), store_state(simple.s.store)) << label;
  convert_blocks(*fast.import);
  convert_blocks_one_at_a_time(*simple.import);
  // The reports must agree too: the same numbers of expanded, undefined and remaining references,
  // not just the same entities.
  EXPECT_EQ(report_state(*fast.import), report_state(*simple.import)) << label;
  EXPECT_EQ(store_state(fast.s.store), store_state(simple.s.store)) << label;
}

// Both ends are included: -5 to 5 spans 11 values, so the remainder runs from 0 to 10.
std::string random_number(std::mt19937& random, int low, int high) {
  return std::to_string(low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1)));
}

/// A random DXF file of blocks (lines, faces, points, nested and
/// self-inserting references) and references to them, defined and not.
std::string random_dxf(std::mt19937& random) {
  const int blocks = 1 + static_cast<int>(random() % 6);
  const auto name = [&](int b) { return "B" + std::to_string(b); };
  const auto entity = [&](int nesting_blocks) {
    // Out of six equal chances, two give a line, one a face, one a point and two a reference.
    switch (random() % 6) {
      case 0:
      case 1:
        return line(random_number(random, -5, 5), random_number(random, -5, 5), random_number(random, -5, 5),
                    random_number(random, -5, 5));
      case 2:
        return dxf_groups({{0, "3DFACE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, random_number(random, 0, 2)},
                           {12, "1"}, {22, "1"}, {13, "0"}, {23, "1"}, {33, random_number(random, 0, 1)}});
      case 3: return dxf_groups({{0, "POINT"}, {10, random_number(random, 0, 9)}, {20, "1"}});
      default: {
        // The number runs one past the last block, so some references name a block that does not
        // exist. A block may also name itself or one that leads back to it; the limited store ends
        // such a chain.
        const std::string target = name(1 + static_cast<int>(random() % static_cast<unsigned>(nesting_blocks + 1)));
        // Negative and unequal scales, together with free rotations, make nested references need
        // frames and mirror their copies.
        const char* scales[] = {"1", "-1", "2", "0.5"};
        return insert(target, random_number(random, -9, 9), random_number(random, -9, 9),
                      {{41, scales[random() % 4]}, {42, scales[random() % 4]}, {50, random_number(random, 0, 359)}});
      }
    }
  };
  std::string block_section;
  for (int b = 1; b <= blocks; ++b) {
    std::string body;
    // From 0 to 4 entities, so empty blocks occur as well.
    const int count = static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) body += entity(blocks);
    block_section += block(name(b), body, random_number(random, -2, 2), random_number(random, -2, 2));
  }
  std::string entity_section;
  const int count = 1 + static_cast<int>(random() % 40);
  for (int i = 0; i < count; ++i) {
    // About one in three is drawn from the mixture above; the rest are plain references, so that
    // expansion outweighs everything else.
    entity_section += random() % 3 == 0 ? entity(blocks) : insert(name(1 + static_cast<int>(random() % (blocks + 1))),
                                                                   random_number(random, -50, 50), "0");
  }
  // Either order of the sections: references inside blocks are met first or last.
  if (random() % 2 == 0) return section("BLOCKS", block_section) + section("ENTITIES", entity_section) + END;
  return section("ENTITIES", entity_section) + section("BLOCKS", block_section) + END;
}
}  // namespace

TEST(BlockConversion, ScaledRotatedAndMirroredInserts) {
  const std::string blocks = section("BLOCKS", block("DOOR", line("1", "1", "2", "1"), "1", "1"));
  // The line starts at the base point, so its start lands on the insertion point (10, 10). Its end
  // is 1 away along X, doubled to 2 and turned to point along Y, which gives (10, 12).
  ImportedDxf rotated(blocks + section("ENTITIES", insert("DOOR", "10", "10", {{41, "2"}, {42, "2"}, {50, "90"}})) + END);
  EXPECT_EQ(drawing_entities(rotated.s.store), Entities{"1 L1 C1: 10 10 0 | 10 12 0"});
  // With X scaled by -1 the end goes 1 to the left of the insertion point, to 9. The Y scale is
  // left out and counts as 1.
  ImportedDxf mirrored(blocks + section("ENTITIES", insert("DOOR", "10", "10", {{41, "-1"}})) + END);
  EXPECT_EQ(drawing_entities(mirrored.s.store), Entities{"1 L1 C1: 10 10 0 | 9 10 0"});
  ImportedDxf unit_z(blocks + section("ENTITIES", insert("DOOR", "3", "4", {{43, "1.0"}})) + END);
  ImportedDxf no_z(blocks + section("ENTITIES", insert("DOOR", "3", "4")) + END);
  // A missing Z scale must mean the same as 1.
  EXPECT_EQ(unit_z.entities(), no_z.entities());
  // This list includes the definition: block 1 lies on layer 22, and colour 255 marks an entity
  // that is to be drawn in its layer's colour.
  EXPECT_EQ(unit_z.entities(), (Entities{"1 L22 C255: 1 1 0 | 2 1 0", "1 L1 C1: 3 4 0 | 4 4 0"}))
      << "the definition stays on its pseudo-layer (its layer-0 colour to come from the reference); the "
         "reference is gone";
}

TEST(BlockConversion, MirroringKeepsTheDrawnSideOfCurvesAndArcs) {
  BlockPlacement mirror;
  mirror.scale = {-1.0f, 1.0f, 1.0f};
  // Set by hand, because place_block_entity reads this flag and does not work it out from the
  // scales; in a conversion block_placement does that.
  mirror.mirrors = true;
  Entity arc;  // centre (0, 0), from (1, 0) counter-clockwise to (0, 1)
  arc.type_code = 16;
  arc.count = 3;
  arc.x[1] = 0, arc.y[1] = 0;
  arc.x[2] = 1, arc.y[2] = 0;
  arc.x[3] = 0, arc.y[3] = 1;
  place_block_entity(arc, mirror);
  EXPECT_EQ((std::vector<float>{arc.x[1], arc.y[1], arc.x[2], arc.y[2], arc.x[3], arc.y[3]}),
            (std::vector<float>{0, 0, 0, 1, -1, 0}))
      << "start and end change places: from (0, 1) counter-clockwise to (-1, 0)";
  // The pair 1 and 1 checks that a type without a drawn side is left alone.
  for (const auto& [from, to] : {std::pair{5, 7}, std::pair{7, 5}, std::pair{1, 1}}) {
    Entity curve;
    curve.type_code = from;
    curve.count = 1;
    place_block_entity(curve, mirror);
    EXPECT_EQ(curve.type_code, to);
  }
  // Under equal X and Y scales a nested reference combines scales by
  // multiplication, rotations by addition: the same map as both in turn.
  BlockPlacement outer;
  // The Z scale differs from the other two and still needs no frame. Expected are -1 times 2, 1
  // times 2, 0.5 times 4, and 0.25 plus 0.5 for the rotation.
  outer.scale = {2.0f, 2.0f, 4.0f};
  outer.rotation = 0.5f;
  Entity nested;
  nested.type_code = TYPE_BLOCK_REFERENCE;
  nested.count = 2;
  nested.x[2] = -1.0f, nested.y[2] = 1.0f, nested.z[2] = 0.5f;
  nested.attribute_2 = 0.25f;
  place_block_entity(nested, outer);
  EXPECT_EQ((std::vector<float>{nested.x[2], nested.y[2], nested.z[2], nested.attribute_2}),
            (std::vector<float>{-2.0f, 2.0f, 2.0f, 0.75f}));
  EXPECT_EQ(nested.count, 2) << "no frame needed";
}

TEST(BlockConversion, NestedReferencesUnderUnequalOrMirroringScalesKeepTheirShape) {
  // Block B is a unit line along X; block A holds B turned by 90 or 45
  // degrees. Scaling A by 2 in X leaves the turned line upright (the
  // rotation comes first); mirroring A in X mirrors the 45-degree line.
  const std::string blocks =
      section("BLOCKS", block("B", line("0", "0", "1", "0")) + block("UP", insert("B", "0", "0", {{50, "90"}})) +
                            block("SLANT", insert("B", "0", "0", {{50, "45"}})));
  // The inner line points straight up when the outer X scale reaches it, so it stays 1 long.
  // Multiplying the scales would stretch it before it is turned and end it at (10, 2).
  ImportedDxf stretched(blocks + section("ENTITIES", insert("UP", "10", "0", {{41, "2"}})) + END);
  EXPECT_EQ(drawing_entities(stretched.s.store), Entities{"1 L1 C1: 10 0 0 | 10 1 0"});
  // The end at 45 degrees is (0.707107, 0.707107), and mirroring changes the sign of X alone.
  // Adding the rotations would put it at (-0.707107, -0.707107).
  ImportedDxf mirrored(blocks + section("ENTITIES", insert("SLANT", "0", "0", {{41, "-1"}})) + END);
  EXPECT_EQ(drawing_entities(mirrored.s.store), Entities{"1 L1 C1: 0 0 0 | -0.707107 0.707107 0"});
}

TEST(BlockConversion, NestedBlocksUndefinedReferencesAndDimensions) {
  ImportedDxf dxf(section("BLOCKS", block("B", line("0", "0", "1", "0")) + block("A", insert("B", "5", "0")) +
                                        block("*D1", line("2", "2", "3", "3"))) +
                  section("ENTITIES", insert("A", "0", "0") + insert("NOWHERE", "1", "1") +
                                          dxf_groups({{0, "DIMENSION"}, {8, "0"}, {2, "*D1"}, {10, "9"}, {20, "9"}})) +
                  END);
  // The dimension's block is drawn where it was defined: without a group 12, its groups 10 and 20
  // do not move it.
  EXPECT_EQ(drawing_entities(dxf.s.store), (Entities{"1 L1 C1: 5 0 0 | 6 0 0", "1 L1 C1: 2 2 0 | 3 3 0"}));
  // The three are B inside the definition of A, then A, then the dimension. B is expanded first,
  // onto A's pseudo-layer, so the copy of A brings a finished line and no further reference.
  EXPECT_EQ(dxf.report().references_expanded, 3);
  EXPECT_EQ(dxf.report().counts[model_message::REFERENCES_UNDEFINED], 1);
  EXPECT_EQ(dxf.report().counts[model_message::REFERENCES_LEFT], 0);
}

TEST(BlockConversion, ASelfInsertingBlockEndsWhenTheStoreIsFull) {
  // There is ample room for points, so the 500 entities are the limit that is reached.
  ImportedDxf dxf(section("BLOCKS", block("SELF", line("0", "0", "1", "0") + insert("SELF", "1", "0"))) +
                      section("ENTITIES", insert("SELF", "0", "0")) + END,
                  StoreBinding::EXPANDED, 500, 100000);
  EXPECT_EQ(dxf.report().counts[model_message::CONVERSION_STOPPED_FULL], 1);
  EXPECT_EQ(dxf.s.store.report[model_message::ENTITY_REFUSED], 1) << "one message, not one per copy";
  EXPECT_LE(dxf.s.store.entity_count, 500);
  int references = 0;
  for (int32_t k = 1; k <= dxf.s.store.entity_count; ++k) {
    references += read_entity_field(dxf.s.store.tables, k, entity_field::TYPE_CODE) == TYPE_BLOCK_REFERENCE;
  }
  // Stopping must leave work behind: the chain never runs out of references by itself.
  EXPECT_GE(references, 1);
  // The report has to count every remaining reference, on drawing layers and in the definition
  // alike.
  EXPECT_EQ(dxf.report().counts[model_message::REFERENCES_LEFT], references);
  expect_same_conversion(dxf.text, 500, 100000, "self-inserting");
}

TEST(BlockConversion, At10000ReferencesTheRestAreLeft) {
  std::string references;
  // No block is defined, so nothing is copied, and the limit is reached with room to spare in the
  // store.
  for (int i = 0; i < MAX_REFERENCES + 5; ++i) references += insert("NONE", "0", "0");
  ImportedDxf dxf(section("ENTITIES", references) + END, StoreBinding::EXPANDED, 20000, 40000);
  // Undefined references use up the limit just as expanded ones do.
  EXPECT_EQ(dxf.report().counts[model_message::REFERENCES_UNDEFINED], MAX_REFERENCES);
  EXPECT_EQ(dxf.report().counts[model_message::REFERENCES_LEFT], 5);
  // The processed references are gone from the store; the five that remain are the ones past the
  // limit.
  EXPECT_EQ(dxf.s.store.entity_count, 5);
}

TEST(BlockConversion, RepeatArrayOfSixLines) {
  // Groups 70 and 71 are the columns and rows, 40 and 41 their distances: 3 by 2 makes six lines,
  // the original included.
  ImportedDxf dxf(section("ENTITIES", dxf_groups({{0, "REPEAT"}}) + line("0", "0", "1", "0") +
                                          dxf_groups({{0, "ENDREP"}, {70, "3"}, {71, "2"}, {40, "10"}, {41, "5"}})) +
                  END);
  // The copies run up each column before going on to the next, so Y changes faster than X.
  EXPECT_EQ(dxf.entities(), (Entities{"1 L1 C1: 0 0 0 | 1 0 0", "1 L1 C1: 0 5 0 | 1 5 0", "1 L1 C1: 10 0 0 | 11 0 0",
                                      "1 L1 C1: 10 5 0 | 11 5 0", "1 L1 C1: 20 0 0 | 21 0 0",
                                      "1 L1 C1: 20 5 0 | 21 5 0"}));
  // The ENDREP closed the one REPEAT that was open.
  EXPECT_EQ(dxf.import->repeat_depth, 0);
}

TEST(BlockConversion, RepeatOfAReferenceMovesItsInsertionNotItsScales) {
  ImportedDxf dxf(section("BLOCKS", block("B", line("0", "0", "1", "0"))) +
                  section("ENTITIES", dxf_groups({{0, "REPEAT"}}) + insert("B", "0", "0", {{41, "2"}}) +
                                          dxf_groups({{0, "ENDREP"}, {70, "2"}, {71, "1"}, {40, "10"}})) +
                  END);
  // Both lines are 2 long. Had the array also moved the point that holds the scales, the second X
  // scale would be 12 and its line would end at 22.
  EXPECT_EQ(drawing_entities(dxf.s.store), (Entities{"1 L1 C1: 0 0 0 | 2 0 0", "1 L1 C1: 10 0 0 | 12 0 0"}));
}

TEST(BlockConversion, RepeatArraysStopAtAFullStoreAndUnmatchedEndrepsCopyNothing) {
  // The first ENDREP has no REPEAT to close. The second asks for 30000 times 30000 copies, 900
  // million, so the test ends in reasonable time only if the array stops at the first refusal.
  ImportedDxf dxf(section("ENTITIES", dxf_groups({{0, "ENDREP"}, {70, "5"}, {0, "REPEAT"}}) +
                                          line("0", "0", "1", "0") +
                                          dxf_groups({{0, "ENDREP"}, {70, "30000"}, {71, "30000"}, {40, "1"}})) +
                      END,
                  StoreBinding::CONVENTIONAL, 100, 1000);
  EXPECT_EQ(dxf.s.store.entity_count, 100);
  // A single refusal shows that no further copy was tried after it.
  EXPECT_EQ(dxf.s.store.report[model_message::ENTITY_REFUSED], 1);
  EXPECT_EQ(dxf.report().counts[model_message::ARRAYS_CUT_SHORT], 1);
  EXPECT_EQ(dxf.report().counts[model_message::UNMATCHED_ENDREPS], 1);
}

TEST(EntityDeletion, RemovesPointsTextAndRecordAndLowersLaterIndexes) {
  TestStore s(StoreBinding::EXPANDED);
  s.entity(1, 2, 0.0f);
  s.store_entity_now();
  s.entity(TYPE_ATTRIBUTE, 2, 10.0f).text = "NAME";
  s.store_entity_now();
  s.entity(3, 1, 20.0f).text = "AFTER";
  s.store_entity_now();
  s.entity(32, 3);  // a mesh header: no points of its own
  s.store_entity_now();
  // Takes the middle entity, so that entities, points and texts all have something behind them
  // that must move down.
  delete_entity(s.store, 2);
  EXPECT_EQ(entity_texts(s.store), (Entities{"1 L1 C0: 1 2 3 | 2 4 6", "3 L1 C0 \"AFTER\": 21 22 23", "32 L1 C0: 3 rows"}));
  // Two points of the first entity and one of the third; the 3 of the mesh header are rows and add
  // nothing.
  EXPECT_EQ(s.store.point_count, 3u);
  EXPECT_EQ(s.store.text_count, 1);
  // The remaining text AFTER takes 5 characters and its length byte.
  EXPECT_EQ(s.store.text_bytes_used, 6);
  // Four points came before this entity and two of them were removed, so its first point index
  // falls from 4 to 2.
  EXPECT_EQ(read_entity_field(s.store.tables, 2, entity_field::FIRST_POINT_INDEX), 2u);
  EXPECT_EQ(read_entity_field(s.store.tables, 2, entity_field::TEXT_INDEX), 0u);
  delete_entity(s.store, 3);
  EXPECT_EQ(s.store.point_count, 3u) << "a mesh header takes no points with it";
  // There is no entity 7, and the store must stay as it is.
  delete_entity(s.store, 7);
  EXPECT_EQ(s.store.entity_count, 2);
}

TEST(EntityDeletion, TogetherEqualsOneAtATime) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    TestStore one(StoreBinding::CONVENTIONAL), together(StoreBinding::EXPANDED);
    // Both stores are filled from generators with the same seed, so they start with equal
    // contents.
    for (TestStore* s : {&one, &together}) {
      std::mt19937 same(static_cast<unsigned>(round));
      for (int k = 0; k < 60; ++k) {
        // About a third are attributes, the others type 1 or 3, so entities with and without text
        // are mixed.
        const int type = same() % 3 == 0 ? TYPE_ATTRIBUTE : static_cast<int>(1 + same() % 2 * 2);
        s->entity(type, 1 + static_cast<int>(same() % 5), static_cast<float>(k)).text = std::to_string(same());
        s->store_entity_now();
      }
    }
    std::vector<EntityRemoval> removals;
    for (int32_t k = 1; k <= 60; ++k) {
      // Whether the entity carries text is noted before anything is deleted, while its number
      // still leads to it.
      if (random() % 4 == 0) removals.push_back({k, entity_carries_text(together.store, k)});
    }
    // From the back, because a deletion lowers the numbers of all later entities; going forwards,
    // the listed numbers would soon point at the wrong ones. The joint deletion takes the same
    // numbers as they stood before any removal.
    for (auto it = removals.rbegin(); it != removals.rend(); ++it) delete_entity(one.store, it->entity);
    delete_entities(together.store, removals);
    EXPECT_EQ(store_state(together.store), store_state(one.store)) << "round " << round;
  }
}

TEST(BlockConversion, MarkingAndRemovingTogetherGivesTheOneByOneResult) {
  std::mt19937 random(2024);
  for (int round = 0; round < 200; ++round) {
    const std::string dxf = random_dxf(random);
    // From 20 to 419 entities and from 40 to 1539 points: small enough that many rounds should
    // fill the store, where early removal and refusal matter.
    const int32_t entities = 20 + static_cast<int32_t>(random() % 400);
    const uint32_t points = 40 + static_cast<uint32_t>(random() % 1500);
    expect_same_conversion(dxf, entities, points, "round " + std::to_string(round));
    // Ends at the first round that differs, so that its label is not buried under later failures.
    if (HasFailure()) return;
  }
}

TEST(BlockConversion, TenThousandReferencesExpandWholeWithoutTheTextStore) {
  // Block names are not texts of the store: 10000 references of a
  // 40-character name (the 20000 text bytes would hold 487 of them) all
  // expand in a store of the menu's size, and the text store stays empty.
  const std::string name(40, 'N');
  std::string references;
  // Sets the references out on a grid of 100 by 100.
  for (int i = 0; i < MAX_REFERENCES; ++i) references += insert(name, std::to_string(i % 100), std::to_string(i / 100));
  ImportedDxf dxf(section("BLOCKS", block(name, line("0", "0", "1", "0") + line("0", "0", "0", "1"))) +
                      section("ENTITIES", references) + END,
                  StoreBinding::EXPANDED, expanded_entity_capacity(35), 200000);
  EXPECT_EQ(dxf.report().references_expanded, MAX_REFERENCES);
  EXPECT_EQ(dxf.report().counts[model_message::REFERENCES_LEFT], 0);
  // The two lines of the definition stay, each reference leaves two copies, and no reference is
  // left: 20002 entities.
  EXPECT_EQ(dxf.s.store.entity_count, 2 + 2 * MAX_REFERENCES);
  EXPECT_EQ(dxf.s.store.text_count, 0);
  EXPECT_EQ(dxf.s.store.report[model_message::ENTITY_REFUSED], 0);
}

TEST(BlockConversion, SamenessWithTextsInBlocksAndAFullTextStore) {
  // Texts in a block fill the text store as its copies are made; with the
  // references met before the blocks, nested references are stored after
  // the processed ones, and a small store fills.
  const std::string outer(40, 'O');
  std::string references;
  // Each expansion stores a text of 40 characters, 41 bytes with its length, so 600 of them would
  // need 24600 bytes, more than the 20000 named in the test above.
  for (int i = 0; i < 600; ++i) references += insert(outer, std::to_string(i), "0");
  const std::string text = dxf_groups({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, std::string(40, 'T')}});
  const std::string blocks =
      block(outer, line("0", "0", "1", "0") + text + insert("INNER", "0", "1")) + block("INNER", line("0", "0", "0", "1"));
  expect_same_conversion(section("ENTITIES", references) + section("BLOCKS", blocks) + END, 30000, 200000,
                         "references first");
  expect_same_conversion(section("BLOCKS", blocks) + section("ENTITIES", references) + END, 30000, 200000,
                         "blocks first");
  // The file itself takes 604 entities: 600 references, three in the outer block and one in the
  // inner. Each expansion adds three more, so the 596 free places are used up within 198
  // expansions and the marked references have to make way in the middle of the scan.
  expect_same_conversion(section("ENTITIES", references) + section("BLOCKS", blocks) + END, 1200, 200000,
                         "a store that fills");
}

TEST(BlockConversion, ArraysAndReferencesInTheirOwnPlane) {
  const std::string blocks = section("BLOCKS", block("B", line("0", "0", "1", "0")));
  // Two columns 10 apart and three rows 5 apart, turned with the insert by
  // 90 degrees: columns run up, rows to the left.
  ImportedDxf array(blocks + section("ENTITIES", insert("B", "0", "0", {{50, "90"}, {70, "2"}, {71, "3"},
                                                                        {44, "10"}, {45, "5"}})) + END);
  // A column step (10, 0) turned by 90 degrees is (0, 10), and a row step (0, 5) is (-5, 0). The
  // tiny numbers arise because the cosine of 90 degrees is not quite zero in single precision.
  EXPECT_EQ(drawing_entities(array.s.store), (Entities{"1 L1 C1: 0 0 0 | -4.37114e-08 1 0",
                                                       "1 L1 C1: -5 -2.18557e-07 0 | -5 1 0",
                                                       "1 L1 C1: -10 -4.37114e-07 0 | -10 1 0",
                                                       "1 L1 C1: -4.37114e-07 10 0 | -4.80825e-07 11 0",
                                                       "1 L1 C1: -5 10 0 | -5 11 0",
                                                       "1 L1 C1: -10 10 0 | -10 11 0"}));
  // An insert whose Z points down: its insertion point and the block are
  // mirrored in X, at the plane's Z 2 (drawing Z 2).
  ImportedDxf down(blocks + section("ENTITIES", insert("B", "10", "3", {{30, "2"}, {230, "-1"}})) + END);
  // With its Z down, the plane's X axis runs along -X, so 10 becomes -10 and the line runs on to
  // -11. The height 2 along that Z is -2 in DXF terms, and drawing Z runs the other way, which
  // makes it 2 again.
  EXPECT_EQ(drawing_entities(down.s.store), Entities{"1 L1 C1: -10 3 2 | -11 3 2"});
  // A dimension's block is drawn moved by its group 12.
  ImportedDxf dimension(section("BLOCKS", block("*D1", line("0", "0", "1", "0"))) +
                        section("ENTITIES", dxf_groups({{0, "DIMENSION"}, {8, "0"}, {2, "*D1"}, {10, "5"},
                                                        {20, "-7"}, {12, "0"}, {22, "-7"}})) +
                        END);
  // The move comes from group 12 alone; the definition point in groups 10 and 20, at X 5, has no
  // part in it.
  EXPECT_EQ(drawing_entities(dimension.s.store), Entities{"1 L1 C1: 0 -7 0 | 1 -7 0"});
}

TEST(BlockConversion, ArcsUnderUnequalScalesFollowTheEllipse) {
  // A quarter arc of radius 1 and a circle, scaled 3 in X and 1 in Y.
  const std::string blocks =
      section("BLOCKS", block("ROUND", dxf_groups({{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"},
                                                   {51, "90"}, {0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"},
                                                   {40, "1"}})));
  ImportedDxf dxf(blocks + section("ENTITIES", insert("ROUND", "0", "0", {{41, "3"}})) + END);
  DrawingStore& store = dxf.s.store;
  int chains = 0;
  for (int32_t k = 1; k <= store.entity_count; ++k) {
    Entity e;
    load_entity(store, k, e);
    // Passes over the definitions, which remain true arcs on their pseudo-layer.
    if (e.layer > LAST_DRAWING_LAYER) continue;
    ++chains;
    EXPECT_EQ(e.type_code, TYPE_LINE);
    // Enough points for a smooth curve; an assertion, since the checks below are of little use on
    // a short chain.
    ASSERT_GT(e.count, 40);
    for (int i = 1; i <= e.count; ++i) {
      EXPECT_NEAR(e.x[i] * e.x[i] / 9 + e.y[i] * e.y[i], 1.0, 1e-5) << "on the ellipse x^2/9 + y^2 = 1";
    }
    // Both the arc and the circle start at angle 0, the point (1, 0), which is stretched to X 3.
    EXPECT_NEAR(e.x[1], 3.0f, 1e-5);
  }
  EXPECT_EQ(chains, 2);
  // Equal scales keep the arcs three-point arcs.
  ImportedDxf even(blocks + section("ENTITIES", insert("ROUND", "0", "0", {{41, "3"}, {42, "3"}})) + END);
  // The circle is an arc whose start and end are the same point. The first arc's end has a tiny X
  // because the cosine of 90 degrees is rounded.
  EXPECT_EQ(drawing_entities(even.s.store), (Entities{"16 L1 C1: 0 0 0 | 3 0 0 | -1.31134e-07 3 0",
                                                      "16 L1 C1: 0 0 0 | 3 0 0 | 3 0 0"}));
}

TEST(BlockConversion, ByBlockTakesTheReferencesColourAndLineType) {
  const std::string layers = dxf_groups({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"},
                                         {2, "0"}, {62, "7"}, {0, "LAYER"}, {2, "DOORS"}, {62, "3"},
                                         {6, "DASHED"}, {0, "ENDTAB"}, {0, "ENDSEC"}});
  // In the block: a line drawn BYBLOCK, one BYLAYER on layer 0, one red;
  // block B is drawn inside block A BYBLOCK too.
  const std::string by_block = dxf_groups({{0, "LINE"}, {8, "0"}, {62, "0"}, {6, "ByBlock"}, {10, "0"}, {20, "0"},
                                           {11, "1"}, {21, "0"}});
  // The last line of B has the fixed colour 1, which no reference may change. A holds nothing but
  // B, so a BYBLOCK colour has to pass through two references.
  const std::string blocks =
      section("BLOCKS",
              block("B", by_block + dxf_groups({{0, "LINE"}, {8, "0"}, {62, "256"}, {6, "BYLAYER"}, {10, "0"},
                                                {20, "5"}, {11, "1"}, {21, "5"}}) +
                             dxf_groups({{0, "LINE"}, {8, "0"}, {62, "1"}, {10, "0"}, {20, "9"}, {11, "1"},
                                         {21, "9"}})) +
                  block("A", dxf_groups({{0, "INSERT"}, {8, "0"}, {62, "0"}, {6, "BYBLOCK"}, {2, "B"}, {10, "0"},
                                         {20, "0"}})));
  // On DOORS the BYBLOCK line takes the reference's colour, which is its layer's 3, and so does
  // the BYLAYER line. The colour 5 given to A passes through B to the BYBLOCK line, while the
  // BYLAYER line gets 7 from layer 0.
  ImportedDxf dxf(layers + blocks +
                  section("ENTITIES", dxf_groups({{0, "INSERT"}, {8, "DOORS"}, {2, "B"}, {10, "0"}, {20, "0"},
                                                  {0, "INSERT"}, {8, "0"}, {62, "5"}, {2, "A"}, {10, "20"},
                                                  {20, "0"}})) +
                  END);
  // Entities of a block on layer 0 are drawn on the reference's layer: BYLAYER
  // is that layer's colour and line type.
  EXPECT_EQ(drawing_entities(dxf.s.store), (Entities{"1 L1 C3: 0 0 0 | 1 0 0", "1 L1 C3: 0 5 0 | 1 5 0",
                                                     "1 L1 C1: 0 9 0 | 1 9 0", "1 L0 C5: 20 0 0 | 21 0 0",
                                                     "1 L0 C7: 20 5 0 | 21 5 0", "1 L0 C1: 20 9 0 | 21 9 0"}));
  std::vector<int> line_types;
  for (int32_t k = 1; k <= dxf.s.store.entity_count; ++k) {
    dxf.s.load(k);
    if (dxf.s.working.layer <= LAST_DRAWING_LAYER) line_types.push_back(dxf.s.working.line_type);
  }
  // The red line is dashed on DOORS as well: it fixes its colour but names no line type, so that
  // still follows the layer.
  EXPECT_EQ(line_types, (std::vector<int>{1, 1, 1, 0, 0, 0})) << "DOORS is dashed; layer 0 continuous";
}
