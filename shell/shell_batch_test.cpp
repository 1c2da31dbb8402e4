/*
 * Holds run_batch to one promise: whatever the number of jobs, the text, the report and the result
 * are those of a serial run. The helper gives both streams the same string, so the order between
 * them is compared as well. A killed worker must cost one file's output and leave the other files'
 * untouched, and progress_text is checked against a table.
 */
#include "shell/shell_batch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sstream>

namespace {
/// Lines on both streams, interleaved, taking a while that differs from file
/// to file, so the workers end them out of order.
FileOutcome interleaved(size_t file, std::ostream& out, std::ostream& err) {
  out << "file " << file << " starts\n";
  // 7919 leaves 4 when divided by 5, so files 0 to 4 wait 0, 4, 3, 2 and 1 ms: file 4 can end
  // before file 1.
  usleep(static_cast<useconds_t>((file * 7919) % 5 * 1000));
  err << "file " << file << " warns\n";
  out << "file " << file << " ends\n";
  // Files 0, 3, 6 and so on are not ok, so a run that holds file 0 comes out false.
  return {file % 3 != 0, "{\"file\":" + std::to_string(file) + "}"};
}

struct Ran {
  bool ok = false;
  std::string lines;
  std::string report;
};

Ran run(size_t files, int jobs, const FileWork& work) {
  BatchRun batch{"prog", {}, jobs, false, 80, nullptr};
  for (size_t f = 0; f < files; ++f) batch.inputs.push_back("in" + std::to_string(f));
  std::ostringstream lines, report;
  batch.report = &report;
  Ran ran;
  ran.ok = run_batch(batch, work, lines, lines);  // one stream: the order of out and err shows
  ran.lines = lines.str();
  ran.report = report.str();
  return ran;
}
}  // namespace

TEST(RunBatch, WorkersWriteWhatOneAtATimeWritesInTheOrderOfTheFiles) {
  const Ran serial = run(40, 1, interleaved);
  EXPECT_FALSE(serial.ok);
  // The three lines of file 0 take 14, 13 and 12 characters; the other 9 of the 48 show file 1
  // following directly.
  EXPECT_EQ(serial.lines.substr(0, 48), "file 0 starts\nfile 0 warns\nfile 0 ends\nfile 1 st");
  for (const int jobs : {2, 4, 16}) {
    const Ran parallel = run(40, jobs, interleaved);
    EXPECT_EQ(parallel.ok, serial.ok) << jobs;
    EXPECT_EQ(parallel.lines, serial.lines) << jobs;
    EXPECT_EQ(parallel.report, serial.report) << jobs;
  }
  const auto all_ok = [](size_t, std::ostream&, std::ostream&) { return FileOutcome{true, {}}; };
  EXPECT_TRUE(run(5, 3, all_ok).ok);
  EXPECT_EQ(run(5, 3, all_ok).report, "") << "no line for a file without one";
}

TEST(RunBatch, AFileWhoseWorkerEndsFailsWithALineAndTheOthersGoOn) {
  const auto crashing = [](size_t file, std::ostream& out, std::ostream& err) {
    // SIGKILL cannot be caught, so the worker tells nothing of file 2. This needs more than one
    // job: a serial run would kill the test itself.
    if (file == 2) raise(SIGKILL);
    return interleaved(file, out, err);
  };
  const Ran ran = run(6, 3, crashing);
  EXPECT_FALSE(ran.ok);
  const Ran expected = run(6, 1, interleaved);
  const std::string file_2 = "file 2 starts\nfile 2 warns\nfile 2 ends\n";
  std::string lines = expected.lines;
  // Only the lines of file 2 give way to the failure line, in the same place; the report simply
  // has no object for it.
  lines.replace(lines.find(file_2), file_2.size(), "prog: in2: stopped: the worker process ended (signal 9)\n");
  EXPECT_EQ(ran.lines, lines);
  EXPECT_EQ(ran.report, "{\"file\":0}\n{\"file\":1}\n{\"file\":3}\n{\"file\":4}\n{\"file\":5}\n");
}

TEST(ProgressText, FilesRateAndNameCutToTheTerminal) {
  // The rate counts a million bytes as one MB: 3400000 bytes in 2 seconds give 1.7. It is left out
  // while no file or no byte is done.
  const struct {
    size_t done;
    uint64_t bytes;
    double seconds;
    std::string_view current;
    // The text stops one short of the columns, counted in bytes: 25 bytes for 26 columns, and 27
    // for 28, which leaves room for the two bytes of the first "é" but not for the "t".
    int columns;
    std::string_view expected;
  } cases[] = {
      {0, 0, 0.0, "plans/A.PL2", 80, "dxftrans: 0 of 12 files, plans/A.PL2"},
      {3, 3400000, 2.0, "plans/B.PL2", 80, "dxftrans: 3 of 12 files, 1.7 MB/s, plans/B.PL2"},
      {12, 1000, 1.0, "", 80, "dxftrans: 12 of 12 files, 0.0 MB/s"},
      {1, 0, 1.0, "a\x1b[2Jb", 80, "dxftrans: 1 of 12 files, a\\x1B[2Jb"},
      {1, 0, 1.0, "plans/B.PL2", 26, "dxftrans: 1 of 12 files, "},
      // Never inside a character of several bytes: "é" is two.
      {1, 0, 1.0, "\xc3\xa9t\xc3\xa9", 28, "dxftrans: 1 of 12 files, \xc3\xa9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(progress_text("dxftrans", c.done, 12, c.bytes, c.seconds, c.current, c.columns), c.expected)
        << c.expected;
  }
}
