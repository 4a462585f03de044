// Breaking a text into lines as a label or a text frame would show it: at line ends and, to fit
// a width, at blanks; and the size a face gives such a text.
#pragma once

#include "platform/fonts/face.h"

#include <functional>
#include <string_view>
#include <vector>

// The lines between line ends (LF, or CR LF); an empty text gives one empty line.
std::vector<std::string_view> fnt_SplitLines(std::string_view text);

// Breaks one line at blanks so that each part is at most width wide as widthOf measures it; a
// word wider than the width keeps a line of its own. Blanks leading the line stay; those at a
// break are dropped.
std::vector<std::string_view>
fnt_BreakAtBlanks(std::string_view line, int width,
                  const std::function<int(std::string_view)>& widthOf);

// The size of a Windows-1252 text broken into lines at line ends and at blanks to fit width:
// the widest line, and the cell height times the number of lines. Logical units of the face.
fnt_Extent fnt_MeasureWrappedText(const fnt_Face& face, std::string_view text, int width);
