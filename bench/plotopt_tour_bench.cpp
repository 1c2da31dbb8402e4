// plotopt's orders side by side, each a whole shell command: the pen-up
// travel of the input, of the default order, of --reverse and of --tour,
// with the time and peak memory of each run, on the corpus's two
// architectural plans (translated with dxftrans), 2000 random strokes in 40
// clusters and 100,000 random lines; then 1,000,000 lines, all with --large.
// The --tour runs at 10,000, 100,000 and 1,000,000 lines also show how its
// cost grows: time per 1000 entities. Every run's figures are read from the
// pen travel line the command prints.
//
//   build/bench_plotopt_tour [--plotopt PATH] [--dxftrans PATH] [--corpus DIR] [--keep DIR] [--no-million]
//
// --plotopt, --dxftrans: the binaries (default: those beside this program);
// --corpus: the folder of the DXF corpus (default: dxf/ of PLANCRAFT_CORPUS,
// else ../shared/corpus/dxf beside the repository); --keep: make the
// drawings in DIR and leave them there; --no-million: leave out the
// 1,000,000 lines.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/program_run.h"

namespace {
namespace fs = std::filesystem;

/// A run of a command with its standard output.
struct Run : ProgramRun {
  std::string output;
};

/// Runs the program in `folder`, its standard output kept, its errors dropped.
Run run_program(const std::vector<std::string>& arguments, const fs::path& folder) {
  const fs::path captured = folder / "bench-output.txt";
  Run run{::run_program(arguments, folder.string(), captured.string()), {}};
  std::ifstream in(captured);
  std::ostringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

/// Before and after of "FILE: pen travel BEFORE -> AFTER (...".
std::optional<std::pair<double, double>> pen_travel(const std::string& output) {
  const size_t at = output.find("pen travel ");
  if (at == std::string::npos) return std::nullopt;
  double before = 0, after = 0;
  if (std::sscanf(output.c_str() + at, "pen travel %lf -> %lf", &before, &after) != 2) return std::nullopt;
  return std::make_pair(before, after);
}

/// A drawing file of line records: CR LF line ends and the end mark.
class DrawingFile {
 public:
  explicit DrawingFile(const fs::path& path) : out_(path, std::ios::binary) { out_ << "0 0 0 0 0\r\n"; }
  void line(const std::vector<std::pair<double, double>>& points) {
    out_ << "1 " << points.size() << " 1 0 0 7\r\n";
    char text[64];
    for (const auto& [x, y] : points) {
      std::snprintf(text, sizeof text, "%.4f %.4f\r\n", x, y);
      out_ << text;
    }
  }
  ~DrawingFile() { out_ << '\x1A'; }

 private:
  std::ofstream out_;
};

/// Lines up to 20 units long over a square that gives every count the same
/// density, as bench_plotopt's.
void write_random_lines(const fs::path& path, int lines) {
  std::mt19937 random(99);
  const double side = 60.0 * std::sqrt(static_cast<double>(lines));
  std::uniform_real_distribution<double> where(0.0, side), offset(-10.0, 10.0);
  DrawingFile file(path);
  for (int i = 0; i < lines; ++i) {
    const double x = where(random), y = where(random);
    file.line({{x, y}, {x + offset(random), y + offset(random)}});
  }
}

/// Strokes of 2 to 10 points, steps of up to 5 units, each starting near
/// one of the cluster centres spread over 1000 x 1000 units.
void write_strokes(const fs::path& path, int strokes, int clusters) {
  std::mt19937 random(40);
  std::uniform_real_distribution<double> where(0.0, 1000.0), step(-5.0, 5.0);
  std::normal_distribution<double> spread(0.0, 20.0);
  std::vector<std::pair<double, double>> centres;
  for (int c = 0; c < clusters; ++c) centres.emplace_back(where(random), where(random));
  DrawingFile file(path);
  for (int s = 0; s < strokes; ++s) {
    const auto& [cx, cy] = centres[random() % static_cast<unsigned>(clusters)];
    std::vector<std::pair<double, double>> points{{cx + spread(random), cy + spread(random)}};
    const int count = 2 + static_cast<int>(random() % 9);
    while (static_cast<int>(points.size()) < count) {
      points.emplace_back(points.back().first + step(random), points.back().second + step(random));
    }
    file.line(points);
  }
}

struct Drawing {
  std::string name;
  fs::path file;
  double entities = 0;
};

void print_row(const std::string& name, const std::vector<Run>& runs) {
  std::optional<std::pair<double, double>> first = pen_travel(runs.front().output);
  std::printf("%-34s %14.1f", name.c_str(), first ? first->first : NAN);
  for (const Run& run : runs) {
    const auto travel = pen_travel(run.output);
    std::printf(" %14.1f", travel ? travel->second : NAN);
  }
  const auto reverse = pen_travel(runs[1].output), tour = pen_travel(runs[2].output);
  std::printf("  %+6.1f%%\n", reverse && tour ? (tour->second / reverse->second - 1.0) * 100.0 : NAN);
  std::printf("%-34s %14s", "  seconds / peak MiB", "");
  for (const Run& run : runs) {
    char cell[32];
    std::snprintf(cell, sizeof cell, "%.2f/%ld%s", run.seconds, run.peak_kib / 1024, run.exit_status == 0 ? "" : "!");
    std::printf(" %14s", cell);
  }
  std::printf("\n");
}
}  // namespace

int main(int argc, char** argv) {
  const fs::path here = fs::canonical("/proc/self/exe").parent_path();
  std::string plotopt = (here / "plotopt").string(), dxftrans = (here / "dxftrans").string();
  fs::path corpus = here.parent_path().parent_path().parent_path() / "shared" / "corpus" / "dxf";
  if (const char* folder = std::getenv("PLANCRAFT_CORPUS"); folder != nullptr && *folder != '\0') {
    corpus = fs::path(folder) / "dxf";
  }
  std::optional<fs::path> keep;
  bool million = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--plotopt" && i + 1 < argc) {
      plotopt = argv[++i];
    } else if (a == "--dxftrans" && i + 1 < argc) {
      dxftrans = argv[++i];
    } else if (a == "--corpus" && i + 1 < argc) {
      corpus = argv[++i];
    } else if (a == "--keep" && i + 1 < argc) {
      keep = argv[++i];
    } else if (a == "--no-million") {
      million = false;
    } else {
      std::fprintf(stderr,
                   "usage: bench_plotopt_tour [--plotopt PATH] [--dxftrans PATH] [--corpus DIR] [--keep DIR] "
                   "[--no-million]\n");
      return 2;
    }
  }
  const fs::path folder = keep ? *keep : fs::temp_directory_path() / ("plotopt-tour-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);

  std::vector<Drawing> drawings;
  for (const char* plan : {"kabeja-r12-architecture-draft2", "kabeja-r12-architecture-draft4"}) {
    const fs::path file = folder / (std::string(plan) + ".pl2");
    const Run translated = run_program({dxftrans, "-q", "--large", "-o", file.string(),
                                        (corpus / (std::string(plan) + ".dxf")).string()},
                                       folder);
    if (translated.exit_status != 0) {
      std::fprintf(stderr, "bench_plotopt_tour: %s.dxf not translated (is the corpus at %s?)\n", plan,
                   corpus.c_str());
      continue;
    }
    drawings.push_back({plan, file});
  }
  write_strokes(folder / "strokes.pl2", 2000, 40);
  drawings.push_back({"2000 strokes in 40 clusters", folder / "strokes.pl2"});
  for (const int lines : {10000, 100000, 1000000}) {
    if (lines == 1000000 && !million) continue;
    const fs::path file = folder / ("lines" + std::to_string(lines) + ".pl2");
    write_random_lines(file, lines);
    drawings.push_back({std::to_string(lines) + " random lines", file, static_cast<double>(lines)});
  }

  std::printf("pen-up travel (drawing units), plotopt --large; last column: --tour against --reverse\n");
  std::printf("%-34s %14s %14s %14s %14s\n", "drawing", "input", "default", "--reverse", "--tour");
  std::vector<std::pair<double, Run>> growth;
  for (const Drawing& d : drawings) {
    std::vector<Run> runs;
    for (const char* mode : {"", "--reverse", "--tour"}) {
      std::vector<std::string> arguments{plotopt, "--large", "-o", (folder / "out.pl2").string()};
      if (*mode != '\0') arguments.insert(arguments.begin() + 1, mode);
      arguments.push_back(d.file.string());
      runs.push_back(run_program(arguments, folder));
    }
    print_row(d.name, runs);
    if (d.entities > 0) growth.emplace_back(d.entities, runs.back());
  }
  std::printf("\n--tour by size: seconds per 1000 entities, peak bytes per entity\n");
  for (const auto& [entities, run] : growth) {
    std::printf("%10.0f lines %8.3f s %8.1f B\n", entities, run.seconds / entities * 1000.0,
                static_cast<double>(run.peak_kib) * 1024.0 / entities);
  }
  if (!keep) fs::remove_all(folder);
  return 0;
}
