// The anti-aliased render target: float coordinates, alpha and smoothing through the float context
// of the drawing layer, with its path object and the process-wide session that says whether it
// can be used.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/rta/rastereffects.h"
#include "core/rta/rendertarget.h"
#include "platform/gfx/floatcontext.h"
#include "platform/gfx/floatpath.h"
#include "platform/gfx/region.h"

// A detached float path with its fill mode. Its data crosses the interface in the point-type
// bytes of rta_RenderTarget; SetData gives the alternate fill mode.
class rta_PathGdiPlus : public rta_IPath {
public:
    explicit rta_PathGdiPlus(gfx_PathF path = gfx_PathF()) : m_path(std::move(path)) {}

    void GetData(std::vector<Point2<float>>& points,
                 std::vector<std::uint8_t>& types) const override;
    void SetData(std::span<const Point2<float>> points,
                 std::span<const std::uint8_t> types) override;
    std::unique_ptr<rta_IPath> Clone() const override;

    const gfx_PathF& GetFloatPath() const { return m_path; }

private:
    gfx_PathF m_path;
};

// Whether the anti-aliased target can be used, once per process. The float context is part of
// the drawing layer here, so the session is always loaded and started.
class rta_GdiplusSession {
public:
    static rta_GdiplusSession& Instance();
    rta_GdiplusSession(const rta_GdiplusSession&) = delete;
    rta_GdiplusSession& operator=(const rta_GdiplusSession&) = delete;

    bool IsLoaded() const { return true; }
    bool IsStarted() const { return true; }

private:
    rta_GdiplusSession() = default;
};

// Draws in float device pixels on the surface of the attached device context, anti-aliased from
// BeginDraw on and honouring alpha. Inside a path every MoveTo closes the figure before it and
// EndPath closes the current figure; the path stays open until a stroke, fill or clip consumes it.
// Pen widths below 1 draw one pixel wide; only a pen first made by SetPenColor has round joins,
// and one first made by SetPenWidth or SetPenStyle stays transparent until a colour is set. There
// are no raster operations. Nothing is drawn while no float context exists: before BeginDraw,
// after EndDraw, or on a device context that is not a cairo device. Bitmaps are painted on the
// device context itself, which its own clip limits. Path objects of other targets are accepted
// through their data. Regions still on the clip stack are released at destruction.
class rta_rtGdiPlus : public rta_RenderTarget, public rta_IRasterEffectsImpl {
public:
    explicit rta_rtGdiPlus(gfx_DeviceContext* dc);
    ~rta_rtGdiPlus() override;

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

    void SetCompositingMode(rta_CompositingMode mode) override;
    void SetSmoothingMode(rta_SmoothingMode mode) override;
    // Makes a new float context on dc (anti-aliased, blending) and keeps dc.
    void BeginDraw(gfx_DeviceContext* dc) override;
    // Flushes and drops the float context; returns the device context, or null when there was
    // no float context.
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
    void LineTo(const Point2<float>& point) override;
    void BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                  const Point2<float>& end) override;
    void PolylineTo(std::span<const Point2<float>> points) override;
    void PolyBezierTo(std::span<const Point2<float>> points) override;
    void SetPolyFillMode(rta_FillMode mode) override { m_fillMode = mode; }
    // Fills, then outlines.
    void Polygon(std::span<const Point2<float>> points) override;
    // Outline, then fill.
    void Rectangle(const doc_RectF& rect) override;
    void RectangleI(const doc_RectI& rect) override;

    void BeginPath() override;
    void EndPath() override;
    // A copy of the open path, also while it is empty; null when no path is open.
    std::unique_ptr<rta_IPath> GetPath() const override;
    std::int32_t GetPathPoints(std::span<Point2<float>> points,
                               std::span<std::uint8_t> types) const override;
    void StrokePath(const rta_IPath& path) override;
    void FillPath() override;
    void FillPath(const rta_IPath& path) override;
    // Outline, then fill.
    void StrokeAndFillPath(const rta_IPath& path) override;
    // Flatness 0.25 pixels.
    void FlattenPath() override;
    void WidenPath() override;
    void CloseFigure() override;
    void StrokePath() override;
    // Fill, then outline.
    void StrokeAndFillPath() override;

    // Without a float context a point is invisible and a rectangle visible.
    bool IsPointVisible(const Point2<float>& point) const override;
    bool IsRectVisible(const doc_RectF& rect) const override;
    bool IsRectVisibleI(const doc_RectI& rect) const override;
    bool IsPolygonVisible(std::span<const Point2<float>> points) const override;

    // Bitmaps as on the integer target: rta_DrawBitmapTransformed with this target's colour mode
    // and raster effects, on the attached device context. The skew is not used.
    void DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& skew, double& scaleX,
                               double& scaleY, Point2<float>& centre) override;
    void DrawBitmapInRect(img_Bitmap& bitmap, const doc_RectI& rect) override;
    void DrawBitmap(img_Bitmap& bitmap) override;

    void SetColorMode(rta_ColorMode mode) override { m_colorMode = mode; }
    rta_ColorMode GetColorMode() const override { return m_colorMode; }
    // Opaque black in colour mode Outline.
    void SetPenColor(const typ_RGBA& color) override;
    // Fully transparent in colour mode Outline.
    void SetFillColor(const typ_RGBA& color) override;
    void SetPenWidth(float width) override;
    void SetPenStyle(rta_PenStyle style) override;
    // In colour mode Grey, a grey entry outside the table gives the table colour itself.
    typ_RGBA& GetTableColor(typ_RGBA& out, std::int32_t index) const override;
    void SetColorTable(const std::vector<typ_RGBA>* table) override { m_colorTable = table; }
    const std::vector<typ_RGBA>* GetColorTable() const override { return m_colorTable; }
    // No raster operations: both answer None and change nothing.
    rta_Rop2 SetROP2(rta_Rop2) override { return rta_Rop2::None; }
    rta_Rop2 GetROP2() const override { return rta_Rop2::None; }
    // Stored only; drawing is the same either way.
    bool GetLineByLine() const override { return m_lineByLine; }
    void SetLineByLine(bool lineByLine) override { m_lineByLine = lineByLine; }

    void ClipToCurrentPath(rta_ClipMode mode) override;
    void ClipToPath(const rta_IPath& path, rta_ClipMode mode) override;
    void PushClip() override;
    void PopClip() override;

private:
    void AddOrDrawRectangle(const gfx_RectF& rect);
    void Draw(const gfx_PathF& path);
    void Fill(const gfx_PathF& path);
    // The points in the drawing layer's type, in a buffer that the next conversion reuses.
    std::span<const gfx_PointF> Converted(std::span<const Point2<float>> points);
    // The open path is used once by what consumes it; its storage is kept for the next one.
    void DiscardPath();

    std::unique_ptr<gfx_FloatContext> m_graphics;
    std::optional<gfx_PathF> m_path;                    // the open path
    gfx_PathF m_spentPath;                              // the last path's storage, emptied
    std::vector<gfx_PointF> m_converted;                // Converted's buffer
    std::optional<gfx_PenF> m_pen;                      // none until a pen setting is made
    std::optional<gfx_Argb> m_brush;                    // none until a fill colour is set
    std::vector<std::optional<gfx_Region>> m_clipStack; // none: unclipped
    gfx_DeviceContext* m_dc = nullptr;                  // not owned; the caller's attached context
    Point2<float> m_current;
    bool m_lineByLine = false;
    rta_ColorMode m_colorMode = rta_ColorMode::Normal;
    const std::vector<typ_RGBA>* m_colorTable = nullptr; // not owned
    rta_FillMode m_fillMode = rta_FillMode::Alternate;
};
