/*
 * Turns a message's kind and values into text, and passes live messages to the console's sink.
 * Counted messages gather in MessageCounts through note and add; counted_warnings then walks the
 * table's rows and has message_warning fill in the text of each kind that happened. The calls at
 * the end go through message_sink, so a console without a sink needs no check by its callers.
 */
#include "console/messages.h"

#include "console/console.h"
#include "console/text.h"

namespace {
void replace_all(std::string& text, std::string_view name, std::string_view value) {
  // The search goes on behind the inserted value, so a value that itself holds the name is not
  // replaced again and the loop ends. The name must not be empty.
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
    text.replace(at, name.size(), value);
  }
}
}  // namespace

const MessageText* find_message_text(MessageTable table, int kind) {
  for (const MessageText& text : table) {
    if (text.kind == kind) return &text;
  }
  return nullptr;
}

std::string fill_message_values(std::string_view text, const Message& message) {
  std::string filled(text);
  replace_all(filled, "{line}", std::to_string(message.line));
  // The value last: a text from the file may itself hold a brace.
  replace_all(filled, "{text}", message.text);
  return filled;
}

std::string message_warning(MessageTable table, const Message& message, int32_t count) {
  const MessageText* text = find_message_text(table, message.kind);
  if (text == nullptr) return {};
  std::string warning(text->warning);
  // Count and limit go in while the text is still the table's own, so a brace in the file's text
  // is left alone.
  replace_all(warning, "{count}", std::to_string(count));
  replace_all(warning, "{limit}", std::to_string(text->limit));
  // A text from the file may hold control bytes, which must not reach the terminal.
  const std::string printable = printable_text(message.text);
  return fill_message_values(warning, Message(message.kind, printable, message.line));
}

void MessageCounts::note(const Message& message, int32_t times) {
  const auto kind = static_cast<size_t>(message.kind);
  if (count[kind] == 0) {
    first_line[kind] = message.line;
    // Copied into a string of its own, as the message only views its text.
    first_text[kind] = message.text;
  }
  count[kind] += times;
}

void MessageCounts::add(const MessageCounts& other) {
  for (size_t kind = 0; kind < count.size(); ++kind) {
    if (other.count[kind] == 0) continue;
    if (count[kind] == 0) {
      first_line[kind] = other.first_line[kind];
      first_text[kind] = other.first_text[kind];
    }
    count[kind] += other.count[kind];
  }
}

std::vector<std::string> counted_warnings(MessageTable table, const MessageCounts& counts) {
  std::vector<std::string> warnings;
  for (const MessageText& text : table) {
    // A negative kind becomes a huge size_t, so the one range test below covers both ends.
    const auto kind = static_cast<size_t>(text.kind);
    if (text.warning.empty() || kind >= counts.count.size() || counts.count[kind] <= 0) continue;
    warnings.push_back(
        message_warning(table, Message(text.kind, counts.first_text[kind], counts.first_line[kind]), counts.count[kind]));
  }
  return warnings;
}

namespace {
// Stateless, so one serves every console without one; made before main, so
// the poll of every record read pays no first-use check for it.
NoMessages no_messages;
}  // namespace

MessageSink& message_sink(Console& console) { return console.messages != nullptr ? *console.messages : no_messages; }

bool tell_user(Console& console, const Message& message) { return message_sink(console).tell(message); }

bool stop_requested(Console& console) { return message_sink(console).stop_requested(); }

void forget_stop_requests(Console& console) { message_sink(console).forget_stop_requests(); }
