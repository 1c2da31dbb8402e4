#pragma once
// The text and number conversions the programs share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Texts of the system hold at most this many characters.
constexpr size_t MAX_TEXT = 255;

/// A sign column (minus or blank), then the digits: 42 gives " 42".
void int_to_text(std::string& text, int16_t value);
/// The integers of the text in order, in 16-bit arithmetic; a semicolon ends
/// the list, one character after a number separates it from the next.
void parse_int_list(std::string_view text, std::vector<int16_t>& values, int& count);
/// a-z and the umlauts u, o, a of code page 437 in upper case.
uint8_t upcase_char(uint8_t character);
void upcase_text(std::string& text);
/// A..Z as a..z; every other byte as it is (host names and extensions).
std::string ascii_lower(std::string_view text);
void strip_blanks(std::string& text);
/// Bit-for-bit comparison: +0.0 and -0.0 differ.
void points_equal(float ax, float ay, float az, float bx, float by, float bz, bool& equal);

/// The text with every control character shown as \xNN, one escape a byte,
/// so a value from a file never sends control codes to the terminal: the
/// bytes below 32 and 127, the C1 controls (the bytes 0x80 to 0x9F, and
/// U+0080 to U+009F in UTF-8) and the UTF-8 characters that turn the
/// direction of the text. Letters in UTF-8 or another code page pass.
std::string printable_text(std::string_view text);
