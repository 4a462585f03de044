// The one drawing surface of the system: an abstract, GDI-shaped render target (a current point,
// a path bracket, a pen, a fill colour, a colour table with colour modes, a raster operation, a
// clip stack, bitmaps and thirteen raster-effect settings), with its enumerations, tables and the
// typed-point replay that every target shares.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/typ/rgba.h"

class gfx_DeviceContext;
class img_Bitmap;
class mat_Transform;

// Point-type bytes of paths at this interface, one per point. Every target converts its own
// device's codes to and from these.
inline constexpr std::uint8_t rta_PtCloseFigure = 1; // added to a line or Bezier end that closes
inline constexpr std::uint8_t rta_PtLineTo = 2;
inline constexpr std::uint8_t rta_PtBezierTo = 4; // three points: two controls and the end
inline constexpr std::uint8_t rta_PtMoveTo = 6;

// How colours are chosen. Values other than these behave as Normal for colours taken by index.
enum class rta_ColorMode : std::int32_t {
    Normal = 0,
    Outline = 1,   // opaque black pen, white or transparent fill, grey bitmaps
    Reindexed = 2, // indices go through rta_ReindexTable to the table's first 17 entries
    Grey = 4,      // indexed colours become one of the table's last 17 entries by grey level
};

// Raster operations by index. A device operation that is none of these reads back as None.
enum class rta_Rop2 : std::int32_t {
    None = 0, // rejected by the device, which keeps its operation
    White = 1,
    Black = 2,
    CopyPen = 3,
    Nop = 4,
    Not = 5,
    XorPen = 6,
};

// How a path combines with the clip area.
enum class rta_ClipMode : std::int32_t {
    Replace = 0,
    Intersect = 1,
    Exclude = 2,
    Union = 3,
    Xor = 4
};

// Pen dash styles; any other value draws solid.
enum class rta_PenStyle : std::int32_t {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4
};

enum class rta_FillMode : std::int32_t { Alternate = 0, Winding = 1 };
enum class rta_CompositingMode : std::int32_t { SourceCopy = 0, SourceOver = 1 };
enum class rta_SmoothingMode : std::int32_t { None = 0, AntiAlias = 1 };

// Colour mode Reindexed: entry i is 1 + the table index for palette index i. Entry 255 is 0, which
// falls outside the table and so gives opaque black.
inline constexpr std::array<std::uint8_t, 256> rta_ReindexTable = {
    1,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 17, 17, 17, 17, 17, 17,
    17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 2,  3,  3,  4,  5,  6,  7,  8,  9,  10, 10, 11, 12,
    13, 14, 15, 17, 17, 1,  1,  2,  2,  2,  3,  3,  3,  3,  4,  4,  4,  5,  5,  5,  5,  7,  9,  1,
    2,  2,  3,  3,  3,  4,  4,  5,  5,  6,  6,  6,  8,  9,  12, 16, 13, 1,  1,  1,  1,  2,  2,  2,
    2,  2,  2,  2,  3,  3,  3,  3,  3,  5,  7,  2,  2,  3,  4,  4,  5,  6,  7,  7,  8,  9,  9,  10,
    11, 12, 12, 14, 16, 1,  2,  3,  3,  4,  4,  5,  5,  6,  7,  7,  8,  8,  9,  9,  10, 12, 14, 11,
    11, 12, 12, 13, 13, 14, 13, 12, 11, 10, 9,  8,  7,  6,  6,  5,  7,  5,  10, 9,  7,  7,  7,  7,
    4,  4,  7,  4,  5,  7,  8,  9,  10, 11, 13, 11, 11, 11, 11, 11, 10, 14, 13, 12, 11, 10, 11, 9,
    8,  9,  10, 10, 11, 11, 12, 13, 13, 13, 13, 14, 14, 14, 5,  5,  5,  4,  4,  4,  3,  4,  5,  6,
    7,  7,  8,  9,  10, 9,  8,  8,  7,  7,  6,  10, 12, 3,  3,  4,  6,  15, 7,  7,  5,  10, 12, 6,
    11, 11, 2,  4,  5,  8,  10, 10, 9,  10, 5,  7,  5,  10, 16, 0,
};

inline constexpr typ_RGBA rta_OpaqueBlack{0, 0, 0, 255};

// The grey level of colour mode Grey: 1 (white) to 16 (black) for an opaque colour, 0 for one
// whose alpha is below 255.
int rta_GreyLevel(const typ_RGBA& color);

// What colour mode Grey gives when the grey entry lies outside the table.
enum class rta_GreyMiss { Black, SourceColor };

// The colour-table entry for an index under a colour mode; opaque black without a table or when
// the resolved index lies outside it.
typ_RGBA rta_LookupTableColor(const std::vector<typ_RGBA>* table, rta_ColorMode mode,
                              std::int32_t index, rta_GreyMiss greyMiss);

// A detached copy of a path (points and point-type bytes), made by a target and owned by whoever
// receives it. Some operations accept only paths made by a target of their own kind.
class rta_IPath {
public:
    virtual ~rta_IPath() = default;

    virtual void GetData(std::vector<Point2<float>>& points,
                         std::vector<std::uint8_t>& types) const = 0;
    virtual void SetData(std::span<const Point2<float>> points,
                         std::span<const std::uint8_t> types) = 0;
    virtual std::unique_ptr<rta_IPath> Clone() const = 0;

protected:
    rta_IPath() = default;
    rta_IPath(const rta_IPath&) = default;
    rta_IPath& operator=(const rta_IPath&) = default;
};

// Thirteen stored raster settings and the operation that applies them to a bitmap.
class rta_IRasterEffects {
public:
    virtual ~rta_IRasterEffects() = default;

    virtual void SetRasterBrightness(std::int16_t value) = 0;
    virtual void SetRasterContrast(std::int16_t value) = 0;
    virtual void SetRasterHue(std::int16_t value) = 0;
    virtual void SetRasterSaturation(std::int16_t value) = 0;
    virtual void SetRasterStretchIntensity(std::int16_t value) = 0; // stored, never applied
    virtual void SetRasterGammaCorrect(std::int16_t value) = 0;
    virtual void SetRasterLowIntensityDetect(std::int16_t value) = 0;
    virtual void SetRasterHighIntensityDetect(std::int16_t value) = 0;
    virtual void SetRasterHistoContrast(std::int16_t value) = 0;
    virtual void SetRasterSolarize(std::int16_t value) = 0;
    virtual void SetRasterPosterize(std::int16_t value) = 0;
    virtual void SetRasterMosaic(std::int16_t value) = 0;
    virtual void SetRasterUnderlay(std::int16_t value) = 0; // stored, never applied
    // Applies the non-zero settings to the bitmap in place.
    virtual void ApplyRasterEffects(img_Bitmap& bitmap) = 0;

protected:
    rta_IRasterEffects() = default;
};

// The abstract drawing target. Coordinates are device coordinates of the attached device context.
// A target is attached with BeginDraw, used, and detached with EndDraw; a path is built between
// BeginPath and EndPath and then used once by a fill, stroke or clip, or inspected. The colour
// table and transforms given to a target stay owned by the caller and must outlive their use.
class rta_RenderTarget : public rta_IRasterEffects {
public:
    ~rta_RenderTarget() override = default;
    rta_RenderTarget(const rta_RenderTarget&) = delete;
    rta_RenderTarget& operator=(const rta_RenderTarget&) = delete;

    // Anti-aliasing targets only.
    virtual void SetCompositingMode(rta_CompositingMode mode) = 0;
    virtual void SetSmoothingMode(rta_SmoothingMode mode) = 0;

    // Attaches to a device context (null detaches), ending a previous attachment.
    virtual void BeginDraw(gfx_DeviceContext* dc) = 0;
    // Detaches and returns the context that was attached (null when none).
    virtual gfx_DeviceContext* EndDraw() = 0;
    virtual gfx_DeviceContext* GetDC() const = 0;

    // Forwarded by proxies; no target gives them an effect.
    virtual void Reserved1(std::int32_t value) = 0;
    virtual void Reserved2(std::int32_t value) = 0;

    // Proxies: the inner target, which they neither own nor destroy. Others answer null.
    // SetTarget returns the previous inner target; DetachTarget is SetTarget(nullptr).
    virtual rta_RenderTarget* SetTarget(rta_RenderTarget* target) = 0;
    virtual rta_RenderTarget* GetTarget() const = 0;
    virtual rta_RenderTarget* DetachTarget() = 0;

    // The transform proxy's stack of transforms (not owned). Others: no effect, null.
    virtual void PushTransform(const mat_Transform* transform) = 0;
    virtual const mat_Transform* PopTransform() = 0;
    virtual const mat_Transform* GetTransform() const = 0;

    // Starts a new figure at the point, which becomes the current point.
    virtual void MoveTo(const Point2<float>& point) = 0;
    virtual void LineTo(const Point2<float>& point) = 0;
    // A cubic from the current point; the end becomes the current point.
    virtual void BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                          const Point2<float>& end) = 0;
    virtual void PolylineTo(std::span<const Point2<float>> points) = 0;
    // Consecutive cubics of three points each; a trailing incomplete group is ignored.
    virtual void PolyBezierTo(std::span<const Point2<float>> points) = 0;
    // Replays a typed point list through this target's MoveTo, LineTo and BezierTo. Every figure
    // is closed by an explicit line back to its start, also when the list leaves it open. Walks
    // as many entries as the shorter span holds; unknown type bytes are passed over, a Bezier
    // closes its figure when its first or its end point carries the close flag, and a Bezier
    // without its three points ends the replay.
    virtual void PolyDraw(std::span<const Point2<float>> points,
                          std::span<const std::uint8_t> types);
    virtual void SetPolyFillMode(rta_FillMode mode) = 0;
    // Closed, filled with the fill colour and outlined with the pen.
    virtual void Polygon(std::span<const Point2<float>> points) = 0;
    virtual void Rectangle(const doc_RectF& rect) = 0;
    virtual void RectangleI(const doc_RectI& rect) = 0;

    // Opens a new path; later drawing goes into it instead of onto the device.
    virtual void BeginPath() = 0;
    virtual void EndPath() = 0;
    // A copy of the current path owned by the caller, or null when there is none.
    virtual std::unique_ptr<rta_IPath> GetPath() const = 0;
    // The number of points of the current path; both spans are filled only when each holds at
    // least that many.
    virtual std::int32_t GetPathPoints(std::span<Point2<float>> points,
                                       std::span<std::uint8_t> types) const = 0;
    virtual void StrokePath(const rta_IPath& path) = 0;
    // Fills the open path, which is consumed.
    virtual void FillPath() = 0;
    virtual void FillPath(const rta_IPath& path) = 0;
    virtual void StrokeAndFillPath(const rta_IPath& path) = 0;
    virtual void FlattenPath() = 0;
    // Replaces the open path by the outline the pen would draw.
    virtual void WidenPath() = 0;
    virtual void CloseFigure() = 0;
    // Outlines the open path, which is consumed.
    virtual void StrokePath() = 0;
    virtual void StrokeAndFillPath() = 0;

    // Whether anything drawn there would lie in the clip area; a polygon by its bounding box.
    virtual bool IsPointVisible(const Point2<float>& point) const = 0;
    virtual bool IsRectVisible(const doc_RectF& rect) const = 0;
    virtual bool IsRectVisibleI(const doc_RectI& rect) const = 0;
    virtual bool IsPolygonVisible(std::span<const Point2<float>> points) const = 0;

    // Draws the bitmap scaled (mirrored for a negative scale) and rotated by the angle about the
    // centre. Proxies fold their own transform into the caller's values in place.
    virtual void DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& skew,
                                       double& scaleX, double& scaleY, Point2<float>& centre) = 0;
    // The whole bitmap stretched into the rectangle.
    virtual void DrawBitmapInRect(img_Bitmap& bitmap, const doc_RectI& rect) = 0;
    // At its natural size with its top-left corner at the origin.
    virtual void DrawBitmap(img_Bitmap& bitmap) = 0;
    // Folds into the values the scale that DrawBitmapTransformed would fold into them on its way
    // to the device, without drawing. Devices leave them as they are.
    virtual void FoldBitmapScale(double& scaleX, double& scaleY) const;

    virtual void SetColorMode(rta_ColorMode mode) = 0;
    virtual rta_ColorMode GetColorMode() const = 0;
    virtual void SetPenColor(const typ_RGBA& color) = 0;
    virtual void SetFillColor(const typ_RGBA& color) = 0;
    // Device units.
    virtual void SetPenWidth(float width) = 0;
    virtual void SetPenStyle(rta_PenStyle style) = 0;
    // The pen or fill colour becomes GetTableColor of the index.
    virtual void SetPenColorIndex(std::int32_t index);
    virtual void SetFillColorIndex(std::int32_t index);
    // Sets out to the table colour of the index under the colour mode (rta_LookupTableColor,
    // opaque black for a grey entry outside the table) and returns it.
    virtual typ_RGBA& GetTableColor(typ_RGBA& out, std::int32_t index) const;
    // Remembers the caller's table; it is neither copied nor owned.
    virtual void SetColorTable(const std::vector<typ_RGBA>* table) = 0;
    virtual const std::vector<typ_RGBA>* GetColorTable() const = 0;

    // Returns the previous operation. None leaves the device's operation unchanged.
    virtual rta_Rop2 SetROP2(rta_Rop2 rop) = 0;
    virtual rta_Rop2 GetROP2() const = 0;
    // When set, the integer target draws PolylineTo as one device line per point.
    virtual bool GetLineByLine() const = 0;
    virtual void SetLineByLine(bool lineByLine) = 0;

    // Combines the clip area with the open path, which is consumed.
    virtual void ClipToCurrentPath(rta_ClipMode mode) = 0;
    virtual void ClipToPath(const rta_IPath& path, rta_ClipMode mode) = 0;
    // Saves the clip area; PopClip restores the last saved one and does nothing when none is.
    virtual void PushClip() = 0;
    virtual void PopClip() = 0;

    // Set on a target that receives a whole canvas rather than one page; renderers draw such a
    // target in canvas mode.
    bool IsCanvas() const { return m_canvas; }
    void SetCanvas(bool canvas) { m_canvas = canvas; }

protected:
    rta_RenderTarget() = default;

private:
    bool m_canvas = false;
};
