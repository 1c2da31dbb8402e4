#include "plotopt/plot_order.h"

#include <algorithm>
#include <span>
#include <tuple>

#include "format/record_types.h"
#include "plotopt/chain_search.h"
#include "plotopt/line_merge.h"
#include "plotopt/pen_travel.h"
#include "plotopt/plot_tour.h"
#include "plotopt/plot_writer.h"

namespace {
/// Groups up to this size are chained by comparing every candidate; the
/// tree pays from here on.
constexpr int32_t DIRECT_GROUP_SIZE = 48;

/// The first and last point of an entity as the chaining reads them: the
/// points at its first point index and at first point index + count - 1.
struct EntityEnds {
  float first_x = 0, first_y = 0, last_x = 0, last_y = 0;
  bool reversible = false;
};

constexpr uint16_t REVERSAL_FIELDS = (1u << entity_field::TYPE_CODE) | (1u << entity_field::POINT_COUNT) |
                                    (1u << entity_field::LINE_TYPE) | (1u << entity_field::FIRST_POINT_INDEX);

EntityEnds read_ends(PlotStore& store, int32_t entity, bool reverse_lines) {
  EntityRecord record;
  read_entity(store.tables, entity, REVERSAL_FIELDS, record);
  EntityEnds ends;
  read_point(store.tables.points, record.first_point_index, ends.first_x, ends.first_y);
  // A record without points reads the point before it, as the plain
  // procedure does; it draws nothing, so only the order depends on it.
  read_point(store.tables.points, record.first_point_index + record.point_count - 1u, ends.last_x, ends.last_y);
  ends.reversible = reverse_lines && may_draw_backwards(record, Reversal::LINES);
  return ends;
}

/// Chains the group at positions first to last (inclusive).
class GroupChain {
 public:
  GroupChain(Optimizer& optimizer, int32_t first, int32_t last, bool reverse_lines)
      : order_(optimizer.plot_order), reversed_(optimizer.plot_reversed), first_(first), last_(last),
        reverse_lines_(reverse_lines) {
    const int32_t size = last - first + 1;
    ends_.resize(static_cast<size_t>(size));
    member_position_.resize(static_cast<size_t>(size));
    for (int32_t m = 0; m < size; ++m) {
      const int32_t entity = order_[static_cast<size_t>(first + m)];
      ends_[static_cast<size_t>(m)] = read_ends(optimizer.store, entity, reverse_lines_);
      member_position_[static_cast<size_t>(m)] = first + m;
    }
    member_at_.resize(static_cast<size_t>(size));
    for (int32_t m = 0; m < size; ++m) member_at_[static_cast<size_t>(m)] = m;
  }

  void run() {
    const int32_t size = last_ - first_ + 1;
    const bool use_tree = size > DIRECT_GROUP_SIZE;
    if (use_tree) build_tree();
    for (int32_t k = first_; k <= last_; ++k) {
      const bool step = reverse_lines_ ? k + 1 <= last_ : k + 1 < last_;
      if (!step) break;
      const int32_t current = member_at(k);
      const EntityEnds& ends = ends_[static_cast<size_t>(current)];
      const bool current_reversed = reversed_[static_cast<size_t>(order_[static_cast<size_t>(k)])] != 0;
      const float px = current_reversed ? ends.first_x : ends.last_x;
      const float py = current_reversed ? ends.first_y : ends.last_y;
      const int64_t default_rank = chain_rank(k + 1, 0);
      int64_t rank = 0;
      if (use_tree) {
        remove_chain_member(search_, current);
        rank = nearest_chain_end(search_, px, py, default_rank);
      } else {
        rank = nearest_direct(k, px, py, default_rank);
      }
      place(k + 1, static_cast<int32_t>(rank / 2), rank % 2 != 0);
    }
  }

 private:
  int32_t member_at(int32_t position) const { return member_at_[static_cast<size_t>(position - first_)]; }

  void build_tree() {
    std::vector<ChainEnd> candidates;
    candidates.reserve(ends_.size() * (reverse_lines_ ? 2 : 1));
    for (size_t m = 0; m < ends_.size(); ++m) {
      const EntityEnds& e = ends_[m];
      candidates.push_back({e.first_x, e.first_y, static_cast<int32_t>(m), 0});
      if (e.reversible) candidates.push_back({e.last_x, e.last_y, static_cast<int32_t>(m), 1});
    }
    build_chain_search(search_, std::move(candidates), static_cast<int32_t>(ends_.size()), member_position_);
  }

  /// Every candidate after position k in turn, as the plain procedure.
  int64_t nearest_direct(int32_t k, float px, float py, int64_t default_rank) const {
    float best = FARTHEST_CHAIN_DISTANCE;
    int64_t best_rank = default_rank;
    for (int32_t m = k + 1; m <= last_; ++m) {
      const EntityEnds& e = ends_[static_cast<size_t>(member_at(m))];
      const float d = chain_distance(px, py, e.first_x, e.first_y);
      if (d < best) {
        best = d;
        best_rank = chain_rank(m, 0);
      }
      if (!e.reversible) continue;
      const float d_last = chain_distance(px, py, e.last_x, e.last_y);
      if (d_last < best) {
        best = d_last;
        best_rank = chain_rank(m, 1);
      }
    }
    return best_rank;
  }

  /// Exchanges positions next and chosen; the entity now at next is
  /// written backwards when it was entered at its last point.
  void place(int32_t next, int32_t chosen, bool backwards) {
    const int32_t chosen_member = member_at(chosen);
    const int32_t moved_member = member_at(next);
    std::swap(order_[static_cast<size_t>(next)], order_[static_cast<size_t>(chosen)]);
    member_at_[static_cast<size_t>(next - first_)] = chosen_member;
    member_at_[static_cast<size_t>(chosen - first_)] = moved_member;
    member_position_[static_cast<size_t>(chosen_member)] = next;
    member_position_[static_cast<size_t>(moved_member)] = chosen;
    reversed_[static_cast<size_t>(order_[static_cast<size_t>(next)])] = backwards ? 1 : 0;
    if (!search_.nodes.empty() && moved_member != chosen_member) chain_member_moved(search_, moved_member);
  }

  std::vector<int32_t>& order_;
  std::vector<uint8_t>& reversed_;
  int32_t first_, last_;
  bool reverse_lines_;
  std::vector<EntityEnds> ends_;
  /// By member: its position; by position - first: the member there.
  std::vector<int32_t> member_position_;
  std::vector<int32_t> member_at_;
  ChainSearch search_;
};

/// The work units of the drawing's budget: the seconds given, or 1 for
/// every 100,000 entities.
int64_t tour_work_budget(const Optimizer& optimizer) {
  const double seconds = optimizer.tour_budget_seconds >= 0.0
                             ? optimizer.tour_budget_seconds
                             : static_cast<double>(optimizer.store.entity_count) / 100000.0;
  const double units = seconds * TOUR_WORK_UNITS_PER_SECOND;
  return units >= 9.0e18 ? INT64_MAX : static_cast<int64_t>(units);
}

/// The group at positions first to last improved as a tour, from `start`
/// when a group was drawn before it; the work used.
int64_t improve_group_tour(Optimizer& optimizer, int32_t first, int32_t last, int64_t budget,
                           const TourStart* start) {
  PlotStore& store = optimizer.store;
  std::vector<int32_t>& order = optimizer.plot_order;
  std::vector<uint8_t>& reversed = optimizer.plot_reversed;
  std::vector<TourMember> members;
  // Records without points draw nothing: they follow the path.
  std::vector<int32_t> pointless;
  members.reserve(static_cast<size_t>(last - first + 1));
  for (int32_t p = first; p <= last; ++p) {
    const int32_t entity = order[static_cast<size_t>(p)];
    EntityRecord record;
    read_entity(store.tables, entity, REVERSAL_FIELDS, record);
    if (record.point_count == 0) {
      pointless.push_back(entity);
      continue;
    }
    TourMember member;
    member.entity = entity;
    read_point(store.tables.points, record.first_point_index, member.first_x, member.first_y);
    read_point(store.tables.points, record.first_point_index + record.point_count - 1u, member.last_x,
               member.last_y);
    member.reversible = may_draw_backwards(record, Reversal::LINES_AND_CURVES);
    member.reversed = reversed[static_cast<size_t>(entity)] != 0;
    members.push_back(member);
  }
  const int64_t used = improve_tour(members, budget, start);
  if (used == 0) return 0;  // too small or no budget: the path is as it was
  int32_t p = first;
  for (const TourMember& member : members) {
    order[static_cast<size_t>(p++)] = member.entity;
    reversed[static_cast<size_t>(member.entity)] = member.reversed ? 1 : 0;
  }
  for (const int32_t entity : pointless) order[static_cast<size_t>(p++)] = entity;
  return used;
}

/// Where the pen ends after the group: the end of its last record with points.
bool group_end(Optimizer& optimizer, int32_t first, int32_t last, TourStart& end) {
  for (int32_t p = last; p >= first; --p) {
    const int32_t entity = optimizer.plot_order[static_cast<size_t>(p)];
    EntityRecord record;
    read_entity(optimizer.store.tables, entity, REVERSAL_FIELDS, record);
    if (record.point_count == 0) continue;
    const bool backwards = optimizer.plot_reversed[static_cast<size_t>(entity)] != 0;
    read_point(optimizer.store.tables.points,
               backwards ? record.first_point_index : record.first_point_index + record.point_count - 1u, end.x,
               end.y);
    return true;
  }
  return false;
}

struct PlotGroup {
  int32_t first = 0, last = 0;
  int layer = 0;
};

/// The groups of the order as the writer writes them: by layer (modulo 64),
/// in plotting order within a layer; layer 63 is never written.
std::vector<PlotGroup> groups_in_writing_order(Optimizer& optimizer) {
  const std::vector<int32_t>& order = optimizer.plot_order;
  const std::vector<int16_t>& key = optimizer.plot_key;
  const int32_t n = optimizer.store.entity_count;
  std::vector<PlotGroup> groups;
  for (int32_t first = 1; first <= n;) {
    int32_t last = first;
    while (last + 1 <= n && key[static_cast<size_t>(order[static_cast<size_t>(last + 1)])] ==
                                key[static_cast<size_t>(order[static_cast<size_t>(first)])]) {
      ++last;
    }
    const int32_t leader = order[static_cast<size_t>(first)];
    const auto layer =
        static_cast<int>(read_entity_field(optimizer.store.tables, leader, entity_field::LAYER) % PLOT_LAYERS);
    if (layer != PLOT_LAYERS - 1) groups.push_back({first, last, layer});
    first = last + 1;
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const PlotGroup& a, const PlotGroup& b) { return a.layer < b.layer; });
  return groups;
}

/// --tour: every group of the chained order improved within the budget, in
/// the order they are written, each from where the one before it ended and
/// taking a share of the budget by its size and what the groups before it left.
void improve_groups_by_tour(Optimizer& optimizer) {
  // A group's path may end elsewhere and a leg between groups grow: should
  // the drawing end up longer than in its chained order, that order stays.
  const std::vector<int32_t> chained_order = optimizer.plot_order;
  const std::vector<uint8_t> chained_reversed = optimizer.plot_reversed;
  const double chained =
      measure_pen_up_travel(optimizer.store, plot_write_sequence(optimizer), optimizer.plot_reversed);
  const std::vector<PlotGroup> groups = groups_in_writing_order(optimizer);
  int64_t budget = tour_work_budget(optimizer);
  int64_t entities_left = 0;
  for (const PlotGroup& group : groups) entities_left += group.last - group.first + 1;
  TourStart start;
  bool started = false;
  for (const PlotGroup& group : groups) {
    const int32_t size = group.last - group.first + 1;
    const auto share = static_cast<int64_t>(static_cast<double>(budget) * size / static_cast<double>(entities_left));
    const int64_t used = improve_group_tour(optimizer, group.first, group.last, share, started ? &start : nullptr);
    budget -= std::min(budget, used);
    entities_left -= size;
    keep_input_order_where_shorter(optimizer, group.first, group.last);
    started = group_end(optimizer, group.first, group.last, start) || started;
  }
  if (measure_pen_up_travel(optimizer.store, plot_write_sequence(optimizer), optimizer.plot_reversed) > chained) {
    optimizer.plot_order = chained_order;
    optimizer.plot_reversed = chained_reversed;
  }
}
}  // namespace

bool may_draw_backwards(const EntityRecord& record, Reversal reversal) {
  if (reversal == Reversal::NONE) return false;
  // A negative line type is a set of segments, points 1-2, 3-4, ...: an
  // odd count backwards would pair other points.
  const bool segments_pair_alike = record.line_type >= 0 || record.point_count % 2 == 0;
  if (record.type_code == TYPE_LINE) return segments_pair_alike;
  // A smooth curve through its points; its fit is the same either way,
  // but a negative line type samples it into segments that differ.
  return reversal == Reversal::LINES_AND_CURVES && record.type_code == TYPE_CURVE && record.line_type >= 0;
}

int16_t plot_key_of(uint8_t layer, uint8_t colour) {
  return static_cast<int16_t>(static_cast<uint16_t>(layer * 256 + colour));
}

void sort_plot_order(std::vector<int32_t>& order, const std::vector<int16_t>& key) {
  const auto n = static_cast<int64_t>(order.size()) - 1;
  int64_t h = 1;
  while (h < n) h = 2 * h + 1;
  // One interleaved sequence of a pass: key, the negated place in the
  // sequence (so equal keys come out reversed) and the entity.
  std::vector<std::tuple<int16_t, int64_t, int32_t>> sequence;
  for (h /= 2; h > 0; h /= 2) {
    for (int64_t start = 1; start <= h && start + h <= n; ++start) {
      sequence.clear();
      for (int64_t i = start, place = 0; i <= n; i += h, ++place) {
        const int32_t entity = order[static_cast<size_t>(i)];
        sequence.emplace_back(key[static_cast<size_t>(entity)], -place, entity);
      }
      std::sort(sequence.begin(), sequence.end());
      int64_t i = start;
      for (const auto& item : sequence) {
        order[static_cast<size_t>(i)] = std::get<2>(item);
        i += h;
      }
    }
  }
}

void keep_input_order_where_shorter(Optimizer& optimizer, int32_t first, int32_t last) {
  if (last <= first) return;
  std::vector<int32_t>& order = optimizer.plot_order;
  const std::span<int32_t> group(order.begin() + first, order.begin() + last + 1);
  std::vector<int32_t> input(group.begin(), group.end());
  std::sort(input.begin(), input.end());
  const double ordered = measure_pen_up_travel(optimizer.store, group, optimizer.plot_reversed);
  if (ordered <= measure_pen_up_travel(optimizer.store, input, {})) return;
  std::copy(input.begin(), input.end(), group.begin());
  for (const int32_t entity : input) optimizer.plot_reversed[static_cast<size_t>(entity)] = 0;
}

void optimize_plot_order(Optimizer& optimizer) {
  PlotStore& store = optimizer.store;
  const int32_t n = store.entity_count;
  optimizer.plot_order.assign(static_cast<size_t>(n) + 1, 0);
  optimizer.plot_key.assign(static_cast<size_t>(n) + 1, 0);
  optimizer.plot_reversed.assign(static_cast<size_t>(n) + 1, 0);
  for (int32_t e = 1; e <= n; ++e) {
    EntityRecord record;
    read_entity(store.tables, e, (1u << entity_field::LAYER) | (1u << entity_field::COLOUR), record);
    optimizer.plot_order[static_cast<size_t>(e)] = e;
    // plotopt's layers are 0 to 255, as its reader keeps them.
    optimizer.plot_key[static_cast<size_t>(e)] = plot_key_of(static_cast<uint8_t>(record.layer), record.colour);
  }
  sort_plot_order(optimizer.plot_order, optimizer.plot_key);

  const std::vector<int32_t>& order = optimizer.plot_order;
  const std::vector<int16_t>& key = optimizer.plot_key;
  for (int32_t first = 1; first <= n;) {
    int32_t last = first;
    while (last + 1 <= n && key[static_cast<size_t>(order[static_cast<size_t>(last + 1)])] ==
                                key[static_cast<size_t>(order[static_cast<size_t>(first)])]) {
      ++last;
    }
    GroupChain(optimizer, first, last, optimizer.reverse_lines || optimizer.tour).run();
    keep_input_order_where_shorter(optimizer, first, last);
    first = last + 1;
  }
  if (optimizer.tour) improve_groups_by_tour(optimizer);
  optimizer.plot_joined.clear();
  if (optimizer.merge_lines) plan_line_merges(optimizer);
}
