/*
 * Holds the fixed wording for each kind of model message in one constant table. A row of TEXTS
 * joins a message kind to a short name for the shell report, the steps of a screen, a warning
 * sentence and, where the sentence has a {limit} place, the number for it. Those limits come from
 * the constants of the importer and the entity type, so the wording follows when one of them
 * changes. Rows with {} have no screen, and rows with an empty name have no report key. Callers
 * reach the table through the one function at the end.
 */
#include "translator/model_message_texts.h"

#include "dxfin/dxf_import.h"
#include "store/drawing_store.h"
#include "format/model_messages.h"

namespace {
using enum MessageStep;
using namespace model_message;

// Four of the screens below share this line. TEXT_NOT_STORED_SCREEN spells the same words inside
// its own sentence, so a new wording has to be made there as well.
constexpr std::string_view PRESS_ANY_KEY = "Press any key to continue...";

// No WAIT_FOR_KEY here, unlike the other screens: reading goes on while the text stands.
constexpr ScreenPiece LOADING_SCREEN[] = {{WRITE, "Loading drawing.  Please wait..."}};
// The first NEW_LINE ends the sentence and the second leaves a blank row above the key prompt.
constexpr ScreenPiece READING_STOPPED_SCREEN[] = {
    {WRITE, "Not enough memory is available to read the drawing."}, {NEW_LINE}, {NEW_LINE},
    {WRITE, PRESS_ANY_KEY}, {WAIT_FOR_KEY}};
// The NEW_LINE after the wait takes the cursor off the prompt's row, so that later output starts
// on a row of its own.
constexpr ScreenPiece ENTITY_REFUSED_SCREEN[] = {
    {WRITE, "Drawing is too big - out of memory."}, {NEW_LINE}, {NEW_LINE}, {WRITE, PRESS_ANY_KEY},
    {WAIT_FOR_KEY}, {NEW_LINE}};
// Sentence and key prompt share one row, which is why PRESS_ANY_KEY is not used.
constexpr ScreenPiece TEXT_NOT_STORED_SCREEN[] = {
    {WRITE, "Too much text in drawing.  Press any key to continue..."}, {WAIT_FOR_KEY}, {NEW_LINE}};
// The text ends in a colon and a blank because the value is to follow it directly; it has no
// {text} place to fill.
constexpr ScreenPiece INVALID_NUMBER_SCREEN[] = {
    {WRITE_WITH_VALUE, "Error in DXF file - Invalid Number: "}, {NEW_LINE}, {NEW_LINE}, {WRITE, PRESS_ANY_KEY},
    {WAIT_FOR_KEY}};
constexpr ScreenPiece END_MARK_SCREEN[] = {
    {WRITE_FILLED, "Line {line}: the file ends at a 0x1A mark; {text} bytes after it were not read."}, {NEW_LINE},
    {NEW_LINE}, {WRITE, PRESS_ANY_KEY}, {WAIT_FOR_KEY}};

// The shell form writes the warnings of a file in the order of these rows.
constexpr MessageText TEXTS[] = {
    {LOADING_DRAWING, "", LOADING_SCREEN, ""},
    {ENTITY_REFUSED, "entities_not_stored", ENTITY_REFUSED_SCREEN, "{count} entities not stored: the drawing store is full"},
    {TEXT_NOT_STORED, "texts_not_stored", TEXT_NOT_STORED_SCREEN, "{count} texts not stored: the text store is full"},
    {FACES_DROPPED, "faces_dropped", {}, "{count} faces dropped: fewer than three distinct corners"},
    {POINTS_DROPPED, "points_dropped", {}, "{count} points dropped: a record keeps at most {limit} points", Entity::MAX_POINTS},
    {RECORDS_CUT_SHORT, "records_cut_short", {}, "{count} records cut short by the end of the file"},
    {RECORDS_SKIPPED, "records_skipped", {}, "{count} records read but not stored"},
    {MESHES_REMOVED, "meshes_removed", {}, "{count} unfinished meshes removed"},
    {READING_STOPPED_FULL, "reading_stopped_full", READING_STOPPED_SCREEN,
     "reading stopped: not enough memory is available to read the whole drawing"},
    {COORDINATES_ZEROED, "coordinates_zeroed", {}, "{count} coordinates beyond single precision or not finite stored as 0"},
    {INVALID_NUMBER, "invalid_numbers", INVALID_NUMBER_SCREEN,
     "{count} invalid numbers in the DXF file, the first at line {line}: \"{text}\""},
    {UNREADABLE_CODES, "unreadable_code_lines", {}, "{count} lines that should hold a group code passed over, the first at line {line}"},
    {END_MARK_BEFORE_END, "end_marks", END_MARK_SCREEN, "line {line}: the file ends at a 0x1A mark; {text} bytes after it were not read"},
    {TEXTS_PASSED_OVER, "texts_not_written", {}, "{count} texts not written: their size is 0 or not a finite number"},
    {LINES_CUT, "lines_cut", {}, "{count} lines longer than {limit} characters cut", static_cast<int32_t>(DXF_LONGEST_LINE)},
    {READ_FAILED, "read_errors", {}, "a read error ended the DXF file early"},
    {ENTITIES_ENDED_BY_ENDBLK, "entities_ended_by_endblk", {},
     "an ENDBLK at line {line} ended the ENTITIES section; the entities after it were not read"},
    {LAYERS_DROPPED, "layers_dropped", {}, "{count} LAYER entries after the {limit}th dropped", DxfImport::MAX_LAYERS},
    {BLOCKS_SHARING_LAST_SLOT, "blocks_sharing_last_slot", {}, "{count} BLOCKs after the {limit}th added to the {limit}th block",
     DxfImport::MAX_BLOCKS},
    {REPEATS_TOO_DEEP, "repeats_too_deep", {}, "{count} REPEATs nested deeper than {limit} levels not repeated",
     DxfImport::MAX_REPEAT_LEVELS},
    {UNMATCHED_ENDREPS, "unmatched_endreps", {}, "{count} ENDREPs without a REPEAT passed over"},
    {ARRAYS_CUT_SHORT, "arrays_cut_short", {}, "{count} REPEAT arrays cut short: the drawing store is full"},
    {REFERENCES_UNDEFINED, "references_undefined", {}, "{count} block references to undefined blocks dropped"},
    {CONVERSION_STOPPED_FULL, "conversion_stopped_full", {}, "block conversion stopped: the drawing store is full"},
    {REFERENCES_LEFT, "references_not_expanded", {}, "{count} block references not expanded"},
    {HATCHES_AS_OUTLINES, "hatches_as_outlines", {}, "HATCH: {count} imported as outlines"},
    {NOT_TRANSLATED, "", {}, "{text} not translated"},
    {HIDDEN_ENTITIES_KEPT, "entities_on_hidden_layers_kept", {},
     "{count} entities on layers that are off or frozen kept (--visible-only leaves them out): {text}"},
    {HIDDEN_ENTITIES_LEFT_OUT, "entities_on_hidden_layers_left_out", {},
     "{count} entities on layers that are off or frozen left out: {text}"},
};
}  // namespace

// TEXTS and the screens it points to last for the whole run, so a table that merely refers to the
// rows stays valid after the return.
MessageTable dxftrans_message_texts() { return TEXTS; }
