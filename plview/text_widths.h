#pragma once
// How wide the characters of code page 437 are in the face the SVG picture
// draws its texts in (DejaVu Sans, which DXF readers such as ezdxf use
// too), so that an aligned text can fill its baseline as DXF readers fill
// it: the height follows from the width, the characters keep their shape.

#include <string_view>

struct TextWidth {
  /// From one character's start to the next one's, in ems.
  float advance = 0;
  /// The right end of the character's ink from its start; 0 for a blank.
  float ink_right = 0;
};

TextWidth text_width_of(unsigned char code);

/// From the start of the first character to the right end of the ink of
/// the last inked one, in ems; 0 for a text of blanks.
double text_ink_width_em(std::string_view drawing_text);
