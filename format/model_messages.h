#pragma once
// The kinds of message of the drawing model: the store, the drawing reader
// and the DXF import and export. The first are told to the console's sink
// while the work runs (the menu programs show them and wait); all are
// counted by kind (MessageCounts, messages.h), which the shell form gives
// as warnings. Each program's table (messages.h) holds their texts, and
// the shell form writes its warnings in the order of that table's rows.

namespace model_message {
enum Kind : int {
  // Told.
  LOADING_DRAWING = 1,   // the drawing reader starts
  READING_STOPPED_FULL,  // the drawing reader stops: the store is full
  ENTITY_REFUSED,        // the store has no room for an entity
  TEXT_NOT_STORED,       // the text store is full; the entity stays stored
  INVALID_NUMBER,        // a DXF value is not a number; text: the value
  END_MARK_BEFORE_END,   // a 0x1A byte ends the file early; line: its line, text: the bytes after it
  // Counted.
  FACES_DROPPED,
  POINTS_DROPPED,
  RECORDS_CUT_SHORT,
  RECORDS_SKIPPED,
  MESHES_REMOVED,
  COORDINATES_ZEROED,
  UNREADABLE_CODES,  // line: the first
  LINES_CUT,
  READ_FAILED,
  ENTITIES_ENDED_BY_ENDBLK,  // line: the ENDBLK's
  LAYERS_DROPPED,
  BLOCKS_SHARING_LAST_SLOT,
  REPEATS_TOO_DEEP,
  UNMATCHED_ENDREPS,
  ARRAYS_CUT_SHORT,
  REFERENCES_UNDEFINED,
  CONVERSION_STOPPED_FULL,
  REFERENCES_LEFT,
  NOT_TRANSLATED,  // text: the entity names with their counts
  HATCHES_AS_OUTLINES,
  TEXTS_PASSED_OVER,  // the export: a text of size 0 or of no finite size
  HIDDEN_ENTITIES_KEPT,      // text: the layers' names
  HIDDEN_ENTITIES_LEFT_OUT,  // text: the layers' names
};
}  // namespace model_message
