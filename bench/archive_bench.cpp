// The shell forms on whole archives, to see how their cost grows with the
// work: the time per file of dxftrans, plotopt and breakpl with -q -d on
// 100, 1000 and 10000 copies of a small drawing; breakpl on drawings of 20
// and 200 MB under a short and a long name (parts of long names need
// aliases), the long one again into the folder that holds its parts,
// beside cp of the drawing; and the parallel workers (-j 4 against -j 1)
// on 2000 files. The files are made in a temporary folder and removed at
// the end.
//
//   build/bench_archive [--programs DIR] [--files 100,1000,10000] [--sizes 20,200] [--jobs-files 2000] [--keep DIR]
//
// --programs: the folder of the three programs (default: this program's);
// --files, --sizes, --jobs-files: the counts and sizes (an empty list, or
// 0, leaves that part out); --keep: make the files in DIR and leave them.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/program_run.h"

namespace {
namespace fs = std::filesystem;

constexpr double BYTES_PER_MB = 1e6;

using Run = ProgramRun;

/// A two-dimensional drawing of about `bytes` bytes: line records of 1 to 7
/// points, a text record now and then, numbers in the forms the CAD
/// program writes.
void write_drawing(const std::string& path, double bytes) {
  std::ofstream file(path, std::ios::binary);
  file << "0.0000 0.0000 40000.0000 30000.0000 0\r\n40 1 0 0 0 0\r\n16 16 1\r\n";
  uint64_t point = 0;
  for (long r = 0; static_cast<double>(file.tellp()) < bytes; ++r) {
    if (r % 50 == 0) {
      file << "3 1 1.0000 0.0000 0 7 0\r\n" << r << " 500.5\r\nA TEXT OF RECORD " << r << "\r\n";
      continue;
    }
    const int count = 1 + static_cast<int>(r % 7);
    file << "1 " << count << " 1.0000 0.0000 " << r % 9 << " " << 1 + r % 16 << " 0\r\n";
    for (int p = 0; p < count; ++p, ++point) {
      file << point % 40000 << "." << point % 10 << "5 " << static_cast<int64_t>(point * 7 % 30000) - 15000 << "\r\n";
    }
  }
  file << '\x1a';
}

std::vector<long> numbers_of(const std::string& list) {
  std::vector<long> numbers;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty() && std::stol(item) > 0) numbers.push_back(std::stol(item));
  }
  return numbers;
}

/// `count` copies of the drawing in the folder, named P00001.PL2 and on.
std::vector<std::string> make_copies(const std::string& drawing, const std::string& folder, long count) {
  fs::create_directories(folder);
  std::vector<std::string> names;
  for (long i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "P%05ld.PL2", i);
    fs::copy_file(drawing, fs::path(folder) / name, fs::copy_options::overwrite_existing);
    names.push_back((fs::path(folder).filename() / name).string());
  }
  return names;
}

std::string beside_this_program(const char* name) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string(name) : (self.parent_path() / name).string();
}

void print_run(const char* what, const Run& run, long files) {
  std::printf("%-44s %9.3f s  %8.3f ms a file%s\n", what, run.seconds, run.seconds * 1000.0 / static_cast<double>(files),
              run.exit_status == 0 ? "" : "  (failed)");
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  std::string programs = fs::path(beside_this_program("dxftrans")).parent_path().string();
  std::vector<long> file_counts = {100, 1000, 10000};
  std::vector<long> sizes = {20, 200};
  long jobs_files = 2000;
  std::optional<std::string> keep;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--programs") {
      programs = fs::absolute(argv[i + 1]).string();
    } else if (option == "--files") {
      file_counts = numbers_of(argv[i + 1]);
    } else if (option == "--sizes") {
      sizes = numbers_of(argv[i + 1]);
    } else if (option == "--jobs-files") {
      jobs_files = std::atol(argv[i + 1]);
    } else if (option == "--keep") {
      keep = fs::absolute(argv[i + 1]).string();
    } else {
      std::fprintf(stderr, "bench_archive: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  const BenchFolder work(keep, "archive-bench");
  if (work.path().empty()) return 1;
  const std::string& folder = work.path();
  const std::string small = folder + "/SMALL.PL2";
  write_drawing(small, 10000);
  // With workers, the per-file rows run one at a time (-j 1): they measure
  // how the work grows, not how it spreads.
  const bool jobs = run_program({"sh", "-c", "\"$0\" --help | grep -q -e --jobs", programs + "/dxftrans"}, folder)
                        .exit_status == 0;
  std::printf("%s, one run each%s\n", programs.c_str(), jobs ? ", -j 1 but for the last rows" : "");

  for (const long count : file_counts) {
    const std::string inputs = folder + "/in" + std::to_string(count);
    const std::vector<std::string> names = make_copies(small, inputs, count);
    for (const char* program : {"dxftrans", "plotopt", "breakpl"}) {
      const std::string outputs = "out" + std::to_string(count) + program;
      fs::remove_all(folder + "/" + outputs);
      fs::create_directories(folder + "/" + outputs);
      std::vector<std::string> arguments = {programs + "/" + program, "-q", "-d", outputs};
      if (jobs) arguments.insert(arguments.begin() + 1, {"-j", "1"});
      arguments.insert(arguments.end(), names.begin(), names.end());
      const std::string what = std::string(program) + " -q -d, " + std::to_string(count) + " files";
      print_run(what.c_str(), run_program(arguments, folder), count);
      fs::remove_all(folder + "/" + outputs);
    }
  }

  for (const long mb : sizes) {
    const std::string tag = std::to_string(mb);
    const std::string short_name = "B" + tag + ".PL3";
    const std::string long_name = "BUILDING" + tag + ".PL3";
    write_drawing(folder + "/" + short_name, static_cast<double>(mb) * BYTES_PER_MB);
    fs::copy_file(folder + "/" + short_name, folder + "/" + long_name, fs::copy_options::overwrite_existing);
    const double real_mb = static_cast<double>(fs::file_size(folder + "/" + short_name)) / BYTES_PER_MB;
    const auto split = [&](const std::string& name, const std::string& parts, bool fresh) {
      if (fresh) fs::remove_all(folder + "/" + parts);
      fs::create_directories(folder + "/" + parts);
      std::vector<std::string> arguments = {programs + "/breakpl", "-q", "-d", parts, name};
      if (jobs) arguments.insert(arguments.begin() + 1, {"-j", "1"});
      return run_program(arguments, folder);
    };
    const Run copy = run_program({"cp", short_name, "COPY" + tag + ".PL3"}, folder);
    const Run short_split = split(short_name, "parts" + tag + "short", true);
    const Run long_split = split(long_name, "parts" + tag + "long", true);
    const Run again = split(long_name, "parts" + tag + "long", false);
    const size_t parts = static_cast<size_t>(std::distance(fs::directory_iterator(folder + "/parts" + tag + "long"),
                                                           fs::directory_iterator{}));
    std::printf("breakpl %7.1f MB, %zu parts: %s %.3f s (%.4f s/MB), %s %.3f s (%.4f s/MB), again %.3f s, cp %.3f s\n",
                real_mb, parts, short_name.c_str(), short_split.seconds, short_split.seconds / real_mb,
                long_name.c_str(), long_split.seconds, long_split.seconds / real_mb, again.seconds, copy.seconds);
    std::fflush(stdout);
    for (const char* parts_folder : {"short", "long"}) fs::remove_all(folder + "/parts" + tag + parts_folder);
    for (const std::string& name : {short_name, long_name, "COPY" + tag + ".PL3"}) fs::remove(folder + "/" + name);
  }

  if (jobs_files > 0 && jobs) {
    const std::vector<std::string> names = make_copies(small, folder + "/injobs", jobs_files);
    double one = 0.0;
    for (const char* workers : {"1", "4"}) {
      fs::remove_all(folder + "/outjobs");
      fs::create_directories(folder + "/outjobs");
      std::vector<std::string> arguments = {programs + "/dxftrans", "-q", "-j", workers, "-d", "outjobs"};
      arguments.insert(arguments.end(), names.begin(), names.end());
      const Run run = run_program(arguments, folder);
      const std::string what = std::string("dxftrans -q -j ") + workers + " -d, " + std::to_string(jobs_files) + " files";
      print_run(what.c_str(), run, jobs_files);
      if (workers[0] == '1') {
        one = run.seconds;
      } else {
        std::printf("-j 4 is %.2f times as fast as -j 1\n", one / run.seconds);
      }
    }
  }
  return 0;
}
