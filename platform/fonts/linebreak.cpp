/*
 * Breaks a text into the lines a label would show and measures them. Line ends are cut first, then
 * each line is cut at blanks by asking a width callback, which fnt_MeasureWrappedText builds from
 * the face's own text extent. The parts are views into the caller's text, so that text must
 * outlive them.
 */
#include "platform/fonts/linebreak.h"

#include "platform/os/codepage.h"

#include <algorithm>

std::vector<std::string_view> fnt_SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            return lines;
        // A text that ends in a line feed gives one more, empty line: "a\n" yields "a" and "".
        start = end + 1;
    }
}

std::vector<std::string_view>
fnt_BreakAtBlanks(std::string_view line, int width,
                  const std::function<int(std::string_view)>& widthOf) {
    std::vector<std::string_view> parts;
    while (true) {
        if (widthOf(line) <= width) {
            parts.push_back(line);
            return parts;
        }
        // Blanks leading the line (kept as they stand) are no place to break.
        const std::size_t first = line.find_first_not_of(' ');
        // Ends as the last blank whose whole prefix, leading blanks included, still fits.
        std::size_t cut = std::string_view::npos;
        for (std::size_t blank = line.find(' ', first); blank != std::string_view::npos;
             blank = line.find(' ', blank + 1)) {
            if (widthOf(line.substr(0, blank)) > width)
                break;
            cut = blank;
        }
        // Even the first word is too wide, so it gets a part of its own. A line of blanks alone,
        // or with no blank after its first word, finds no cut and is kept whole.
        if (cut == std::string_view::npos)
            cut = line.find(' ', first);
        if (cut == std::string_view::npos) {
            parts.push_back(line);
            return parts;
        }
        parts.push_back(line.substr(0, cut));
        line.remove_prefix(cut);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
    }
}

fnt_Extent fnt_MeasureWrappedText(const fnt_Face& face, std::string_view text, int width) {
    const auto widthOf = [&face](std::string_view part) {
        return face.GetTextExtent(os_Cp1252ToUtf16(part)).width;
    };
    fnt_Extent size;
    int lines = 0;
    for (std::string_view line : fnt_SplitLines(text)) {
        for (std::string_view part : fnt_BreakAtBlanks(line, width, widthOf)) {
            size.width = std::max(size.width, widthOf(part));
            ++lines;
        }
    }
    size.height = face.GetTextMetrics().height * lines;
    return size;
}
