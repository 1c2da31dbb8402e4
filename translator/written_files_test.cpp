/*
 * Checks the report lines: control bytes, DEL included, become two upper-case hex digits, while
 * backslashes and UTF-8 bytes pass unchanged. An empty list gives no lines.
 */
#include "translator/written_files.h"

#include <gtest/gtest.h>

TEST(WrittenFileLines, OneLineEachWithControlBytesShown) {
  EXPECT_EQ(written_file_lines({"/home/me/plans/PLAN.DXF", "C:\\OUT\\PART.PL2", "/tmp/a\x1b[2J\tb/X.DXF", "/tmp/\x7f/\xc3\xa9.DXF"}),
            (std::vector<std::string>{"dxftrans: wrote /home/me/plans/PLAN.DXF", "dxftrans: wrote C:\\OUT\\PART.PL2",
                                      "dxftrans: wrote /tmp/a\\x1B[2J\\x09b/X.DXF", "dxftrans: wrote /tmp/\\x7F/\xc3\xa9.DXF"}));
  EXPECT_TRUE(written_file_lines({}).empty());
}
