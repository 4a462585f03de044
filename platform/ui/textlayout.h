// Placing a text in a rectangle as controls draw their labels: lines broken at line ends and,
// when asked, at blanks; "&" marking the next character as the mnemonic; aligned in the
// rectangle, or measured to find the rectangle.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/gdicmn.h>

class ui_Font;

// Flags of ui_LayOutText, in the values of the draw-text flags they stand for.
inline constexpr unsigned ui_kTextCenter = 0x0001;
inline constexpr unsigned ui_kTextRight = 0x0002;
inline constexpr unsigned ui_kTextVCenter = 0x0004;   // single lines only
inline constexpr unsigned ui_kTextBottom = 0x0008;    // single lines only
inline constexpr unsigned ui_kTextWordBreak = 0x0010; // breaks at blanks to fit the width
inline constexpr unsigned ui_kTextSingleLine = 0x0020;
inline constexpr unsigned ui_kTextCalcRect = 0x0400;
inline constexpr unsigned ui_kTextNoPrefix = 0x0800; // "&" is drawn as it stands

struct ui_TextLine {
    std::string text;   // Windows-1252, prefixes resolved
    int underline = -1; // index of the mnemonic character in text, -1 when none
    wxPoint origin;     // top left of the line's cell
    int width = 0;
};

struct ui_TextLayout {
    std::vector<ui_TextLine> lines;
    int lineHeight = 0;
    // With ui_kTextCalcRect, the rectangle that holds the text, from the given top left: as wide
    // as the widest line (with ui_kTextWordBreak at least the given width), as high as the lines.
    // Otherwise the given rectangle.
    wxRect bounds;
};

ui_TextLayout ui_LayOutText(const ui_Font& font, std::string_view text, const wxRect& rect,
                            unsigned flags);
