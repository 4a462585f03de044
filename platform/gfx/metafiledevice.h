// A device context that records what is drawn as a metafile: an enhanced metafile, or a
// placeable Windows metafile for programs that read only that older form.
#pragma once

#include "platform/gfx/devicecontext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class gfx_CairoDevice;

// Of technology Metafile, width x height device pixels at dpi. Each drawing call is recorded in
// device pixels as it is made, the world transform and the mapping applied, so the files hold no
// transform of their own; shapes and lines become paths (stroked, filled or both), pens and
// brushes are selected as they change, the clip is recorded as its region's rectangles and
// bitmaps as device-independent bitmaps, painted on white where they are transparent. Text
// reaches a device as outlines already. A state device that never paints answers the queries
// (position, path, clip, transform). Not copyable.
class gfx_MetafileDevice final : public gfx_DeviceContext {
public:
    // Throws std::invalid_argument when a size is not between 1 and 32767.
    gfx_MetafileDevice(int width, int height, int dpi = 96);
    ~gfx_MetafileDevice() override;
    gfx_MetafileDevice(const gfx_MetafileDevice&) = delete;
    gfx_MetafileDevice& operator=(const gfx_MetafileDevice&) = delete;

    // The drawing so far as a complete file. The Windows form flattens Béziers and scales its
    // 16-bit coordinates down when the picture is wider or taller than they reach; its clip is
    // the clip region's bounding box.
    std::vector<std::uint8_t> GetEnhancedMetafile() const;
    std::vector<std::uint8_t> GetWindowsMetafile() const;

    gfx_Technology GetTechnology() const override { return gfx_Technology::Metafile; }
    int GetDpiX() const override { return m_dpi; }
    int GetDpiY() const override { return m_dpi; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

    gfx_Point MoveTo(gfx_Point p) override;
    gfx_Point GetCurrentPosition() const override;
    bool LineTo(gfx_Point p) override;
    bool Polyline(std::span<const gfx_Point> points) override;
    bool PolylineTo(std::span<const gfx_Point> points) override;
    bool PolyBezier(std::span<const gfx_Point> points) override;
    bool PolyBezierTo(std::span<const gfx_Point> points) override;
    bool Polygon(std::span<const gfx_Point> points) override;
    bool Rectangle(const gfx_Rect& rect) override;
    bool Ellipse(const gfx_Rect& bounds) override;
    bool Arc(const gfx_Rect& box, gfx_Point start, gfx_Point end) override;
    bool Chord(const gfx_Rect& box, gfx_Point start, gfx_Point end) override;
    bool Pie(const gfx_Rect& box, gfx_Point start, gfx_Point end) override;
    bool AngleArc(gfx_Point centre, std::uint32_t radius, float startAngle, float sweepAngle) override;
    bool RoundRect(const gfx_Rect& box, std::int32_t cornerWidth, std::int32_t cornerHeight) override;
    gfx_FillMode SetPolyFillMode(gfx_FillMode mode) override;
    gfx_FillMode GetPolyFillMode() const override;

    bool BeginPath() override;
    bool EndPath() override;
    bool AbortPath() override;
    bool CloseFigure() override;
    bool FlattenPath() override;
    bool WidenPath() override;
    bool StrokePath() override;
    bool FillPath() override;
    bool StrokeAndFillPath() override;
    std::optional<gfx_Path> GetPath() const override;

    gfx_Pen SelectPen(const gfx_Pen& pen) override;
    gfx_Pen GetPen() const override;
    gfx_Brush SelectBrush(const gfx_Brush& brush) override;
    gfx_Brush GetBrush() const override;
    gfx_Rop2 SetROP2(gfx_Rop2 rop) override;
    gfx_Rop2 GetROP2() const override;

    bool SelectClipPath(gfx_CombineMode mode) override;
    bool ExtSelectClipRegion(const gfx_Region* region, gfx_CombineMode mode) override;
    std::optional<gfx_Region> GetClipRegion() const override;
    gfx_Rect GetClipBox() const override;
    bool PtVisible(gfx_Point p) const override;
    bool RectVisible(const gfx_Rect& rect) const override;

    int SaveDC() override;
    bool RestoreDC(int level) override;

    bool SetWorldTransform(const gfx_Transform& transform) override;
    bool ModifyWorldTransform(const gfx_Transform& transform, gfx_ModifyMode mode) override;
    gfx_Transform GetWorldTransform() const override;
    gfx_Point LPtoDP(gfx_Point p) const override;
    gfx_Point DPtoLP(gfx_Point p) const override;

    gfx_MapMode SetMapMode(gfx_MapMode mode) override;
    gfx_MapMode GetMapMode() const override;
    gfx_Point SetWindowOrg(gfx_Point origin) override;
    gfx_Point SetViewportOrg(gfx_Point origin) override;
    bool SetWindowExt(gfx_Point extent) override;
    bool SetViewportExt(gfx_Point extent) override;
    gfx_Point GetWindowOrg() const override;
    gfx_Point GetWindowExt() const override;
    gfx_Point GetViewportOrg() const override;
    gfx_Point GetViewportExt() const override;

    bool StretchBitmap(gfx_Point at, std::int32_t width, std::int32_t height,
                       const gfx_PixelView& bitmap, gfx_BlitOp op) override;

    // How a recorded path is painted, and one recorded step in device pixels (defined with the
    // writers).
    enum class Paint { Stroke, Fill, StrokeAndFill };
    struct Step;

private:

    // Runs a drawing call; outside a path bracket, the figure it adds to a bracket of the state
    // device is recorded and painted.
    template <typename Call>
    bool Draw(Paint paint, Call&& call);
    // Records the path (logical coordinates) and how it is painted.
    void Record(const gfx_Path& path, Paint paint);
    // Records the pen, brush, fill mode and raster operation where they changed.
    void SyncState();
    void SyncClip();

    int m_width;
    int m_height;
    int m_dpi;
    std::unique_ptr<gfx_CairoDevice> m_state;
    bool m_bracket = false; // a path bracket of the caller is open
    std::vector<Step> m_steps;
    // What the recorded steps have selected so far.
    std::optional<gfx_Pen> m_pen;   // width in device pixels
    std::optional<gfx_Brush> m_brush;
    std::optional<gfx_FillMode> m_fillMode;
    std::optional<gfx_Rop2> m_rop;
    std::optional<std::optional<gfx_Region>> m_clip;
};
