// The GDI-style drawing interface every drawing of the system ends on: integer coordinates,
// a current position, a path bracket, pens, brushes, raster operations, clip regions, world
// transforms and bitmaps.
#pragma once

#include "platform/gfx/path.h"
#include "platform/gfx/region.h"
#include "platform/gfx/types.h"

#include <optional>
#include <span>

// Coordinates are logical; the world transform maps them to device pixels. Lines and outlines
// exclude their last pixel; a rectangle (l, t, r, b) covers the pixels l..r-1 and t..b-1, with
// its one-pixel outline on the border pixels of that area; fills of adjacent shapes meet without
// gaps or overlap. While a path bracket is open, the drawing calls add figures to the path
// instead of drawing. Calls answer false where the device would fail (no path, bad arguments)
// and change nothing then.
class gfx_DeviceContext {
public:
    virtual ~gfx_DeviceContext() = default;

    // Device facts.
    virtual gfx_Technology GetTechnology() const = 0;
    virtual int GetDpiX() const = 0;
    virtual int GetDpiY() const = 0;
    virtual int GetWidth() const = 0; // device pixels
    virtual int GetHeight() const = 0;

    // Current position and figures. Returns the previous position.
    virtual gfx_Point MoveTo(gfx_Point p) = 0;
    virtual gfx_Point GetCurrentPosition() const = 0;
    virtual bool LineTo(gfx_Point p) = 0;
    // Polyline and PolyBezier (1 + 3n points) leave the current position alone; the -To forms
    // start at it and end on their last point.
    virtual bool Polyline(std::span<const gfx_Point> points) = 0;
    virtual bool PolylineTo(std::span<const gfx_Point> points) = 0;
    virtual bool PolyBezier(std::span<const gfx_Point> points) = 0;
    virtual bool PolyBezierTo(std::span<const gfx_Point> points) = 0; // 3n points
    // Closed shapes, filled with the brush and outlined with the pen.
    virtual bool Polygon(std::span<const gfx_Point> points) = 0;
    virtual bool Rectangle(const gfx_Rect& rect) = 0;
    virtual bool Ellipse(const gfx_Rect& bounds) = 0;
    // Arcs of the ellipse in box, counterclockwise on the screen from where the radial line
    // through start meets the ellipse to where the one through end does (the whole ellipse when
    // both lie on one line). Arc is outlined only and leaves the position alone; Chord closes
    // the arc with a line, Pie through the centre, and both are filled.
    virtual bool Arc(const gfx_Rect& box, gfx_Point start, gfx_Point end) = 0;
    virtual bool Chord(const gfx_Rect& box, gfx_Point start, gfx_Point end) = 0;
    virtual bool Pie(const gfx_Rect& box, gfx_Point start, gfx_Point end) = 0;
    // A line from the position to the start of the circular arc, then the arc; the position
    // ends on its end. Angles in degrees, counterclockwise on the screen from the x axis.
    virtual bool AngleArc(gfx_Point centre, std::uint32_t radius, float startAngle,
                          float sweepAngle) = 0;
    // A rectangle whose corners are quarters of a corner-width by corner-height ellipse.
    virtual bool RoundRect(const gfx_Rect& box, std::int32_t cornerWidth,
                           std::int32_t cornerHeight) = 0;
    virtual gfx_FillMode SetPolyFillMode(gfx_FillMode mode) = 0; // returns the previous mode
    virtual gfx_FillMode GetPolyFillMode() const = 0;

    // Path bracket. EndPath closes the bracket; the closed path is then used once by a stroke,
    // fill or clip, or changed by FlattenPath and WidenPath (with the pen's width).
    virtual bool BeginPath() = 0;
    virtual bool EndPath() = 0;
    virtual bool AbortPath() = 0;
    virtual bool CloseFigure() = 0;
    virtual bool FlattenPath() = 0;
    virtual bool WidenPath() = 0;
    virtual bool StrokePath() = 0;
    virtual bool FillPath() = 0;
    virtual bool StrokeAndFillPath() = 0;
    // The closed path in logical coordinates; none while no path is defined or the bracket is
    // still open.
    virtual std::optional<gfx_Path> GetPath() const = 0;

    // Pens and brushes are values; selecting one returns the one it replaces.
    virtual gfx_Pen SelectPen(const gfx_Pen& pen) = 0;
    virtual gfx_Pen GetPen() const = 0;
    virtual gfx_Brush SelectBrush(const gfx_Brush& brush) = 0;
    virtual gfx_Brush GetBrush() const = 0;
    // Returns the previous operation, or gfx_Rop2{} (0) and no change for a code outside 1..16.
    virtual gfx_Rop2 SetROP2(gfx_Rop2 rop) = 0;
    virtual gfx_Rop2 GetROP2() const = 0;

    // Clip. Regions are in device pixels. The closed path, filled under the fill mode, is
    // combined with the clip and consumed; with no clip, combining starts from the whole device.
    virtual bool SelectClipPath(gfx_CombineMode mode) = 0;
    // A null region with Copy removes the clip; with any other mode it fails.
    virtual bool ExtSelectClipRegion(const gfx_Region* region, gfx_CombineMode mode) = 0;
    // A copy of the clip region; none when the device is not clipped.
    virtual std::optional<gfx_Region> GetClipRegion() const = 0;
    // The logical bounds of what can be drawn: the clip box, or the whole device when not clipped.
    virtual gfx_Rect GetClipBox() const = 0;
    virtual bool PtVisible(gfx_Point p) const = 0;
    virtual bool RectVisible(const gfx_Rect& rect) const = 0;

    // Saves position, pen, brush, raster operation, fill mode, transform and clip. Returns the
    // new save depth (1 for the first save).
    virtual int SaveDC() = 0;
    // level > 0: back to the state that save returned it; level < 0: that many saves back.
    // False, and nothing changes, when no such save exists.
    virtual bool RestoreDC(int level) = 0;

    // World transform from logical to device coordinates. A transform that cannot be inverted
    // is refused.
    virtual bool SetWorldTransform(const gfx_Transform& transform) = 0;
    virtual bool ModifyWorldTransform(const gfx_Transform& transform, gfx_ModifyMode mode) = 0;
    virtual gfx_Transform GetWorldTransform() const = 0;
    virtual gfx_Point LPtoDP(gfx_Point p) const = 0; // rounded to the nearest pixel
    virtual gfx_Point DPtoLP(gfx_Point p) const = 0;

    // Page space (after the world transform) to device pixels: device = (page - window origin)
    // × viewport extent / window extent + viewport origin. The fixed modes take their extents
    // from the device's resolution; the isotropic and anisotropic modes keep the extents they
    // are entered with, and only there do extents change: the isotropic mode then shrinks one
    // viewport extent so that both axes scale alike. Extents are (cx, cy).
    // Returns the previous mode; a code outside 1..8 changes nothing and answers gfx_MapMode{}.
    virtual gfx_MapMode SetMapMode(gfx_MapMode mode) = 0;
    virtual gfx_MapMode GetMapMode() const = 0;
    // Return the previous origin.
    virtual gfx_Point SetWindowOrg(gfx_Point origin) = 0;
    virtual gfx_Point SetViewportOrg(gfx_Point origin) = 0;
    // A zero extent is refused; in the fixed modes the call changes nothing and answers true.
    virtual bool SetWindowExt(gfx_Point extent) = 0;
    virtual bool SetViewportExt(gfx_Point extent) = 0;
    virtual gfx_Point GetWindowOrg() const = 0;
    virtual gfx_Point GetWindowExt() const = 0;
    virtual gfx_Point GetViewportOrg() const = 0;
    virtual gfx_Point GetViewportExt() const = 0;

    // Paints the whole bitmap into the logical rectangle from (x, y) extending width by height;
    // a negative extent spans the other way from (x, y) and mirrors the bitmap on that axis.
    // Transparent pixels stay unpainted, partly transparent ones are blended.
    virtual bool StretchBitmap(gfx_Point at, std::int32_t width, std::int32_t height,
                               const gfx_PixelView& bitmap, gfx_BlitOp op) = 0;
    bool DrawBitmap(gfx_Point at, const gfx_PixelView& bitmap) {
        return StretchBitmap(at, bitmap.width, bitmap.height, bitmap, gfx_BlitOp::SrcCopy);
    }
};

// Adds the path's figures to the device's open path bracket.
void gfx_AddPathToDevice(gfx_DeviceContext& dc, const gfx_Path& path);
