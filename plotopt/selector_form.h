#pragma once
// The file selector as plotopt shows it: modes 0 (a listing, view only),
// 1 (one drawing) and 2 (up to 50 drawings, without an output path), all
// three on one remembered path and specification, with the labels, field
// positions and messages of plotopt. Its fields are the same two in every
// mode, an edit's ending key acts as if pressed in the fields, and a typed
// name with an extension that does not exist is refused.

#include "ui/selector_form.h"

/// The modes plotopt calls the selector in.
constexpr int SELECT_LISTING = 0;
constexpr int SELECT_ONE_DRAWING = 1;
constexpr int SELECT_DRAWINGS = 2;

extern const SelectorForm PLOTOPT_SELECTOR_FORM;
