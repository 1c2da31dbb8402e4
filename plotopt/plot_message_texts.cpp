#include "plotopt/plot_message_texts.h"

#include "format/model_messages.h"
#include "plotopt/plot_store.h"

namespace {
using enum MessageStep;
using namespace model_message;

// Reading stops after either of the two: the shell form reports them as
// failures, the menu program saves what was read.
constexpr ScreenPiece STORE_FULL_SCREEN[] = {
    {NEW_LINE}, {WRITE, "Drawing is too large for available memory.", TextRole::BRIGHT}, {NEW_LINE},
    {WRITE, "Press any key to continue...", TextRole::DIM}, {WAIT_FOR_KEY}, {NEW_LINE}};
// No wait: reading stops at once.
constexpr ScreenPiece TOO_MUCH_TEXT_SCREEN[] = {{WRITE, "Too much text is in the drawing.", TextRole::DIM}, {NEW_LINE}};

// The shell form writes the warnings of a drawing in the order of these
// rows; it tells the two that stop reading as failures of its own.
constexpr MessageText TEXTS[] = {
    {ENTITY_REFUSED, "reading_stopped_store_full", STORE_FULL_SCREEN, ""},
    {TEXT_NOT_STORED, "reading_stopped_text_store_full", TOO_MUCH_TEXT_SCREEN, ""},
    {POINTS_DROPPED, "points_dropped", {}, "{count} points dropped: a record keeps at most {limit} points", PlotEntity::MAX_POINTS},
    {RECORDS_CUT_SHORT, "records_cut_short", {}, "{count} records cut short by the end of the file"},
    {RECORDS_SKIPPED, "records_skipped", {}, "{count} records read but not stored: their type code is above 255 or negative"},
    {plot_message::LAYER_63_ENTITIES, "layer_63_entities", {}, "{count} entities on layer 63 not written: the drawing has layers 0 to 62"},
    {COORDINATES_ZEROED, "coordinates_zeroed", {}, "{count} coordinates beyond single precision or not finite stored as 0"},
};
}  // namespace

MessageTable plotopt_message_texts() { return TEXTS; }
