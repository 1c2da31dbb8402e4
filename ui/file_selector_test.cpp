#include "ui/file_selector.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "tests/fixtures/checkpoint_machine.h"
#include "tests/fixtures/scoped_temp_dir.h"

namespace {
// A second form, shaped as a program with one remembered entry for every
// mode, no output field, other positions, edits whose ending key acts and
// typed names with a missing extension refused.
constexpr SelectorMode ONE_ENTRY_MODES[] = {
    {.number = 0, .kind = SelectorKind::VIEW},
    {.number = 1, .kind = SelectorKind::SINGLE},
    {.number = 2, .kind = SelectorKind::MULTIPLE},
};

SelectorForm one_entry_form() {
  SelectorForm form;
  form.modes = ONE_ENTRY_MODES;
  form.starting_specs = {"*.PL2"};
  form.view_path_label = form.path_label = {"Path:", 9, 5};
  form.view_spec_label = form.spec_label = {"Spec:", 10, 9};
  form.field_column = 30;
  form.path_row = 9;
  form.spec_row = 10;
  form.invalid_spec_view = form.invalid_spec = {"Bad spec.", 20, 9};
  form.invalid_path_view = form.invalid_path = {"Bad path.", 20, 9};
  form.invalid_name = {"Bad name.", 24, 0};
  form.not_found = {"Not found.", 24, 1};
  form.edit_end_key_acts = true;
  form.refuses_missing_name_with_extension = true;
  return form;
}
}  // namespace

TEST(FileSelectorForm, ASecondFormPlacesItsFieldsSharesOneEntryAndActsOnTheEditsEndingKey) {
  ScopedTempDir temp;
  temp.write("DRAW/A.PL2", "");
  temp.write("DRAW/B.PL2", "");
  temp.make_folder("OTHER");
  CheckpointMachine m(temp.profile(), false);
  ASSERT_EQ(m.machine.dos.change_directory("C:\\OTHER"), DOS_OK);
  const SelectorForm form = one_entry_form();
  FileSelector selector;
  const SelectorCaller caller{"Title", ".PL2", ".PL3"};

  m.terminal.then([&] {
    EXPECT_EQ(m.row_text(9, 5, 33), "Path:                    C:\\OTHER");
    EXPECT_EQ(m.attribute(9, 30), m.console.ATTR_HIGHLIGHT);
    EXPECT_EQ(m.row_text(10, 9, 26), "Spec:                *.PL2");
    EXPECT_EQ(m.row_text(11), std::string(80, ' '));  // no output field
  });
  // F1 ends the edit of the path and accepts at once.
  m.terminal.type("c:\\draw").extended(scan::F1);
  m.terminal.then([&] { EXPECT_EQ(m.row_text(5, 0, 5), "A.PL2"); });
  // A typed name with an extension that does not exist is refused.
  m.terminal.extended(scan::INSERT).type("x.pl2").character(key::ENTER);
  m.terminal.then([&] { EXPECT_EQ(m.row_text(24, 1, 10), "Not found."); });
  m.terminal.character(' ').character(key::ENTER);
  EXPECT_EQ(select_files(m.console, selector, form, 1, caller), SELECT_ACCEPTED);
  EXPECT_EQ(selector.selected_name, "C:\\DRAW\\A.PL2");
  EXPECT_EQ(selector.remembered_paths[0], "C:\\DRAW\\");

  // Every mode starts from the one entry; Up switches to the other field.
  m.terminal.then([&] { EXPECT_EQ(m.row_text(9, 30, 8), "C:\\DRAW\\"); });
  m.terminal.extended(scan::UP);
  m.terminal.then([&] { EXPECT_EQ(m.attribute(10, 30), m.console.ATTR_HIGHLIGHT); });
  m.terminal.character(key::ESC);
  EXPECT_EQ(select_files(m.console, selector, form, 2, caller), SELECT_CANCELLED);
  EXPECT_EQ(select_files(m.console, selector, form, -1, caller), SELECT_CANCELLED);  // a mode it does not have
  EXPECT_EQ(m.terminal.checks_left(), 0u);
}
