#pragma once
// The reservation of plotopt's drawing store, as start-up makes it from the
// memory of the machine (store/store_reservation.h with the figures of
// plotopt), and its messages. The menu program's start-up and the shell
// form share it; the shell's --large binds host arrays sized to the input
// instead.

#include <cstdint>

#include "plotopt/optimizer.h"

/// Bytes the file selector's name buffer takes from conventional memory:
/// 600 names of 12 characters.
constexpr uint32_t PLOT_SELECTOR_NAME_BUFFER_BYTES = 600 * 12;

/// Reserves and binds the store's tables and sets its capacities. False
/// when even the smallest store does not fit: "Not enough memory is
/// available." has then been written and expanded memory released.
bool reserve_plot_store(Optimizer& optimizer);
/// Releases the expanded memory the store holds (the program's end).
void release_plot_store(Optimizer& optimizer);
