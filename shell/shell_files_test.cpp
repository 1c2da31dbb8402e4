/*
 * Compares find_output_clash with a plain search over every pair, which rests on same_host_file
 * alone. Random lists drawn from a few spellings of the same places test that both name the same
 * first clash, and three fixed cases then pin down what the answers mean. Answers are compared as
 * text, so a failure shows the two indices and the kind of clash.
 */
#include "shell/shell_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/fixtures/scoped_temp_dir.h"

namespace {
/// The clash that comparing every pair with same_host_file finds first.
std::optional<OutputClash> clash_of_every_pair(const std::vector<std::string>& inputs,
                                               const std::vector<std::string>& outputs) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (size_t j = 0; j < outputs.size(); ++j) {
      // A file whose output is its own input is passed over, which the last case of the test
      // expects as "none".
      if (i == j) continue;
      // Two outputs are compared once, the lower index first, and before input j is looked at.
      // Inputs are compared on both sides of i, so output 2 can replace input 0.
      if (j > i && same_host_file(outputs[i], outputs[j])) return OutputClash{i, j, true};
      if (same_host_file(outputs[i], inputs[j])) return OutputClash{i, j, false};
    }
  }
  return std::nullopt;
}

std::string shown(const std::optional<OutputClash>& clash) {
  if (!clash) return "none";
  return std::to_string(clash->first) + (clash->same_output ? " writes the output of " : " replaces the input of ") +
         std::to_string(clash->second);
}
}  // namespace

TEST(OutputClash, TheFirstClashIsTheOneEveryPairGives) {
  ScopedTempDir dir;
  dir.write("a/P.PL2", "1");
  dir.write("b/P.PL2", "2");
  dir.write("a/Q.DXF", "3");
  dir.make_folder("out");
  std::filesystem::create_symlink(dir.host("a"), dir.host("link"));
  std::filesystem::create_symlink(dir.host("a/Q.DXF"), dir.host("out/TO_Q.DXF"));
  // Spellings of one file or one place: through a link, with "." and "..",
  // an output that does not exist yet and one that does.
  const std::vector<std::string> paths = {
      dir.host("a/P.PL2"),     dir.host("link/P.PL2"),   dir.host("b/../a/P.PL2"), dir.host("b/P.PL2"),
      dir.host("out/P.DXF"),   dir.host("out/./P.DXF"),  dir.host("a/Q.DXF"),      dir.host("out/TO_Q.DXF"),
      dir.host("link/Q.DXF"),  dir.host("out/NEW.DXF"),  dir.host("missing/X.DXF"), dir.host("out/p.dxf"),
  };
  // The seed is fixed, so the round named in a failure holds the same paths on the next run.
  std::mt19937 random(32);
  for (int round = 0; round < 400; ++round) {
    // One to six files from twelve spellings make repeats, and so clashes, frequent.
    const size_t files = 1 + random() % 6;
    std::vector<std::string> inputs, outputs;
    for (size_t f = 0; f < files; ++f) {
      inputs.push_back(paths[random() % paths.size()]);
      outputs.push_back(paths[random() % paths.size()]);
    }
    ASSERT_EQ(shown(find_output_clash(inputs, outputs)), shown(clash_of_every_pair(inputs, outputs)))
        << "round " << round;
  }
  EXPECT_EQ(shown(find_output_clash({dir.host("a/P.PL2"), dir.host("b/P.PL2")},
                                    {dir.host("out/P.DXF"), dir.host("out/./P.DXF")})),
            "0 writes the output of 1");
  // Output 0 is a link to a/Q.DXF, which is input 1, so the clash shows only when the link is
  // followed.
  EXPECT_EQ(shown(find_output_clash({dir.host("a/P.PL2"), dir.host("a/Q.DXF")},
                                    {dir.host("out/TO_Q.DXF"), dir.host("a/Q.PL2")})),
            "0 replaces the input of 1");
  EXPECT_EQ(shown(find_output_clash({dir.host("a/P.PL2")}, {dir.host("link/P.PL2")})), "none")
      << "a file's own output is the program's to refuse";
}
