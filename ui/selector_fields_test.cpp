/*
 * Checks the focus moves and edit endings, which work on SelectorFields alone and so need no
 * console or disk. Two of the tests run tables of cases, building new fields for each row so that
 * no row depends on another. Loading, accepting and completing names are not exercised here.
 */
#include "ui/selector_fields.h"

#include <gtest/gtest.h>

#include "console/keys.h"

namespace {
// One key press: the fields and focus before it, and the focus and step expected after it. Rows
// where the focus stays repeat it in focus_after, so an unwanted move fails too.
struct Move {
  bool with_output;
  int focus;
  uint8_t code;
  int focus_after;
  FieldsStep step;
};
}  // namespace

TEST(SelectorFields, KeysMoveTheFocusAndAcceptWithTwoAndThreeFields) {
  const Move moves[] = {
      {false, PATH_FIELD, key::ENTER, SPEC_FIELD, FieldsStep::STAY},
      {false, SPEC_FIELD, key::ENTER, SPEC_FIELD, FieldsStep::ACCEPT},
      {false, PATH_FIELD, key::UP, SPEC_FIELD, FieldsStep::STAY},  // two fields: Up and Down both switch
      {false, SPEC_FIELD, key::UP, PATH_FIELD, FieldsStep::STAY},
      {false, SPEC_FIELD, key::DOWN, PATH_FIELD, FieldsStep::STAY},
      {false, PATH_FIELD, key::DOWN, SPEC_FIELD, FieldsStep::STAY},
      {false, NO_FIELD, key::UP, SPEC_FIELD, FieldsStep::STAY},
      {false, PATH_FIELD, key::F1, PATH_FIELD, FieldsStep::ACCEPT},
      {false, SPEC_FIELD, key::ESC, SPEC_FIELD, FieldsStep::CANCEL},
      {false, SPEC_FIELD, 'a', SPEC_FIELD, FieldsStep::EDIT},
      {false, PATH_FIELD, EDIT_EMPTY, PATH_FIELD, FieldsStep::EDIT},
      {false, NO_FIELD, 'a', NO_FIELD, FieldsStep::STAY},  // nothing to edit
      {false, PATH_FIELD, key::F2, PATH_FIELD, FieldsStep::STAY},
      {true, SPEC_FIELD, key::ENTER, OUTPUT_FIELD, FieldsStep::STAY},
      {true, OUTPUT_FIELD, key::ENTER, OUTPUT_FIELD, FieldsStep::ACCEPT},
      {true, PATH_FIELD, key::UP, OUTPUT_FIELD, FieldsStep::STAY},
      {true, OUTPUT_FIELD, key::DOWN, PATH_FIELD, FieldsStep::STAY},
  };
  for (const Move& m : moves) {
    SelectorFields fields(m.with_output);
    // Set directly, not through focus_field, so last_focus keeps its starting value.
    fields.focus = m.focus;
    // The code is printed as an int because a uint8_t would be streamed as a character.
    EXPECT_EQ(act_on_fields_code(fields, m.code), m.step) << m.focus << " " << int{m.code};
    EXPECT_EQ(fields.focus, m.focus_after) << m.focus << " " << int{m.code};
  }
}

TEST(SelectorFields, EnterWithNoFieldFocusedFocusesTheLastOne) {
  SelectorFields fields(true);
  focus_field(fields, OUTPUT_FIELD);
  // This step is what records the output field as the last one; without it ENTER would leave the
  // field and accept.
  focus_field(fields, NO_FIELD);  // the pointer left the fields
  EXPECT_EQ(act_on_fields_code(fields, key::ENTER), FieldsStep::STAY);
  EXPECT_EQ(fields.focus, OUTPUT_FIELD);
}

TEST(SelectorFields, AnEditLeavesItsFieldOrLetsItsEndingKeyActWhenTheFormSaysSo) {
  SelectorForm leaves;
  SelectorForm acts;
  acts.edit_end_key_acts = true;
  const struct {
    // A reference, so both forms must outlive the table.
    const SelectorForm& form;
    int field;
    std::string text;
    uint8_t ending;
    FieldsStep step;
    int focus_after;
    std::string path_after;
  } cases[] = {
      {leaves, PATH_FIELD, "A:", key::F1, FieldsStep::STAY, SPEC_FIELD, "A:"},
      {leaves, SPEC_FIELD, "X.PL2", key::UP, FieldsStep::ACCEPT, SPEC_FIELD, "OLD"},
      {acts, PATH_FIELD, "A:", key::F1, FieldsStep::ACCEPT, PATH_FIELD, "A:"},
      {acts, PATH_FIELD, "A:", key::UP, FieldsStep::STAY, SPEC_FIELD, "A:"},
      {acts, PATH_FIELD, "A:", key::ESC, FieldsStep::STAY, PATH_FIELD, "OLD"},
      {leaves, PATH_FIELD, "", key::ENTER, FieldsStep::STAY, PATH_FIELD, "OLD"},  // empty counts as ESC
  };
  for (const auto& c : cases) {
    SelectorFields fields(false);
    // A marker that shows whether the path was written: the specification row expects it
    // unchanged, because its text goes into spec.
    fields.path = "OLD";
    fields.focus = c.field;
    EXPECT_EQ(finish_field_edit(fields, c.form, c.field, c.text, c.ending), c.step) << c.text << int{c.ending};
    EXPECT_EQ(fields.focus, c.focus_after) << c.text << int{c.ending};
    EXPECT_EQ(fields.path, c.path_after) << c.text << int{c.ending};
  }
}
