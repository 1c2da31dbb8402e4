#pragma once
// The file selector as dxftrans shows it: modes -2 (one DXF file), -1 (one
// drawing), 0 (the default drive and path, view only), 1 (drawings for a
// batch, with an output path) and 2 (DXF files for a batch, with an output
// path).

#include "ui/selector_form.h"

/// The remembered entries: the listing, the drawings, the DXF files. The
/// output path of a batch is the input path of the other direction.
constexpr int LISTING_ENTRY = 0;
constexpr int DRAWINGS_ENTRY = 1;
constexpr int DXF_ENTRY = 2;

extern const SelectorForm DXFTRANS_SELECTOR_FORM;
