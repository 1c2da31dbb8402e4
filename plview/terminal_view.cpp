/*
 * Turns keys and mouse events into changes of a view session and draws that session as a picture
 * of character cells. Handlers alter the viewport, the visibility flags or the layer list and
 * return whether a redraw is needed; the loop at the end gathers these answers and presents at
 * most one picture per round. Viewport positions are in dots, events and list positions in cells,
 * so pointer code converts between them. Drawing and hit testing share the same list helpers, so a
 * click meets the line that is shown.
 */
#include "plview/terminal_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "console/keys.h"

namespace {
constexpr double KEY_ZOOM = 1.5;
constexpr double WHEEL_ZOOM = 1.25;
constexpr int PAN_PARTS = 8;
constexpr uint8_t STATUS_ATTRIBUTE = 0x70;
constexpr uint8_t LIST_ATTRIBUTE = 0x1F;
constexpr uint8_t LIST_CURSOR_ATTRIBUTE = 0x70;
constexpr int WAIT_MS = 50;
constexpr int LIST_TOP = 1;
constexpr int LIST_LEFT = 1;

// The last terminal row belongs to the status line: 26 rows leave 25 for the drawing, and 0 rows
// leave 0 instead of -1.
int canvas_rows(const ViewSession& s) { return std::max(s.rows - 1, 0); }

// Keeping the new scale makes this fit the 100 % that zoom_percent measures against.
void fit(ViewSession& s) {
  fit_viewport(s.view, s.extents.min_x, s.extents.min_y, s.extents.max_x, s.extents.max_y);
  s.fitted_scale = s.view.scale;
}

// A Braille character holds 2 by 4 dots, the other cell kind 1 by 2. With Braille, 80 columns by
// 25 canvas rows give 160 by 100 dots.
int dots_per_column(const ViewSession& s) { return s.cells == DotCells::BRAILLE ? 2 : 1; }
int dots_per_row(const ViewSession& s) { return s.cells == DotCells::BRAILLE ? 4 : 2; }

// Writes exactly width cells, clipped to the picture; past the end of the text, blanks carry the
// attribute on, so a line covers what was drawn beneath it.
void put_text(Picture& picture, int row, int column, const std::string& text, uint8_t attribute, int width) {
  if (row < 0 || row >= picture.rows) return;
  for (int i = 0; i < width && column + i < picture.columns; ++i) {
    if (column + i < 0) continue;
    const char c = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : ' ';
    // Names come from the file: control bytes show as '?'.
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x7F up become '?' as well, as they are not ASCII. The unsigned type matters: as
    // a signed char they would be negative.
    picture.at(row, column + i) = {byte < 0x20 || byte >= 0x7F ? U'?' : static_cast<char32_t>(byte), attribute};
  }
}

std::string layer_line(const ViewSession& s, size_t k) {
  const ViewLayer& layer = s.layers[k];
  // Visibility is indexed by the layer's number, not by its place k in the list.
  const bool shown = s.visibility.layers[static_cast<size_t>(layer.number)];
  return std::string(shown ? "[x] " : "[ ] ") + layer.name + "  " + std::to_string(layer.entities);
}

constexpr const char* LIST_TITLE = " Layers: Space shows or hides, l closes ";

int layer_list_width(const ViewSession& s) {
  int width = static_cast<int>(std::string_view(LIST_TITLE).size());
  // All layers count, not just the listed ones, so the width stays the same while scrolling. The 2
  // is for the blank render_view puts in front and one behind. "[x] WALLS  1" needs 14, so the
  // title's 40 wins there.
  for (size_t k = 0; k < s.layers.size(); ++k) width = std::max(width, static_cast<int>(layer_line(s, k).size()) + 2);
  return width;
}

// k is a place in the list. The range check also covers Space on an empty list, where the cursor
// rests at 0.
void toggle_layer(ViewSession& s, int k) {
  if (k < 0 || k >= static_cast<int>(s.layers.size())) return;
  bool& shown = s.visibility.layers[static_cast<size_t>(s.layers[static_cast<size_t>(k)].number)];
  shown = !shown;
}

/// The first layer the list shows: the cursor's line stays above the status line.
int first_listed_layer(const ViewSession& s) {
  // The rows above the list and its title are taken off: 11 canvas rows leave 9 lines, so a cursor
  // at 20 makes 12 the first layer. At least one line is assumed, even on a tiny terminal.
  const int lines = std::max(canvas_rows(s) - LIST_TOP - 1, 1);
  return std::max(s.layer_cursor - lines + 1, 0);
}

std::string status_text(const ViewSession& s) {
  int shown = 0;
  for (const ViewLayer& layer : s.layers) shown += s.visibility.layers[static_cast<size_t>(layer.number)] ? 1 : 0;
  // The key help comes last because put_text cuts the line at the right edge on a narrow terminal.
  return " " + s.title + "  zoom " + std::to_string(zoom_percent(s)) + "%  layers " + std::to_string(shown) + "/" +
         std::to_string(s.layers.size()) + "  texts " + (s.visibility.texts ? "on" : "off") +
         "  | +/- wheel: zoom  arrows drag: pan  0: fit  l: layers  t: texts  q: quit";
}
}  // namespace

void resize_view(ViewSession& s, int rows, int columns) {
  s.rows = std::max(rows, 0);
  s.columns = std::max(columns, 0);
  s.view.width = s.columns * dots_per_column(s);
  s.view.height = canvas_rows(s) * dots_per_row(s);
  // Only a view still fitted follows the new size; one that was zoomed or panned keeps its scale
  // and place.
  if (s.view.fitted) {
    fit(s);
  }
}

int zoom_percent(const ViewSession& s) {
  // Written as a negation so that NaN is caught along with zero and negative scales before the
  // division.
  if (!(s.fitted_scale > 0)) return 100;
  return static_cast<int>(std::lround(100.0 * s.view.scale / s.fitted_scale));
}

bool view_key(ViewSession& s, BiosKey key) {
  // The open list gets the key first. Keys it does not use fall through, so zooming and the left
  // and right arrows still work while it is open, and ESC reaches the quit case only when it is
  // closed.
  if (s.layer_list_open) {
    const int last = static_cast<int>(s.layers.size()) - 1;
    if (key.character == 0 && key.scan == scan::UP) {
      s.layer_cursor = std::max(s.layer_cursor - 1, 0);
      return true;
    }
    if (key.character == 0 && key.scan == scan::DOWN) {
      // With no layers last is -1; the inner max keeps the upper bound at 0, since clamp needs a
      // range that is not reversed.
      s.layer_cursor = std::clamp(s.layer_cursor + 1, 0, std::max(last, 0));
      return true;
    }
    if (key.character == ' ' || key.character == key::ENTER) {
      toggle_layer(s, s.layer_cursor);
      return true;
    }
    if (key.character == 'l' || key.character == 'L' || key.character == key::ESC) {
      s.layer_list_open = false;
      return true;
    }
  }
  const double middle_x = s.view.width / 2.0, middle_y = s.view.height / 2.0;
  switch (key.character) {
    case '+':
    case '=':
      zoom_viewport(s.view, KEY_ZOOM, middle_x, middle_y);
      return true;
    case '-':
    case '_':
      // The reciprocal undoes one '+' step: 100 %, 150 %, 100 %.
      zoom_viewport(s.view, 1 / KEY_ZOOM, middle_x, middle_y);
      return true;
    case '0':
      fit(s);
      return true;
    case 'l':
    case 'L':
      s.layer_list_open = true;
      // The cursor keeps its place between openings, but the layer count may have shrunk since.
      s.layer_cursor = std::clamp(s.layer_cursor, 0, std::max(static_cast<int>(s.layers.size()) - 1, 0));
      return true;
    case 't':
    case 'T':
      s.visibility.texts = !s.visibility.texts;
      return true;
    case 'q':
    case 'Q':
    case key::ESC:
      s.ended = true;
      // No redraw is asked for; run_terminal_view stops on the ended flag.
      return false;
    // Character 0 marks an extended key, which the scan code below tells apart.
    case 0:
      break;
    default:
      return false;
  }
  // An eighth of 160 by 100 dots is 20 across and 12.5 down. Panning shifts the drawing itself, so
  // the right arrow passes a negative step.
  const double step_x = s.view.width / static_cast<double>(PAN_PARTS);
  const double step_y = s.view.height / static_cast<double>(PAN_PARTS);
  switch (key.scan) {
    // An arrow shows more of the drawing on its side.
    case scan::LEFT: pan_viewport(s.view, step_x, 0); return true;
    case scan::RIGHT: pan_viewport(s.view, -step_x, 0); return true;
    case scan::UP: pan_viewport(s.view, 0, step_y); return true;
    case scan::DOWN: pan_viewport(s.view, 0, -step_y); return true;
    default: return false;
  }
}

bool view_pointer(ViewSession& s, const PointerEvent& event) {
  // The middle of the cell stands for the pointer: column 10 and row 5 with Braille dots give (21,
  // 22), the point that stays put while zooming.
  const double at_x = (event.column + 0.5) * dots_per_column(s);
  const double at_y = (event.row + 0.5) * dots_per_row(s);
  switch (event.kind) {
    case PointerEvent::Kind::WHEEL_UP:
      zoom_viewport(s.view, WHEEL_ZOOM, at_x, at_y);
      return true;
    case PointerEvent::Kind::WHEEL_DOWN:
      zoom_viewport(s.view, 1 / WHEEL_ZOOM, at_x, at_y);
      return true;
    case PointerEvent::Kind::PRESS: {
      if (event.button != MOUSE_BUTTON_LEFT) return false;
      if (s.layer_list_open) {
        // Undoes the layout of render_view: with 12 as the first layer, row 10 is 10 - 1 - 1 + 12
        // = 20. The title row and the status line are excluded below.
        const int line = event.row - LIST_TOP - 1 + first_listed_layer(s);
        const bool in_list = event.column >= LIST_LEFT && event.column < LIST_LEFT + layer_list_width(s) &&
                             event.row > LIST_TOP && event.row < canvas_rows(s) && line >= 0 &&
                             line < static_cast<int>(s.layers.size());
        if (in_list) {
          // The cursor follows the click, so a later Space acts on the same layer. Returning here
          // also keeps the click from starting a drag.
          s.layer_cursor = line;
          toggle_layer(s, line);
          return true;
        }
      }
      if (event.row >= canvas_rows(s)) return false;
      s.dragging = true;
      s.drag_column = event.column;
      s.drag_row = event.row;
      return false;
    }
    case PointerEvent::Kind::MOTION:
    case PointerEvent::Kind::RELEASE: {
      if (!s.dragging) return false;
      const int dx = event.column - s.drag_column, dy = event.row - s.drag_row;
      // Each event pans by the distance since the last one, so the steps add up: columns 10, 13,
      // 14 give 3 + 1.
      s.drag_column = event.column;
      s.drag_row = event.row;
      // Cleared before the check for no movement, or a release on the spot would leave the drag
      // going.
      if (event.kind == PointerEvent::Kind::RELEASE) s.dragging = false;
      if (dx == 0 && dy == 0) return false;
      pan_viewport(s.view, dx * dots_per_column(s), dy * dots_per_row(s));
      return true;
    }
  }
  return false;
}

Picture render_view(const ViewSession& s) {
  Picture picture(s.rows, s.columns);
  if (s.rows <= 0 || s.columns <= 0) return picture;
  DotCanvas canvas(canvas_rows(s), s.columns, s.cells);
  // Without a scene the canvas stays blank, but the status line and the list are still drawn.
  if (s.scene != nullptr) draw_scene(*s.scene, s.view, s.visibility, canvas);
  canvas.draw_into(picture, 0);
  put_text(picture, s.rows - 1, 0, status_text(s), STATUS_ATTRIBUTE, s.columns);
  // Drawn after the canvas so that it covers the drawing.
  if (s.layer_list_open) {
    const int width = layer_list_width(s);
    put_text(picture, LIST_TOP, LIST_LEFT, LIST_TITLE, LIST_ATTRIBUTE, width);
    const int first = first_listed_layer(s);
    for (int k = first; k < static_cast<int>(s.layers.size()) && LIST_TOP + 1 + k - first < canvas_rows(s); ++k) {
      put_text(picture, LIST_TOP + 1 + k - first, LIST_LEFT, " " + layer_line(s, static_cast<size_t>(k)),
               k == s.layer_cursor ? LIST_CURSOR_ATTRIBUTE : LIST_ATTRIBUTE, width);
    }
    if (s.layers.empty()) put_text(picture, LIST_TOP + 1, LIST_LEFT, " (no layers)", LIST_ATTRIBUTE, width);
  }
  return picture;
}

void run_terminal_view(Terminal& terminal, ViewSession& session) {
  KeyboardBuffer keyboard;
  MouseDriver mouse;
  // Starts true so that the first picture appears even when the session already has the terminal's
  // size.
  bool changed = true;
  while (!session.ended) {
    // The size is compared before presenting, so the picture always has the size just read.
    if (terminal.rows() != session.rows || terminal.columns() != session.columns) {
      resize_view(session, terminal.rows(), terminal.columns());
      changed = true;
    }
    if (changed) terminal.present_picture(render_view(session));
    changed = false;
    terminal.pump(WAIT_MS, keyboard, mouse);
    while (keyboard.available() && !session.ended) changed = view_key(session, keyboard.take()) || changed;
    // The handler stands left of the || so that it runs for each event, even once a change is
    // noted. The whole batch is taken before the next picture, so a fast drag costs one redraw per
    // round.
    for (const PointerEvent& event : terminal.take_pointer_events()) changed = view_pointer(session, event) || changed;
  }
}
