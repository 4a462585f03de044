// A render target that draws nothing and keeps the path built between BeginPath and EndPath as
// it was drawn: float points with their point types, curves unflattened. Outline styles replay
// shapes and elements into it to obtain them as one typed point list.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/rta/rendertarget.h"

// Drawing outside a path bracket is dropped; BeginPath starts the path afresh. Polygons and
// rectangles add closed figures. Every operation not about the path has no effect; visibility
// queries answer true and the other queries zero or null.
class rta_rtPathRecorder : public rta_RenderTarget {
public:
    rta_rtPathRecorder() = default;

    const std::vector<Point2<float>>& GetPoints() const { return m_points; }
    const std::vector<std::uint8_t>& GetTypes() const { return m_types; }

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

    void MoveTo(const Point2<float>& point) override { Add(point, rta_PtMoveTo); }
    void LineTo(const Point2<float>& point) override { Add(point, rta_PtLineTo); }
    void BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                  const Point2<float>& end) override;
    void PolylineTo(std::span<const Point2<float>> points) override;
    // Complete groups of three points only.
    void PolyBezierTo(std::span<const Point2<float>> points) override;
    void SetPolyFillMode(rta_FillMode) override {}
    void Polygon(std::span<const Point2<float>> points) override;
    void Rectangle(const doc_RectF& rect) override;
    void RectangleI(const doc_RectI& rect) override;

    void BeginPath() override;
    void EndPath() override { m_inPath = false; }
    std::unique_ptr<rta_IPath> GetPath() const override;
    std::int32_t GetPathPoints(std::span<Point2<float>> points,
                               std::span<std::uint8_t> types) const override;
    void StrokePath(const rta_IPath&) override {}
    void FillPath() override {}
    void FillPath(const rta_IPath&) override {}
    void StrokeAndFillPath(const rta_IPath&) override {}
    void FlattenPath() override {}
    void WidenPath() override {}
    // Marks the last point of the open figure as closing it.
    void CloseFigure() override;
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
    void Add(const Point2<float>& point, std::uint8_t type);
    void AddClosedFigure(std::span<const Point2<float>> points);

    bool m_inPath = false;
    std::vector<Point2<float>> m_points;
    std::vector<std::uint8_t> m_types; // in step with m_points
};
