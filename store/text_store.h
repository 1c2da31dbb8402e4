#pragma once
// The text store of a drawing store: texts one after the other in the text
// byte table from position 1, each as its length byte and its characters,
// and a start table holding the position of each text's length byte. The
// store of dxftrans holds 2000 texts in 20000 bytes; plotopt's store sized
// to its input holds more, so the capacities and the start table are the
// caller's.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/status.h"
#include "console/text.h"
#include "store/expanded_tables.h"

/// How many texts and text bytes a text store holds.
struct TextStoreRoom {
  int32_t text_capacity;
  int32_t byte_capacity;
};

/// Stores the text (cut to 255 characters) as text number index after the
/// used bytes. STATUS_FAILED when index is outside the capacity or the text
/// does not fit in the bytes.
template <typename StartTable>
int16_t put_stored_text(RecordTables& tables, StartTable& text_start, int32_t& bytes_used, TextStoreRoom room,
                        std::string_view text, int32_t index) {
  text = text.substr(0, std::min(text.size(), MAX_TEXT));
  const auto length = static_cast<int32_t>(text.size());
  if (index < 0 || index >= room.text_capacity) return STATUS_FAILED;
  if (length + bytes_used >= room.byte_capacity) return STATUS_FAILED;
  int32_t position = bytes_used + 1;
  text_start[static_cast<size_t>(index)] = static_cast<typename StartTable::value_type>(position);
  write_text_byte(tables, position++, static_cast<uint8_t>(length));
  for (char c : text) write_text_byte(tables, position++, static_cast<uint8_t>(c));
  bytes_used += length + 1;
  return STATUS_OK;
}

/// Text number index; empty for an index past the stored texts.
template <typename StartTable>
std::string get_stored_text(RecordTables& tables, const StartTable& text_start, int32_t text_count, int32_t index) {
  std::string text;
  if (index < 0 || index >= text_count) return text;
  auto position = static_cast<int32_t>(text_start[static_cast<size_t>(index)]);
  const uint8_t length = read_text_byte(tables, position++);
  text.reserve(length);
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(read_text_byte(tables, position++)));
  return text;
}
