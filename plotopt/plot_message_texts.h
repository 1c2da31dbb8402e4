#pragma once
// The texts of plotopt for the messages of its store and reader: what the
// menu program shows (the store's two messages) and the warnings of the
// shell form, one row a kind. The kinds are those of the drawing model
// (format/model_messages.h) and one of plotopt's own.

#include "console/messages.h"

namespace plot_message {
enum Kind : int {
  /// Entities on layer 63, which the writer never writes.
  LAYER_63_ENTITIES = 100,
};
}  // namespace plot_message

MessageTable plotopt_message_texts();
