/*
 * Fills areas of an off-screen canvas with a plain colour and runs a whole paint cycle: make a
 * canvas of the client size, let the caller draw, copy it to the window.
 */
#include "editors/cui/paint.h"

#include "platform/ui/canvas.h"

#include <wx/dcclient.h>
#include <wx/window.h>

void cui_FillCanvas(ui_Canvas& canvas, const wxColour& colour) {
    const gfx_CairoDevice& image = canvas.GetImage();
    cui_FillRect(canvas, gfx_Rect{0, 0, image.GetWidth(), image.GetHeight()}, colour);
    canvas.ResetOverlay();
}

void cui_FillRect(ui_Canvas& canvas, const gfx_Rect& rect, const wxColour& colour) {
    gfx_CairoDevice& image = canvas.GetImage();
    // The null pen keeps an outline from being drawn around the filled area.
    image.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    image.SelectBrush(
        gfx_Brush{gfx_BrushStyle::Solid, {colour.Red(), colour.Green(), colour.Blue()}, {}});
    image.Rectangle(rect);
}

std::unique_ptr<ui_Canvas> cui_PaintWindow(wxWindow& window,
                                           const std::function<void(ui_Canvas&)>& draw) {
    // Made before the size test because a paint handler must create its wxPaintDC even when it
    // draws nothing.
    wxPaintDC dc(&window);
    const wxSize size = window.GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return nullptr;
    auto canvas = std::make_unique<ui_Canvas>(size.x, size.y);
    draw(*canvas);
    canvas->Paint(dc);
    return canvas;
}
