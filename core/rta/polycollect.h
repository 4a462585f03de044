// A render target that draws nothing and collects what is drawn as closed polygons, with curves
// flattened: the text effects draw glyph outlines into it to obtain them as polygons.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/mat/flattener.h"
#include "core/rta/rendertarget.h"
#include "core/xtp/polygon.h"

// Made for one outline job: draw, GetPolygons, then Reset or destroy. A figure becomes a polygon
// when it is finished (by the next MoveTo or by GetPolygons): points at its end that equal its
// first point are dropped, and a figure of fewer than 3 points is discarded. Polygon and the
// rectangles add a polygon of their own at once. Every operation not about figures has no
// effect; queries answer true for visibility and zero or null otherwise.
class rta_rtPolyCollect : public rta_RenderTarget {
public:
    // The flatness angle in radians; the text effects use 3.1. Only that angle limits how finely
    // curves are cut.
    explicit rta_rtPolyCollect(double angle);

    // Finishes the open figure and answers the polygons in drawing order; the reference stays
    // valid until Reset or destruction.
    PolygonCollection& GetPolygons();
    // Drops the open figure and every collected polygon.
    void Reset();

    void SetRasterBrightness(std::int16_t) override {}
    void SetRasterContrast(std::int16_t) override {}
    void SetRasterHue(std::int16_t) override {}
    void SetRasterSaturation(std::int16_t) override {}
    void SetRasterStretchIntensity(std::int16_t) override {}
    void SetRasterGammaCorrect(std::int16_t) override {}
    void SetRasterLowIntensityDetect(std::int16_t) override {}
    void SetRasterHighIntensityDetect(std::int16_t) override {}
    void SetRasterHistoContrast(std::int16_t) override {}
    void SetRasterSolarize(std::int16_t) override {}
    void SetRasterPosterize(std::int16_t) override {}
    void SetRasterMosaic(std::int16_t) override {}
    void SetRasterUnderlay(std::int16_t) override {}
    void ApplyRasterEffects(img_Bitmap&) override {}

    void SetCompositingMode(rta_CompositingMode) override {}
    void SetSmoothingMode(rta_SmoothingMode) override {}
    void BeginDraw(gfx_DeviceContext*) override {}
    gfx_DeviceContext* EndDraw() override { return nullptr; }
    gfx_DeviceContext* GetDC() const override { return nullptr; }
    void Reserved1(std::int32_t) override {}
    void Reserved2(std::int32_t) override {}
    rta_RenderTarget* SetTarget(rta_RenderTarget*) override { return nullptr; }
    rta_RenderTarget* GetTarget() const override { return nullptr; }
    rta_RenderTarget* DetachTarget() override { return nullptr; }
    void PushTransform(const mat_Transform*) override {}
    const mat_Transform* PopTransform() override { return nullptr; }
    const mat_Transform* GetTransform() const override { return nullptr; }

    // Finishes the open figure and starts a new one at the point.
    void MoveTo(const Point2<float>& point) override;
    // Appends the point unless the figure already ends there.
    void LineTo(const Point2<float>& point) override;
    // Flattens the curve from the figure's last point (from the end point itself when the
    // figure is still empty); nothing when the figure already ends at the curve's end.
    void BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                  const Point2<float>& end) override;
    void PolylineTo(std::span<const Point2<float>> points) override;
    // Complete groups of three points only.
    void PolyBezierTo(std::span<const Point2<float>> points) override;
    void SetPolyFillMode(rta_FillMode) override {}
    // Adds the points as a finished polygon of their own; the open figure is left as it is.
    void Polygon(std::span<const Point2<float>> points) override;
    // Adds the corners left-top, right-top, right-bottom, left-bottom.
    void Rectangle(const doc_RectF& rect) override;
    void RectangleI(const doc_RectI& rect) override;

    void BeginPath() override {}
    void EndPath() override {}
    std::unique_ptr<rta_IPath> GetPath() const override { return nullptr; }
    std::int32_t GetPathPoints(std::span<Point2<float>>, std::span<std::uint8_t>) const override {
        return 0;
    }
    void StrokePath(const rta_IPath&) override {}
    void FillPath() override {}
    void FillPath(const rta_IPath&) override {}
    void StrokeAndFillPath(const rta_IPath&) override {}
    void FlattenPath() override {}
    void WidenPath() override {}
    void CloseFigure() override {}
    void StrokePath() override {}
    void StrokeAndFillPath() override {}

    bool IsPointVisible(const Point2<float>&) const override { return true; }
    bool IsRectVisible(const doc_RectF&) const override { return true; }
    bool IsRectVisibleI(const doc_RectI&) const override { return true; }
    bool IsPolygonVisible(std::span<const Point2<float>>) const override { return true; }

    void DrawBitmapTransformed(img_Bitmap&, double&, double&, double&, double&,
                               Point2<float>&) override {}
    void DrawBitmapInRect(img_Bitmap&, const doc_RectI&) override {}
    void DrawBitmap(img_Bitmap&) override {}

    void SetColorMode(rta_ColorMode) override {}
    rta_ColorMode GetColorMode() const override { return rta_ColorMode::Normal; }
    void SetPenColor(const typ_RGBA&) override {}
    void SetFillColor(const typ_RGBA&) override {}
    void SetPenWidth(float) override {}
    void SetPenStyle(rta_PenStyle) override {}
    void SetPenColorIndex(std::int32_t) override {}
    void SetFillColorIndex(std::int32_t) override {}
    // Leaves out untouched.
    typ_RGBA& GetTableColor(typ_RGBA& out, std::int32_t) const override { return out; }
    void SetColorTable(const std::vector<typ_RGBA>*) override {}
    const std::vector<typ_RGBA>* GetColorTable() const override { return nullptr; }

    rta_Rop2 SetROP2(rta_Rop2) override { return rta_Rop2::None; }
    rta_Rop2 GetROP2() const override { return rta_Rop2::None; }
    bool GetLineByLine() const override { return false; }
    void SetLineByLine(bool) override {}

    void ClipToCurrentPath(rta_ClipMode) override {}
    void ClipToPath(const rta_IPath&, rta_ClipMode) override {}
    void PushClip() override {}
    void PopClip() override {}

private:
    // Adds the polygon to the collection when it is valid once its closing points are dropped.
    void Finish(xtp_Polygon polygon);
    void FinishCurrent();

    mat_BezierFlattener m_flattener;
    xtp_Polygon m_current;
    PolygonCollection m_polygons;
};
