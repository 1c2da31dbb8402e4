/*
 * Checks how environment values become a DXF form and when a header template rules that form out.
 * The first test sends a table of value pairs through a fresh form each time; the second keeps one
 * template and one Translator and changes the form step by step.
 */
#include "translator/dxf_form_choice.h"

#include <gtest/gtest.h>

#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_store.h"

TEST(DxfFormChoice, TheEnvironmentNamesTheFormOfTheMenusFiles) {
  const struct {
    const char* dxf;
    const char* units;
    const char* problem;
    DxfRelease release;
    int insunits;  // -1: none
  } cases[] = {
      {nullptr, nullptr, "", DxfRelease::AC1004, -1},
      {"", "", "", DxfRelease::AC1004, -1},
      {"R12", nullptr, "", DxfRelease::R12, -1},
      {"r12", "cm", "", DxfRelease::R12, 5},
      {nullptr, "in", "", DxfRelease::AC1004, 1},
      {"AC1009", nullptr, "PLANCRAFT_DXF=AC1009: the DXF form is R12 or none", DxfRelease::AC1004, -1},
      {nullptr, "inch", "PLANCRAFT_UNITS=inch: the unit is mm, cm, m, in or ft", DxfRelease::AC1004, -1},
  };
  for (const auto& c : cases) {
    DxfForm form;
    EXPECT_EQ(dxf_form_from_environment(c.dxf, c.units, form), c.problem);
    // For a refused pair only the text counts; its release and unit columns are fillers that are
    // not compared.
    if (*c.problem != '\0') continue;
    EXPECT_EQ(form.release, c.release);
    EXPECT_EQ(form.units ? form.units->insunits : -1, c.insunits);
  }
}

TEST(DxfFormChoice, ARefusalNamesWhatTheUserAskedForAndTheTemplate) {
  ScopedTempDir dir;
  TestStore s(StoreBinding::CONVENTIONAL, 3000, 10000, dir.profile());
  // The template sets both variables, so the form asked for decides which of them is reported.
  dir.write("HEAD.SYS", dxf_lines({"  9", "$DWGCODEPAGE", "  3", "ANSI_1251", "  9", "$INSUNITS", " 70", "     1", "  0",
                                   "ENDSEC"}));
  Translator t(s.t.console, s.store);
  t.dxfhead_path = "C:\\HEAD.SYS";
  const DxfFormRequest request{"--dxf R12", "--units mm"};
  EXPECT_EQ(dxf_form_clash(t, "head.sys", request), "");
  t.dxf_form.units = dxf_unit_named("mm");
  EXPECT_EQ(dxf_form_clash(t, "head.sys", request), "--units mm: the header template head.sys sets $INSUNITS itself");
  // The unit is taken back first, so that the release alone can cause the next clash.
  t.dxf_form.units.reset();
  t.dxf_form.release = DxfRelease::R12;
  EXPECT_EQ(dxf_form_clash(t, "head.sys", request),
            "--dxf R12: the header template head.sys sets $DWGCODEPAGE itself");
  t.dxfhead_path.clear();
  EXPECT_EQ(dxf_form_clash(t, "", request), "") << "no template, no clash";
}
