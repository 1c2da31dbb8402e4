#pragma once
// The straight-line forms of the export: a drawing line as one POLYLINE (or,
// for a negative line type, as separate LINE segments from consecutive point
// pairs), and a polygon mesh as one mesh POLYLINE. write_polyline is also the
// output stage of every curve the export draws by points.

#include "dxfout/dxf_output.h"

/// Type 1. A line of one point is written with the point doubled.
void export_line(DxfOutput& out);
/// current_entity's points as one POLYLINE, or as LINEs for a negative line type.
void write_polyline(DxfOutput& out);
/// LINE from point k-1 to point k for every even k; an odd last point is left out.
void write_segment_lines(DxfOutput& out);
/// Type 32, the entity just loaded: its rows are the entities after it.
void export_mesh(DxfOutput& out);
