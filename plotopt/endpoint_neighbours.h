#pragma once
// The nearest neighbours of the end points of a group's entities, the
// candidates the tour improvement (plot_tour.h) tries to join: a k-d tree
// over all end points, asked once for each. Point 2m and point 2m + 1 are
// the two ends of member m; a point's own member is never its neighbour.

#include <cstddef>
#include <cstdint>
#include <vector>

/// The end points as the caller holds them: point i is at xy[i / 2 *
/// member_stride + 2 * (i % 2)] (X) and the float after it (Y).
struct EndPoints {
  const float* xy = nullptr;
  size_t member_stride = 4;
  int32_t count = 0;
  float x(int32_t i) const { return xy[offset(i)]; }
  float y(int32_t i) const { return xy[offset(i) + 1]; }
  size_t offset(int32_t i) const { return static_cast<size_t>(i / 2) * member_stride + 2 * static_cast<size_t>(i % 2); }
};

/// For each point i, at neighbours[i * per_point ...] its per_point
/// nearest points of other members, nearest first (equal distances: the
/// lower point number first), -1 where there are fewer. The result depends
/// on the points alone, never on timing or addresses.
void find_endpoint_neighbours(const EndPoints& points, int per_point, std::vector<int32_t>& neighbours);
