#pragma once
// Import of MLINE, a set of parallel lines along its vertices. Each
// vertex gives, for each element, the distance along its miter direction
// to that element's line (group 41, the first of each element's
// parameters: the file's geometry, scale and justification applied); the
// breaks of an element (its further parameters) are not drawn. What the
// MLINESTYLE adds, it adds at the ends and joints: square caps (a line
// across the outermost elements), round caps (half circles between them,
// and between the inner ones), miters at the inner vertices, and the
// outline of a fill; each element's line takes the style's colour.
//
// The styles are objects of the OBJECTS section, which comes after the
// entities, so an MLINE is kept as it is read and stored once the whole
// file is read (store_pending_multilines), on the layer it was read on. An
// MLINE whose style the file lacks draws its elements' lines alone.

#include "dxfin/dxf_import.h"

/// MLINE: kept in import.pending_multilines.
void dxf_multiline_entity(DxfImport& import, int kind);

/// One MLINESTYLE object, entered at its code-0 group; stops at the next
/// code-0 group without passing it.
void dxf_read_multiline_style(DxfImport& import);

/// Stores every MLINE kept, each with its style.
void store_pending_multilines(DxfImport& import);
