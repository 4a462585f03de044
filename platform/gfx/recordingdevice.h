// A device context that logs every call that changes state or draws, for tests to compare.
#pragma once

#include "platform/gfx/devicecontext.h"

#include <memory>
#include <string>
#include <vector>

class gfx_CairoDevice;

// Logs each drawing and state-changing call as one line of text (queries are not logged) and
// forwards it to a target device, whose answers it returns; so code under test sees a real
// device. Line forms, integers in decimal and colours as #RRGGBB:
//   MoveTo 1 2 | LineTo 1 2 | Polyline (0,0) (5,5) | PolylineTo, PolyBezier, PolyBezierTo, Polygon
//   Rectangle 0 0 10 10 | Ellipse 0 0 10 10 | SetPolyFillMode Winding
//   Arc 0 0 10 10 10 5 5 0 (box, start, end; Chord, Pie alike) | AngleArc 5 5 3 0 90 |
//   RoundRect 0 0 10 10 4 4
//   BeginPath | EndPath | AbortPath | CloseFigure | FlattenPath | WidenPath | StrokePath |
//   FillPath | StrokeAndFillPath
//   SelectPen Dash 0 #FF0000 | SelectBrush Hatched #00FF00 Cross | SetROP2 XorPen (bad code: 0)
//   SelectClipPath And | ExtSelectClipRegion Or 0 0 10 10 (the region's box, or "none")
//   SaveDC | RestoreDC -1 | SetWorldTransform 1 0 0 1 0 0 | ModifyWorldTransform RightMultiply ...
//   SetMapMode Anisotropic (bad code: 0) | SetWindowOrg 1 2 | SetWindowExt 1000 1000 |
//   SetViewportOrg 1 2 | SetViewportExt 100 100
//   StretchBitmap 0 0 -8 8 4x4 SrcCopy
class gfx_RecordingDevice final : public gfx_DeviceContext {
public:
    // Forwards to its own opaque white image device of this size.
    explicit gfx_RecordingDevice(int width = 640, int height = 480,
                                 gfx_Technology technology = gfx_Technology::RasterDisplay,
                                 int dpi = 96);
    // Forwards to target, which must outlive the recorder.
    explicit gfx_RecordingDevice(gfx_DeviceContext& target);
    ~gfx_RecordingDevice() override;
    gfx_RecordingDevice(const gfx_RecordingDevice&) = delete;
    gfx_RecordingDevice& operator=(const gfx_RecordingDevice&) = delete;

    const std::vector<std::string>& GetLog() const { return m_log; }
    // Every line followed by a line feed.
    std::string GetText() const;
    void ClearLog() { m_log.clear(); }
    gfx_DeviceContext& GetTarget() { return m_target; }

    gfx_Technology GetTechnology() const override { return m_target.GetTechnology(); }
    int GetDpiX() const override { return m_target.GetDpiX(); }
    int GetDpiY() const override { return m_target.GetDpiY(); }
    int GetWidth() const override { return m_target.GetWidth(); }
    int GetHeight() const override { return m_target.GetHeight(); }

    gfx_Point MoveTo(gfx_Point p) override;
    gfx_Point GetCurrentPosition() const override { return m_target.GetCurrentPosition(); }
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
    gfx_FillMode GetPolyFillMode() const override { return m_target.GetPolyFillMode(); }

    bool BeginPath() override;
    bool EndPath() override;
    bool AbortPath() override;
    bool CloseFigure() override;
    bool FlattenPath() override;
    bool WidenPath() override;
    bool StrokePath() override;
    bool FillPath() override;
    bool StrokeAndFillPath() override;
    std::optional<gfx_Path> GetPath() const override { return m_target.GetPath(); }

    gfx_Pen SelectPen(const gfx_Pen& pen) override;
    gfx_Pen GetPen() const override { return m_target.GetPen(); }
    gfx_Brush SelectBrush(const gfx_Brush& brush) override;
    gfx_Brush GetBrush() const override { return m_target.GetBrush(); }
    gfx_Rop2 SetROP2(gfx_Rop2 rop) override;
    gfx_Rop2 GetROP2() const override { return m_target.GetROP2(); }

    bool SelectClipPath(gfx_CombineMode mode) override;
    bool ExtSelectClipRegion(const gfx_Region* region, gfx_CombineMode mode) override;
    std::optional<gfx_Region> GetClipRegion() const override { return m_target.GetClipRegion(); }
    gfx_Rect GetClipBox() const override { return m_target.GetClipBox(); }
    bool PtVisible(gfx_Point p) const override { return m_target.PtVisible(p); }
    bool RectVisible(const gfx_Rect& rect) const override { return m_target.RectVisible(rect); }

    int SaveDC() override;
    bool RestoreDC(int level) override;

    bool SetWorldTransform(const gfx_Transform& transform) override;
    bool ModifyWorldTransform(const gfx_Transform& transform, gfx_ModifyMode mode) override;
    gfx_Transform GetWorldTransform() const override { return m_target.GetWorldTransform(); }
    gfx_Point LPtoDP(gfx_Point p) const override { return m_target.LPtoDP(p); }
    gfx_Point DPtoLP(gfx_Point p) const override { return m_target.DPtoLP(p); }

    gfx_MapMode SetMapMode(gfx_MapMode mode) override;
    gfx_MapMode GetMapMode() const override { return m_target.GetMapMode(); }
    gfx_Point SetWindowOrg(gfx_Point origin) override;
    gfx_Point SetViewportOrg(gfx_Point origin) override;
    bool SetWindowExt(gfx_Point extent) override;
    bool SetViewportExt(gfx_Point extent) override;
    gfx_Point GetWindowOrg() const override { return m_target.GetWindowOrg(); }
    gfx_Point GetWindowExt() const override { return m_target.GetWindowExt(); }
    gfx_Point GetViewportOrg() const override { return m_target.GetViewportOrg(); }
    gfx_Point GetViewportExt() const override { return m_target.GetViewportExt(); }

    bool StretchBitmap(gfx_Point at, std::int32_t width, std::int32_t height,
                       const gfx_PixelView& bitmap, gfx_BlitOp op) override;

private:
    void LogPoints(const char* call, std::span<const gfx_Point> points);

    std::unique_ptr<gfx_CairoDevice> m_own; // the target when none was given
    gfx_DeviceContext& m_target;
    std::vector<std::string> m_log;
};
