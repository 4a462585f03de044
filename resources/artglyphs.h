// The pictures of the toolbar commands, each in a 16 x 16 cell.
#pragma once

#include <cstdint>

namespace art {

class Canvas;

// Draws the picture of the command into the cell at the canvas's origin; nothing for a command
// without one.
void DrawCommand(Canvas& c, std::uint32_t command);

} // namespace art
