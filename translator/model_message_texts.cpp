#include "translator/model_message_texts.h"

#include "dxfin/dxf_import.h"
#include "format/drawing_store.h"
#include "format/model_messages.h"

namespace {
using enum MessageStep;
using namespace model_message;

constexpr std::string_view PRESS_ANY_KEY = "Press any key to continue...";

constexpr ScreenPiece LOADING_SCREEN[] = {{WRITE, "Loading drawing.  Please wait..."}};
constexpr ScreenPiece READING_STOPPED_SCREEN[] = {
    {WRITE, "Not enough memory is available to read the drawing."}, {NEW_LINE}, {NEW_LINE},
    {WRITE, PRESS_ANY_KEY}, {WAIT_FOR_KEY}};
constexpr ScreenPiece ENTITY_REFUSED_SCREEN[] = {
    {WRITE, "Drawing is too big - out of memory."}, {NEW_LINE}, {NEW_LINE}, {WRITE, PRESS_ANY_KEY},
    {WAIT_FOR_KEY}, {NEW_LINE}};
constexpr ScreenPiece TEXT_NOT_STORED_SCREEN[] = {
    {WRITE, "Too much text in drawing.  Press any key to continue..."}, {WAIT_FOR_KEY}, {NEW_LINE}};
constexpr ScreenPiece INVALID_NUMBER_SCREEN[] = {
    {WRITE_WITH_VALUE, "Error in DXF file - Invalid Number: "}, {NEW_LINE}, {NEW_LINE}, {WRITE, PRESS_ANY_KEY},
    {WAIT_FOR_KEY}};
constexpr ScreenPiece END_MARK_SCREEN[] = {
    {WRITE_FILLED, "Line {line}: the file ends at a 0x1A mark; {text} bytes after it were not read."}, {NEW_LINE},
    {NEW_LINE}, {WRITE, PRESS_ANY_KEY}, {WAIT_FOR_KEY}};

// The shell form writes the warnings of a file in the order of these rows.
constexpr MessageText TEXTS[] = {
    {LOADING_DRAWING, LOADING_SCREEN, ""},
    {ENTITY_REFUSED, ENTITY_REFUSED_SCREEN, "{count} entities not stored: the drawing store is full"},
    {TEXT_NOT_STORED, TEXT_NOT_STORED_SCREEN, "{count} texts not stored: the text store is full"},
    {FACES_DROPPED, {}, "{count} faces dropped: fewer than three distinct corners"},
    {POINTS_DROPPED, {}, "{count} points dropped: a record keeps at most {limit} points", CurrentEntity::MAX_POINTS},
    {RECORDS_CUT_SHORT, {}, "{count} records cut short by the end of the file"},
    {RECORDS_SKIPPED, {}, "{count} records read but not stored"},
    {MESHES_REMOVED, {}, "{count} unfinished meshes removed"},
    {READING_STOPPED_FULL, READING_STOPPED_SCREEN,
     "reading stopped: not enough memory is available to read the whole drawing"},
    {COORDINATES_ZEROED, {}, "{count} coordinates beyond single precision or not finite stored as 0"},
    {INVALID_NUMBER, INVALID_NUMBER_SCREEN,
     "{count} invalid numbers in the DXF file, the first at line {line}: \"{text}\""},
    {UNREADABLE_CODES, {}, "{count} lines that should hold a group code passed over, the first at line {line}"},
    {END_MARK_BEFORE_END, END_MARK_SCREEN, "line {line}: the file ends at a 0x1A mark; {text} bytes after it were not read"},
    {TEXTS_PASSED_OVER, {}, "{count} texts not written: their size is 0 or not a finite number"},
    {LINES_CUT, {}, "{count} lines longer than {limit} characters cut", static_cast<int32_t>(MAX_TEXT)},
    {READ_FAILED, {}, "a read error ended the DXF file early"},
    {ENTITIES_ENDED_BY_ENDBLK, {},
     "an ENDBLK at line {line} ended the ENTITIES section; the entities after it were not read"},
    {LAYERS_DROPPED, {}, "{count} LAYER entries after the {limit}th dropped", DxfImport::MAX_LAYERS},
    {BLOCKS_SHARING_LAST_SLOT, {}, "{count} BLOCKs after the {limit}th added to the {limit}th block",
     DxfImport::MAX_BLOCKS},
    {REPEATS_TOO_DEEP, {}, "{count} REPEATs nested deeper than {limit} levels not repeated",
     DxfImport::MAX_REPEAT_LEVELS},
    {UNMATCHED_ENDREPS, {}, "{count} ENDREPs without a REPEAT passed over"},
    {ARRAYS_CUT_SHORT, {}, "{count} REPEAT arrays cut short: the drawing store is full"},
    {REFERENCES_UNDEFINED, {}, "{count} block references to undefined blocks dropped"},
    {CONVERSION_STOPPED_FULL, {}, "block conversion stopped: the drawing store is full"},
    {REFERENCES_LEFT, {}, "{count} block references not expanded"},
    {HATCHES_AS_OUTLINES, {}, "HATCH: {count} imported as outlines"},
    {NOT_TRANSLATED, {}, "{text} not translated"},
};
}  // namespace

MessageTable dxftrans_message_texts() { return TEXTS; }
