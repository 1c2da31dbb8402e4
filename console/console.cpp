/*
 * Fills a console's four attribute roles from a display type and derives such a type from the
 * video mode. The two steps are separate, so a caller can also pass a type that the mode does not
 * yield.
 */
#include "console/console.h"

void set_attribute_roles(Console& console, int display_type) {
  switch (display_type) {
    case DISPLAY_COLOUR:
      console.ATTR_NORMAL = 0x1E;
      console.ATTR_BRIGHT = 0x1F;
      console.ATTR_DIM = 0x17;
      console.ATTR_HIGHLIGHT = 0x71;
      break;
    case DISPLAY_ALTERNATIVE:
      console.ATTR_NORMAL = 0x07;
      console.ATTR_BRIGHT = 0x05;
      console.ATTR_DIM = 0x06;
      console.ATTR_HIGHLIGHT = 0x0C;
      break;
    default:
      console.ATTR_NORMAL = 0x07;
      console.ATTR_BRIGHT = 0x0F;
      console.ATTR_DIM = 0x07;
      console.ATTR_HIGHLIGHT = 0x70;
      break;
  }
}

int display_type_from_video_mode(Console& console) {
  // Mode 3 has its low bit set and gives colour; DISPLAY_ALTERNATIVE cannot result here.
  return (console.machine.video.mode() & 1) != 0 ? DISPLAY_COLOUR : DISPLAY_MONOCHROME;
}
