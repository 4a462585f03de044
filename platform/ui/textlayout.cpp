/*
 * Placing a text takes two passes. The first splits it into source lines, resolves each line's "&"
 * marks and measures what is left; the second gives each line its origin. They stay apart because
 * measuring may produce the bounds that alignment then works in. Origins move down by one fixed
 * line height.
 */
#include "platform/ui/textlayout.h"

#include "platform/ui/font.h"

#include "platform/fonts/linebreak.h"

#include <algorithm>

namespace {

// The text without its prefix marks and the index of the character the last single "&" marks.
ui_TextLine ResolvePrefixes(std::string_view text, bool noPrefix) {
    // "Save && E&xit" becomes "Save & Exit" with underline 8: a doubled mark leaves one "&", and
    // the single mark records the length reached before "x" is added.
    ui_TextLine line;
    if (noPrefix) {
        line.text = text;
        return line;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 == text.size())
                break; // a lone trailing mark draws nothing
            ++i;
            if (text[i] != '&')
                line.underline = int(line.text.size());
        }
        line.text += text[i];
    }
    return line;
}

} // namespace

ui_TextLayout ui_LayOutText(const ui_Font& font, std::string_view text, const wxRect& rect,
                            unsigned flags) {
    const bool noPrefix = (flags & ui_kTextNoPrefix) != 0;
    const bool single = (flags & ui_kTextSingleLine) != 0;
    ui_TextLayout layout;
    layout.lineHeight = font.GetMetrics().height;

    // Break widths are measured with marks resolved, so that an "&" that is not drawn cannot push
    // a word onto the next line.
    const auto widthOf = [&](std::string_view part) {
        return font.GetTextExtent(ResolvePrefixes(part, noPrefix).text).x;
    };
    std::vector<std::string_view> sources;
    if (single)
        sources.push_back(text);
    else
        for (std::string_view line : fnt_SplitLines(text)) {
            if (flags & ui_kTextWordBreak)
                for (std::string_view part : fnt_BreakAtBlanks(line, rect.width, widthOf))
                    sources.push_back(part);
            else
                sources.push_back(line);
        }

    int widest = 0;
    for (std::string_view source : sources) {
        ui_TextLine line = ResolvePrefixes(source, noPrefix);
        line.width = font.GetTextExtent(line.text).x;
        widest = std::max(widest, line.width);
        layout.lines.push_back(std::move(line));
    }
    const int height = layout.lineHeight * int(layout.lines.size());

    if (flags & ui_kTextCalcRect) {
        // A part that is wider than the rectangle widens the bounds.
        const int width = (flags & ui_kTextWordBreak) ? std::max(widest, rect.width) : widest;
        layout.bounds = wxRect(rect.x, rect.y, width, height);
    } else {
        layout.bounds = rect;
    }
    const wxRect& box = layout.bounds;
    int top = box.y;
    if (single && (flags & ui_kTextVCenter))
        top = box.y + (box.height - layout.lineHeight) / 2;
    else if (single && (flags & ui_kTextBottom))
        top = box.y + box.height - layout.lineHeight;
    for (ui_TextLine& line : layout.lines) {
        int left = box.x;
        if (flags & ui_kTextCenter)
            left = box.x + (box.width - line.width) / 2;
        else if (flags & ui_kTextRight)
            left = box.x + box.width - line.width;
        line.origin = wxPoint(left, top);
        top += layout.lineHeight;
    }
    return layout;
}
