#pragma once
// The texts of dxftrans for the messages of the drawing model
// (format/model_messages.h): what the menu program shows and the warnings
// of the shell form, one row a kind.

#include "console/messages.h"

MessageTable dxftrans_message_texts();
