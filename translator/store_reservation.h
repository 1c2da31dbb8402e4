#pragma once
// Start-up's reservation of the drawing store of dxftrans, made as
// store/store_reservation.h makes it with the figures of dxftrans, and its
// messages.

#include "translator/translator.h"

/// Bytes the file selector's name buffer takes from conventional memory.
constexpr uint32_t SELECTOR_NAME_BUFFER_BYTES = 7220;

/// Reserves and binds the store's tables and sets its capacities. False
/// when even the smallest store does not fit: "Not enough memory is
/// available." has then been written and expanded memory released.
bool reserve_drawing_store(Translator& translator);
/// Releases the expanded memory the store holds (the program's end).
void release_drawing_store(Translator& translator);
