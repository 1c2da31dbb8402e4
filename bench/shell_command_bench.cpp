// The whole shell command, start-up to exit, on large files, beside the
// programs that only move the same bytes: the import of a generated R12 DXF
// file against `cat` of it, the export of a generated drawing against `cp`
// of the DXF file it writes. Each pair runs in the same program run, so the
// ratio needs no second look; the peak memory of each dxftrans run is shown
// too. The files (about 10 and 160 MB by default) are made in a temporary
// folder and removed at the end.
//
//   build/bench_shell_command [--dxftrans PATH] [--sizes 10,160] [--runs N] [--keep DIR]
//
// --dxftrans: the binary to time (default: the one beside this program);
// --sizes: file sizes in MB; --runs: runs of each command, the fastest
// counts (default 3); --keep: make the files in DIR and leave them there.
// The translations run with --large where dxftrans has it, so every size
// translates whole; without it the export reads what fits the store.

#include <stdlib.h>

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

/// One run of a command: it ran to its end with exit status 0, or 1 for a
/// translation that dropped what did not fit the store.
struct Run : ProgramRun {
  bool ok = false;
};

Run run_command(const std::vector<std::string>& arguments, const std::string& folder) {
  Run run;
  static_cast<ProgramRun&>(run) = run_program(arguments, folder);
  run.ok = run.exit_status == 0 || run.exit_status == 1;
  return run;
}

/// The fastest of `runs` runs; the peak memory is the largest seen.
Run fastest(const std::vector<std::string>& arguments, const std::string& folder, int runs) {
  Run best;
  for (int i = 0; i < runs; ++i) {
    const Run run = run_command(arguments, folder);
    if (!run.ok) return run;
    const long peak = std::max(best.peak_kib, run.peak_kib);
    if (i == 0 || run.seconds < best.seconds) best = run;
    best.peak_kib = peak;
  }
  return best;
}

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

/// A drawing of about `bytes` bytes: line records of 10 two-dimensional
/// points on ten layers, numbers in the forms the CAD program writes.
void write_drawing(const std::string& path, double bytes) {
  std::ofstream file(path, std::ios::binary);
  file << "0.0000 -15000.0000 40000.0000 30000.0000 0\r\n40 1 0 0 0 0\r\n16 16 1\r\n23 " << DRAWING_LAYERS
       << " 0 0 0 0\r\n";
  for (int layer = 0; layer < DRAWING_LAYERS; ++layer) file << "LAYER_" << layer << "\r\n";
  uint32_t point = 0;
  for (long e = 0; static_cast<double>(file.tellp()) < bytes; ++e) {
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

void print_pair(const char* what, double mb, const Run& command, const char* floor_name, const Run& floor) {
  if (!command.ok || !floor.ok) {
    std::printf("%-7s %7.1f MB   failed\n", what, mb);
    return;
  }
  std::printf("%-7s %7.1f MB   dxftrans %8.3f s  %-4s %8.3f s  ratio %6.1f   dxftrans peak %7.1f MB%s\n", what, mb,
              command.seconds, floor_name, floor.seconds, command.seconds / floor.seconds,
              static_cast<double>(command.peak_kib) / 1024.0, command.exit_status == 0 ? "" : "  (exit 1)");
  std::fflush(stdout);
}

std::string beside_this_program(const char* name) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string(name) : (self.parent_path() / name).string();
}
}  // namespace

int main(int argc, char** argv) {
  std::string dxftrans = beside_this_program("dxftrans");
  std::vector<double> sizes = {10, 160};
  int runs = 3;
  std::optional<std::string> keep;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--dxftrans") {
      dxftrans = fs::absolute(argv[i + 1]).string();
    } else if (option == "--sizes") {
      sizes.clear();
      std::stringstream list(argv[i + 1]);
      for (std::string size; std::getline(list, size, ',');) sizes.push_back(std::stod(size));
    } else if (option == "--runs") {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (option == "--keep") {
      keep = fs::absolute(argv[i + 1]).string();
    } else {
      std::fprintf(stderr, "bench_shell_command: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  std::string folder;
  if (keep) {
    folder = *keep;
    fs::create_directories(folder);
  } else {
    std::string pattern = (fs::temp_directory_path() / "shell-command-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    folder = pattern;
  }
  // Without --large (a binary that lacks it) the store is the DOS machine's:
  // the import reads the whole file and stores what fits, the export's
  // reading stops when the store is full.
  const bool large = run_program({"sh", "-c", "\"$0\" --help | grep -q -e --large", dxftrans}, folder).exit_status == 0;
  std::printf("%s, fastest of %d runs, %s\n", dxftrans.c_str(), runs,
              large ? "with --large" : "without --large (the store of the DOS machine)");
  const auto command = [&](const std::string& output, const std::string& input) {
    std::vector<std::string> arguments = {dxftrans, "-q"};
    if (large) arguments.push_back("--large");
    arguments.insert(arguments.end(), {"-o", output, input});
    return arguments;
  };
  for (const double mb : sizes) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "%g", mb);
    const std::string dxf = std::string("IN") + tag + ".DXF";
    const std::string drawing = std::string("IN") + tag + ".PL2";
    const std::string exported = std::string("OUT") + tag + ".DXF";
    write_dxf(folder + "/" + dxf, mb * BYTES_PER_MB);
    write_drawing(folder + "/" + drawing, mb * BYTES_PER_MB);

    const Run import = fastest(command(std::string("OUT") + tag + ".PL2", dxf), folder, runs);
    const Run cat = fastest({"cat", dxf}, folder, runs);
    print_pair("import", static_cast<double>(fs::file_size(folder + "/" + dxf)) / BYTES_PER_MB, import, "cat", cat);

    const Run exporting = fastest(command(exported, drawing), folder, runs);
    const Run cp = fastest({"cp", exported, std::string("COPY") + tag + ".DXF"}, folder, runs);
    print_pair("export", static_cast<double>(fs::file_size(folder + "/" + drawing)) / BYTES_PER_MB, exporting, "cp",
               cp);
  }
  if (!keep) {
    std::error_code error;
    fs::remove_all(folder, error);
  }
  return 0;
}
