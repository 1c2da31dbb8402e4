/*
 * Samples a copy of the const entity and draws each batch as a polyline.
 */
#include "dxfout/spline_export.h"

#include "dxf/spline_sampling.h"
#include "dxfout/line_export.h"

void export_spline(ExportTarget& target, const Entity& e) {
  Entity sampled = e;
  sample_spline(sampled, [&target](Entity& batch) { write_polyline(target, batch); });
}
