// A 5 x 7 pixel font of digits, capitals and a few signs, for the labels and letters that the
// resource tools draw without a font engine.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int QN_kPixelGlyphWidth = 5;
inline constexpr int QN_kPixelGlyphHeight = 7;

// Seven rows of five bits, the highest of the five bits the leftmost pixel; a character the font
// lacks is blank.
std::array<std::uint8_t, QN_kPixelGlyphHeight> QN_PixelGlyph(char c);
