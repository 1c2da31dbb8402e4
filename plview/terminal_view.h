#pragma once
// The drawing full-screen in the terminal. The session is a plain model:
// keys and mouse events change it and say whether the picture changed, and
// render_view makes the picture of the terminal's size from it, so all of it
// is tested without a terminal; run_terminal_view only carries events in
// and pictures out.
//
// Keys: + and - zoom at the middle, the arrows pan by an eighth of the view,
// 0 fits the drawing again, l opens and closes the layer list (Up and Down
// move in it, Space or ENTER shows or hides the layer), t shows or hides the
// texts, q or ESC ends (ESC closes the layer list first). The wheel zooms at
// the pointer, a drag with the left button pans, a click on a line of the
// layer list shows or hides that layer.

#include <string>
#include <vector>

#include "platform/keyboard_buffer.h"
#include "platform/picture.h"
#include "platform/terminal.h"
#include "plview/dot_canvas.h"
#include "plview/scene.h"
#include "plview/scene_drawing.h"
#include "plview/viewport.h"

struct ViewLayer {
  int number = 0;
  std::string name;
  int64_t entities = 0;
};

struct ViewSession {
  const Scene* scene = nullptr;
  /// The file's name, on the status line.
  std::string title;
  std::vector<ViewLayer> layers;
  /// What "0" fits: the drawing's extents in drawing units.
  SceneBox extents;
  DotCells cells = DotCells::BRAILLE;
  int rows = 0;
  int columns = 0;
  Viewport view;
  /// The scale of the last fit, for the zoom on the status line.
  double fitted_scale = 1;
  SceneVisibility visibility;
  bool layer_list_open = false;
  int layer_cursor = 0;
  bool dragging = false;
  int drag_column = 0;
  int drag_row = 0;
  bool ended = false;
};

/// The session fitted to a terminal of the size.
void resize_view(ViewSession& session, int rows, int columns);
/// Whether the picture changed.
bool view_key(ViewSession& session, BiosKey key);
bool view_pointer(ViewSession& session, const PointerEvent& event);
/// The drawing above the status line, the layer list over it when open.
Picture render_view(const ViewSession& session);
/// The zoom against the last fit, in percent, as the status line shows it.
int zoom_percent(const ViewSession& session);

/// Shows the session on the terminal until it ends; a resize fits or
/// redraws, an idle terminal costs nothing (the wait blocks).
void run_terminal_view(Terminal& terminal, ViewSession& session);
