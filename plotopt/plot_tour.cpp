#include "plotopt/plot_tour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "plotopt/endpoint_neighbours.h"

namespace {
/// End points asked for each end point: enough for nearly every improving move.
constexpr int NEIGHBOURS = 8;
/// Or-opt runs that may move backwards, and are weighed for every pair of
/// near end points, are this long at most.
constexpr int32_t LONGEST_MOVED_RUN = 3;
/// A move that reverses or shifts more members than this is not tried: in
/// a very large group it would cost more than it saves.
constexpr int32_t LONGEST_SPAN = 50000;
/// A move must save more than this share of the leg it starts from, so
/// that rounding never lets two moves undo each other for ever.
constexpr double LEAST_SAVING = 1.0e-10;
/// Once no move saves travel, the rest of the budget goes to kicks: a run
/// of up to this many members moves past the next run of as many, or, every
/// other kick, to follow a member whose end lies near the end of the member
/// before it; the moves above repair the path around it, and the result
/// stays only if it is shorter than before the kick.
constexpr int32_t LONGEST_KICKED_RUN = 50;
/// The kicks' positions come from a fixed sequence of numbers, so the same
/// group and budget give the same path; they step along the path by at
/// most this many members.
constexpr uint64_t KICK_SEED = 0x9E3779B97F4A7C15ull;
constexpr int32_t KICK_STEP = 100;
/// Kicks in a row per member that find nothing before the kicks end.
constexpr int64_t KICK_PATIENCE = 10;
/// Work units: one move weighed. A member moved along the path costs about
/// a thirtieth of that; finding the neighbours and setting up the tables
/// about 80 per member.
constexpr int64_t MOVES_PER_WORK_UNIT = 32;
constexpr int64_t SETUP_WORK_PER_MEMBER = 80;

struct Move {
  bool reverse = false;  // a 2-opt reversal of first..last; else an Or-opt move
  int32_t first = 0, last = 0;
  int32_t after = 0;     // the Or-opt run goes after this position (-1: to the front)
  bool backwards = false;
  double saving = 0.0;
  bool chosen = false;
};

/// What the moves read of a member, in one place: its end points (side 0
/// its first stored point, side 1 its last) and where it stands.
struct MemberState {
  std::array<float, 4> xy{};  // first x, first y, last x, last y
  int32_t position = 0;
  uint8_t reversed = 0;
  uint8_t reversible = 0;
  uint8_t queued = 0;
};

/// The place of a point on a Hilbert curve over a 65536 x 65536 grid:
/// members near each other on the paper get numbers near each other, so
/// the moves around one member find the others' states close in memory.
uint64_t hilbert_place(uint32_t x, uint32_t y) {
  uint64_t place = 0;
  for (uint32_t half = 1u << 15; half > 0; half >>= 1) {
    const uint32_t rx = (x & half) != 0 ? 1 : 0;
    const uint32_t ry = (y & half) != 0 ? 1 : 0;
    place += static_cast<uint64_t>(half) * half * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = ~x;
        y = ~y;
      }
      std::swap(x, y);
    }
  }
  return place;
}

/// End point e is side e % 2 of member e / 2.
class Tour {
 public:
  /// With a start, the path begins there: a member that stays first, both
  /// of its ends at the start.
  Tour(const std::vector<TourMember>& given, const TourStart* start)
      : size_(static_cast<int32_t>(given.size()) + (start != nullptr ? 1 : 0)), lowest_(start != nullptr ? 1 : 0) {
    const auto n = static_cast<size_t>(size_);
    // Path position p holds given member p - lowest_ (the start at 0).
    std::vector<std::array<float, 4>> ends(n);
    if (start != nullptr) ends[0] = {start->x, start->y, start->x, start->y};
    for (size_t i = 0; i < given.size(); ++i) {
      const TourMember& m = given[i];
      ends[i + static_cast<size_t>(lowest_)] = {m.first_x, m.first_y, m.last_x, m.last_y};
    }
    number_by_place(ends);
    state_.resize(n);
    at_.resize(n);
    entity_of_member_.resize(n, -1);
    bool all_reversible = true;
    for (size_t p = 0; p < n; ++p) {
      const int32_t m = member_at_position_[p];
      MemberState& state = state_[static_cast<size_t>(m)];
      state.xy = ends[p];
      state.position = static_cast<int32_t>(p);
      at_[p] = m;
      if (p >= static_cast<size_t>(lowest_)) {
        const TourMember& member = given[p - static_cast<size_t>(lowest_)];
        state.reversed = member.reversed ? 1 : 0;
        state.reversible = member.reversible ? 1 : 0;
        entity_of_member_[static_cast<size_t>(m)] = member.entity;
      }
      all_reversible = all_reversible && state.reversible;
    }
    member_at_position_ = {};
    if (!all_reversible) {
      fixed_before_.resize(n + 1);
      count_fixed(0, size_ - 1);
    }
  }

  int64_t run(int64_t budget) {
    const int64_t setup = SETUP_WORK_PER_MEMBER * size_;
    if (size_ - lowest_ < 2 || budget <= setup) return 0;
    weighed_ = setup;
    find_neighbours();
    queue_.resize(static_cast<size_t>(size_));
    for (int32_t p = 0; p < size_; ++p) push(at_[static_cast<size_t>(p)]);
    settle(budget);
    // Kicks end with the budget, or once ten in a row for each member have
    // found nothing: the path is then as short as they make it.
    const int64_t patience = KICK_PATIENCE * (size_ - lowest_);
    for (int64_t in_vain = 0; work() < budget && in_vain < patience && size_ - lowest_ >= 4;) {
      in_vain = kick(budget) ? 0 : in_vain + 1;
    }
    return work();
  }

  void write_back(std::vector<TourMember>& members) const {
    members.clear();
    members.reserve(at_.size() - static_cast<size_t>(lowest_));
    for (size_t p = static_cast<size_t>(lowest_); p < at_.size(); ++p) {
      const MemberState& s = state(at_[p]);
      members.push_back({entity_of_member_[static_cast<size_t>(at_[p])], s.xy[0], s.xy[1], s.xy[2], s.xy[3],
                         s.reversible != 0, s.reversed != 0});
    }
  }

 private:
  /// Members numbered along the Hilbert curve through their first points.
  void number_by_place(const std::vector<std::array<float, 4>>& ends) {
    const size_t n = ends.size();
    member_at_position_.resize(n);
    if (n == 0) return;
    float min_x = ends[0][0], max_x = min_x, min_y = ends[0][1], max_y = min_y;
    for (const auto& e : ends) {
      min_x = std::min(min_x, e[0]);
      max_x = std::max(max_x, e[0]);
      min_y = std::min(min_y, e[1]);
      max_y = std::max(max_y, e[1]);
    }
    const double side = std::max(static_cast<double>(max_x) - min_x, static_cast<double>(max_y) - min_y);
    const double scale = 65535.0 / std::max(side, 1e-30);
    std::vector<std::pair<uint64_t, int32_t>> places(n);
    for (size_t p = 0; p < n; ++p) {
      const auto x = static_cast<uint32_t>((static_cast<double>(ends[p][0]) - min_x) * scale);
      const auto y = static_cast<uint32_t>((static_cast<double>(ends[p][1]) - min_y) * scale);
      places[p] = {hilbert_place(x, y), static_cast<int32_t>(p)};
    }
    std::sort(places.begin(), places.end());
    for (size_t m = 0; m < n; ++m) member_at_position_[static_cast<size_t>(places[m].second)] = static_cast<int32_t>(m);
  }

  void find_neighbours() {
    static_assert(sizeof(MemberState) % sizeof(float) == 0 && offsetof(MemberState, xy) == 0);
    const EndPoints points{state_.front().xy.data(), sizeof(MemberState) / sizeof(float), 2 * size_};
    find_endpoint_neighbours(points, NEIGHBOURS, neighbours_);
  }

  const MemberState& state(int32_t m) const { return state_[static_cast<size_t>(m)]; }
  MemberState& state(int32_t m) { return state_[static_cast<size_t>(m)]; }
  int32_t entry(int32_t p) const {
    const int32_t m = at_[static_cast<size_t>(p)];
    return 2 * m + state(m).reversed;
  }
  int32_t exit(int32_t p) const {
    const int32_t m = at_[static_cast<size_t>(p)];
    return 2 * m + 1 - state(m).reversed;
  }
  double distance(int32_t a, int32_t b) const {
    const float* pa = state(a / 2).xy.data() + 2 * (a % 2);
    const float* pb = state(b / 2).xy.data() + 2 * (b % 2);
    const double dx = static_cast<double>(pa[0]) - pb[0];
    const double dy = static_cast<double>(pa[1]) - pb[1];
    return std::sqrt(dx * dx + dy * dy);
  }
  /// The leg from position p to p + 1; none (0) at the ends of the path.
  double leg(int32_t p) const { return p >= 0 && p + 1 < size_ ? distance(exit(p), entry(p + 1)) : 0.0; }

  bool all_reversible(int32_t first, int32_t last) const {
    return fixed_before_.empty() ||
           fixed_before_[static_cast<size_t>(last) + 1] == fixed_before_[static_cast<size_t>(first)];
  }
  void count_fixed(int32_t from, int32_t to) {
    for (int32_t p = from; p <= to; ++p) {
      fixed_before_[static_cast<size_t>(p) + 1] =
          fixed_before_[static_cast<size_t>(p)] + (state(at_[static_cast<size_t>(p)]).reversible ? 0 : 1);
    }
  }

  void push(int32_t m) {
    if (state(m).queued) return;
    state(m).queued = 1;
    queue_[static_cast<size_t>((head_ + queued_count_) % size_)] = m;
    ++queued_count_;
  }
  int32_t pop() {
    const int32_t m = queue_[static_cast<size_t>(head_)];
    head_ = (head_ + 1) % size_;
    --queued_count_;
    state(m).queued = 0;
    return m;
  }

  /// Reversing first..last: the legs into and out of the run change.
  void weigh_reversal(int32_t first, int32_t last, Move& best) {
    ++weighed_;
    if (first > last || first < lowest_ || last >= size_ || (first == 0 && last == size_ - 1)) return;
    if (last - first + 1 > LONGEST_SPAN || !all_reversible(first, last)) return;
    const double removed = leg(first - 1) + leg(last);
    const double added = (first > 0 ? distance(exit(first - 1), exit(last)) : 0.0) +
                         (last < size_ - 1 ? distance(entry(first), entry(last + 1)) : 0.0);
    if (removed - added > best.saving) best = {true, first, last, 0, false, removed - added, true};
  }

  /// What moving the run first..last to follow position `after` (perhaps
  /// backwards) saves; the run lies inside the path and `after` outside it.
  double move_saving(int32_t first, int32_t last, int32_t after, bool backwards) const {
    const int32_t run_in = backwards ? exit(last) : entry(first);
    const int32_t run_out = backwards ? entry(first) : exit(last);
    const double removed = leg(first - 1) + leg(last) + leg(after);
    double added = first > 0 && last < size_ - 1 ? distance(exit(first - 1), entry(last + 1)) : 0.0;
    if (after >= 0) added += distance(exit(after), run_in);
    if (after + 1 < size_) added += distance(run_out, entry(after + 1));
    return removed - added;
  }

  void weigh_move(int32_t first, int32_t last, int32_t after, bool backwards, Move& best) {
    ++weighed_;
    if (first < lowest_ || last >= size_ || first > last || after < lowest_ - 1 || after >= size_) return;
    if (after >= first - 1 && after <= last) return;
    if (std::abs(after - first) > LONGEST_SPAN || last - first >= LONGEST_SPAN) return;
    if (backwards && !all_reversible(first, last)) return;
    const double saving = move_saving(first, last, after, backwards);
    if (saving > best.saving) best = {false, first, last, after, backwards, saving, true};
  }

  /// The moves that join end point u of the member at t to end point v of
  /// the member at s with a leg; an exit is the end a member is left by.
  void weigh_joins(int32_t t, bool u_exit, int32_t s, bool v_exit, Move& best) {
    if (u_exit == v_exit) {
      if (u_exit) {
        if (s > t) weigh_reversal(t + 1, s, best); else weigh_reversal(s + 1, t, best);
      } else {
        if (s > t) weigh_reversal(t, s - 1, best); else weigh_reversal(s, t - 1, best);
      }
      for (int32_t k = 1; k <= LONGEST_MOVED_RUN; ++k) {
        if (u_exit) {
          weigh_move(s - k + 1, s, t, true, best);
          weigh_move(t - k + 1, t, s, true, best);
        } else {
          weigh_move(t, t + k - 1, s - 1, true, best);
          weigh_move(s, s + k - 1, t - 1, true, best);
        }
      }
      return;
    }
    for (int32_t k = 1; k <= LONGEST_MOVED_RUN; ++k) {
      if (u_exit) {
        weigh_move(s, s + k - 1, t, false, best);
        weigh_move(t - k + 1, t, s - 1, false, best);
      } else {
        weigh_move(t, t + k - 1, s, false, best);
        weigh_move(s - k + 1, s, t - 1, false, best);
      }
    }
    // Runs of any length, as they are: the run's far end is found among
    // the end points near the place it leaves (members that may not be
    // drawn backwards need these, as no reversal can move them).
    const double joined = distance(u_exit ? exit(t) : exit(s), u_exit ? entry(s) : entry(t));
    if (u_exit) {
      const double bound = leg(t) + leg(s - 1) - joined;
      weigh_runs_ending_near(t + 1, true, bound, [&](int32_t e) { weigh_move(s, e, t, false, best); });
      weigh_runs_ending_near(s - 1, false, bound, [&](int32_t b) { weigh_move(b, t, s - 1, false, best); });
    } else {
      const double bound = leg(s) + leg(t - 1) - joined;
      weigh_runs_ending_near(s + 1, true, bound, [&](int32_t e) { weigh_move(t, e, s, false, best); });
      weigh_runs_ending_near(t - 1, false, bound, [&](int32_t b) { weigh_move(b, s, t - 1, false, best); });
    }
  }

  /// For the end points near the entry (or the exit) of the member at
  /// `position` that are exits (or entries) of their members, nearer than
  /// `bound`: their positions, to `weigh`.
  template <typename Weigh>
  void weigh_runs_ending_near(int32_t position, bool at_entry, double bound, Weigh weigh) {
    if (position < 0 || position >= size_ || bound <= 0.0) return;
    const int32_t c = at_entry ? entry(position) : exit(position);
    const int32_t* near = neighbours_.data() + static_cast<size_t>(c) * NEIGHBOURS;
    for (int i = 0; i < NEIGHBOURS && near[i] >= 0; ++i) {
      const int32_t w = near[i];
      if (distance(c, w) >= bound) break;
      const MemberState& other = state(w / 2);
      const bool w_exit = (w % 2) != other.reversed;
      if (w_exit == at_entry) weigh(other.position);
    }
  }

  /// The best move that makes a leg from one of the member's ends to a
  /// near end point, made: what it saved (0 when none saves travel).
  double improve_around(int32_t member) {
    const int32_t t = state(member).position;
    Move best;
    for (int side = 0; side < 2; ++side) {
      const int32_t u = 2 * member + side;
      const bool u_exit = side != state(member).reversed;
      const double current = u_exit ? leg(t) : leg(t - 1);
      best.saving = std::max(best.saving, current * LEAST_SAVING);
      const int32_t* near = neighbours_.data() + static_cast<size_t>(u) * NEIGHBOURS;
      for (int i = 0; i < NEIGHBOURS && near[i] >= 0; ++i) {
        const int32_t v = near[i];
        // A move that saves travel makes a new leg shorter than one it removes.
        if (distance(u, v) >= current) break;
        const MemberState& other = state(v / 2);
        weigh_joins(t, u_exit, other.position, (v % 2) != other.reversed, best);
      }
    }
    if (!best.chosen) return 0.0;
    apply(best);
    return best.saving;
  }

  /// Moves around the queued members until none saves travel: the saving.
  double settle(int64_t budget) {
    double saved = 0.0;
    while (queued_count_ > 0 && work() < budget) saved += improve_around(pop());
    return saved;
  }

  uint64_t next_random() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    return random_;
  }

  /// One kick and its repair, kept only when the path is shorter: whether it is.
  bool kick(int64_t budget) {
    const int32_t movable = size_ - lowest_;
    const auto pick = [this](int32_t count) {
      return static_cast<int32_t>(next_random() % static_cast<uint64_t>(count));
    };
    // Kicks sweep along the path in small random steps, so that each finds
    // what the one before it read still in the cache.
    kick_place_ = (kick_place_ + 1 + pick(KICK_STEP)) % (movable - 2);
    int32_t first = lowest_ + kick_place_;
    int32_t last = std::min(first + pick(LONGEST_KICKED_RUN), size_ - 2);
    int32_t after = std::min(last + 1 + pick(LONGEST_KICKED_RUN), size_ - 1);
    if ((++kicks_ & 1) != 0) {
      // A run after a member moves to follow a member whose end lies near
      // its own: parts of the path far apart in order but near on paper.
      const int32_t anchor = first - 1 >= lowest_ ? first - 1 : first;
      const int32_t near =
          neighbours_[static_cast<size_t>(exit(anchor)) * NEIGHBOURS + static_cast<size_t>(pick(NEIGHBOURS))];
      if (near >= 0) {
        const int32_t target = state(near / 2).position;
        if ((target < first - 1 || target > last) && std::abs(target - first) <= LONGEST_SPAN) after = target;
      }
    }
    const double cost = -move_saving(first, last, after, false);
    journal_.clear();
    journaling_ = true;
    apply({false, first, last, after, false, -cost, true});
    const double saved = settle(budget);
    journaling_ = false;
    if (saved - cost > (saved + cost) * LEAST_SAVING) return true;
    for (auto undo = journal_.rbegin(); undo != journal_.rend(); ++undo) {
      if (undo->reverse) {
        reverse_run(undo->first, undo->last);
      } else {
        move_run(undo->first, undo->last, undo->after, undo->backwards);
      }
    }
    while (queued_count_ > 0) pop();
    return false;
  }

  /// The move that puts a moved run back where it was.
  static Move undoing(const Move& move) {
    if (move.reverse) return move;
    const int32_t length = move.last - move.first + 1;
    if (move.after > move.last) {
      const int32_t place = move.after - length + 1;
      return {false, place, place + length - 1, move.first - 1, move.backwards, 0.0, true};
    }
    return {false, move.after + 1, move.after + length, move.last, move.backwards, 0.0, true};
  }

  /// Makes the move and queues the members whose legs it changed.
  void apply(const Move& move) {
    if (journaling_) journal_.push_back(undoing(move));
    const std::array<int32_t, 6> touched{move.first - 1, move.first, move.last, move.last + 1,
                                         move.reverse ? -1 : move.after, move.reverse ? -1 : move.after + 1};
    std::array<int32_t, 6> members{};
    for (size_t i = 0; i < touched.size(); ++i) {
      members[i] = touched[i] >= 0 && touched[i] < size_ ? at_[static_cast<size_t>(touched[i])] : -1;
    }
    if (move.reverse) {
      reverse_run(move.first, move.last);
    } else {
      move_run(move.first, move.last, move.after, move.backwards);
    }
    for (const int32_t m : members) {
      if (m >= 0) push(m);
    }
  }

  void reverse_run(int32_t first, int32_t last) {
    std::reverse(at_.begin() + first, at_.begin() + last + 1);
    for (int32_t p = first; p <= last; ++p) {
      MemberState& s = state(at_[static_cast<size_t>(p)]);
      s.reversed ^= 1;
      s.position = p;
    }
    moved_ += last - first + 1;
  }

  void move_run(int32_t first, int32_t last, int32_t after, bool backwards) {
    const int32_t length = last - first + 1;
    std::vector<int32_t>& run = moved_run_;
    run.assign(at_.begin() + first, at_.begin() + last + 1);
    int32_t low = 0, high = 0, place = 0;
    if (after > last) {
      std::copy(at_.begin() + last + 1, at_.begin() + after + 1, at_.begin() + first);
      low = first;
      high = after;
      place = after - length + 1;
    } else {
      std::copy_backward(at_.begin() + after + 1, at_.begin() + first, at_.begin() + last + 1);
      low = after + 1;
      high = last;
      place = after + 1;
    }
    for (int32_t i = 0; i < length; ++i) {
      const int32_t m = backwards ? run[static_cast<size_t>(length - 1 - i)] : run[static_cast<size_t>(i)];
      at_[static_cast<size_t>(place + i)] = m;
      if (backwards) state(m).reversed ^= 1;
    }
    for (int32_t p = low; p <= high; ++p) state(at_[static_cast<size_t>(p)]).position = p;
    if (!fixed_before_.empty()) count_fixed(low, high);
    moved_ += high - low + 1;
  }

  int32_t size_;
  /// The first position a move may change: 1 when the path has a start.
  int32_t lowest_;
  std::vector<MemberState> state_;
  /// By position: the member there.
  std::vector<int32_t> at_;
  /// By member: its entity (-1 for the start).
  std::vector<int32_t> entity_of_member_;
  /// By given position: its member number; only while the tour is set up.
  std::vector<int32_t> member_at_position_;
  /// By position p: members before p that may not be drawn backwards;
  /// empty when every member may be.
  std::vector<int32_t> fixed_before_;
  std::vector<int32_t> neighbours_;
  /// Members still to look around, first in first out.
  std::vector<int32_t> queue_;
  int32_t head_ = 0, queued_count_ = 0;
  /// Work done: moves weighed (the set-up counted as such), members moved.
  int64_t weighed_ = 0;
  int64_t moved_ = 0;
  int64_t work() const { return weighed_ + moved_ / MOVES_PER_WORK_UNIT; }
  std::vector<int32_t> moved_run_;
  uint64_t random_ = KICK_SEED;
  int32_t kick_place_ = 0;
  int64_t kicks_ = 0;
  /// While a kick is tried: the moves that undo it, in the order made.
  bool journaling_ = false;
  std::vector<Move> journal_;
};
}  // namespace

int64_t improve_tour(std::vector<TourMember>& members, int64_t budget, const TourStart* start) {
  Tour tour(members, start);
  // The tour holds all it needs; the members are written anew from it.
  std::vector<TourMember>().swap(members);
  const int64_t used = tour.run(budget);
  tour.write_back(members);
  return used;
}

double tour_travel(const std::vector<TourMember>& members) {
  double travel = 0.0;
  for (size_t i = 1; i < members.size(); ++i) {
    const TourMember& a = members[i - 1];
    const TourMember& b = members[i];
    const double ax = a.reversed ? a.first_x : a.last_x, ay = a.reversed ? a.first_y : a.last_y;
    const double bx = b.reversed ? b.last_x : b.first_x, by = b.reversed ? b.last_y : b.first_y;
    travel += std::hypot(bx - ax, by - ay);
  }
  return travel;
}
