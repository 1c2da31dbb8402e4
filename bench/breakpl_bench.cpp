// Splitting a 50 MB drawing from the shell, against copying the same file
// block by block as cp does. The drawing has line records of 1 to 7
// three-dimensional points, a text record and a face by edges now and then;
// it is written once into a temporary folder.
//
//   build/bench_breakpl [--benchmark_filter=...]
//   build/bench_breakpl --write-drawing FILE   (only writes the drawing, for timing the program itself)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "breakpl/command_line.h"
#include "breakpl/shell.h"

namespace {
constexpr uintmax_t DRAWING_BYTES = 50'000'000;

void write_drawing(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << "0.0000 0.0000 40000.0000 30000.0000 0 0.0000 30000.0000\r\n40 1 0 0 0 0\r\n16 16 1\r\n";
  uint64_t point = 0;
  int64_t entity = 1;
  for (int r = 0; static_cast<uintmax_t>(file.tellp()) < DRAWING_BYTES; ++r) {
    ++entity;
    if (r % 50 == 0) {
      file << "3 1 1.0000 0.0000 0 7 0\r\n" << r << " 500.5 0\r\nA TEXT OF RECORD " << r << "\r\n";
    } else if (r % 50 == 1) {
      file << "29 2 1.0000 0.0000 0 3 0\r\n0 0 " << r << "\r\n100.25 0 " << r << "\r\n";
      ++entity;
      file << "29 2 1.0000 0.0000 0 3 0\r\n100.25 0 " << r << "\r\n100.25 50.5 " << r << "\r\n";
      ++entity;
      file << "30 2 1.0000 0.0000 0 3 0\r\n" << entity - 2 << "\r\n" << entity - 1 << "\r\n";
    } else {
      const int count = 1 + r % 7;
      file << "1 " << count << " 1.0000 0.0000 " << r % 9 << " " << 1 + r % 16 << " 0\r\n";
      for (int p = 0; p < count; ++p, ++point) {
        file << point % 40000 << "." << point % 10 << "5 " << static_cast<int64_t>(point * 7 % 30000) - 15000 << " "
             << point % 97 << "\r\n";
      }
    }
  }
  file << '\x1a';
}

struct BigDrawing {
  BigDrawing() {
    std::string pattern = (std::filesystem::temp_directory_path() / "breakpl-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    path = folder + "/BIG.PL3";
    write_drawing(path);
    bytes = std::filesystem::file_size(path);
    std::filesystem::create_directory(folder + "/parts");
  }
  ~BigDrawing() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  std::string folder, path;
  uintmax_t bytes = 0;
};

BigDrawing& big_drawing() {
  static BigDrawing drawing;
  return drawing;
}

/// The whole shell form: read, split, write every part, rename it.
void BM_SplitFromTheShell(benchmark::State& state) {
  BigDrawing& drawing = big_drawing();
  const BreakplCommand command = parse_breakpl_command({"-q", "-d", drawing.folder + "/parts", drawing.path});
  std::ostringstream out, err;
  for (auto _ : state) {
    if (run_breakpl_shell(command, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(drawing.bytes) * state.iterations());
}
BENCHMARK(BM_SplitFromTheShell)->Unit(benchmark::kMillisecond);

/// The floor: the same bytes read and written in 128 KiB blocks, as cp does.
void BM_CopyTheFile(benchmark::State& state) {
  BigDrawing& drawing = big_drawing();
  std::vector<char> buffer(128 * 1024);
  const std::string copy = drawing.folder + "/parts/COPY.PL3";
  for (auto _ : state) {
    const int in = ::open(drawing.path.c_str(), O_RDONLY);
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ssize_t got = 0;
    while ((got = ::read(in, buffer.data(), buffer.size())) > 0) {
      if (::write(out, buffer.data(), static_cast<size_t>(got)) != got) state.SkipWithError("write");
    }
    ::close(in);
    ::close(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(drawing.bytes) * state.iterations());
}
BENCHMARK(BM_CopyTheFile)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-drawing") == 0) {
    write_drawing(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
