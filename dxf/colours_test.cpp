#include "dxf/colours.h"

#include <gtest/gtest.h>

TEST(Colours, DxfNumbersBecomeTheNearestDrawingColour) {
  const struct {
    int number, drawing_colour;
  } cases[] = {
      {1, 1},     {10, 10}, {16, 16},  // the drawing's own colours stay
      {17, 16},   // dark red
      {20, 1},    // orange-red (255, 63, 0)
      {30, 1},    // (255, 127, 0) lies as near to 1 as to 11 (255, 127, 127): the lower number
      {40, 2},    {90, 3},   {140, 4},  {160, 5}, {200, 6},
      {250, 16},  // the darkest grey is nearer to dark red than to grey 128
      {252, 8},   {254, 9},  {255, 7},
      {0, 1},     {256, 1},  {-3, 1},  // not palette numbers
  };
  for (const auto& c : cases) EXPECT_EQ(drawing_colour_of_number(c.number), c.drawing_colour) << c.number;
}

TEST(Colours, TrueColoursBecomeTheNearestDrawingColour) {
  const struct {
    uint32_t rgb;
    int drawing_colour;
  } cases[] = {
      {0xFF0000, 1}, {0xFFFF00, 2}, {0x0080FF, 4}, {0xFFFFFF, 7}, {0x808080, 8}, {0x000000, 16}, {0xC86432, 13},
  };
  for (const auto& c : cases) EXPECT_EQ(drawing_colour_of_true_colour(c.rgb), c.drawing_colour) << std::hex << c.rgb;
}

TEST(Colours, PaletteEntriesAsOtherProgramsHaveThem) {
  // ezdxf.colors.aci2rgb gives the same for these; its greys 250 to 255 differ.
  EXPECT_EQ(dxf_palette_rgb(7), (Rgb{255, 255, 255}));
  EXPECT_EQ(dxf_palette_rgb(8), (Rgb{128, 128, 128}));
  EXPECT_EQ(dxf_palette_rgb(13), (Rgb{165, 82, 82}));
  EXPECT_EQ(dxf_palette_rgb(33), (Rgb{165, 124, 82}));
  EXPECT_EQ(dxf_palette_rgb(140), (Rgb{0, 191, 255}));
  EXPECT_EQ(dxf_palette_rgb(249), (Rgb{38, 19, 23}));
  EXPECT_EQ(dxf_palette_rgb(250), (Rgb{51, 51, 51}));
  EXPECT_EQ(dxf_palette_rgb(0), (Rgb{}));
}
