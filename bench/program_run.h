#pragma once
// One run of another program for the benchmarks that time whole commands:
// its wall time, exit status and peak resident memory; and the folder such
// a benchmark makes its files in.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

/// The folder --keep names (made if need be, left afterwards), or else a new
/// temporary one named after the prefix, removed with everything in it at
/// the end.
class BenchFolder {
 public:
  BenchFolder(const std::optional<std::string>& keep, const std::string& prefix) : kept_(keep.has_value()) {
    if (kept_) {
      path_ = *keep;
      std::filesystem::create_directories(path_);
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code error;
    if (!kept_ && !path_.empty()) std::filesystem::remove_all(path_, error);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  /// Empty when no temporary folder could be made.
  const std::string& path() const { return path_; }

 private:
  bool kept_;
  std::string path_;
};

struct ProgramRun {
  double seconds = 0.0;
  long peak_kib = 0;
  /// -1 when it did not start or did not exit.
  int exit_status = -1;
};

/// Runs the program with the arguments in the folder, its errors to
/// /dev/null and its output to `standard_output` (made anew), and waits
/// for it.
inline ProgramRun run_program(const std::vector<std::string>& arguments, const std::string& folder,
                              const std::string& standard_output = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, standard_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ProgramRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) == child) {
      run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      run.peak_kib = usage.ru_maxrss;
    }
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return run;
}
