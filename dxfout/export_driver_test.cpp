/*
 * Drives the translation from drawing bytes to DXF bytes and compares the text that comes out.
 * Whole runs go through Translation, which puts a drawing and a template on a temporary drive and
 * reads OUT.DXF back; the section writers are also called directly on a TestStore. A test changes
 * the form between building a Translation and calling run. The later tests compare the
 * option-dependent parts: code page, units, and the template variables that collide with them.
 */
#include "dxfout/export_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/dos_files.h"
#include "tests/fixtures/dxf_lines.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_store.h"

namespace {
// Binary mode keeps CR LF pairs as they are, which a byte comparison needs. A file that cannot be
// opened gives an empty string, so a wrong name shows up as a failed comparison and not as an
// error here.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(PLANCRAFT_SOURCE_DIR) + "/tests/fixtures/golden/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A drawing in a temporary drive C:, translated with the given template.
struct Translation {
  Translation(const std::string& drawing, const std::string& template_text) : s(StoreBinding::EXPANDED, 3000, 10000,
                                                                                 dir.profile()) {
    dir.write("IN.PL3", drawing);
    dir.write("HEAD.SYS", template_text);
  }
  // The name decides between 2D and 3D: an input containing ".PL3" is translated as 3D,
  // "C:\NONE.PL2" as 2D. The constructor stores the drawing as IN.PL3 only, so another input name
  // is a missing file.
  DxfExportResult run(const std::string& input = "C:\\IN.PL3", const std::string& output = "C:\\OUT.DXF") {
    return translate_drawing_to_dxf(s.t.console, s.store, input, output, "C:\\HEAD.SYS",
                                    input.find(".PL3") != std::string::npos, progress, {}, form);
  }
  DxfForm form;
  // Must stay declared before s, whose initializer calls dir.profile(): members are built in
  // declaration order. In reverse, the store is destroyed while the directory still exists.
  ScopedTempDir dir;
  TestStore s;
  ProgressLog progress;
};

// The LAYER table's heading comes from the template, because write_layer_entries starts with the
// entries and writes only the closing ENDTAB itself.
const std::string LAYER_OPENING = dxf_lines({"  0", "TABLE", "  2", "LAYER", " 70", "     1"});
}  // namespace

TEST(ExportDriver, GoldenDrawingWithLinesMeshAndLayers) {
  Translation t(fixture("LINES.PL3"), fixture("TEMPLATE.SYS"));
  const DxfExportResult result = t.run();
  EXPECT_TRUE(result.ok());
  EXPECT_EQ(t.dir.read("OUT.DXF"), fixture("LINES.DXF"));
  EXPECT_EQ(t.progress.steps, (std::vector<std::string>{"reading_drawing", "writing_dxf C:\\IN.PL3 C:\\OUT.DXF"}));
}

// The drawing is a header line without entities; its 100 100 does not reach the limits, which stay
// 0. Closing HEADER and opening the tables is the template's part, so with an empty one ENDTAB
// follows $LIMMAX at once.
TEST(ExportDriver, NoPointsGivesZeroExtentsAndAnEmptyTemplateAddsNothing) {
  Translation t("0 0 100 100 0\r\n", "");
  ASSERT_TRUE(t.run().ok());
  std::string header = dxf_lines({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1004"});
  for (const char* name : {"$EXTMIN", "$EXTMAX", "$LIMMIN", "$LIMMAX"}) {
    header += dxf_lines({"  9", name, " 10", "0.0000", " 20", "0.0000"});
  }
  EXPECT_EQ(t.dir.read("OUT.DXF"),
            header + dxf_lines({"  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC",
                                "  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"}));
}

TEST(ExportDriver, LayerEntriesFromTheLowestNumberedEntityOfLayers0To20) {
  TestStore s(StoreBinding::CONVENTIONAL);
  std::string text;
  DxfOutput out(s.t.console, s.store);
  // The output is collected in this string, so the section can be compared without a file.
  out.capture = &text;
  // Layer 5 is used twice and its entry takes colour 3 and line type 4 (PHANTOM) from the entity
  // stored first, not colour 9 from the second. Layer 0 is stored last yet written first, since
  // entries go by layer number. Layers 21 and 30 lie above 20 and get none.
  const struct {
    int layer, colour, line_type;
  } entities[] = {{21, 2, 1}, {5, 3, 4}, {5, 9, 1}, {30, 4, 0}, {0, 1, 12}};
  for (const auto& e : entities) {
    // The entity's layer comes from current_layer, so this has to be set before the entity is made
    // and stored.
    s.store.current_layer = e.layer;
    Entity& entity = s.entity(1, 2);
    entity.colour = e.colour;
    entity.line_type = e.line_type;
    ASSERT_EQ(s.store_entity_now(), 0);
  }
  s.store.layer_names[5] = "FIVE";
  write_layer_entries(out);
  EXPECT_EQ(text, dxf_lines({"  0", "LAYER", "  2", "LAYER0", " 70", " 64", " 62", "     1", "  6", "CONTINUOUS",
                             "  0", "LAYER", "  2", "FIVE", " 70", " 64", " 62", "     3", "  6", "PHANTOM",
                             "  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC",
                             "  0", "SECTION", "  2", "ENTITIES"}));
}

TEST(ExportDriver, OnlyHighLayersWriteNoEntriesButNameTheirEntities) {
  // The record starting 21 22 puts the following two-point entity on layer 22, the only layer
  // used.
  Translation t("0 0 10 10 0\r\n21 22 0 0 0 0\r\n1 2 1 0 0 7 0\r\n0 0\r\n1 1\r\n", LAYER_OPENING);
  ASSERT_TRUE(t.run("C:\\IN.PL3", "C:\\OUT.DXF").ok());
  const std::string dxf = t.dir.read("OUT.DXF");
  // The code 0 in the pattern matters: the template's table heading also holds the value LAYER,
  // but under code 2, and must not count as an entry.
  EXPECT_EQ(dxf.find("  0\r\nLAYER\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("  8\r\nLAYER22\r\n"), std::string::npos);
}

// The type 17 text supplies the maximum X of 40 and the minimum Y of -7. The maximum Y of 6 is set
// nowhere here; it comes from the points the fixture gives its entities.
TEST(ExportDriver, ExtentsSkipDefiningPointsAndCoverUnexportedTypes) {
  TestStore s(StoreBinding::EXPANDED);
  // A type 16 first in the table: only its first point is passed over.
  Entity& arc = s.entity(16, 3);
  arc.x[1] = -500;
  ASSERT_EQ(s.store_entity_now(), 0);
  Entity& text = s.entity(17, 1);
  text.x[1] = 40;
  text.y[1] = -7;
  text.text = "T";
  ASSERT_EQ(s.store_entity_now(), 0);
  const DrawingExtents e = compute_extents(s.store);
  EXPECT_EQ(e.min_x, -500.0f);  // point 0 always starts the extents
  EXPECT_EQ(e.max_x, 40.0f);
  EXPECT_EQ(e.min_y, -7.0f);
  EXPECT_EQ(e.max_y, 6.0f);
}

// The codes are the DOS ones: 2 is file not found, 3 is path not found. The second run uses the
// drawing that does exist, so only the missing directory NO can fail it.
TEST(ExportDriver, MissingInputCreatesNothingAndFailuresAreReported) {
  Translation t("0 0 10 10 0\r\n", "");
  DxfExportResult missing = t.run("C:\\NONE.PL2", "C:\\OUT.DXF");
  EXPECT_EQ(missing.open_status, 2);
  EXPECT_FALSE(std::filesystem::exists(t.dir.host("OUT.DXF")));
  EXPECT_TRUE(t.progress.steps.empty()) << "no step is told before the files are open";

  DxfExportResult bad_output = t.run("C:\\IN.PL3", "C:\\NO\\OUT.DXF");
  EXPECT_EQ(bad_output.create_status, 3);
  EXPECT_FALSE(bad_output.ok());
}

TEST(ExportDriver, FullDriveIsAShortWrite) {
  // Built by hand and not through Translation, because free_disk_bytes has to be changed in the
  // profile before the TestStore takes it. 500 bytes are too few for the finished DXF file.
  ScopedTempDir dir;
  MachineProfile profile = dir.profile();
  profile.free_disk_bytes = 500;
  TestStore s(StoreBinding::CONVENTIONAL, 3000, 10000, profile);
  dir.write("IN.PL2", "0 0 10 10 0\r\n1 2 1 0 0 7 0\r\n0 0\r\n1 1\r\n");
  dir.write("OUT.DXF", "the old DXF file");
  NoProgress progress;
  const DxfExportResult result = translate_drawing_to_dxf(s.t.console, s.store, "C:\\IN.PL2", "C:\\OUT.DXF", "", false, progress);
  EXPECT_EQ(result.write_status, 27);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(dir.read("OUT.DXF"), "the old DXF file") << "no part of the new file replaces it";
  // The two entries are IN.PL2 and the old OUT.DXF. A third would be the unfinished output, which
  // is written beside its final name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary file is left";
}

TEST(ExportDriver, FilesThatAreNoDrawingsAreToldAndWriteNothing) {
  // A lone 0x1A is the DOS end-of-file mark, so that file counts as empty. The binary case gives
  // its length of 9 because the zero byte inside would otherwise end the string after two
  // characters. A header line of three numbers is refused, while four are enough in the accepted
  // lines further down.
  const struct {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {"", "the file is empty"},
      {"\x1a", "the file is empty"},
      {std::string("\x7f\x45\x00\x13\xff\n\x01\x02\n", 9), "not a drawing: its first line is not a header line"},
      {"  0\r\nSECTION\r\n", "not a drawing: its first line is not a header line"},
      {"0 0 10 10 zero\r\n", "not a drawing: its first line is not a header line"},
      {"0 0 10\r\n", "not a drawing: its first line is not a header line"},
      {"0 0 10 10 0\r1 2 1 0 0 7 0\r0 0\r1 1\r", "no line ends found: CR-only files are not drawings"},
  };
  for (const auto& c : cases) {
    Translation t(c.bytes, "");
    t.dir.write("OUT.DXF", "keep me");
    const DxfExportResult result = t.run();
    EXPECT_EQ(result.input_problem, c.problem);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(t.dir.read("OUT.DXF"), "keep me") << c.problem;
    // The three entries are IN.PL3, HEAD.SYS and the untouched OUT.DXF.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.dir.path()), {}), 3) << c.problem;
  }
  // Header lines of both forms, with the blanks old files have.
  for (const char* header : {"0.0000 0.0000 160.0000 88.0000 0\r\n", " -1.5 2 1e3 +4 0 0 1\r\n", "0 0 10 10\n"}) {
    // Accepted are four, five or seven numbers, a leading blank, signs, an exponent, and LF alone
    // as the line end.
    Translation t(header, "");
    EXPECT_TRUE(t.run().ok()) << header;
  }
}

// Each forbidden character or control code becomes one underscore, so "W?*|=`" gives W and five of
// them. A blank is dropped instead: the tab in "T\tA B" turns into an underscore but the blank
// vanishes, giving T_AB. A backslash is replaced even where it starts a complete \U+ escape, and
// an empty name falls back to LAYER and the number.
TEST(ExportDriver, LayerNamesLoseTheCharactersDxfNamesMayNotHold) {
  TestStore s(StoreBinding::CONVENTIONAL);
  const struct {
    std::string stored, written;
  } cases[] = {
      {"A<B>C", "A_B_C"},       {"1/2\\3", "1_2_3"},    {"\"Q\":;", "_Q___"}, {"W?*|=`", "W_____"},
      {"T\tA B", "T_AB"},       {"\x7F\x01Z", "__Z"},   {"PLAN-2", "PLAN-2"}, {"", "LAYER3"},
      {"\\U+039B\\U+0", "_U+039B_U+0"},  // a layer name cut inside its escape
  };
  for (const auto& c : cases) {
    s.store.layer_names[3] = c.stored;
    EXPECT_EQ(dxf_layer_name(s.store, 3), c.written) << c.stored;
  }
}

namespace {
// Fits drawings whose points are (0, 0) and (10, 0), as in the two tests that use it: the maximum
// X is 10 and the maximum Y stays 0.
const std::string EXTENTS_0_TO_10 =
    dxf_lines({"  9", "$EXTMIN", " 10", "0.0000", " 20", "0.0000", "  9", "$EXTMAX", " 10", "10.0000", " 20",
               "0.0000", "  9", "$LIMMIN", " 10", "0.0000", " 20", "0.0000", "  9", "$LIMMAX", " 10", "10.0000",
               " 20", "0.0000"});
// What a usual template supplies: the end of HEADER, the start of TABLES and the LAYER table's
// heading. LAYER_OPENING stands earlier in the same file and is therefore already built when this
// is initialized.
const std::string HEADER_END = dxf_lines({"  0", "ENDSEC", "  0", "SECTION", "  2", "TABLES"}) + LAYER_OPENING;

DxfForm r12_form() {
  DxfForm form;
  form.release = DxfRelease::R12;
  return form;
}
}  // namespace

TEST(ExportDriver, TheR12FormDeclaresCode1252AndWritesTextsAndLayerNamesInIt) {
  // The literals are split after \xE1 and \x81 because a hex escape takes in all hex digits that
  // follow, and E and c are such digits.
  Translation t("0 0 10 10 0\r\n23 1 0 0 0 0\r\nMA\xE1" "E\xC4\r\n3 2 1.0000 0.0000 0 7 0\r\n0 0\r\n10 0\r\nK\x81" "che \xDA\xC4\r\n",
                HEADER_END);
  t.form = r12_form();
  ASSERT_TRUE(t.run().ok());
  const std::string dxf = t.dir.read("OUT.DXF");
  const std::string header = dxf_lines({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  9",
                                        "$DWGCODEPAGE", "  3", "ANSI_1252"}) +
                             EXTENTS_0_TO_10 + HEADER_END;
  EXPECT_EQ(dxf.substr(0, header.size()), header);
  // Bytes are converted by character, not copied: 0xE1 is the sharp s in the DOS code page and
  // 0xDF in 1252. The line-drawing byte 0xC4 has no place in 1252 and is written as the escape
  // \U+2500.
  const std::string layer = "MA\xDF" "E\\U+2500";
  EXPECT_NE(dxf.find(dxf_lines({"  0", "LAYER", "  2", layer, " 70", " 64"})), std::string::npos);
  EXPECT_NE(dxf.find(dxf_lines({"  0", "TEXT", "  8", layer})), std::string::npos);
  EXPECT_NE(dxf.find(dxf_lines({"  1", "K\xFC" "che \\U+250C\\U+2500", " 72"})), std::string::npos);
  EXPECT_EQ(dxf.find('\xE1'), std::string::npos) << "no byte of the drawing's own code page is left";
}

TEST(ExportDriver, UnitsGoAfterTheTemplatesHeaderVariablesInEitherForm) {
  const std::string text_size = dxf_lines({"  9", "$TEXTSIZE", " 40", "2.5"});
  // Each template is paired with the text expected right after the $LIMMAX value. $INSUNITS is 1
  // for inches, 2 feet, 4 millimetres, 5 centimetres and 6 metres; $MEASUREMENT is 0 for the
  // imperial units and 1 for the metric ones. ENDSEC ends the HEADER only as the value of code 0,
  // so the template has to be read in pairs of code and value.
  const struct {
    const char* what;
    const char* unit;
    bool r12;
    std::string template_text;
    std::string after_limits;
  } cases[] = {
      {"millimetres before the template's ENDSEC", "mm", false, text_size + HEADER_END,
       text_size + dxf_lines({"  9", "$INSUNITS", " 70", "     4", "  9", "$MEASUREMENT", " 70", "     1"}) +
           HEADER_END},
      {"feet are imperial; an ENDSEC with blanks closes the HEADER too", "ft", true,
       dxf_lines({" 0 ", "ENDSEC  "}) + LAYER_OPENING,
       dxf_lines({"  9", "$INSUNITS", " 70", "     2", "  9", "$MEASUREMENT", " 70", "     0", " 0 ", "ENDSEC  "}) +
           LAYER_OPENING},
      {"a template that closes no section: after its last line", "cm", false, text_size,
       text_size + dxf_lines({"  9", "$INSUNITS", " 70", "     5", "  9", "$MEASUREMENT", " 70", "     1"})},
      {"an ENDSEC value under another code is no section end", "m", false,
       dxf_lines({"  9", "ENDSEC", "  1", "0"}) + HEADER_END,
       dxf_lines({"  9", "ENDSEC", "  1", "0", "  9", "$INSUNITS", " 70", "     6", "  9", "$MEASUREMENT", " 70",
                  "     1"}) +
           HEADER_END},
      {"inches", "in", false, HEADER_END,
       dxf_lines({"  9", "$INSUNITS", " 70", "     1", "  9", "$MEASUREMENT", " 70", "     0"}) + HEADER_END},
  };
  for (const auto& c : cases) {
    Translation t("0 0 10 10 0\r\n1 2 1 0 0 7 0\r\n0 0\r\n10 0\r\n", c.template_text);
    // This replaces the whole form, so it must come before the units are set or they would be
    // lost.
    if (c.r12) t.form = r12_form();
    t.form.units = dxf_unit_named(c.unit);
    ASSERT_TRUE(t.run().ok()) << c.what;
    const std::string dxf = t.dir.read("OUT.DXF");
    const size_t limits_end = dxf.find(EXTENTS_0_TO_10);
    ASSERT_NE(limits_end, std::string::npos) << c.what;
    // Only the start of what follows the limits is compared, as long as the expected text; the
    // layers and entities after it do not matter here.
    const size_t from = limits_end + EXTENTS_0_TO_10.size();
    EXPECT_EQ(dxf.substr(from, c.after_limits.size()), c.after_limits) << c.what;
    const std::string version = dxf_lines({"  9", "$ACADVER", "  1", c.r12 ? "AC1009" : "AC1004"});
    // Finding $ACADVER at exactly the length of the section heading proves that it is still the
    // first variable, with nothing written in between.
    EXPECT_EQ(dxf.find(version), dxf_lines({"  0", "SECTION", "  2", "HEADER"}).size()) << c.what;
  }
}

TEST(ExportDriver, ATemplateThatSetsAVariableOfTheFormIsNamed) {
  const std::string in_header = dxf_lines({"  9", "$INSUNITS", " 70", "     1"});
  const std::string code_page = dxf_lines({"  9", " $DWGCODEPAGE ", "  3", "DOS437"});
  const std::string measurement = dxf_lines({"  9", "$MEASUREMENT", " 70", "     0"});
  const std::string after_header = HEADER_END + dxf_lines({"  9", "$INSUNITS"});
  // A clash depends on both sides: the same $DWGCODEPAGE counts for R12 but not for the default
  // form, and $INSUNITS only when units are asked for. Blanks around the template's name are
  // ignored, and the search stops at the end of HEADER. A null unit means that no units are asked
  // for.
  const struct {
    const char* what;
    std::string template_text;
    bool r12;
    const char* unit;
    std::string_view clash;
  } cases[] = {
      {"units the template sets", in_header + HEADER_END, false, "mm", "$INSUNITS"},
      {"its measurement", measurement + HEADER_END, true, "in", "$MEASUREMENT"},
      {"a code page the R12 form would write", code_page + HEADER_END, true, nullptr, "$DWGCODEPAGE"},
      {"the default form writes no code page", code_page + HEADER_END, false, "mm", ""},
      {"no units asked for", in_header + HEADER_END, true, nullptr, ""},
      {"the name after the HEADER is no variable of it", after_header, false, "mm", ""},
      {"an empty template", "", true, "ft", ""},
  };
  for (const auto& c : cases) {
    // Nothing is translated here; the Translation only puts the template on the drive for the
    // check to read.
    Translation t("0 0 10 10 0\r\n", c.template_text);
    DxfForm form = c.r12 ? r12_form() : DxfForm{};
    if (c.unit != nullptr) form.units = dxf_unit_named(c.unit);
    EXPECT_EQ(template_variable_clash(t.s.t.console, "C:\\HEAD.SYS", form), c.clash) << c.what;
  }
  Translation none("0 0 10 10 0\r\n", "");
  DxfForm units;
  units.units = dxf_unit_named("mm");
  EXPECT_EQ(template_variable_clash(none.s.t.console, "C:\\NONE.SYS", units), "") << "a template that is not there";
}
