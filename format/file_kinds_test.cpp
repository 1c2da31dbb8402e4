/*
 * Checks both functions with tables of cases, each loop streaming the path or output so that a
 * failure names its row. The first table fixes how paths are classified; the second builds on that
 * classification to reach either the full refusal text or an empty one.
 */
#include "format/file_kinds.h"

#include <gtest/gtest.h>

TEST(FileKinds, TheExtensionOfTheLastPartDecidesInAnyCase) {
  const struct {
    const char* path;
    FileKind kind;
  } cases[] = {
      {"PLAN.PL2", FileKind::DRAWING_2D}, {"x.pl3/PLAN.PL2", FileKind::DRAWING_2D}, {"part.Pl3", FileKind::DRAWING_3D},
      {"a.pl3.dxf", FileKind::DXF},       {"old.vx1", FileKind::VX1_DRAWING},      {"plan.pl2.txt", FileKind::OTHER},
      {"pl3", FileKind::OTHER},           {".pl3", FileKind::OTHER},               {"-", FileKind::OTHER},
      {"", FileKind::OTHER},
  };
  for (const auto& c : cases) EXPECT_EQ(file_kind_of(c.path), c.kind) << c.path;
}

TEST(FileKinds, AnOutputNamedAsAnotherKindIsRefusedSayingWhatIsWritten) {
  const struct {
    const char* output;
    FileKind written;
    // Empty where the output is accepted: it names the written kind, or no known kind.
    const char* why;
  } cases[] = {
      {"x.pl2", FileKind::DXF, "names a two-dimensional drawing, but the translation of IN writes a DXF file (.DXF)"},
      {"x.PL3", FileKind::DRAWING_2D,
       "names a three-dimensional drawing, but the translation of IN writes a two-dimensional drawing (.PL2; --3d "
       "writes .PL3)"},
      {"x.dxf", FileKind::DRAWING_3D,
       "names a DXF file, but the translation of IN writes a three-dimensional drawing (.PL3)"},
      {"x.vx1", FileKind::DRAWING_2D,
       "names a .VX1 drawing, which the programs only read, but the translation of IN writes a two-dimensional drawing "
       "(.PL2; --3d writes .PL3)"},
      {"x.DXF", FileKind::DXF, ""},
      {"x.pl3", FileKind::DRAWING_3D, ""},
      {"plan.out", FileKind::DXF, ""},
      {"-", FileKind::DRAWING_2D, ""},
  };
  for (const auto& c : cases) {
    // The note brings its own "; " because it is joined straight onto the extension inside the
    // parentheses: ".PL2" becomes "(.PL2; --3d writes .PL3)".
    const char* note = c.written == FileKind::DRAWING_2D ? "; --3d writes .PL3" : "";
    EXPECT_EQ(wrong_output_kind(c.output, "the translation of IN", c.written, note), c.why) << c.output;
  }
  // With the note left to its default, the parentheses hold the extension alone.
  EXPECT_EQ(wrong_output_kind("x.dxf", "plotopt", FileKind::DRAWING_2D),
            "names a DXF file, but plotopt writes a two-dimensional drawing (.PL2)");
}
