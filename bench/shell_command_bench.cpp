// The whole shell command, start-up to exit, on large files, beside the
// programs that only move the same bytes: the `--large` import of a
// generated R12 DXF file against `cat` of it plus `cp` of the drawing it
// writes, and the export of a drawing of line records of 10 points against
// `cp` of the DXF file it writes. The commands of one size run in
// interleaved rounds (dxftrans, the floor, the binary before a change, a
// peer program), so that every figure of a row sees the same machine; each
// figure is the median of its rounds, and the peak memory of each dxftrans
// run is shown too. The files are made in a temporary folder and removed at
// the end.
//
//   build/bench_shell_command [--dxftrans PATH] [--before PATH] [--peer PROGRAM]
//                             [--import-mb 10,40,160] [--export-lines 30000,300000]
//                             [--runs N] [--keep DIR]
//
// --dxftrans: the binary to time (default: the one beside this program);
// --before: a second build (of main, say) timed in the same rounds;
// --peer: a program given each DXF file alone (bench_dime_parse, the bare
// parse of another DXF library, gives the scale); --import-mb: sizes of the
// DXF files in MB; --export-lines: line records of the drawings; --runs:
// rounds (default 5); --keep: make the files in DIR and leave them there.
// The translations run with --large where dxftrans has it, so every size
// translates whole; without it the export reads what fits the store.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

constexpr int DRAWING_POINTS_PER_LINE = 10;
constexpr int DRAWING_LAYERS = 10;
constexpr double BYTES_PER_MB = 1e6;

/// A translation that dropped what did not fit the store ends with 1: it
/// still ran to its end.
bool ran_to_its_end(const ProgramRun& run) { return run.exit_status == 0 || run.exit_status == 1; }

/// The rounds of one command: their times, the largest peak memory, and
/// the first run that did not end as it should.
struct Timing {
  std::vector<double> seconds;
  long peak_kib = 0;
  bool ok = true;
  int exit_status = 0;

  void add(const ProgramRun& run) {
    seconds.push_back(run.seconds);
    peak_kib = std::max(peak_kib, run.peak_kib);
    if (ok && !ran_to_its_end(run)) ok = false;
    if (run.exit_status != 0 && exit_status == 0) exit_status = run.exit_status;
  }
  double median() const {
    if (seconds.empty()) return 0.0;
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
  }
};

std::string coordinate(std::mt19937& random) {
  char text[32];
  std::snprintf(text, sizeof text, "%.16g", static_cast<double>(random() % 20000000) / 7.0);
  return text;
}

/// An R12 DXF file of about `bytes` bytes: a layer table, then lines,
/// circles, texts and polylines of 10 vertices, each with a handle, a layer
/// and a colour, as drawing programs of that era write them.
void write_dxf(const std::string& path, double bytes) {
  std::ofstream file(path, std::ios::binary);
  std::mt19937 random(1);
  const char* const layers[] = {"WALLS", "DOORS", "FURNITURE"};
  file << "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n3\n";
  for (const char* layer : layers) file << "  0\nLAYER\n  2\n" << layer << "\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n";
  file << "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  unsigned handle = 0x100;
  std::ostringstream entity;
  const auto head = [&](const char* name) {
    entity << "  0\n" << name << "\n  5\n" << std::hex << std::uppercase << handle++ << std::dec << "\n  8\n"
           << layers[random() % 3] << "\n 62\n" << 1 + random() % 7 << "\n";
  };
  const auto point = [&](int code) {
    entity << ' ' << code << '\n' << coordinate(random) << "\n " << code + 10 << '\n' << coordinate(random) << "\n "
           << code + 20 << "\n0.0\n";
  };
  for (long i = 0; static_cast<double>(file.tellp()) < bytes; ++i) {
    entity.str("");
    switch (i % 4) {
      case 0: head("LINE"); point(10); point(11); break;
      case 1: head("CIRCLE"); point(10); entity << " 40\n" << coordinate(random) << '\n'; break;
      case 2: head("TEXT"); point(10); entity << " 40\n2.5\n  1\nRoom " << i << " north wall\n"; break;
      default:
        head("POLYLINE");
        entity << " 66\n1\n 70\n0\n";
        for (int v = 0; v < 10; ++v) {
          head("VERTEX");
          point(10);
        }
        head("SEQEND");
        break;
    }
    file << entity.str();
  }
  file << "  0\nENDSEC\n  0\nEOF\n";
}

/// A drawing of `lines` line records of 10 two-dimensional points on ten
/// layers, numbers in the forms the CAD program writes.
void write_drawing(const std::string& path, long lines) {
  std::ofstream file(path, std::ios::binary);
  file << "0.0000 -15000.0000 40000.0000 30000.0000 0\r\n40 1 0 0 0 0\r\n16 16 1\r\n23 " << DRAWING_LAYERS
       << " 0 0 0 0\r\n";
  for (int layer = 0; layer < DRAWING_LAYERS; ++layer) file << "LAYER_" << layer << "\r\n";
  uint32_t point = 0;
  for (long e = 0; e < lines; ++e) {
    if (e % 3000 == 0 && e > 0) file << "21 " << e / 3000 % DRAWING_LAYERS << " 0 0 0 0\r\n";
    file << "1 " << DRAWING_POINTS_PER_LINE << " 1.0000 0.0000 " << e % 9 << " " << e % 16 + 1 << " 0\r\n";
    for (int p = 0; p < DRAWING_POINTS_PER_LINE; ++p, ++point) {
      file << point % 40000;
      if (point % 3 != 0) file << '.' << point % 10 << "500";
      file << ' ' << static_cast<int>(point * 7 % 30000) - 15000 << "\r\n";
    }
  }
  file << '\x1a';
}

double megabytes(const std::string& path) {
  std::error_code error;
  const auto bytes = fs::file_size(path, error);
  return error ? 0.0 : static_cast<double>(bytes) / BYTES_PER_MB;
}

/// "0.210 s  ratio 7.8  peak 123.4 MB" of a dxftrans build against the floor.
void print_build(const char* label, const Timing& build, double floor) {
  if (!build.ok) {
    std::printf("  %-8s failed (exit %d)\n", label, build.exit_status);
    return;
  }
  std::printf("  %-8s %8.3f s  ratio %5.2f  peak %7.1f MB%s\n", label, build.median(), build.median() / floor,
              static_cast<double>(build.peak_kib) / 1024.0, build.exit_status == 0 ? "" : "  (exit 1)");
}

std::string beside_this_program(const char* name) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string(name) : (self.parent_path() / name).string();
}

std::vector<double> number_list(const char* text) {
  std::vector<double> numbers;
  std::stringstream list(text);
  for (std::string number; std::getline(list, number, ',');) numbers.push_back(std::stod(number));
  return numbers;
}

/// Whether the binary has --large; without it the store is the DOS machine's.
bool has_large(const std::string& dxftrans, const std::string& folder) {
  return run_program({"sh", "-c", "\"$0\" --help | grep -q -e --large", dxftrans}, folder).exit_status == 0;
}

std::vector<std::string> translation(const std::string& dxftrans, bool large, const std::string& output,
                                     const std::string& input) {
  std::vector<std::string> arguments = {dxftrans, "-q"};
  if (large) arguments.push_back("--large");
  arguments.insert(arguments.end(), {"-o", output, input});
  return arguments;
}
}  // namespace

int main(int argc, char** argv) {
  std::string dxftrans = beside_this_program("dxftrans");
  std::optional<std::string> before;
  std::optional<std::string> peer;
  std::vector<double> import_mb = {10, 40, 160};
  std::vector<double> export_lines = {30000, 300000};
  int runs = 5;
  std::optional<std::string> keep;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--dxftrans") {
      dxftrans = fs::absolute(argv[i + 1]).string();
    } else if (option == "--before") {
      before = fs::absolute(argv[i + 1]).string();
    } else if (option == "--peer") {
      peer = argv[i + 1];
      if (peer->find('/') != std::string::npos) peer = fs::absolute(*peer).string();
    } else if (option == "--import-mb") {
      import_mb = number_list(argv[i + 1]);
    } else if (option == "--export-lines") {
      export_lines = number_list(argv[i + 1]);
    } else if (option == "--runs") {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (option == "--keep") {
      keep = fs::absolute(argv[i + 1]).string();
    } else {
      std::fprintf(stderr, "bench_shell_command: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  const BenchFolder work(keep, "shell-command-bench");
  if (work.path().empty()) return 1;
  const std::string& folder = work.path();
  const bool large = has_large(dxftrans, folder);
  const bool before_large = before && has_large(*before, folder);
  std::printf("%s, medians of %d interleaved rounds, %s\n", dxftrans.c_str(), runs,
              large ? "with --large" : "without --large (the store of the DOS machine)");
  if (before) std::printf("before: %s\n", before->c_str());

  for (const double mb : import_mb) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "%g", mb);
    const std::string dxf = std::string("IN") + tag + ".DXF";
    const std::string drawing = std::string("OUT") + tag + ".PL2";
    write_dxf(folder + "/" + dxf, mb * BYTES_PER_MB);
    Timing command, cat, cp, old, other;
    for (int round = 0; round < runs; ++round) {
      command.add(run_program(translation(dxftrans, large, drawing, dxf), folder));
      cat.add(run_program({"cat", dxf}, folder));
      cp.add(run_program({"cp", drawing, std::string("COPY") + tag + ".PL2"}, folder));
      if (before) {
        old.add(run_program(translation(*before, before_large, std::string("OLD") + tag + ".PL2", dxf), folder));
      }
      if (peer) other.add(run_program({*peer, dxf}, folder));
    }
    const double floor = cat.median() + cp.median();
    const double in_mb = megabytes(folder + "/" + dxf);
    std::printf("import %.1f MB DXF -> %.1f MB drawing: cat %.3f s + cp %.3f s = %.3f s\n", in_mb,
                megabytes(folder + "/" + drawing), cat.median(), cp.median(), floor);
    print_build("dxftrans", command, floor);
    if (command.ok) std::printf("           %.2f ms per MB\n", 1000.0 * command.median() / in_mb);
    if (before) print_build("before", old, floor);
    if (peer && other.ok && command.ok) {
      std::printf("  %-8s %8.3f s  %.1f times dxftrans\n", fs::path(*peer).filename().c_str(), other.median(),
                  other.median() / command.median());
    } else if (peer) {
      std::printf("  %-8s failed (exit %d)\n", fs::path(*peer).filename().c_str(), other.exit_status);
    }
    std::fflush(stdout);
  }

  for (const double lines : export_lines) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "%g", lines);
    const std::string drawing = std::string("IN") + tag + ".PL2";
    const std::string exported = std::string("OUT") + tag + ".DXF";
    write_drawing(folder + "/" + drawing, static_cast<long>(lines));
    Timing command, cp, old;
    for (int round = 0; round < runs; ++round) {
      command.add(run_program(translation(dxftrans, large, exported, drawing), folder));
      cp.add(run_program({"cp", exported, std::string("COPY") + tag + ".DXF"}, folder));
      if (before) {
        old.add(run_program(translation(*before, before_large, std::string("OLD") + tag + ".DXF", drawing), folder));
      }
    }
    std::printf("export %g lines of %d points, %.1f MB drawing -> %.1f MB DXF: cp %.3f s\n", lines,
                DRAWING_POINTS_PER_LINE, megabytes(folder + "/" + drawing), megabytes(folder + "/" + exported),
                cp.median());
    print_build("dxftrans", command, cp.median());
    if (before) print_build("before", old, cp.median());
    std::fflush(stdout);
  }
  return 0;
}
