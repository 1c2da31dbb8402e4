#pragma once
// Smooth curves (type 4): the spline through the entity's points, sampled as
// dxf/spline_sampling.h does it, drawn as POLYLINEs through the samples.

#include "dxfout/dxf_output.h"

/// Type 4: sample_spline, each batch written with write_polyline in the
/// entity's layer, colour and line type (LINEs for a negative line type).
void export_spline(DxfOutput& out);
