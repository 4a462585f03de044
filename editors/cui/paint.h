// Painting the editors' self-drawn windows: each paint draws a picture of the client area
// off-screen and shows it in one block.
#pragma once

#include <functional>
#include <memory>

#include "platform/gfx/types.h"

#include <wx/colour.h>

class ui_Canvas;
class wxWindow;

// Fills the whole canvas with the colour.
void cui_FillCanvas(ui_Canvas& canvas, const wxColour& colour);
// Fills the rectangle (right and bottom excluded) of the canvas's image; the overlay is left
// as it is.
void cui_FillRect(ui_Canvas& canvas, const gfx_Rect& rect, const wxColour& colour);

// For a paint handler: draws the window's picture at its client size and shows it. Answers the
// picture; null when the window has no client area.
std::unique_ptr<ui_Canvas> cui_PaintWindow(wxWindow& window,
                                           const std::function<void(ui_Canvas&)>& draw);
