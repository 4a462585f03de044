// The render target of printing, export and catalogue printing: the render-target interface on an
// integer GDI-style device context, with its path object, the keeper of the device's pen and
// brush, and the reading of a device's path as float points.
#pragma once

#include "core/rta/rastereffects.h"
#include "core/rta/rendertarget.h"
#include "platform/gfx/region.h"
#include "platform/gfx/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class gfx_DeviceContext;
class img_Bitmap;

// Which coordinates a device's path is read in.
enum class rta_PathSpace { Logical, Device };

// A path as float points with the interface's point-type bytes, one per point.
struct rta_PathData {
    std::vector<Point2<float>> points;
    std::vector<std::uint8_t> types;
};

// The device's closed path (after EndPath), in its logical coordinates or mapped to device
// pixels; none while no path is defined or its bracket is still open. An empty path gives empty
// vectors.
std::optional<rta_PathData> rta_ReadDevicePath(const gfx_DeviceContext& dc, rta_PathSpace space);

// The path object of the integer target: a copy of the points and point-type bytes.
class rta_PathGdi : public rta_IPath {
public:
    rta_PathGdi() = default;
    explicit rta_PathGdi(rta_PathData data) : m_data(std::move(data)) {}

    void GetData(std::vector<Point2<float>>& points,
                 std::vector<std::uint8_t>& types) const override;
    void SetData(std::span<const Point2<float>> points,
                 std::span<const std::uint8_t> types) override;
    std::unique_ptr<rta_IPath> Clone() const override;

private:
    rta_PathData m_data;
};

// Keeps the device's pen and brush in step with the target's settings. It remembers the pen and
// brush the device had when attached and selects them again on Detach, and it selects a new pen
// or brush only when the logical one changes, so repeating a setting costs nothing. Owned by the
// target; works on the target's device context.
class rta_GdiStateSaver {
public:
    // Nothing for a null context.
    void Attach(gfx_DeviceContext* dc);
    // Selects the device's own pen and brush again and forgets the device; returns it (null when
    // not attached).
    gfx_DeviceContext* Detach();
    // Selects the pen for these logical values unless they are those of the last pen. Width 0
    // selects a null pen; dashed styles are selected one device pixel wide.
    void SetPen(gfx_PenStyle style, std::int32_t width, gfx_Color color);
    // Selects the brush unless its style and colour are those of the last brush.
    void SetBrush(const gfx_Brush& brush);

    bool IsAttached() const { return m_dc != nullptr; }
    const gfx_Pen& GetLastPen() const { return m_lastPen; }
    const gfx_Brush& GetLastBrush() const { return m_lastBrush; }

private:
    gfx_DeviceContext* m_dc = nullptr; // not owned; the target's attached context
    gfx_Pen m_ownPen;                  // the device's pen and brush before Attach
    gfx_Brush m_ownBrush;
    gfx_Pen m_lastPen; // logical values last asked for; the selected pen derives from them
    gfx_Brush m_lastBrush;
};

// The render target on an integer device context. Float coordinates are truncated toward zero;
// repeated points of polylines are dropped. Coordinates are the device context's logical ones.
// Owned by whoever draws; the attached device context stays the caller's and must outlive the
// attachment. Without a device context the drawing and pen operations do nothing and the
// visibility queries answer false.
class rta_rtGDI : public rta_RenderTarget, public rta_IRasterEffectsImpl {
public:
    // Attaches to dc as BeginDraw does; with null the current point is (0, 0).
    explicit rta_rtGDI(gfx_DeviceContext* dc = nullptr);
    ~rta_rtGDI() override;

    // The raster-effect slots store into and run the second base.
    void SetRasterBrightness(std::int16_t value) override;
    void SetRasterContrast(std::int16_t value) override;
    void SetRasterHue(std::int16_t value) override;
    void SetRasterSaturation(std::int16_t value) override;
    void SetRasterStretchIntensity(std::int16_t value) override;
    void SetRasterGammaCorrect(std::int16_t value) override;
    void SetRasterLowIntensityDetect(std::int16_t value) override;
    void SetRasterHighIntensityDetect(std::int16_t value) override;
    void SetRasterHistoContrast(std::int16_t value) override;
    void SetRasterSolarize(std::int16_t value) override;
    void SetRasterPosterize(std::int16_t value) override;
    void SetRasterMosaic(std::int16_t value) override;
    void SetRasterUnderlay(std::int16_t value) override;
    void ApplyRasterEffects(img_Bitmap& bitmap) override;

    void SetCompositingMode(rta_CompositingMode) override {}
    void SetSmoothingMode(rta_SmoothingMode) override {}
    // Ends an attachment first; the device's position becomes the current point.
    void BeginDraw(gfx_DeviceContext* dc) override;
    // Restores the device's pen and brush and drops the saved clips; the device keeps its
    // position and its clip as the drawing left them.
    gfx_DeviceContext* EndDraw() override;
    gfx_DeviceContext* GetDC() const override { return m_dc; }
    void Reserved1(std::int32_t) override {}
    void Reserved2(std::int32_t) override {}
    rta_RenderTarget* SetTarget(rta_RenderTarget*) override { return nullptr; }
    rta_RenderTarget* GetTarget() const override { return nullptr; }
    rta_RenderTarget* DetachTarget() override { return nullptr; }
    void PushTransform(const mat_Transform*) override {}
    const mat_Transform* PopTransform() override { return nullptr; }
    const mat_Transform* GetTransform() const override { return nullptr; }

    void MoveTo(const Point2<float>& point) override;
    // Draws nothing when the point truncates to the current point.
    void LineTo(const Point2<float>& point) override;
    void BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                  const Point2<float>& end) override;
    // Drops each point equal to the one before it (the first compared with the current point).
    void PolylineTo(std::span<const Point2<float>> points) override;
    void PolyBezierTo(std::span<const Point2<float>> points) override;
    void SetPolyFillMode(rta_FillMode mode) override;
    void Polygon(std::span<const Point2<float>> points) override;
    void Rectangle(const doc_RectF& rect) override;
    void RectangleI(const doc_RectI& rect) override;

    void BeginPath() override;
    void EndPath() override;
    // Null also when the path is empty or its bracket still open.
    std::unique_ptr<rta_IPath> GetPath() const override;
    // The point count of the closed path, 0 when there is none; -1 when memory runs out.
    std::int32_t GetPathPoints(std::span<Point2<float>> points,
                               std::span<std::uint8_t> types) const override;
    // Path objects of any target are accepted: their points are replayed into a device path.
    void StrokePath(const rta_IPath& path) override;
    void FillPath() override;
    void FillPath(const rta_IPath& path) override;
    void StrokeAndFillPath(const rta_IPath& path) override;
    void FlattenPath() override;
    void WidenPath() override;
    void CloseFigure() override;
    void StrokePath() override;
    void StrokeAndFillPath() override;

    bool IsPointVisible(const Point2<float>& point) const override;
    bool IsRectVisible(const doc_RectF& rect) const override;
    // The rectangle counts its right and bottom edges as inside.
    bool IsRectVisibleI(const doc_RectI& rect) const override;
    bool IsPolygonVisible(std::span<const Point2<float>> points) const override;

    // rta_DrawBitmapTransformed with this target's colour mode and raster effects; the bitmap is
    // changed in place. The skew is not used.
    void DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& skew, double& scaleX,
                               double& scaleY, Point2<float>& centre) override;
    void DrawBitmapInRect(img_Bitmap& bitmap, const doc_RectI& rect) override;
    void DrawBitmap(img_Bitmap& bitmap) override;

    void SetColorMode(rta_ColorMode mode) override { m_colorMode = mode; }
    rta_ColorMode GetColorMode() const override { return m_colorMode; }
    // Alpha 0 hides the pen; a visible colour shows it again, solid or in a dash style set while
    // it was hidden. Colour mode Outline draws every pen solid black.
    void SetPenColor(const typ_RGBA& color) override;
    // Alpha 0 gives a null brush; colour mode Outline fills white.
    void SetFillColor(const typ_RGBA& color) override;
    // Negative widths hide the pen, widths below 1 become 1, others are truncated.
    void SetPenWidth(float width) override;
    void SetPenStyle(rta_PenStyle style) override;
    void SetColorTable(const std::vector<typ_RGBA>* table) override { m_colorTable = table; }
    const std::vector<typ_RGBA>* GetColorTable() const override { return m_colorTable; }

    rta_Rop2 SetROP2(rta_Rop2 rop) override;
    rta_Rop2 GetROP2() const override;
    bool GetLineByLine() const override { return m_lineByLine; }
    void SetLineByLine(bool lineByLine) override { m_lineByLine = lineByLine; }

    void ClipToCurrentPath(rta_ClipMode mode) override;
    void ClipToPath(const rta_IPath& path, rta_ClipMode mode) override;
    void PushClip() override;
    void PopClip() override;

    const gfx_Point& GetCurrentPoint() const { return m_current; }

private:
    enum class PathPaint { Stroke, Fill, StrokeAndFill };

    // The points truncated into the reused buffer.
    std::span<const gfx_Point> Truncate(std::span<const Point2<float>> points);
    // Replays the path object into a new device path and closes the bracket.
    bool BuildDevicePath(const rta_IPath& path);
    void PaintPath(const rta_IPath& path, PathPaint paint);

    rta_GdiStateSaver m_saver;
    gfx_DeviceContext* m_dc = nullptr; // not owned; attached by BeginDraw
    gfx_Point m_current;
    std::vector<gfx_Point> m_points; // reused by every multi-point operation
    // Saved clips, oldest first; none stands for an unclipped device.
    std::vector<std::optional<gfx_Region>> m_clips;
    bool m_lineByLine = false;
    rta_ColorMode m_colorMode = rta_ColorMode::Normal;
    const std::vector<typ_RGBA>* m_colorTable = nullptr; // not owned; the caller's table
    // The style a hidden pen takes when a visible colour shows it again.
    gfx_PenStyle m_shownStyle = gfx_PenStyle::Solid;
};
