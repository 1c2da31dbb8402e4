#pragma once
// What the fuzz targets share: a terminal that never blocks, a folder for
// drive C:, and the store's invariants, any broken one aborting the run.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/drawing_store.h"
#include "format/record_types.h"
#include "platform/terminal.h"

/// A terminal that answers every wait with a key, so messages that wait for
/// one never stop the run.
class AnsweringTerminal : public Terminal {
 public:
  void present(const VideoBuffer&, const MouseDriver&) override {}
  void pump(int wait_ms, KeyboardBuffer& keyboard, MouseDriver&) override {
    if (wait_ms > 0) keyboard.push_character(' ');
  }
  bool has_mouse() const override { return false; }
};

/// The folder that stands for drive C:, made once per process and removed at its end.
struct DriveFolder {
  explicit DriveFolder(const char* prefix) {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~DriveFolder() {
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::string path;
};

inline void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz: invariant broken: %s\n", what);
  std::abort();
}

struct StoreChecks {
  bool mesh_rows = false;     // a mesh header owns exactly the type 33 rows after it
  bool packed_texts = false;  // the texts lie in order and fill the used bytes
};

/// Counts within capacities, points consecutive and adding up, faces closed.
inline void check_store(DrawingStore& store, StoreChecks checks) {
  check(store.entity_count >= 0 && store.entity_count <= store.entity_capacity, "entity count");
  check(store.point_count <= store.point_capacity, "point count");
  check(store.text_count >= 0 && store.text_count <= store.text_capacity, "text count");
  check(store.text_bytes_used >= 0 && store.text_bytes_used <= store.text_byte_capacity, "text bytes");
  uint32_t next_point = 0;
  for (int32_t k = 1; k <= store.entity_count; ++k) {
    Entity e;
    load_entity(store, k, e);
    check(e.first_point_index == next_point, "points are consecutive");
    if (e.type_code == TYPE_MESH_HEADER) {
      if (checks.mesh_rows) {
        check(e.last_mesh_row <= store.entity_count, "mesh rows inside the store");
        for (int32_t row = e.first_mesh_row; row <= e.last_mesh_row; ++row) {
          check(read_entity_field(store.tables, row, entity_field::TYPE_CODE) == TYPE_MESH_ROW, "mesh row type");
        }
      }
      continue;
    }
    check(e.count <= Entity::POINT_ROOM, "point count of an entity");
    next_point += static_cast<uint32_t>(e.count);
    if (e.type_code == TYPE_FACE) check(e.count >= 4, "face corners");
  }
  check(next_point == store.point_count, "point count is the sum of the entities'");
  if (!checks.packed_texts) return;
  int32_t position = 1;
  for (int32_t t = 0; t < store.text_count; ++t) {
    check(store.text_start[static_cast<size_t>(t)] == static_cast<uint32_t>(position), "texts are packed in order");
    position += read_text_byte(store.tables, position) + 1;
  }
  check(position - 1 == store.text_bytes_used, "text bytes are the texts'");
}

#ifndef PLANCRAFT_LIBFUZZER
#include <cstdint>
#include <cstring>
#include <random>
#include <span>

/// How the smoke run changes a seed: inserts one of the tokens, erases up
/// to longest_erase bytes, overwrites a byte, or copies up to longest_copy
/// bytes of the input elsewhere; one to eight edits.
struct Mutation {
  std::span<const char* const> tokens;
  size_t longest_erase;
  size_t longest_copy;
};

inline std::string mutate(const std::string& seed, const Mutation& how, std::mt19937& random) {
  std::string input = seed;
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int e = 0; e < edits; ++e) {
    const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    switch (random() % 4) {
      case 0: input.insert(at, how.tokens[random() % how.tokens.size()]); break;
      case 1:
        if (at < input.size()) input.erase(at, 1 + random() % how.longest_erase);
        break;
      case 2:
        if (at < input.size()) input[at] = static_cast<char>(random());
        break;
      default: {
        const size_t from = random() % (input.size() + 1);
        input.insert(at, input.substr(from, random() % how.longest_copy));
        break;
      }
    }
  }
  return input;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

/// The smoke form of a target without libFuzzer: every seed, then `runs`
/// (argument 1, else default_runs) mutations of them from a fixed seed.
/// With `--write-inputs FOLDER [RUNS]` the same inputs are written there as
/// files (00000, 00001, ...) instead, for comparing two builds on them.
inline int run_smoke(int argc, char** argv, std::span<const char* const> seeds, const Mutation& how,
                     unsigned random_seed, long default_runs, const char* what) {
  const bool write = argc > 2 && std::strcmp(argv[1], "--write-inputs") == 0;
  const int runs_argument = write ? 3 : 1;
  const long runs = argc > runs_argument ? std::strtol(argv[runs_argument], nullptr, 10) : default_runs;
  long written = 0;
  const auto take = [&](const std::string& input) {
    if (!write) {
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
      return;
    }
    char name[16];
    std::snprintf(name, sizeof name, "/%05ld", written++);
    FILE* file = std::fopen((std::string(argv[2]) + name).c_str(), "wb");
    if (file == nullptr || std::fwrite(input.data(), 1, input.size(), file) != input.size()) std::abort();
    std::fclose(file);
  };
  std::mt19937 random(random_seed);
  for (const char* seed : seeds) take(seed);
  for (long run = 0; run < runs; ++run) take(mutate(seeds[random() % seeds.size()], how, random));
  if (!write) std::printf("%ld mutated %s without a fault\n", runs, what);
  return 0;
}
#endif
