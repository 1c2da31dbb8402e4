/*
 * Samples the current entity's curve and writes each batch as a polyline.
 */
#include "dxfout/spline_export.h"

#include "dxf/spline_sampling.h"
#include "dxfout/line_export.h"

void export_spline(DxfOutput& out) {
  sample_spline(out.store.current_entity, [&out](CurrentEntity&) { write_polyline(out); });
}
