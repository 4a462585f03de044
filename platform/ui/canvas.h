// A control's drawing surface: an image device the control draws on, and an overlay copy of it
// that carries marks drawn bitwise (not-xor lines, inverted rectangles), so that drawing a mark
// again removes it. Only the overlay reaches the window, in a paint.
#pragma once

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/types.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>

class ui_Font;
class gfx_DeviceContext;
class wxBitmap;
class wxDC;
class wxImage;

// Whether a polygon holds a point by the non-zero winding rule; points on an edge or a corner
// count as inside. Fewer than three points hold nothing.
bool ui_PolygonContains(std::span<const gfx_Point> polygon, gfx_Point point);

// A dotted 1-pixel line from one point up to the other (the end point excluded): 3 pixels in the
// pen colour, then 3 in the background colour, or left alone without one. Each pixel is drawn
// with the device's raster operation.
void ui_DrawDottedLine(gfx_DeviceContext& device, gfx_Point from, gfx_Point to, gfx_Color pen,
                       std::optional<gfx_Color> background);

// Where a wallpaper's tiles go to cover a client rectangle: rows from y = 0 while above its
// bottom; in each row, from x = 0, at least one tile and more while x is left of its right edge
// plus half a tile. No tiles when half a tile plus the right edge is not right of 0.
std::vector<wxPoint> ui_WallpaperTiles(wxSize tile, const wxRect& client);
// An image device's pixels as an opaque picture.
wxImage ui_DeviceImage(const gfx_CairoDevice& device);
// The pixels of area, cut to the device, as an opaque picture; an invalid one when nothing is
// left.
wxImage ui_DeviceImage(const gfx_CairoDevice& device, const wxRect& area);

// Copies the tile to each of those places.
void ui_PaintWallpaper(wxDC& dc, const wxBitmap& tile, const wxRect& client);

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

    // Draws one line of text with the top left of its cell at origin; a font with an escapement
    // turns the text about that point (900 runs upwards, so the text lies above and right of
    // it). Transparent, or on an opaque background when one is given.
    void DrawTextAt(const ui_Font& font, std::string_view text, gfx_Point origin,
                    const wxColour& colour, const wxColour& background = wxNullColour);
    // Copies a picture to the image with its top left at `at`; transparent pixels stay
    // unpainted, partly transparent ones are blended.
    void DrawImage(const wxImage& picture, gfx_Point at);

    // Copies the image to the overlay, dropping every mark.
    void ResetOverlay();
    // A 1-pixel line whose pixels become not (pen xor pixel).
    void MarkLine(gfx_Point from, gfx_Point to, gfx_Color pen);
    // A dotted line (ui_DrawDottedLine) whose pixels become not (pen xor pixel), the gaps not
    // (background xor pixel).
    void MarkDottedLine(gfx_Point from, gfx_Point to, gfx_Color pen, gfx_Color background);
    // Every pixel of rect (right and bottom excluded) inverted.
    void InvertRect(const gfx_Rect& rect);
    // The 1-pixel outline of rect, or of the ellipse inside it, inverted.
    void InvertFrame(const gfx_Rect& rect);
    void InvertEllipse(const gfx_Rect& bounds);

    // The overlay as a picture, and drawn at (0, 0) of a window's paint context.
    wxImage ToImage() const;
    void Paint(wxDC& dc) const;

private:
    // Runs draw on a wx device context on the image's own cairo surface.
    template <typename Draw>
    void DrawWithDc(const Draw& draw);
    // Runs draw on the overlay with a pen that inverts and no brush.
    template <typename Draw>
    void InvertOutline(const Draw& draw);

    std::unique_ptr<gfx_CairoDevice> m_image;
    std::unique_ptr<gfx_CairoDevice> m_overlay;
};
