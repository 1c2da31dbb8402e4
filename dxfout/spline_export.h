#pragma once
// Smooth curves (type 4): the spline through the entity's points, sampled as
// dxf/spline_sampling.h does it, drawn as polylines through the samples.

#include "dxfout/entity_export.h"

/// Type 4: sample_spline, each batch drawn with write_polyline in the
/// entity's layer, colour and line type (lines for a negative line type).
void export_spline(ExportTarget& target, const Entity& e);
