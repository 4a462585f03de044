/*
 * Eats the text from the front: a pass measures growing prefixes, picks where the line ends and
 * where the rest begins, then drops what it used.
 */
#include "editors/cui/wraplines.h"

#include <algorithm>

cui_WrappedText cui_WrapText(std::string_view text, int width, const cui_MeasureText& measure) {
    cui_WrappedText wrapped;
    while (!text.empty()) {
        std::size_t length = 1;
        for (;; ++length) {
            const cui_TextSize size = measure(text.substr(0, length));
            wrapped.lineHeight = std::max(wrapped.lineHeight, size.height);
            if (size.width >= width || length == text.size())
                break;
        }
        const std::string_view prefix = text.substr(0, length);
        std::size_t end = length;  // the line's end
        std::size_t next = length; // where the rest begins
        if (const std::size_t feed = prefix.find('\n'); feed != std::string_view::npos) {
            end = feed;
            next = feed + 1;
        } else if (length < text.size()) {
            // With "aa bb" and the width reached at "aa b", the blank at 2 gives the line "aa ",
            // blank kept, and leaves "bb".
            if (const std::size_t blank = prefix.rfind(' '); blank != std::string_view::npos)
                end = next = blank + 1;
        }
        wrapped.lines.emplace_back(text.substr(0, end));
        text.remove_prefix(next);
        // When no other character follows, the search yields npos; clamping it to the size empties
        // the view and ends the loop.
        text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    }
    return wrapped;
}
