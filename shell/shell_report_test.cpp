/*
 * Compares the exact text that json_string and the report records give, so the order of the fields
 * and the form of each escape count as well as the values. The first test goes through plain,
 * escaped and broken byte strings, the second through whole records with and without their
 * optional fields.
 */
#include "shell/shell_report.h"

#include <gtest/gtest.h>

// In the broken sequences each byte gets an escape of its own: once ED is dropped, A0 and 80
// cannot start a sequence either.
TEST(ShellReport, TextsAreJsonStringsWhateverTheirBytes) {
  const struct {
    std::string_view bytes;
    std::string_view json;
  } cases[] = {
      {"plans/A.PL2", R"("plans/A.PL2")"},
      {"say \"hi\"\\", R"("say \"hi\"\\")"},
      {"tab\there\x1b\x7f", R"("tab\u0009here\u001B\u007F")"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x90", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x90\""},  // UTF-8 stays
      {"caf\xe9.pl2", R"("caf\uDCE9.pl2")"},        // a Latin-1 byte, as os.fsdecode reads it
      {"\xc0\xaf", R"("\uDCC0\uDCAF")"},             // an overlong form is no UTF-8
      {"\xed\xa0\x80", R"("\uDCED\uDCA0\uDC80")"},   // nor is a surrogate
      {"\xe2\x82", R"("\uDCE2\uDC82")"},             // nor a sequence cut short
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.bytes), c.json) << c.json;
}

TEST(ShellReport, AFilesObjectStartsWithTheCommonFields) {
  // Kind 2 has an empty key and must not show up in "warnings", while kind 1 is never counted and
  // must appear as 0.
  const MessageText table[] = {{1, "lines_cut", {}, "{count} lines cut"}, {2, "", {}, "no key"},
                               {3, "texts_not_stored", {}, "{count} texts"}};
  MessageCounts counts;
  counts[3] = 4;
  FileReport report{"in.dxf", "", FileStatus::REFUSED, "the file is empty", {}, {}, {}};
  ReportRecord record = file_report_record(report, warning_counts_record(table, counts));
  // Fields added after file_report_record land behind "warnings", which is the place of a
  // program's own fields.
  record.real("travel", 0.1).objects("parts", {ReportRecord().text("path", "A1.PL3").boolean("whole", true)});
  EXPECT_EQ(record.line(),
            R"({"input":"in.dxf","output":null,"status":"refused","exit_code":1,"reason":"the file is empty",)"
            R"("entities":null,"points":null,"texts":null,"warnings":{"lines_cut":0,"texts_not_stored":4},)"
            R"("travel":0.1,"parts":[{"path":"A1.PL3","whole":true}]})");
  // Texts are set to 0 here and must print as 0, in contrast to the unset counts above; the empty
  // reason becomes null.
  const FileReport ok{"a.pl2", "a.dxf", FileStatus::OK, "", 7, 12, 0};
  EXPECT_EQ(file_report_record(ok, ReportRecord()).line(),
            R"({"input":"a.pl2","output":"a.dxf","status":"ok","exit_code":0,"reason":null,"entities":7,)"
            R"("points":12,"texts":0,"warnings":{}})");
}
