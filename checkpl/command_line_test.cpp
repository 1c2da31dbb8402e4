/*
 * Tests the two steps of the command line, parsing and running, with string streams standing in
 * for standard output and standard error. The parsing cases are a table; the running cases compare
 * complete output, so a changed label, order or number form fails here. The report test builds its
 * own directory and profile, which keeps its result independent of the computer it runs on.
 */
#include "checkpl/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/fixtures/file_dates.h"
#include "tests/fixtures/scoped_temp_dir.h"

// The last case shows that parsing keeps what it read before the error: text stays true beside the
// message about CONFIG.SYS.
TEST(CheckCommandLine, Arguments) {
  const struct {
    std::vector<std::string> arguments;
    bool text, help, version;
    const char* usage_error;
  } cases[] = {
      {{}, false, false, false, ""},
      {{"--text"}, true, false, false, ""},
      {{"-h"}, false, true, false, ""},
      {{"--help"}, false, true, false, ""},
      {{"--version"}, false, false, true, ""},
      {{"--txt"}, false, false, false, "unknown option --txt"},
      {{"--text", "CONFIG.SYS"}, true, false, false, "unexpected argument CONFIG.SYS"},
  };
  for (const auto& c : cases) {
    const CheckCommand command = parse_check_arguments(c.arguments);
    EXPECT_EQ(command.text, c.text) << c.usage_error;
    EXPECT_EQ(command.help, c.help) << c.usage_error;
    EXPECT_EQ(command.version, c.version) << c.usage_error;
    EXPECT_EQ(command.usage_error, c.usage_error);
  }
}

TEST(CheckCommandLine, TextReportIsTheScreenAsPlainLines) {
  ScopedTempDir temp;
  temp.write("PL.EXE", "MZ");
  temp.write("CONFIG.SYS", "FILES=20\r\n");
  // The release date line comes from the file's directory date, so the file gets a fixed one; its
  // one-digit day also shows the padding in "3/ 5/1988".
  ASSERT_TRUE(set_local_date(temp.host("PL.EXE"), 1988, 3, 5));
  MachineProfile profile = temp.profile();
  profile.serial_ports = 2;
  // Expanded memory is set in pages of 16 K: 64 pages read as 1024 K and 32 free pages as 512 K.
  profile.expanded_total_pages = 64;
  profile.expanded_free_pages = 32;
  std::ostringstream out, err;
  EXPECT_EQ(run_check_command(parse_check_arguments({"--text"}), profile, out, err), 0);
  // PL3.EXE and PLCR1.SYS were not created, so their date lines are absent altogether, while the
  // missing AUTOEXEC.BAT still gets its "not found" line.
  EXPECT_EQ(out.str(),
            "Plancraft System Check\n"
            "Plancraft Utilities for Linux - the machine the programs see\n"
            "DOS Memory: 640 K\n"
            "Free DOS Memory: 611 K\n"
            "Number of Parallel Ports: 0\n"
            "Number of Serial Ports: 2\n"
            "DOS Version: 6.22\n"
            "Total EMS: 1024 K\n"
            "Available EMS: 512 K\n"
            "CPU: 80386\n"
            "Math Coprocessor: Installed.\n"
            "Mouse: Not installed.\n"
            "Display / Graphics Adapter: IBM VGA, 640x480, 16 Color\n"
            "Plancraft Release Date: 3/ 5/1988\n"
            "C:\\CONFIG.SYS: found\n"
            "C:\\AUTOEXEC.BAT: not found\n");
  EXPECT_EQ(err.str(), "");
}

TEST(CheckCommandLine, HelpVersionUsageErrorAndAnOutputThatFails) {
  const MachineProfile profile;
  std::ostringstream out, err;
  EXPECT_EQ(run_check_command(parse_check_arguments({"--help"}), profile, out, err), 0);
  EXPECT_EQ(out.str(), check_usage_text());
  // Searching backwards from position 0 can match only at the start, so this checks that the help
  // begins with the usage line.
  EXPECT_EQ(out.str().rfind("Usage: checkpl [--text]\n", 0), 0u);
  out.str("");
  EXPECT_EQ(run_check_command(parse_check_arguments({"--version"}), profile, out, err), 0);
  EXPECT_EQ(out.str(), "checkpl 0.1.0\n");
  out.str("");
  EXPECT_EQ(run_check_command(parse_check_arguments({"-x"}), profile, out, err), 2);
  EXPECT_EQ(out.str(), "");
  // err was not cleared between the runs, so this also proves that --help and --version wrote
  // nothing to it.
  EXPECT_EQ(err.str(), "checkpl: unknown option -x\nTry 'checkpl --help' for more information.\n");

  // A stream without a buffer is in a failed state from the start, so whatever the report writes
  // is dropped and the check after the flush gives 1.
  std::ostream broken(nullptr);  // standard output that cannot be written
  std::ostringstream broken_err;
  EXPECT_EQ(run_check_command(parse_check_arguments({"--text"}), profile, broken, broken_err), 1);
  EXPECT_EQ(broken_err.str(), "checkpl: the report could not be written to standard output\n");
}
