// A render target that draws nothing and records every call as one line of text, for tests of
// whatever draws through a render target.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/rta/rendertarget.h"

// The path object of the recording target: the points and point-type bytes as they were drawn.
class rta_RecordedPath : public rta_IPath {
public:
    rta_RecordedPath() = default;
    rta_RecordedPath(std::vector<Point2<float>> points, std::vector<std::uint8_t> types)
        : m_points(std::move(points)), m_types(std::move(types)) {}

    void GetData(std::vector<Point2<float>>& points,
                 std::vector<std::uint8_t>& types) const override;
    void SetData(std::span<const Point2<float>> points,
                 std::span<const std::uint8_t> types) override;
    std::unique_ptr<rta_IPath> Clone() const override;

private:
    std::vector<Point2<float>> m_points;
    std::vector<std::uint8_t> m_types;
};

// Records each call as "Name arguments": numbers in their shortest exact form, points as "x,y",
// rectangles as "left,top right,bottom", colours as "r,g,b,a", enumerations as their numbers,
// typed points as "type:x,y", path objects by their typed points. Device contexts, bitmaps,
// colour tables, transforms and targets are named by the order in which the recorder first saw
// them ("dc1", "bitmap1", "table1", "transform1", "target1") or "null". PolyDraw records itself and
// then its replay. Visibility queries are recorded; the getters of state and of the path are
// answered from the recorded state and not recorded.
//
// The target keeps what its getters answer: the device context, colour mode and table, raster
// operation, line-by-line flag, and the path built between BeginPath and its consumer, with
// GDI point types (a Polygon or Rectangle in a path is a closed figure; FlattenPath flattens with
// the default flattener). Visibility queries answer SetVisible's value, true at first.
class rta_RecordingTarget : public rta_RenderTarget {
public:
    rta_RecordingTarget() = default;

    const std::vector<std::string>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    void SetVisible(bool visible) { m_visible = visible; }
    const Point2<float>& GetCurrentPoint() const { return m_current; }
    bool IsInPath() const { return m_inPath; }
    // PushClip calls not yet matched by a PopClip.
    int GetClipDepth() const { return m_clipDepth; }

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
    gfx_DeviceContext* GetDC() const override { return m_dc; }
    void Reserved1(std::int32_t value) override;
    void Reserved2(std::int32_t value) override;
    rta_RenderTarget* SetTarget(rta_RenderTarget* target) override;
    rta_RenderTarget* GetTarget() const override { return nullptr; }
    rta_RenderTarget* DetachTarget() override;
    void PushTransform(const mat_Transform* transform) override;
    const mat_Transform* PopTransform() override;
    const mat_Transform* GetTransform() const override { return nullptr; }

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

    void SetColorMode(rta_ColorMode mode) override;
    rta_ColorMode GetColorMode() const override { return m_colorMode; }
    void SetPenColor(const typ_RGBA& color) override;
    void SetFillColor(const typ_RGBA& color) override;
    void SetPenWidth(float width) override;
    void SetPenStyle(rta_PenStyle style) override;
    void SetPenColorIndex(std::int32_t index) override;
    void SetFillColorIndex(std::int32_t index) override;
    void SetColorTable(const std::vector<typ_RGBA>* table) override;
    const std::vector<typ_RGBA>* GetColorTable() const override { return m_colorTable; }
    rta_Rop2 SetROP2(rta_Rop2 rop) override;
    rta_Rop2 GetROP2() const override { return m_rop; }
    bool GetLineByLine() const override { return m_lineByLine; }
    void SetLineByLine(bool lineByLine) override;

    void ClipToCurrentPath(rta_ClipMode mode) override;
    void ClipToPath(const rta_IPath& path, rta_ClipMode mode) override;
    void PushClip() override;
    void PopClip() override;

private:
    // Assigns first-seen ordinals to the objects the recorder is handed.
    class Names {
    public:
        std::string Of(const void* object, const char* kind);

    private:
        std::map<std::pair<std::string, const void*>, int> m_ordinals;
        std::map<std::string, int> m_counts;
    };

    void Record(std::string call) const { m_calls.push_back(std::move(call)); }
    void AddToPath(const Point2<float>& point, std::uint8_t type);
    void AddClosedFigure(std::span<const Point2<float>> points);
    void ConsumePath();

    mutable std::vector<std::string> m_calls; // queries are recorded too; not part of the state
    mutable Names m_names;
    bool m_visible = true;
    gfx_DeviceContext* m_dc = nullptr;                   // not owned; the caller's attached context
    const std::vector<typ_RGBA>* m_colorTable = nullptr; // not owned
    rta_ColorMode m_colorMode = rta_ColorMode::Normal;
    rta_Rop2 m_rop = rta_Rop2::CopyPen;
    bool m_lineByLine = false;
    Point2<float> m_current;
    bool m_inPath = false;
    bool m_hasPath = false;
    std::vector<Point2<float>> m_pathPoints;
    std::vector<std::uint8_t> m_pathTypes;
    int m_clipDepth = 0;
};
