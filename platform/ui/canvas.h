// A control's drawing surface: an image device the control draws on, and an overlay copy of it
// that carries marks drawn bitwise (not-xor lines, inverted rectangles), so that drawing a mark
// again removes it. Only the overlay reaches the window, in a paint.
#pragma once

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/types.h"

#include <memory>
#include <span>
#include <string_view>

#include <wx/colour.h>
#include <wx/gdicmn.h>

class ui_Font;
class wxDC;
class wxImage;

// Whether a polygon holds a point by the non-zero winding rule; points on an edge or a corner
// count as inside. Fewer than three points hold nothing.
bool ui_PolygonContains(std::span<const gfx_Point> polygon, gfx_Point point);

class ui_Canvas {
public:
    // Throws std::invalid_argument when a size is not between 1 and 32767.
    ui_Canvas(int width, int height);

    gfx_CairoDevice& GetImage() { return *m_image; }
    const gfx_CairoDevice& GetOverlay() const { return *m_overlay; }

    // Draws the text on the image as ui_LayOutText places it, in the font's wx font, the
    // mnemonic character underlined; on an opaque background (each line's cell) when one is
    // given. With ui_kTextCalcRect nothing is drawn. Answers the layout's bounds.
    wxRect DrawText(const ui_Font& font, std::string_view text, const wxRect& rect, unsigned flags,
                    const wxColour& colour, const wxColour& background = wxNullColour);

    // Copies the image to the overlay, dropping every mark.
    void ResetOverlay();
    // A 1-pixel line whose pixels become not (pen xor pixel).
    void MarkLine(gfx_Point from, gfx_Point to, gfx_Color pen);
    // Every pixel of rect (right and bottom excluded) inverted.
    void InvertRect(const gfx_Rect& rect);

    // The overlay as a picture, and drawn at (0, 0) of a window's paint context.
    wxImage ToImage() const;
    void Paint(wxDC& dc) const;

private:
    std::unique_ptr<gfx_CairoDevice> m_image;
    std::unique_ptr<gfx_CairoDevice> m_overlay;
};
