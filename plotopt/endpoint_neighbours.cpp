/*
 * Collects, for each end point of a group, a short sorted list of near points that belong to other
 * members. PointTree arranges the point numbers in a k-d tree once; find_endpoint_neighbours then
 * queries it point by point in tree order and copies each list into that point's fixed slice of
 * the output. The coordinates stay with the caller and are only read through EndPoints.
 */
#include "plotopt/endpoint_neighbours.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int32_t LEAF_POINTS = 8;

/// A k-d tree kept implicitly in the order of `order`: the node over
/// order[begin, end) splits at its middle element, in the axis split_x[middle] names.
class PointTree {
 public:
  explicit PointTree(const EndPoints& points) : points_(points) {
    const int32_t n = points.count;
    order_.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) order_[static_cast<size_t>(i)] = i;
    split_x_.assign(static_cast<size_t>(n), 0);
    build(0, n);
  }

  const std::vector<int32_t>& order() const { return order_; }

  /// The nearest points of other members than `own`'s, into best (sorted).
  void nearest(int32_t point, int wanted, std::vector<std::pair<double, int32_t>>& best) {
    best.clear();
    query_ = point;
    wanted_ = wanted;
    qx_ = points_.x(point);
    qy_ = points_.y(point);
    visit(0, static_cast<int32_t>(order_.size()), best);
  }

 private:
  // Ranges of up to 8 points stay leaves. visit retraces the same ranges, so the leaf limit and
  // the middle must be computed alike in both.
  void build(int32_t begin, int32_t end) {
    if (end - begin <= LEAF_POINTS) return;
    float min_x = std::numeric_limits<float>::infinity(), max_x = -min_x, min_y = min_x, max_y = -min_x;
    for (int32_t i = begin; i < end; ++i) {
      const int32_t p = order_[static_cast<size_t>(i)];
      min_x = std::min(min_x, points_.x(p));
      max_x = std::max(max_x, points_.x(p));
      min_y = std::min(min_y, points_.y(p));
      max_y = std::max(max_y, points_.y(p));
    }
    // Taken as doubles, because the difference of two large floats can overflow to infinity. A box
    // 30 wide and 10 high is split in X, and so is a square one.
    const bool by_x = static_cast<double>(max_x) - min_x >= static_cast<double>(max_y) - min_y;
    const int32_t middle = begin + (end - begin) / 2;
    // Ties by point number, so the tree is the same whatever the sort's inner order.
    std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                     [this, by_x](int32_t a, int32_t b) {
                       const float va = coordinate(a, by_x), vb = coordinate(b, by_x);
                       return va < vb || (va == vb && a < b);
                     });
    // The slot belongs to this node alone: the middles of the lower half lie below it and those of
    // the upper half above it.
    split_x_[static_cast<size_t>(middle)] = by_x ? 1 : 0;
    build(begin, middle);
    build(middle, end);
  }

  float coordinate(int32_t p, bool x) const { return x ? points_.x(p) : points_.y(p); }

  double distance(int32_t p) const {
    const double dx = static_cast<double>(points_.x(p)) - qx_;
    const double dy = static_cast<double>(points_.y(p)) - qy_;
    return dx * dx + dy * dy;
  }

  void offer(int32_t p, std::vector<std::pair<double, int32_t>>& best) const {
    // Points 6 and 7 are the ends of member 3, so shifting out the low bit compares members. This
    // drops the query point itself too.
    if ((p >> 1) == (query_ >> 1)) return;
    const std::pair<double, int32_t> candidate{distance(p), p};
    // Squares of float differences cannot overflow a double, so only coordinates that are not
    // finite fail here.
    if (!(candidate.first < std::numeric_limits<double>::infinity())) return;
    // Pairs compare by distance and then by point number, which gives the tie rule. Dropping the
    // last entry before inserting keeps the list within wanted_ entries.
    if (static_cast<int>(best.size()) == wanted_) {
      if (!(candidate < best.back())) return;
      best.pop_back();
    }
    best.insert(std::upper_bound(best.begin(), best.end(), candidate), candidate);
  }

  void visit(int32_t begin, int32_t end, std::vector<std::pair<double, int32_t>>& best) {
    if (end - begin <= LEAF_POINTS) {
      for (int32_t i = begin; i < end; ++i) offer(order_[static_cast<size_t>(i)], best);
      return;
    }
    const int32_t middle = begin + (end - begin) / 2;
    const bool by_x = split_x_[static_cast<size_t>(middle)] != 0;
    const double split = coordinate(order_[static_cast<size_t>(middle)], by_x);
    const double offset = (by_x ? qx_ : qy_) - split;
    // Points equal to the split value may lie on either side.
    const bool low_first = offset < 0.0;
    if (low_first) {
      visit(begin, middle, best);
    } else {
      visit(middle, end, best);
    }
    if (static_cast<int>(best.size()) < wanted_ || offset * offset <= best.back().first) {
      if (low_first) {
        visit(middle, end, best);
      } else {
        visit(begin, middle, best);
      }
    }
  }

  const EndPoints& points_;
  std::vector<int32_t> order_;
  std::vector<uint8_t> split_x_;
  // Set by nearest for visit and offer to read, so one tree serves one query at a time.
  int32_t query_ = 0;
  int wanted_ = 0;
  double qx_ = 0, qy_ = 0;
};
}  // namespace

void find_endpoint_neighbours(const EndPoints& points, int per_point, std::vector<int32_t>& neighbours) {
  const auto n = static_cast<size_t>(points.count);
  neighbours.assign(n * static_cast<size_t>(per_point), -1);
  // offer reads best.back() once the list holds wanted_ entries, so a per_point of 0 must not get
  // that far.
  if (n == 0 || per_point <= 0) return;
  PointTree tree(points);
  std::vector<std::pair<double, int32_t>> best;
  best.reserve(static_cast<size_t>(per_point) + 1);
  // In tree order, so that one query's points are still in the cache for the next.
  for (const int32_t point : tree.order()) {
    tree.nearest(point, per_point, best);
    int32_t* out = neighbours.data() + static_cast<size_t>(point) * static_cast<size_t>(per_point);
    // A list shorter than per_point leaves the -1 of the assign in its remaining places.
    for (size_t i = 0; i < best.size(); ++i) out[i] = best[i].second;
  }
}
