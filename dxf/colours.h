#pragma once
// DXF colour numbers and the drawing's 16 colours. The export writes
// drawing colour c as DXF colour c, so a DXF colour the drawing lacks (17
// to 255, or a true colour) is read as the drawing colour nearest to it:
// the least squared distance between the RGB values of the standard DXF
// palette, a tie going to the lower number.
//
// The palette: 1 to 9 red, yellow, green, cyan, blue, magenta, white, grey
// 128 and grey 192; 10 to 249 are 24 hues 15 degrees apart, each in five
// brightnesses (255, 165, 127, 76, 38), full and half saturated; 250 to
// 255 greys from 51 to white, as most CAD programs draw them.

#include <cstdint>

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

constexpr int FIRST_DRAWING_COLOUR = 1;
constexpr int LAST_DRAWING_COLOUR = 16;
constexpr int LAST_PALETTE_COLOUR = 255;

/// The standard palette's colour of DXF colour number 1 to 255.
Rgb dxf_palette_rgb(int number);

/// The drawing colour (1 to 16) nearest to the RGB value.
int nearest_drawing_colour(Rgb rgb);

/// A DXF colour number 1 to 255 as a drawing colour: 1 to 16 as they are,
/// the others the nearest of them.
int drawing_colour_of_number(int number);

/// A true colour (group 420: 0xRRGGBB) as a drawing colour.
int drawing_colour_of_true_colour(uint32_t rgb);
