/*
 * Checks DotCanvas through what draw_into puts into a Picture, since its cells are private. The
 * tests cover the glyph for each dot, the colour of shared cells, clipping, and characters placed
 * over dots.
 */
#include "plview/dot_canvas.h"

#include <gtest/gtest.h>

TEST(DotCanvas, BrailleDotsByTheirBits) {
  // Dots 1-2-3 and 7 down the left column, 4-5-6 and 8 down the right.
  const struct {
    int x, y;
    char32_t cell;
  } cases[] = {{0, 0, U'\u2801'}, {0, 1, U'\u2802'}, {0, 2, U'\u2804'}, {0, 3, U'\u2840'},
               {1, 0, U'\u2808'}, {1, 1, U'\u2810'}, {1, 2, U'\u2820'}, {1, 3, U'\u2880'}};
  for (const auto& c : cases) {
    // Dots add up within a cell, so each case needs a new canvas to show its own bit alone.
    DotCanvas canvas(1, 1, DotCells::BRAILLE);
    canvas.dot(c.x, c.y, 12);
    Picture picture(1, 1);
    canvas.draw_into(picture, 0);
    EXPECT_EQ(picture.at(0, 0), (PictureCell{c.cell, 12})) << c.x << "," << c.y;
  }
}

TEST(DotCanvas, HalfBlocksOfCodePage437) {
  DotCanvas canvas(1, 3, DotCells::HALF_BLOCKS);
  canvas.dot(0, 0, 7);
  canvas.dot(1, 1, 7);
  canvas.dot(2, 0, 7);
  // The second dot of this cell fills its lower half, so the bits 1 and 2 make 3, the full block.
  canvas.dot(2, 1, 9);
  Picture picture(1, 3);
  canvas.draw_into(picture, 0);
  EXPECT_EQ(picture.at(0, 0).character, U'\u2580');
  EXPECT_EQ(picture.at(0, 1).character, U'\u2584');
  EXPECT_EQ(picture.at(0, 2), (PictureCell{U'\u2588', 9}));  // the colour drawn last
}

TEST(DotCanvas, LinesAreClippedAndAFarPointStaysInRange) {
  DotCanvas canvas(2, 4, DotCells::BRAILLE);  // 8 x 8 dots
  // 3.5 falls in dot row 3, the lowest of the first cell row, so each cell gets 0x40 and 0x80,
  // together U+28C0.
  canvas.line(-1e30, 3.5, 1e30, 3.5, 10);     // across the whole canvas
  // Here t1 falls to -0.92, below t0 = 0, and clip gives up at the right edge.
  canvas.line(100, 100, 200, 200, 10);        // wholly off it
  Picture picture(2, 4);
  canvas.draw_into(picture, 0);
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(picture.at(0, column).character, U'\u28C0') << column;  // the two bottom dots
    EXPECT_EQ(picture.at(1, column).character, U' ') << column;
  }
}

TEST(DotCanvas, ACharacterStandsInPlaceOfTheDots) {
  DotCanvas canvas(1, 2, DotCells::BRAILLE);
  // The dots (2, 2) and (3, 3) fall in column 1, so the character below has something to replace.
  canvas.line(0, 0, 3, 3, 10);
  canvas.character(0, 1, U'A', 14);
  Picture picture(3, 2);
  canvas.draw_into(picture, 1);
  EXPECT_EQ(picture.at(1, 1), (PictureCell{U'A', 14}));
  EXPECT_EQ(picture.at(0, 0).character, U' ');  // rows above `top` are left alone
}
