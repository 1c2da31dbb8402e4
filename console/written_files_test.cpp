/*
 * Checks the line that reports a written file, and the noting of files against a real temporary
 * folder reached as drive C:, with a string stream in place of standard error.
 */
#include "console/written_files.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_machine.h"

// A tab inside a path must come out as \x09, while the two UTF-8 bytes of an accented letter pass
// unchanged.
TEST(WrittenFileLine, ControlBytesAreShown) {
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"/home/me/plans/PLAN.DXF", "dxftrans: wrote /home/me/plans/PLAN.DXF"},
      {"C:\\OUT\\PART.PL2", "dxftrans: wrote C:\\OUT\\PART.PL2"},
      {"/tmp/a\x1b[2J\tb/X.DXF", "dxftrans: wrote /tmp/a\\x1B[2J\\x09b/X.DXF"},
      {"/tmp/\x7f/\xc3\xa9.DXF", "dxftrans: wrote /tmp/\\x7F/\xc3\xa9.DXF"},
  };
  for (const auto& c : cases) EXPECT_EQ(written_file_line("dxftrans", c.name), c.line);
}

// Duplicates are judged by host path, so "C:\plan.dxf" matches the earlier "C:\PLAN.DXF", and
// "C:\PART.PL2" is listed under the host's own spelling, part.pl2.
TEST(WrittenFiles, EachFileIsNamedOnceAsItsHostPathWhenItIsNoted) {
  ScopedTempDir temp;
  temp.write("PLAN.DXF", "x");
  temp.write("part.pl2", "x");
  TestMachine t(temp.profile());
  std::ostringstream report;
  WrittenFiles written("plotopt");
  written.report = &report;
  note_written_file(t.console, written, "C:\\PLAN.DXF");
  EXPECT_EQ(report.str(), "plotopt: wrote " + temp.host("PLAN.DXF") + "\n");  // at once, not at the end
  note_written_file(t.console, written, "C:\\PART.PL2");
  note_written_file(t.console, written, "C:\\plan.dxf");  // again, spelt otherwise: once
  note_written_file(t.console, written, "C:\\GONE.PL2");  // no host file: its DOS name
  EXPECT_EQ(written.names,
            (std::vector<std::string>{temp.host("PLAN.DXF"), temp.host("part.pl2"), "C:\\GONE.PL2"}));
  EXPECT_EQ(report.str(), "plotopt: wrote " + temp.host("PLAN.DXF") + "\nplotopt: wrote " + temp.host("part.pl2") +
                              "\nplotopt: wrote C:\\GONE.PL2\n");
}
