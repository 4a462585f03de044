// Render targets that draw nothing themselves but pass their drawing on to an inner target: the
// plain forwarder, the transforming proxy that maps document coordinates onto a device, and the
// segmentor that cuts lines and curves into short pieces so that a non-linear transform behind it
// bends straight edges smoothly.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "core/mat/flattener.h"
#include "core/rta/rendertarget.h"
#include "core/xtp/polygon.h"

// Forwards every operation to the inner target with the same arguments and returns its answer.
// The inner target is not owned and must outlive its use; while there is none, operations do
// nothing and queries answer false, zero or null.
class rta_rtProxy : public rta_RenderTarget {
public:
    explicit rta_rtProxy(rta_RenderTarget* target = nullptr) : m_target(target) {}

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
    void BeginDraw(gfx_DeviceContext* dc) override;
    gfx_DeviceContext* EndDraw() override;
    gfx_DeviceContext* GetDC() const override;
    void Reserved1(std::int32_t value) override;
    void Reserved2(std::int32_t value) override;
    // Makes target the inner target and returns the previous one.
    rta_RenderTarget* SetTarget(rta_RenderTarget* target) override;
    rta_RenderTarget* GetTarget() const override { return m_target; }
    rta_RenderTarget* DetachTarget() override { return SetTarget(nullptr); }
    void PushTransform(const mat_Transform* transform) override;
    const mat_Transform* PopTransform() override;
    const mat_Transform* GetTransform() const override;

    void MoveTo(const Point2<float>& point) override;
    void LineTo(const Point2<float>& point) override;
    void BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                  const Point2<float>& end) override;
    void PolylineTo(std::span<const Point2<float>> points) override;
    void PolyBezierTo(std::span<const Point2<float>> points) override;
    void PolyDraw(std::span<const Point2<float>> points,
                  std::span<const std::uint8_t> types) override;
    void SetPolyFillMode(rta_FillMode mode) override;
    void Polygon(std::span<const Point2<float>> points) override;
    void Rectangle(const doc_RectF& rect) override;
    void RectangleI(const doc_RectI& rect) override;

    void BeginPath() override;
    void EndPath() override;
    std::unique_ptr<rta_IPath> GetPath() const override;
    std::int32_t GetPathPoints(std::span<Point2<float>> points,
                               std::span<std::uint8_t> types) const override;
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
    bool IsRectVisibleI(const doc_RectI& rect) const override;
    bool IsPolygonVisible(std::span<const Point2<float>> points) const override;

    void DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& skew, double& scaleX,
                               double& scaleY, Point2<float>& centre) override;
    void DrawBitmapInRect(img_Bitmap& bitmap, const doc_RectI& rect) override;
    void DrawBitmap(img_Bitmap& bitmap) override;
    void FoldBitmapScale(double& scaleX, double& scaleY) const override;

    void SetColorMode(rta_ColorMode mode) override;
    rta_ColorMode GetColorMode() const override;
    void SetPenColor(const typ_RGBA& color) override;
    void SetFillColor(const typ_RGBA& color) override;
    void SetPenWidth(float width) override;
    void SetPenStyle(rta_PenStyle style) override;
    void SetPenColorIndex(std::int32_t index) override;
    void SetFillColorIndex(std::int32_t index) override;
    // The inner target's answer; without one, out is left as it is.
    typ_RGBA& GetTableColor(typ_RGBA& out, std::int32_t index) const override;
    void SetColorTable(const std::vector<typ_RGBA>* table) override;
    const std::vector<typ_RGBA>* GetColorTable() const override;

    rta_Rop2 SetROP2(rta_Rop2 rop) override;
    rta_Rop2 GetROP2() const override;
    bool GetLineByLine() const override;
    void SetLineByLine(bool lineByLine) override;

    void ClipToCurrentPath(rta_ClipMode mode) override;
    void ClipToPath(const rta_IPath& path, rta_ClipMode mode) override;
    void PushClip() override;
    void PopClip() override;

private:
    rta_RenderTarget* m_target; // not owned; the caller's target, which outlives its use here
};

// Maps the coordinates of every drawing operation through the transform on top of its stack
// before forwarding them; with an empty stack everything passes unchanged. Rectangles become
// five-point polygons and rectangle visibility a four-point polygon test, so that a rotation
// keeps their shape. The transforms are not owned: the caller keeps each alive while it is pushed.
class rta_rtTransform : public rta_rtProxy {
public:
    explicit rta_rtTransform(rta_RenderTarget* target = nullptr) : rta_rtProxy(target) {}
    ~rta_rtTransform() override = default;

    // A null transform is ignored, and so is a failure to store one.
    void PushTransform(const mat_Transform* transform) override;
    // The removed top, or null when the stack is empty.
    const mat_Transform* PopTransform() override;
    // The top, or null when the stack is empty.
    const mat_Transform* GetTransform() const override;

    void MoveTo(const Point2<float>& point) override;
    void LineTo(const Point2<float>& point) override;
    void BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                  const Point2<float>& end) override;
    void PolylineTo(std::span<const Point2<float>> points) override;
    void PolyBezierTo(std::span<const Point2<float>> points) override;
    void PolyDraw(std::span<const Point2<float>> points,
                  std::span<const std::uint8_t> types) override;
    void Polygon(std::span<const Point2<float>> points) override;
    void Rectangle(const doc_RectF& rect) override;
    void RectangleI(const doc_RectI& rect) override;

    bool IsPointVisible(const Point2<float>& point) const override;
    bool IsRectVisible(const doc_RectF& rect) const override;
    bool IsRectVisibleI(const doc_RectI& rect) const override;
    bool IsPolygonVisible(std::span<const Point2<float>> points) const override;

    // The width is multiplied by the smaller of the transform's absolute x and y scales.
    void SetPenWidth(float width) override;
    // Adds the transform's rotation and skew, multiplies by its scales and maps the centre; the
    // caller's values are changed in place.
    void DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& skew, double& scaleX,
                               double& scaleY, Point2<float>& centre) override;
    // Drawn through DrawBitmapTransformed about the bitmap's centre, also with an empty stack.
    void DrawBitmap(img_Bitmap& bitmap) override;
    void FoldBitmapScale(double& scaleX, double& scaleY) const override;

private:
    // The points mapped through the top transform, in a buffer of the proxy that the next
    // mapping reuses (no allocation per drawing call).
    std::span<const Point2<float>> Mapped(std::span<const Point2<float>> points) const;
    Point2<float> Mapped(const Point2<float>& point) const;
    void RectangleAsPolygon(const doc_RectF& rect);
    bool IsRectVisibleAsPolygon(const doc_RectF& rect) const;

    std::deque<const mat_Transform*> m_transforms; // not owned; the top is the back
    mutable std::vector<Point2<float>> m_mapped;   // Mapped's buffer
};

// Cuts every line into pieces at most 10 units wide and every Bezier into a polyline (with the
// default flattener), and forwards them as polylines. Only the horizontal extent decides the
// cutting: a vertical edge is never cut. Each cut edge starts with its own start point, so the
// joints of a polyline appear twice in what is forwarded.
class rta_rtSegmentor : public rta_rtProxy {
public:
    explicit rta_rtSegmentor(rta_RenderTarget* target = nullptr);

    // The widest piece; a width that is not positive cuts nothing.
    void SetSegmentWidth(float width) { m_segmentWidth = width; }

    void MoveTo(const Point2<float>& point) override;
    void LineTo(const Point2<float>& point) override;
    void BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                  const Point2<float>& end) override;
    void PolylineTo(std::span<const Point2<float>> points) override;
    // Complete groups of three points only.
    void PolyBezierTo(std::span<const Point2<float>> points) override;
    // The edges are cut, the closing edge is not; fewer than 2 points pass unchanged.
    void Polygon(std::span<const Point2<float>> points) override;
    // Drawn as a cut figure in a path of its own, then stroked and filled.
    void Rectangle(const doc_RectF& rect) override;
    void RectangleI(const doc_RectI& rect) override;

private:
    // Appends a, the cut points strictly between a and b, and b.
    void SplitEdge(const Point2<float>& a, const Point2<float>& b);
    void FlattenInto(const Point2<float>& start, std::span<const Point2<float>> controls);

    mat_BezierFlattener m_flattener;
    xtp_VertexCollection m_buffer; // reused for every forwarded polyline
    Point2<float> m_current;
    float m_segmentWidth = 10.0f;
};
