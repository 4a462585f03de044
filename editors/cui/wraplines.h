// Word wrapping of the text list's items: lines that fit a width, broken at line feeds and after
// blanks, measured by the caller's font.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Width and height of a piece of text on one line, in pixels.
struct cui_TextSize {
    int width = 0;
    int height = 0;
};
using cui_MeasureText = std::function<cui_TextSize(std::string_view)>;

struct cui_WrappedText {
    std::vector<std::string> lines; // without their line feeds
    int lineHeight = 0;             // the tallest piece measured
};

// Each line grows a character at a time until it reaches the width (that character stays on the
// line) or holds the rest of the text. A line feed within it breaks there and is dropped;
// otherwise a line that does not hold the rest breaks after its last blank, or where it reached
// the width when it has none. The next line starts after the blanks that follow.
cui_WrappedText cui_WrapText(std::string_view text, int width, const cui_MeasureText& measure);
