/*
 * Runs a writer that throws std::bad_alloc in mid-output through both ways a program can end, the
 * shell form's line and the menu's screen text. Each test then looks at the folder, where the
 * temporary file must be gone.
 */
#include "console/out_of_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "console/dos_files.h"
#include "console/output_file.h"
#include "console/status.h"
#include "tests/fixtures/scoped_temp_dir.h"
#include "tests/fixtures/test_machine.h"

namespace {
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

/// A writer that runs out of memory halfway through its output.
bool write_until_memory_runs_out(Console& console) {
  // Local on purpose: the throw below unwinds through its destructor, which abandons the output.
  OutputFile output;
  int16_t status = -1;
  create_output_file(console, "C:\\PLAN.DXF", "", output, status);
  EXPECT_EQ(status, STATUS_OK);
  write_block(console, "half of it", output.handle, status);
  throw std::bad_alloc();
}
}  // namespace

TEST(OutOfMemory, AShellFormEndsInOneLineNamingTheFileAndLeavesNoTemporaryFile) {
  const struct {
    bool in_a_file;
    // The control byte 7 in the name is expected in its escaped form, as printable_text shows it.
    const char* line;
  } cases[] = {{true, "dxftrans: not enough memory for big\\x07.dxf\n"}, {false, "dxftrans: not enough memory\n"}};
  for (const auto& c : cases) {
    ScopedTempDir dir;
    dir.write("PLAN.DXF", "the old file");
    std::ostringstream err;
    const int status = run_telling_out_of_memory("dxftrans", err, [&] {
      // Made inside the run, so the output and then the machine are gone before the line is told.
      TestMachine machine(dir.profile());
      // Without naming_out_of_memory the bare std::bad_alloc reaches the outer handler, and the
      // line names no file.
      if (!c.in_a_file) return write_until_memory_runs_out(machine.console) ? 0 : 1;
      return naming_out_of_memory("big\x07.dxf", [&] { return write_until_memory_runs_out(machine.console); }) ? 0 : 1;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), c.line);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"PLAN.DXF"});
    EXPECT_EQ(dir.read("PLAN.DXF"), "the old file");
  }
}

TEST(OutOfMemory, AMenuSaysSoOnTheScreenAndLeavesNoTemporaryFile) {
  ScopedTempDir dir;
  TestMachine machine(dir.profile());
  EXPECT_FALSE(ran_out_of_memory(machine.console, [] {}));
  EXPECT_TRUE(ran_out_of_memory(machine.console, [&] { write_until_memory_runs_out(machine.console); }));
  // Row 1, because show_out_of_memory begins with a new line.
  EXPECT_EQ(machine.row_text(1, 0, 31), "Not enough memory is available.");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(machine.machine.dos.open_handles(), 0);
}
