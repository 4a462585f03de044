// The base of render targets that draw nothing and only gather the geometry handed to them (the
// polygon collector, the path recorder): every operation other than the figure calls does
// nothing, visibility queries answer true and the other queries zero or null.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/rta/rendertarget.h"

// Derived targets implement the figure calls (MoveTo, LineTo, BezierTo, PolylineTo,
// PolyBezierTo, Polygon, Rectangle, RectangleI) and override the path bracket when they keep it.
class rta_GeometryTarget : public rta_RenderTarget {
public:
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
    // The context is not kept. GetDC stays null afterwards and EndDraw returns null instead of the
    // context passed in, so the caller must hold on to its own pointer.
    void BeginDraw(gfx_DeviceContext*) override {}
    gfx_DeviceContext* EndDraw() override { return nullptr; }
    gfx_DeviceContext* GetDC() const override { return nullptr; }
    void Reserved1(std::int32_t) override {}
    void Reserved2(std::int32_t) override {}
    rta_RenderTarget* SetTarget(rta_RenderTarget*) override { return nullptr; }
    rta_RenderTarget* GetTarget() const override { return nullptr; }
    rta_RenderTarget* DetachTarget() override { return nullptr; }
    // No transform is stacked, so a pop gives null even straight after a push. The figure calls
    // receive their coordinates just as the caller passes them.
    void PushTransform(const mat_Transform*) override {}
    const mat_Transform* PopTransform() override { return nullptr; }
    const mat_Transform* GetTransform() const override { return nullptr; }

    void SetPolyFillMode(rta_FillMode) override {}

    void BeginPath() override {}
    void EndPath() override {}
    // Defaults for a target without a path bracket: a null path, and a count of 0 with both spans
    // left as they were. A target that keeps its path overrides these two together with BeginPath,
    // EndPath and CloseFigure, as rta_rtPathRecorder does.
    std::unique_ptr<rta_IPath> GetPath() const override { return nullptr; }
    std::int32_t GetPathPoints(std::span<Point2<float>>, std::span<std::uint8_t>) const override {
        return 0;
    }
    // Painting neither adds to nor clears what a derived target has gathered, and a path object
    // passed in is not replayed into the figure calls.
    void StrokePath(const rta_IPath&) override {}
    void FillPath() override {}
    void FillPath(const rta_IPath&) override {}
    void StrokeAndFillPath(const rta_IPath&) override {}
    // rta_rtPathRecorder leaves this default in place, so its recorded curves keep their Bezier
    // points through the call.
    void FlattenPath() override {}
    void WidenPath() override {}
    void CloseFigure() override {}
    void StrokePath() override {}
    void StrokeAndFillPath() override {}

    // The answer is true so that a caller which skips invisible shapes still hands over its
    // geometry.
    bool IsPointVisible(const Point2<float>&) const override { return true; }
    bool IsRectVisible(const doc_RectF&) const override { return true; }
    bool IsRectVisibleI(const doc_RectI&) const override { return true; }
    bool IsPolygonVisible(std::span<const Point2<float>>) const override { return true; }

    // The doubles and the point are passed by reference and keep the values they came with.
    void DrawBitmapTransformed(img_Bitmap&, double&, double&, double&, double&,
                               Point2<float>&) override {}
    void DrawBitmapInRect(img_Bitmap&, const doc_RectI&) override {}
    void DrawBitmap(img_Bitmap&) override {}

    void SetColorMode(rta_ColorMode) override {}
    // Reports Normal even after SetColorMode was given another mode, because the mode is not
    // stored.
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

    // Returns None, not the mode set before. A caller that later passes this result back to
    // restore the mode changes nothing.
    rta_Rop2 SetROP2(rta_Rop2) override { return rta_Rop2::None; }
    rta_Rop2 GetROP2() const override { return rta_Rop2::None; }
    bool GetLineByLine() const override { return false; }
    void SetLineByLine(bool) override {}

    void ClipToCurrentPath(rta_ClipMode) override {}
    void ClipToPath(const rta_IPath&, rta_ClipMode) override {}
    // No clip stack is kept, so pushes and pops need not balance here.
    void PushClip() override {}
    void PopClip() override {}
};
