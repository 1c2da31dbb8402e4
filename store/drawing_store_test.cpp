/*
 * Checks the drawing store by writing entities through store_entity and reading them back through
 * load_entity, comparing counts, points, texts and refusals with worked figures. The
 * DrawingStoreTest cases take a StoreBinding parameter and so run once for each kind of memory;
 * the two growing-store tests run outside that scheme. A case usually fills the working entity of
 * a TestStore, stores it, then loads it into the same entity. Where a refusal is told on screen,
 * the case must script the key beforehand, and events_left shows how many keys were used up. Quiet
 * cases turn show_messages off and read the report instead.
 */
#include "store/drawing_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "console/status.h"
#include "format/record_types.h"
#include "format/model_messages.h"
#include "tests/fixtures/test_store.h"

namespace {
struct Corner {
  float x, y, z;
};

// The parameter picks the memory the tables are bound to, so a rule that holds in one binding and
// fails in the other shows up as a failure of that instance alone.
class DrawingStoreTest : public testing::TestWithParam<StoreBinding> {};

// Shifts the corners from index 0 to index 1, because an Entity's point 0 is unused. Only the
// count and the points are set; type, style and text stay as the caller left them. The list may
// hold at most Entity::POINT_ROOM corners.
void set_points(Entity& e, const std::vector<Corner>& corners) {
  e.count = static_cast<int>(corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    e.x[i + 1] = corners[i].x;
    e.y[i + 1] = corners[i].y;
    e.z[i + 1] = corners[i].z;
  }
}

/// Stores entities of `points` points each until point_count reaches `total`.
void fill_points(TestStore& s, uint32_t total, int points) {
  // The total must be reachable in whole steps, or the check after the loop fails. The last entity
  // also has to pass the doubled room test: to reach 700 in steps of 100, the last step needs 600
  // + 200 points of capacity.
  while (s.store.point_count + static_cast<uint32_t>(points) <= total) {
    s.entity(1, points);
    ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  }
  ASSERT_EQ(s.store.point_count, total);
}
}  // namespace

TEST_P(DrawingStoreTest, StoresAndLoadsAnEntityWithItsPointsAndText) {
  TestStore s(GetParam());
  s.store.current_layer = 7;
  Entity& e = s.entity(3, 2, 10.0f);
  e.line_type = -1;
  e.attribute_1 = 2.5f;
  e.attribute_2 = 0.75f;
  e.colour = 14;
  e.text = "Kitchen";
  ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  s.entity(1, 3, 100.0f);
  ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  EXPECT_EQ(s.store.entity_count, 2);
  EXPECT_EQ(s.store.point_count, 5u);
  EXPECT_EQ(s.store.text_count, 1);

  // A fresh entity makes sure the values checked next come from the tables and are not left over
  // from filling the entity.
  s.working = Entity{};
  s.load(1);
  const Entity& loaded = s.working;
  EXPECT_EQ(loaded.type_code, 3);
  EXPECT_EQ(loaded.count, 2);
  EXPECT_EQ(loaded.line_type, -1);  // sign-extended from the 8-bit field
  EXPECT_EQ(loaded.attribute_1, 2.5f);
  EXPECT_EQ(loaded.attribute_2, 0.75f);
  EXPECT_EQ(loaded.colour, 14);
  EXPECT_EQ(loaded.layer, 7);
  EXPECT_EQ(loaded.first_point_index, 0u);
  EXPECT_EQ(loaded.text, "Kitchen");
  EXPECT_EQ(loaded.x[2], 12.0f);
  EXPECT_EQ(loaded.z[1], 13.0f);

  // The working entity is not reset this time, which lets the last check see that loading a line
  // leaves the old text alone. Its points start at index 2, behind the two of entity 1.
  s.load(2);
  EXPECT_EQ(s.working.first_point_index, 2u);
  EXPECT_EQ(s.working.y[3], 106.0f);
  EXPECT_EQ(s.working.text, "Kitchen");  // a line carries no text: left as it was
}

// Each corner is compared with the last one kept, not with all earlier ones, and the last one kept
// is then compared with the first. With two distinct points, as in 0, 1, 0, three points are kept
// and the third already closes the polygon; that is below the minimum of four, so the face is
// dropped.
TEST_P(DrawingStoreTest, FaceCleanUp) {
  const struct {
    const char* name;
    std::vector<Corner> corners;
    int16_t status;
    std::vector<Corner> stored;
  } cases[] = {
      {"last repeats the first", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, STATUS_OK,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
      {"three corners get a closing copy", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, STATUS_OK,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
      {"repeated corners dropped", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}}, STATUS_OK,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
      // A difference of exactly 0.0001 is no difference.
      {"0.0001 apart is one corner", {{0, 0, 0}, {0.0001f, 0.0001f, 0.0001f}, {1, 0, 0}, {1, 1, 0}}, STATUS_OK,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
      {"0.0002 apart are two corners", {{0, 0, 0}, {0, 0, 0.0002f}, {1, 0, 0}, {1, 1, 0}}, STATUS_OK,
       {{0, 0, 0}, {0, 0, 0.0002f}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
      // A last corner within the tolerance of the first becomes its exact copy.
      {"near closing corner made exact", {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {5.00005f, 5, 5}}, STATUS_OK,
       {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {5, 5, 5}}},
      {"two distinct points dropped", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, STORE_FACE_DROPPED, {}},
      {"one point dropped", {{3, 3, 3}}, STORE_FACE_DROPPED, {}},
      {"no points dropped", {}, STORE_FACE_DROPPED, {}},
  };
  for (const auto& c : cases) {
    TestStore s(GetParam());
    scr_clear(s.t.console);
    set_points(s.entity(31, 0), c.corners);
    EXPECT_EQ(s.store_entity_now(), c.status) << c.name;
    // A face is cleaned before anything is written, so a dropped one must leave both counts at 0.
    // It raises only a counter in the report and shows nothing.
    if (c.status != STATUS_OK) {
      EXPECT_EQ(s.store.entity_count, 0) << c.name;
      EXPECT_EQ(s.store.point_count, 0u) << c.name;
      EXPECT_EQ(s.t.row_text(0), std::string(80, ' ')) << c.name << ": no message";
      continue;
    }
    s.load(1);
    const Entity& face = s.working;
    // This has to stop the test on a mismatch, since the loop below indexes the expected corners
    // by the loaded count.
    ASSERT_EQ(face.count, static_cast<int>(c.stored.size())) << c.name;
    for (int i = 1; i <= face.count; ++i) {
      EXPECT_EQ(face.x[i], c.stored[i - 1].x) << c.name << " point " << i;
      EXPECT_EQ(face.y[i], c.stored[i - 1].y) << c.name << " point " << i;
      EXPECT_EQ(face.z[i], c.stored[i - 1].z) << c.name << " point " << i;
    }
  }
}

// The largest face: 200 corners plus the closing copy fill the 201 usable places of an Entity
// exactly. A smaller clamp in store_entity or load_entity would lose the closing point.
TEST_P(DrawingStoreTest, AFaceOf200CornersKeepsThemAllAndItsClosingCopy) {
  TestStore s(GetParam());
  Entity& e = s.entity(31, Entity::MAX_POINTS);
  for (int i = 1; i <= 200; ++i) e.y[i] = static_cast<float>(i * i);
  ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  s.load(1);
  EXPECT_EQ(s.working.count, 201);
  EXPECT_EQ(s.working.x[201], 1.0f);
  EXPECT_EQ(s.store.point_count, 201u);
}

TEST_P(DrawingStoreTest, RoomTestCountsTwiceThePointsAndWaitsOnItsMessage) {
  TestStore s(GetParam(), 3000, 1000);
  fill_points(s, 700, 100);
  scr_clear(s.t.console);
  s.t.terminal.character('x');
  s.entity(1, 200);  // 700 + 400 > 1000, though 200 points would fit
  EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);
  EXPECT_EQ(s.store.entity_count, 7);
  EXPECT_EQ(s.store.point_count, 700u);
  EXPECT_EQ(s.t.row_text(0, 0, 35), "Drawing is too big - out of memory.");
  EXPECT_EQ(s.t.attribute(0, 0), s.t.console.ATTR_NORMAL);
  EXPECT_EQ(s.t.row_text(2, 0, 28), "Press any key to continue...");
  EXPECT_EQ(s.t.terminal.events_left(), 0u);  // the key was waited for
  EXPECT_EQ(s.t.machine.video.cursor_row(), 3);
  EXPECT_EQ(s.t.machine.video.cursor_column(), 0);

  // The same doubled test at its exact limit, which is allowed. Only the 150 real points are then
  // added, giving 850. The report still holds the one earlier refusal, as a later success does not
  // take it back.
  s.entity(1, 150);  // 700 + 300 = 1000 fits
  EXPECT_EQ(s.store_entity_now(), STATUS_OK);
  EXPECT_EQ(s.store.point_count, 850u);
  EXPECT_EQ(s.store.report[model_message::ENTITY_REFUSED], 1);
}

// Two refusals with separate counters are driven five times each. The 2000 short texts take 10890
// bytes with their length bytes, well under 20000, so it is the number of texts that runs out
// first.
TEST_P(DrawingStoreTest, AFullStoreWaitsOnItsMessageOncePerDrawingAndCountsTheRest) {
  TestStore s(GetParam(), 3000, 5000);
  for (int k = 0; k < 2000; ++k) {
    s.entity(15, 1).text = "t" + std::to_string(k);
    ASSERT_EQ(s.store_entity_now(), STATUS_OK) << k;
  }
  s.t.terminal.character(' ').character(' ');  // one key for each message, no more
  // These entities are stored although their texts are refused, so each still adds its point. The
  // store then holds 2005 points, from which steps of 5 reach 4995 exactly.
  for (int k = 0; k < 5; ++k) {
    s.entity(15, 1).text = "one too many";
    EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);
  }
  fill_points(s, 4995, 5);  // room is counted twice: 3 more points do not fit
  // 4995 + 6 is 5001, one more than the capacity of 5000.
  for (int k = 0; k < 5; ++k) {
    s.entity(1, 3);
    EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);
  }
  EXPECT_EQ(s.t.terminal.events_left(), 0u);
  EXPECT_EQ(s.store.report[model_message::TEXT_NOT_STORED], 5);
  EXPECT_EQ(s.store.report[model_message::ENTITY_REFUSED], 5);

  clear_drawing_store(s.store);  // the next drawing is told again
  fill_points(s, 4900, 100);
  s.t.terminal.character(' ');
  // 4900 + 120 exceeds 5000. The key scripted just before is used up because clearing emptied the
  // report, which makes this refusal the first one again.
  s.entity(1, 60);
  EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);
  EXPECT_EQ(s.t.terminal.events_left(), 0u);
}

// Numbers start at 1, so entity 861 is still accepted while the count is 860. The 10000 points
// leave ample room, which keeps the entity limit the only one that can refuse.
TEST_P(DrawingStoreTest, EntityCapacityIsTheHighestEntityNumber) {
  TestStore s(GetParam(), 861, 10000);
  for (int k = 1; k <= 861; ++k) {
    s.entity(1, 1, static_cast<float>(k));
    ASSERT_EQ(s.store_entity_now(), STATUS_OK) << k;
  }
  s.store.show_messages = false;
  s.entity(1, 1);
  EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);
  s.load(861);
  EXPECT_EQ(s.working.x[1], 862.0f);
  EXPECT_EQ(s.working.type_code, 1);
}

TEST_P(DrawingStoreTest, MeshHeaderRefusedBeforeAnyRowWhenItsRowsReachTheCapacity) {
  TestStore s(GetParam(), 10, 1000);
  s.store.show_messages = false;
  for (int k = 0; k < 5; ++k) {
    s.entity(1, 2);
    ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  }
  s.entity(32, 5);  // 5 + 5 reaches 10
  EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);
  EXPECT_EQ(s.store.entity_count, 5);
  // 5 + 4 is 9, below 10, so this header passes. It becomes entity 6 and its four rows would be 7
  // to 10, which just fills the store.
  s.entity(32, 4);
  EXPECT_EQ(s.store_entity_now(), STATUS_OK);
  EXPECT_EQ(s.store.point_count, 10u);  // a header stores no points
  s.load(6);
  EXPECT_EQ(s.working.count, 4);
  EXPECT_EQ(s.working.first_mesh_row, 7);
  EXPECT_EQ(s.working.last_mesh_row, 10);
}

// The walk back from the end passes two rows and meets the header, which promised three. As 2 is
// less than 3 the mesh is incomplete, and the counts return to what they were before the header:
// one entity and 10 points.
TEST_P(DrawingStoreTest, ARefusedMeshRowRemovesTheRowsAndHeaderStoredBefore) {
  TestStore s(GetParam(), 100, 100);
  s.entity(1, 10);
  ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  s.entity(32, 3);
  ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  s.entity(33, 20);
  ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  s.entity(33, 20);
  ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  EXPECT_EQ(s.store.point_count, 50u);
  s.t.terminal.character(' ');
  s.entity(33, 30);  // 50 + 60 > 100
  EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);
  EXPECT_EQ(s.store.entity_count, 1);
  EXPECT_EQ(s.store.point_count, 10u);
  EXPECT_EQ(s.store.report[model_message::MESHES_REMOVED], 1);

  // A refused row after a complete mesh leaves that mesh alone.
  TestStore complete(GetParam(), 100, 30);
  complete.store.show_messages = false;
  complete.entity(32, 2);
  ASSERT_EQ(complete.store_entity_now(), STATUS_OK);
  for (int row = 0; row < 2; ++row) {
    complete.entity(33, 5);
    ASSERT_EQ(complete.store_entity_now(), STATUS_OK);
  }
  // Here the walk meets a header that promised two rows and finds two, so nothing is removed.
  complete.entity(33, 20);  // 10 + 40 > 30
  EXPECT_EQ(complete.store_entity_now(), STATUS_FAILED);
  EXPECT_EQ(complete.store.entity_count, 3);
  EXPECT_EQ(complete.store.point_count, 10u);
}

// The refused text's entity keeps text index 2000, equal to the number of stored texts, so loading
// it gives an empty string. Not even an empty replacement can be stored at that index, which is
// why text_count stays at 2000.
TEST_P(DrawingStoreTest, The2001stTextIsRefusedAndItsEntityKept) {
  TestStore s(GetParam());
  for (int k = 0; k < 2000; ++k) {
    Entity& e = s.entity(15, 1);
    e.text = "t" + std::to_string(k);
    ASSERT_EQ(s.store_entity_now(), STATUS_OK) << k;
  }
  scr_clear(s.t.console);
  s.t.terminal.character(' ');
  s.entity(3, 1).text = "one too many";
  EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);
  EXPECT_EQ(s.store.entity_count, 2001);
  EXPECT_EQ(s.store.text_count, 2000);
  EXPECT_EQ(s.t.row_text(0, 0, 55), "Too much text in drawing.  Press any key to continue...");
  EXPECT_EQ(s.t.terminal.events_left(), 0u);
  EXPECT_EQ(s.t.machine.video.cursor_row(), 1);

  s.load(2000);
  EXPECT_EQ(s.working.text, "t1999");
  s.load(2001);
  EXPECT_EQ(s.working.text, "");
}

// store_text is called directly here, and it does not advance text_count; store_entity does that.
// The test therefore sets the count by hand before each load that needs it, as load_text treats an
// index at or past the count as empty.
TEST_P(DrawingStoreTest, TextBytes) {
  TestStore s(GetParam());
  ASSERT_EQ(store_text(s.store, "0123456789", 0), STATUS_OK);
  EXPECT_EQ(s.store.text_bytes_used, 11);  // the length byte and 10 characters
  // Positions count from 1, so the first text takes 1 to 11 and the next one starts at 12.
  EXPECT_EQ(s.store.text_start[0], 1);
  ASSERT_EQ(store_text(s.store, "", 1), STATUS_OK);
  EXPECT_EQ(s.store.text_start[1], 12);
  EXPECT_EQ(store_text(s.store, "x", 2000), STATUS_FAILED);
  s.store.text_count = 2;
  EXPECT_EQ(load_text(s.store, 0), "0123456789");
  EXPECT_EQ(load_text(s.store, 1), "");
  EXPECT_EQ(load_text(s.store, 2), "");  // past the stored texts

  // The byte limit: length + used must stay below 20000.
  s.store.text_bytes_used = 19990;
  EXPECT_EQ(store_text(s.store, "0123456789", 2), STATUS_FAILED);
  // 9 + 19990 is 19999, which passes. The length byte is not part of the test but is part of the
  // use, so the store ends at exactly 20000.
  EXPECT_EQ(store_text(s.store, "012345678", 2), STATUS_OK);
  EXPECT_EQ(s.store.text_bytes_used, 20000);
  s.store.text_count = 3;
  EXPECT_EQ(load_text(s.store, 2), "012345678");

  const std::string long_text(300, 'L');
  s.store.text_bytes_used = 0;
  ASSERT_EQ(store_text(s.store, long_text, 0), STATUS_OK);
  EXPECT_EQ(load_text(s.store, 0), std::string(255, 'L'));
}

// After 19968 bytes, 40 more characters would make 20008, so the text is refused, but an empty one
// still fits and takes one byte. Without that placeholder, entity 79 would share text index 78
// with the next text stored and load "fits" as its own.
TEST_P(DrawingStoreTest, ATextThatDoesNotFitLeavesAnEmptyTextOfItsOwn) {
  TestStore s(GetParam());
  s.store.show_messages = false;
  for (int k = 0; k < 78; ++k) {
    s.entity(3, 1).text = std::string(255, 'a');
    ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  }
  EXPECT_EQ(s.store.text_bytes_used, 78 * 256);  // 19968
  s.entity(3, 1).text = std::string(40, 'b');
  EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);
  s.entity(3, 1).text = "fits";
  EXPECT_EQ(s.store_entity_now(), STATUS_OK);
  s.load(79);
  EXPECT_EQ(s.working.text, "");
  s.load(80);
  EXPECT_EQ(s.working.text, "fits");
  EXPECT_EQ(s.store.report[model_message::TEXT_NOT_STORED], 1);
}

TEST_P(DrawingStoreTest, ClearKeepsTheSettingsAndResetRestoresTheProgramStart) {
  TestStore s(GetParam());
  EXPECT_EQ(s.store.current_layer, 1);
  EXPECT_EQ(s.store.settings.drawing_scale, 1.0f);
  EXPECT_EQ(s.store.settings.dimension_decimal_places, 3);
  s.entity(3, 1).text = "x";
  s.working.attribute_1 = 5.0f;
  s.working.attribute_2 = 6.0f;
  s.working.line_type = 4;
  s.working.colour = 9;
  ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  // Storing an entity does not keep its style; this call does. It takes only the colour and
  // attribute 2, so the 5.0 and the line type 4 set above must not appear in the next entity.
  keep_style_of(s.store, s.working);
  s.store.layer_names[255] = "TOP";
  s.store.settings.drawing_scale = 16.0f;
  s.store.header.width = 3200.0f;
  s.store.current_layer = 4;

  // Clearing ends one translation but not the session: the drawing's contents and layer names go,
  // while settings, header, current layer and kept style stay until the reset further down.
  clear_drawing_store(s.store);
  EXPECT_EQ(s.store.entity_count, 0);
  EXPECT_EQ(s.store.point_count, 0u);
  EXPECT_EQ(s.store.text_count, 0);
  EXPECT_EQ(s.store.text_bytes_used, 0);
  EXPECT_EQ(s.store.layer_names[255], "");
  const Entity next = entity_in_kept_style(s.store);
  EXPECT_EQ(next.attribute_1, 1.0f);
  EXPECT_EQ(next.line_type, 0);
  EXPECT_EQ(next.attribute_2, 6.0f);
  EXPECT_EQ(next.colour, 9);
  EXPECT_EQ(s.store.settings.drawing_scale, 16.0f);
  EXPECT_EQ(s.store.header.width, 3200.0f);
  EXPECT_EQ(s.store.current_layer, 4);

  reset_drawing_settings(s.store);
  EXPECT_EQ(s.store.settings.drawing_scale, 1.0f);
  EXPECT_EQ(s.store.settings.default_text_size, 1.0f);
  EXPECT_EQ(s.store.settings.default_text_angle, 0.0f);
  EXPECT_EQ(s.store.settings.dimension_decimal_places, 3);
  EXPECT_EQ(s.store.settings.integer_slot_4, 0);
  EXPECT_EQ(s.store.header.width, 0.0f);
  EXPECT_EQ(s.store.current_layer, 1);
  EXPECT_EQ(entity_in_kept_style(s.store).attribute_2, 0.0f);
  EXPECT_EQ(entity_in_kept_style(s.store).colour, 0);
}

TEST_P(DrawingStoreTest, QuietStoreCountsItsMessagesWithoutWaiting) {
  TestStore s(GetParam(), 1, 10);
  s.store.show_messages = false;
  scr_clear(s.t.console);
  s.entity(1, 1);
  ASSERT_EQ(s.store_entity_now(), STATUS_OK);
  // The single entity place is taken, so this one is refused although 1 + 2 points would fit in
  // 10.
  s.entity(1, 1);
  EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);  // no key scripted: waiting would throw
  EXPECT_EQ(s.store.report[model_message::ENTITY_REFUSED], 1);
  EXPECT_EQ(s.t.row_text(0), std::string(80, ' '));
}

INSTANTIATE_TEST_SUITE_P(Memories, DrawingStoreTest,
                         testing::Values(StoreBinding::EXPANDED, StoreBinding::CONVENTIONAL),
                         [](const testing::TestParamInfo<StoreBinding>& binding) {
                           // The name becomes part of the test's full name, so it must be unique
                           // and made of letters, digits and underscores.
                           return binding_name(binding.param);
                         });

// Each entity carries one text, so entity k has text index k - 1. The numbers picked for loading
// lie around 65536, where an index kept in 16 bits would wrap and return an early text instead.
TEST(GrowingStore, HoldsEveryTextPastTheDosIndexAndStopsAtItsBound) {
  TestStore s(StoreBinding::CONVENTIONAL);
  make_drawing_store_grow(s.store);
  s.store.show_messages = false;
  constexpr int32_t TEXTS = 70000;
  for (int32_t i = 0; i < TEXTS; ++i) {
    Entity& e = s.entity(TYPE_TEXT, 1);
    e.text = "T" + std::to_string(i);
    ASSERT_EQ(s.store_entity_now(), STATUS_OK) << i;
  }
  EXPECT_EQ(s.store.text_count, TEXTS);
  for (const int32_t k : {1, 65535, 65536, 65537, TEXTS}) {
    s.load(k);
    EXPECT_EQ(s.working.text, "T" + std::to_string(k - 1));
  }
  // The bound of the work: the entity past it is refused as by a full store.
  s.store.most_entities = TEXTS + 1;
  // The bound is 70001 entities, so this one is the last allowed. The next would be 70002 and is
  // refused before the store tries to grow.
  s.entity(TYPE_LINE, 2);
  EXPECT_EQ(s.store_entity_now(), STATUS_OK);
  s.entity(TYPE_LINE, 2);
  EXPECT_EQ(s.store_entity_now(), STATUS_FAILED);
  EXPECT_EQ(s.store.report[model_message::ENTITY_REFUSED], 1);
}

// A store that grows with its input takes small steps and moves its arrays
// only when their room runs out: everything stored before a move reads back
// the same after several of them.
TEST(GrowingDrawingStore, KeepsEveryEntityPointAndTextAcrossItsGrowth) {
  TestMachine t;
  DrawingStore store;
  store.show_messages = false;
  make_drawing_store_grow(store);
  clear_drawing_store(store);
  constexpr int ENTITIES = 60000;  // past the 5000 of the start and two moves of the entity arrays
  // One to five points per entity, so a first point index cannot be derived from the entity
  // number. The 60000 entities hold 180000 points in all, which takes the point table far past its
  // first 16300.
  const auto points_of = [](int k) { return 1 + k % 5; };
  Entity stored;
  for (int k = 1; k <= ENTITIES; ++k) {
    // One entity is reused for all stores, so each field that is checked later must be set again
    // on every pass.
    Entity& e = stored;
    // Every seventh entity carries a text, 8571 in all, so the text index and the text bytes
    // outgrow their starting sizes too.
    e.type_code = k % 7 == 0 ? 3 : 1;
    e.count = points_of(k);
    e.colour = k % 16 + 1;
    for (int i = 1; i <= e.count; ++i) {
      // Quarter steps at this size are exact in a float, so the read-back can compare for
      // equality.
      e.x[i] = static_cast<float>(k) + 0.25f * static_cast<float>(i);
      e.y[i] = -static_cast<float>(k);
      e.z[i] = static_cast<float>(i);
    }
    e.text = "text " + std::to_string(k);
    store.current_layer = k % 20;
    ASSERT_EQ(store_entity(store, stored, message_sink(t.console)), STATUS_OK) << k;
  }
  ASSERT_EQ(store.entity_count, ENTITIES);
  // Reading starts only after the last store, so early entities have been through every move of
  // the arrays.
  for (int k = 1; k <= ENTITIES; ++k) {
    Entity e;
    load_entity(store, k, e);
    ASSERT_EQ(e.type_code, k % 7 == 0 ? 3 : 1) << k;
    ASSERT_EQ(e.count, points_of(k)) << k;
    ASSERT_EQ(e.colour, k % 16 + 1) << k;
    ASSERT_EQ(e.layer, k % 20) << k;
    for (int i = 1; i <= e.count; ++i) {
      ASSERT_EQ(e.x[i], static_cast<float>(k) + 0.25f * static_cast<float>(i)) << k;
      ASSERT_EQ(e.y[i], -static_cast<float>(k)) << k;
      ASSERT_EQ(e.z[i], static_cast<float>(i)) << k;
    }
    // Only the types that carry text are checked; the text given to the others was never stored.
    if (k % 7 == 0) {
      ASSERT_EQ(e.text, "text " + std::to_string(k)) << k;
    }
  }
}
