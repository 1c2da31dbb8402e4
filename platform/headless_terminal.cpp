/*
 * Queues scripted keyboard and mouse events and feeds them to the program in the order they were
 * added. The script methods return the terminal itself, so calls can be chained. A pump with a
 * nonzero wait takes one event off the front and passes it to the keyboard buffer or the mouse
 * driver; with an empty queue it throws. Presenting a screen is merely counted.
 */
#include "platform/headless_terminal.h"

HeadlessTerminal& HeadlessTerminal::add(Event event) {
  events_.push_back(event);
  return *this;
}

HeadlessTerminal& HeadlessTerminal::key(BiosKey key) { return add({Kind::Key, key}); }

HeadlessTerminal& HeadlessTerminal::type(const std::string& text) {
  // The cast keeps bytes above 127 as codes 128 to 255 where char is signed.
  for (char c : text) character(static_cast<uint8_t>(c));
  return *this;
}

// The empty braces fill the unused key, so column and row land in a and b.
HeadlessTerminal& HeadlessTerminal::move(int column, int row) { return add({Kind::Move, {}, column, row}); }
HeadlessTerminal& HeadlessTerminal::press(int button) { return add({Kind::Press, {}, button}); }
HeadlessTerminal& HeadlessTerminal::release(int button) { return add({Kind::Release, {}, button}); }
HeadlessTerminal& HeadlessTerminal::press_at(int button, int column, int row) {
  return add({Kind::PressAt, {}, button, column, row});
}
HeadlessTerminal& HeadlessTerminal::click(int button, int column, int row) {
  // These are two events, so the program sees the press in one wait and the release in the next.
  return press_at(button, column, row).release(button);
}
HeadlessTerminal& HeadlessTerminal::wheel(int notches) { return add({Kind::Wheel, {}, notches}); }
HeadlessTerminal& HeadlessTerminal::motion(int dx_mickeys, int dy_mickeys) {
  return add({Kind::Motion, {}, dx_mickeys, dy_mickeys});
}
HeadlessTerminal& HeadlessTerminal::idle() { return add({Kind::Idle, {}}); }

void HeadlessTerminal::present(const VideoBuffer&, const MouseDriver&) { ++present_count_; }

void HeadlessTerminal::pump(int wait_ms, KeyboardBuffer& keyboard, MouseDriver& mouse) {
  if (wait_ms == 0) return;  // input arrives only while the program waits
  if (events_.empty()) throw ScriptExhausted();
  const Event event = events_.front();
  events_.pop_front();
  switch (event.kind) {
    case Kind::Key: keyboard.push(event.key); break;
    case Kind::Move: mouse.hardware_move_to_cell(event.a, event.b); break;
    case Kind::Press: mouse.hardware_press(event.a); break;
    case Kind::PressAt: mouse.hardware_press_at_cell(event.a, event.b, event.c); break;
    case Kind::Release: mouse.hardware_release(event.a); break;
    case Kind::Motion: mouse.hardware_motion(event.a, event.b); break;
    case Kind::Wheel: mouse.hardware_wheel(event.a); break;
    case Kind::Idle: break;
  }
}
