#pragma once
// The edge records of one input drawing, numbered by the entity records
// before them, for the faces given by edges that follow (also in later
// parts). The table grows as it must: no edge is ever dropped.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Edge {
  int64_t entity_number = 0;
  float start[3] = {0.0f, 0.0f, 0.0f};
  float end[3] = {0.0f, 0.0f, 0.0f};
};

class EdgeTable {
 public:
  /// Entity numbers rise from one edge to the next (each edge record raises
  /// the running entity number before it is stored).
  void add(const Edge& edge) { edges_.push_back(edge); }
  /// The last edge of that entity number, or nullptr. Searching backwards
  /// for the first match finds the same edge, since numbers only rise.
  const Edge* find(int64_t entity_number) const;
  size_t size() const { return edges_.size(); }
  void clear() { edges_.clear(); }

 private:
  std::vector<Edge> edges_;
};
