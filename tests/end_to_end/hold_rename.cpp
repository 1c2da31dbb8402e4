// Preloaded into a program under test (LD_PRELOAD): holds every rename whose
// new name ends in $HOLD_RENAME_SUFFIX until the file $HOLD_RENAME_RELEASE
// exists (at most 30 s), after creating $HOLD_RENAME_RELEASE.held, so a test
// can read the screen while an output is being put in place.

#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool ends_with(const char* text, const char* suffix) {
  const size_t length = std::strlen(text), suffix_length = std::strlen(suffix);
  return length >= suffix_length && std::strcmp(text + length - suffix_length, suffix) == 0;
}

void hold_until_released(const char* release) {
  const std::string held = std::string(release) + ".held";
  const int marker = open(held.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (marker >= 0) close(marker);
  const timespec step{0, 10'000'000};
  for (int i = 0; i < 3000 && access(release, F_OK) != 0; ++i) nanosleep(&step, nullptr);
}
}  // namespace

extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  const char* suffix = std::getenv("HOLD_RENAME_SUFFIX");
  const char* release = std::getenv("HOLD_RENAME_RELEASE");
  if (suffix != nullptr && release != nullptr && to != nullptr && ends_with(to, suffix)) hold_until_released(release);
  return real(from, to);
}
