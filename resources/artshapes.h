// The 36 shapes of the shapes popup and the faces of its buttons.
#pragma once

#include "resources/artcanvas.h"

namespace art {

// One of the 36 shapes of the shapes popup, centred in a box of the size.
void DrawShape(Canvas& c, int number, double x, double y, double size, Argb fill, Argb line);

// The four faces of a shapes popup button: up, down (pressed), focused and disabled.
void ShapeFace(Canvas& c, int number, char state);

} // namespace art
