#pragma once
// What block conversion will make of the references in the store, counted
// before it begins: a store that grows with its input (the shell's
// --large) refuses a file whose expansion would outgrow the bound of its
// work (DrawingStore::most_entities and most_points) at once, instead of
// filling the host's memory first. A block that inserts itself, directly or
// through other blocks, has an expansion without end.
//
// The count is an upper bound, whatever the order of the sections: every
// reference, in the drawing or in a block, is taken to copy all that its
// block holds and all that the references in it make, copies of those
// references included.

#include <cstdint>
#include <string>

#include "dxfin/dxf_import.h"

struct ExpansionForecast {
  int64_t references = 0;  // references block conversion processes
  int64_t entities = 0;    // entities it stores at most
  int64_t points = 0;      // and their points
  /// A block that holds itself: its expansion has no end. 0 for none.
  int endless_block = 0;
  /// The block whose references make the most entities; 0 for none.
  int largest_block = 0;
};

/// The forecast for the references in the store now; the counts saturate
/// far above anything a store holds.
ExpansionForecast forecast_expansion(DxfImport& import);

/// Why block conversion must not begin: a block without end, or more
/// entities or points than the store may hold, with the block named. Empty
/// when the expansion fits.
std::string expansion_refusal(const DxfImport& import, const ExpansionForecast& forecast);

/// The refusal of a run of `copies` entities (an array) that would pass
/// the bound of a store that grows; empty when it fits or the store does
/// not grow. `what` names the array ("the array of block \"A\" (3 by 2)").
std::string copies_refusal(const DxfImport& import, int64_t copies, const std::string& what);

/// columns x rows x entities, saturating as the forecast's counts do.
int64_t array_copies(int64_t columns, int64_t rows, int64_t entities);
