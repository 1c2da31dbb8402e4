#pragma once
// Start-up's reservation of the drawing store: expanded memory when the
// manager has 10 free pages or more, conventional memory for the rest,
// shrinking the conventional capacities until they fit.

#include "translator/translator.h"

/// Bytes the file selector's name buffer takes from conventional memory.
constexpr uint32_t SELECTOR_NAME_BUFFER_BYTES = 7220;

/// Reserves and binds the store's tables and sets its capacities. False
/// when even the smallest store does not fit: "Not enough memory is
/// available." has then been written and expanded memory released.
bool reserve_drawing_store(Translator& translator);
/// Releases the expanded memory the store holds (the program's end).
void release_drawing_store(Translator& translator);
