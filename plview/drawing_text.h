#pragma once
// A drawing's texts and layer names are bytes of code page 437, the PC's
// character set; the SVG picture and the JSON summary want UTF-8.

#include <string>
#include <string_view>

std::string drawing_text_utf8(std::string_view drawing_text);
