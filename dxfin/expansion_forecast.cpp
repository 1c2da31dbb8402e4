/*
 * Counts what expanding the block references will add to the store, without storing anything, and
 * words the refusal when that is too much. Forecaster sorts the stored entities by owning block,
 * works out one expansion per block from the innermost outwards, and adds one expansion for each
 * reference in the drawing and in the blocks. A cycle of blocks stops the count and leaves the
 * totals incomplete, so expansion_refusal looks at the endless block before the numbers.
 */
#include "dxfin/expansion_forecast.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "dxfin/block_conversion.h"
#include "format/record_types.h"

namespace {
/// Far above any store; sums stop here instead of overflowing.
constexpr int64_t SATURATED = std::numeric_limits<int64_t>::max() / 4;

// Both operands must be at most SATURATED, a quarter of the largest int64_t, so a + b cannot
// overflow before it is cut down.
int64_t plus(int64_t a, int64_t b) { return std::min(SATURATED, a + b); }
int64_t times(int64_t a, int64_t b) {
  if (a == 0 || b == 0) return 0;
  // The division tells whether the product would pass the ceiling without forming it; neither
  // factor may be negative.
  return a > SATURATED / b ? SATURATED : a * b;
}

/// What one block holds itself, and the blocks its references name.
struct BlockContent {
  // References are left out of this count; expansion_of adds 1 for each of them.
  int64_t entities = 0;
  int64_t points = 0;
  std::vector<int> references;  // target blocks, 0 for a name no BLOCK defines
};

/// What one expansion of a block makes, all its nested references expanded.
struct Expansion {
  int64_t references = 0;
  int64_t entities = 0;
  int64_t points = 0;
};

// Serves one forecast. take_stock gives the three vectors the same size, so a block number indexes
// each of them, and they are not resized afterwards, which keeps the reference returned by
// expansion_of valid.
class Forecaster {
 public:
  explicit Forecaster(DxfImport& import) : import_(import) {}

  // If B holds a line, A two references to B and the drawing one to A, then B makes 1 entity and A
  // makes 2 x (1 + 1) = 4. The drawing's reference adds 4 and the two inside A add 1 each, so the
  // forecast is 6 entities.
  ExpansionForecast run() {
    take_stock();
    ExpansionForecast forecast;
    std::vector<int64_t> made_by(content_.size(), 0);
    for (const BlockContent& owner : content_) {
      for (const int target : owner.references) {
        const Expansion& e = expansion_of(target, forecast);
        if (forecast.endless_block != 0) return forecast;
        forecast.references = plus(forecast.references, plus(1, e.references));
        // The reference itself is in the store already, so only what it makes is added.
        forecast.entities = plus(forecast.entities, e.entities);
        forecast.points = plus(forecast.points, e.points);
        made_by[static_cast<size_t>(target)] = plus(made_by[static_cast<size_t>(target)], e.entities);
      }
    }
    const auto largest = std::max_element(made_by.begin(), made_by.end());
    if (largest != made_by.end() && *largest > 0) forecast.largest_block = static_cast<int>(largest - made_by.begin());
    return forecast;
  }

 private:
  /// Entry 0 the drawing itself, entry b block b.
  void take_stock() {
    DrawingStore& store = import_.store;
    const std::vector<int> block_of_name = blocks_of_reference_names(import_);
    content_.assign(static_cast<size_t>(import_.block_count) + 1, BlockContent{});
    for (int32_t k = 1; k <= store.entity_count; ++k) {
      EntityRecord record;
      read_entity(store.tables, k, ENTITY_ALL_FIELDS, record);
      const int64_t owner_number = static_cast<int64_t>(record.layer) - BLOCK_LAYER_BASE;
      // An entity whose layer lies outside the range of the blocks belongs to the drawing, entry
      // 0.
      const size_t owner = owner_number >= 1 && owner_number <= import_.block_count ? static_cast<size_t>(owner_number) : 0;
      BlockContent& content = content_[owner];
      if (record.type_code != TYPE_BLOCK_REFERENCE) {
        ++content.entities;
        if (record.type_code != TYPE_MESH_HEADER) content.points += record.point_count;
        continue;
      }
      // A reference keeps the number of its block name in attribute 1.
      const float name = record.attribute_1;
      // The range is tested on the float before the cast; a NaN fails the comparison and counts as
      // unknown.
      const bool known = name >= 0.0f && name < static_cast<float>(block_of_name.size());
      content.references.push_back(known ? block_of_name[static_cast<size_t>(name)] : 0);
    }
    expansion_.assign(content_.size(), Expansion{});
    state_.assign(content_.size(), UNSEEN);
  }

  /// The expansion of block b, each block worked out once; without
  /// recursion, as blocks may nest many thousands deep.
  const Expansion& expansion_of(int block, ExpansionForecast& forecast) {
    const auto b = static_cast<size_t>(block);
    if (block <= 0 || state_[b] == DONE) return expansion_[b];
    std::vector<std::pair<size_t, size_t>> path;  // a block and the next of its references to take
    state_[b] = OPEN;
    path.emplace_back(b, 0);
    while (!path.empty()) {
      // Both names refer into path, so next is advanced before emplace_back, which may move the
      // elements, and the loop then starts afresh.
      auto& [at, next] = path.back();
      const std::vector<int>& references = content_[at].references;
      if (next < references.size()) {
        const auto target = static_cast<size_t>(references[next++]);
        if (target == 0 || state_[target] == DONE) continue;
        // An open block is still on the path, so reaching it again means that it holds itself.
        if (state_[target] == OPEN) {
          forecast.endless_block = static_cast<int>(target);
          return expansion_[0];
        }
        state_[target] = OPEN;
        path.emplace_back(target, 0);
        continue;
      }
      // By now the blocks named here are DONE. A block named twice was walked once, but the loop
      // below counts it twice.
      Expansion e{0, content_[at].entities, content_[at].points};
      for (const int target : references) {
        const Expansion& inner = expansion_[static_cast<size_t>(target)];  // entry 0 makes nothing
        e.references = plus(e.references, plus(1, inner.references));
        e.entities = plus(e.entities, plus(1, inner.entities));
        e.points = plus(e.points, plus(FRAMED_REFERENCE_POINTS, inner.points));
      }
      expansion_[at] = e;
      state_[at] = DONE;
      path.pop_back();
    }
    return expansion_[b];
  }

  enum : uint8_t { UNSEEN, OPEN, DONE };
  DxfImport& import_;
  std::vector<BlockContent> content_;
  std::vector<Expansion> expansion_;
  std::vector<uint8_t> state_;
};

std::string quoted_block(const DxfImport& import, int block) {
  return "block \"" + import.block_name[static_cast<size_t>(block)] + "\"";
}

/// "would make 12 entities, more than the 8 that --max-entities allows";
/// `up_to` for a count that is a bound.
std::string beyond_bound(int64_t made, int64_t most, const char* what, bool up_to) {
  const std::string count = made >= SATURATED ? "more than " + std::to_string(SATURATED) : std::to_string(made);
  return std::string("would make ") + (up_to ? "up to " : "") + count + " " + what + ", more than the " +
         std::to_string(most) + " that --max-entities allows";
}
}  // namespace

ExpansionForecast forecast_expansion(DxfImport& import) { return Forecaster(import).run(); }

std::string expansion_refusal(const DxfImport& import, const ExpansionForecast& forecast) {
  const DrawingStore& store = import.store;
  if (forecast.endless_block != 0) {
    return quoted_block(import, forecast.endless_block) +
           " inserts itself, directly or through other blocks: its expansion has no end";
  }
  // Both totals include what the store holds already, and a total equal to the bound still fits.
  const int64_t entities = plus(store.entity_count, forecast.entities);
  const int64_t points = plus(store.point_count, forecast.points);
  const std::string expanding =
      forecast.largest_block == 0 ? "the block references " : "expanding " + quoted_block(import, forecast.largest_block) + " and the others ";
  if (entities > store.most_entities) return expanding + beyond_bound(entities, store.most_entities, "entities", true);
  if (points > static_cast<int64_t>(store.most_points)) {
    return expanding + beyond_bound(points, static_cast<int64_t>(store.most_points), "points", true);
  }
  return {};
}

std::string copies_refusal(const DxfImport& import, int64_t copies, const std::string& what) {
  const DrawingStore& store = import.store;
  if (!store.grows) return {};
  const int64_t entities = plus(store.entity_count, copies);
  if (entities <= store.most_entities) return {};
  return what + " " + beyond_bound(entities, store.most_entities, "entities", false);
}

// Once columns x rows has saturated, the result stays at the ceiling, unless entities is 0, which
// gives 0.
int64_t array_copies(int64_t columns, int64_t rows, int64_t entities) { return times(times(columns, rows), entities); }
