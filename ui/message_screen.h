#pragma once
// The messages of the work as a menu program shows them: each text of the
// program's table written from the cursor, in its attribute role, waiting
// for a key where the text says; ESC is the request to stop.

#include "console/console.h"
#include "console/messages.h"

class ScreenMessages final : public MessageSink {
 public:
  ScreenMessages(Console& console, MessageTable table) : console_(console), table_(table) {}
  ScreenMessages(const ScreenMessages&) = delete;
  ScreenMessages& operator=(const ScreenMessages&) = delete;

  bool tell(const Message& message) override;
  bool stop_requested() override;
  /// Discards up to 16 keys waiting in the keyboard buffer.
  void forget_stop_requests() override;

 private:
  Console& console_;
  MessageTable table_;
};
