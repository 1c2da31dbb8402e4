/*
 * Measures a plotting order in a single pass over its entities. Both public measuring routes end
 * in the same loop, so the travel reported and the travel used to compare two orders are summed
 * alike. Each entity is first reduced to its start, end and colour, already swapped for direction,
 * and the loop carries only the previous drawn record's end and colour. Plot time is derived last,
 * from the finished sums.
 */
#include "plotopt/pen_travel.h"

#include <cmath>

namespace {
/// Where the pen goes down and where it comes up for one entity.
struct RecordPath {
  bool draws = false;
  float start_x = 0, start_y = 0, end_x = 0, end_y = 0;
  uint8_t colour = 0;
  uint32_t first_point = 0, point_count = 0;
};

// An index past the end counts as not set, which is what lets callers pass an empty table. A
// negative entity converts to a huge size_t and is rejected the same way.
bool entry_set(const std::vector<uint8_t>& table, int32_t entity) {
  return static_cast<size_t>(entity) < table.size() && table[static_cast<size_t>(entity)] != 0;
}

RecordPath read_path(PlotStore& store, int32_t entity, bool backwards) {
  EntityRecord record;
  read_entity(store.tables, entity,
              (1u << entity_field::POINT_COUNT) | (1u << entity_field::FIRST_POINT_INDEX) |
                  (1u << entity_field::COLOUR),
              record);
  RecordPath path;
  path.colour = record.colour;
  path.first_point = record.first_point_index;
  path.point_count = record.point_count;
  // Must come before the last index is computed: with a count of 0, first + 0 - 1 would name a
  // point outside the record.
  if (record.point_count == 0) return path;
  path.draws = true;
  const uint32_t first = record.first_point_index;
  const uint32_t last = first + record.point_count - 1u;
  read_point(store.tables.points, backwards ? last : first, path.start_x, path.start_y);
  read_point(store.tables.points, backwards ? first : last, path.end_x, path.end_y);
  return path;
}

double distance(float ax, float ay, float bx, float by) {
  return std::hypot(static_cast<double>(bx) - ax, static_cast<double>(by) - ay);
}

// Direction is ignored because the length is the same both ways. Needs at least one point; a
// single point gives 0.
double pen_down_length(PlotStore& store, const RecordPath& path) {
  double length = 0.0;
  float x = 0, y = 0;
  read_point(store.tables.points, path.first_point, x, y);
  for (uint32_t i = 1; i < path.point_count; ++i) {
    float next_x = 0, next_y = 0;
    read_point(store.tables.points, path.first_point + i, next_x, next_y);
    length += distance(x, y, next_x, next_y);
    x = next_x;
    y = next_y;
  }
  return length;
}

/// Walks the drawn records of a sequence: the pen-up travel always, the
/// rest when `figures` asks for it.
double walk(PlotStore& store, std::span<const int32_t> sequence, const std::vector<uint8_t>& reversed,
            const std::vector<uint8_t>& joined, PenFigures* figures) {
  double travel = 0.0;
  bool first = true;
  float end_x = 0, end_y = 0;
  uint8_t colour = 0;
  for (const int32_t entity : sequence) {
    const RecordPath path = read_path(store, entity, entry_set(reversed, entity));
    // Skipping leaves the end, colour and first flag alone, so the next drawn record is measured
    // from the last one that drew.
    if (!path.draws) continue;
    if (!first) {
      travel += distance(end_x, end_y, path.start_x, path.start_y);
      if (figures != nullptr && path.colour != colour) ++figures->pen_changes;
    }
    if (figures != nullptr) {
      figures->pen_down_length += pen_down_length(store, path);
      // The first drawn record counts a lift even if marked joined, as nothing precedes it.
      if (first || !entry_set(joined, entity)) ++figures->pen_lifts;
    }
    first = false;
    end_x = path.end_x;
    end_y = path.end_y;
    colour = path.colour;
  }
  return travel;
}
}  // namespace

PenFigures measure_pen_figures(PlotStore& store, std::span<const int32_t> sequence,
                               const std::vector<uint8_t>& reversed, const std::vector<uint8_t>& joined,
                               const PlotterSpeeds& speeds) {
  PenFigures figures;
  figures.pen_up_travel = walk(store, sequence, reversed, joined, &figures);
  // With the default speeds, travel 800, length 400, 2 lifts and 1 change give 2 + 2 + 0.2 + 4 =
  // 8.2 seconds.
  figures.plot_seconds = figures.pen_up_travel / speeds.pen_up + figures.pen_down_length / speeds.pen_down +
                         static_cast<double>(figures.pen_lifts) * speeds.lift_seconds +
                         static_cast<double>(figures.pen_changes) * speeds.change_seconds;
  return figures;
}

PenFigures measure_stored_pen_figures(PlotStore& store, const PlotterSpeeds& speeds) {
  std::vector<int32_t> sequence(static_cast<size_t>(store.entity_count));
  // Entities are numbered from 1, vector slots from 0.
  for (int32_t e = 1; e <= store.entity_count; ++e) sequence[static_cast<size_t>(e - 1)] = e;
  return measure_pen_figures(store, sequence, {}, {}, speeds);
}

double measure_pen_up_travel(PlotStore& store, std::span<const int32_t> sequence,
                             const std::vector<uint8_t>& reversed) {
  // Joins affect only the lift count, so an empty table changes nothing here; the null figures
  // also spare reading every point.
  return walk(store, sequence, reversed, {}, nullptr);
}

std::vector<std::pair<std::string, double>> pen_figure_fields(const PenFigures& figures) {
  return {{"pen_up_travel", figures.pen_up_travel},
          {"pen_down_length", figures.pen_down_length},
          {"pen_lifts", static_cast<double>(figures.pen_lifts)},
          {"pen_changes", static_cast<double>(figures.pen_changes)},
          {"plot_seconds", figures.plot_seconds}};
}
