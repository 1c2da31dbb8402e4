#pragma once
// Messages that the work below a program (the drawing store, the readers,
// the DXF import) has for its user, and its poll for a request to stop.
// The work names a message by its kind and values and never draws or reads
// keys itself; the program chooses the table of texts and where the
// messages go: a menu program shows them on the screen and waits where the
// text says (ScreenMessages, message_screen.h), the shell form reports the
// counts of the work with the warnings of the same table.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Console;

/// One message: its kind (a number that the work's header names and the
/// program's table knows) and the values its texts name.
struct Message {
  Message(int message_kind, std::string_view value = {}, int32_t file_line = 0)
      : kind(message_kind), text(value), line(file_line) {}

  int kind = 0;
  /// A value from the file, such as the number that did not read.
  std::string_view text;
  /// The line of the file the message is about.
  int32_t line = 0;
};

/// The messages of one piece of work that were counted rather than told
/// (the shell forms): how often each kind happened and the values of the
/// first of its kind, indexed by the kind, so a new kind of message needs
/// no field of its own.
struct MessageCounts {
  /// Kinds are numbers below this.
  static constexpr int KINDS = 128;

  std::array<int32_t, KINDS> count{};
  std::array<int32_t, KINDS> first_line{};
  std::array<std::string, KINDS> first_text;

  int32_t& operator[](int kind) { return count[static_cast<size_t>(kind)]; }
  int32_t operator[](int kind) const { return count[static_cast<size_t>(kind)]; }
  /// Counts the message `times` times; the first of its kind keeps its line and text.
  void note(const Message& message, int32_t times = 1);
  /// Adds the counts of another piece of work; a kind keeps the first
  /// values of this one when it has any.
  void add(const MessageCounts& other);
};

/// Where the messages of the work go; each program gives its console one.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  /// Tells the user; true when the user answered a waiting message with
  /// ESC, which asks the work to stop.
  virtual bool tell(const Message& message) = 0;
  /// True when the user asks the work to stop now. Polled once per record
  /// read, so it never waits and costs next to nothing.
  virtual bool stop_requested() = 0;
  /// Forgets requests made before the work started (keys typed ahead).
  virtual void forget_stop_requests() = 0;
};

// --- the program's table of texts -------------------------------------------

enum class MessageStep : uint8_t {
  WRITE,             // the text at the cursor
  WRITE_WITH_VALUE,  // the text followed by the message's text value
  WRITE_FILLED,      // the text with {line} and {text} replaced by the message's values
  NEW_LINE,
  WAIT_FOR_KEY,      // any key or mouse button; ESC asks the work to stop
};
enum class TextRole : uint8_t { NORMAL, BRIGHT, DIM };

struct ScreenPiece {
  constexpr ScreenPiece(MessageStep piece_step, std::string_view piece_text = {}, TextRole piece_role = TextRole::NORMAL)
      : step(piece_step), text(piece_text), role(piece_role) {}

  MessageStep step = MessageStep::NEW_LINE;
  std::string_view text;
  TextRole role = TextRole::NORMAL;
};

/// The texts of one kind of message.
struct MessageText {
  int kind = 0;
  /// Its name in the shell forms' report ("texts_not_stored"); empty: none.
  std::string_view key;
  /// What the menu program writes from the cursor; empty: nothing is shown.
  std::span<const ScreenPiece> screen;
  /// The shell form's warning, with {count} (how often it happened),
  /// {limit}, {line} and {text} replaced by their values.
  std::string_view warning;
  /// The limit the warning names, from the constant the work keeps.
  int32_t limit = 0;
};
using MessageTable = std::span<const MessageText>;

/// The texts of the kind, or nullptr when the table has none.
const MessageText* find_message_text(MessageTable table, int kind);

/// The text with {line} and {text} replaced by the message's values.
std::string fill_message_values(std::string_view text, const Message& message);

/// The warning of the message's kind for a count of occurrences, its
/// values taken from `message`; empty when the table has none.
std::string message_warning(MessageTable table, const Message& message, int32_t count);

/// The warning of every kind counted, one line each, in the order of the
/// table's rows; kinds whose row has no warning text are left out.
std::vector<std::string> counted_warnings(MessageTable table, const MessageCounts& counts);

// --- what the work calls ------------------------------------------------------

/// The sink of a console that has none: tells nothing, never asks to stop.
class NoMessages final : public MessageSink {
 public:
  bool tell(const Message&) override { return false; }
  bool stop_requested() override { return false; }
  void forget_stop_requests() override {}
};

/// The console's sink, or one that tells nothing when it has none.
MessageSink& message_sink(Console& console);

/// Tells the console's sink; false (no stop asked) without one.
bool tell_user(Console& console, const Message& message);
bool stop_requested(Console& console);
void forget_stop_requests(Console& console);
