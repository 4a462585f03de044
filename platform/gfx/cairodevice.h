// The device context over cairo: image surfaces for screens, back buffers and exports, PDF and
// PostScript surfaces for printing.
#pragma once

#include "platform/gfx/devicecontext.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct gfx_CairoSurfaceAccess; // platform/gfx/cairosurface.h, for this layer's drawing code

// One drawing surface and its GDI-style state. Image devices are ARGB32, start opaque white and
// draw without anti-aliasing, so that raster operations act bitwise on their pixels. On PDF and
// PostScript devices a device pixel is 1/dpi inch; raster operations that read the destination
// are approximated there (inversion and xor as colour difference). Not copyable.
class gfx_CairoDevice final : public gfx_DeviceContext {
public:
    // Throws std::invalid_argument when a size is not between 1 and 32767.
    static std::unique_ptr<gfx_CairoDevice>
    CreateImage(int width, int height, gfx_Technology technology = gfx_Technology::RasterDisplay,
                int dpi = 96);
    // Page size in points (1/72 inch); the file is written as pages are shown and completed by
    // Finish or destruction. Throws std::runtime_error when the file cannot be created.
    static std::unique_ptr<gfx_CairoDevice> CreatePdf(const std::string& path, double widthPoints,
                                                      double heightPoints, int dpi);
    static std::unique_ptr<gfx_CairoDevice>
    CreatePostScript(const std::string& path, double widthPoints, double heightPoints, int dpi);
    ~gfx_CairoDevice() override;
    gfx_CairoDevice(const gfx_CairoDevice&) = delete;
    gfx_CairoDevice& operator=(const gfx_CairoDevice&) = delete;

    // Ends the page of a PDF or PostScript device and starts the next; false on image devices.
    bool ShowPage();
    // Writes out what is pending and closes the file of a PDF or PostScript device; later
    // drawing does nothing. False when writing failed.
    bool Finish();
    bool IsImage() const;

    // Image devices only: one pixel (transparent black outside or on other devices), every
    // pixel as RGBA rows of GetWidth() * 4 bytes (empty on other devices), a PNG file.
    gfx_Pixel GetPixel(int x, int y) const;
    // The surface, for the float context that paints on it too.
    gfx_CairoSurfaceAccess GetSurfaceAccess() const;
    std::vector<std::uint8_t> ReadRgba() const;
    // The pixels of area, cut to the surface, as straight RGBA rows; empty when nothing is left.
    std::vector<std::uint8_t> ReadRgba(const gfx_Rect& area) const;
    // Image devices only: runs paint with a fresh cairo context (a cairo_t*, untyped so that this
    // header stays free of cairo) on the surface, unclipped and untransformed, then marks the
    // surface changed. False, without calling paint, on other devices.
    bool PaintWithCairo(const std::function<void(void* cairoContext)>& paint);
    bool WritePng(const std::string& path) const;
    // Writes the PNG to a file open for writing, which stays open.
    bool WritePng(std::FILE* file) const;

    gfx_Technology GetTechnology() const override { return m_technology; }
    int GetDpiX() const override { return m_dpi; }
    int GetDpiY() const override { return m_dpi; }
    int GetWidth() const override;
    int GetHeight() const override;

    gfx_Point MoveTo(gfx_Point p) override;
    gfx_Point GetCurrentPosition() const override { return m_state.position; }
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
    gfx_FillMode GetPolyFillMode() const override { return m_state.fillMode; }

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
    gfx_Pen GetPen() const override { return m_state.pen; }
    gfx_Brush SelectBrush(const gfx_Brush& brush) override;
    gfx_Brush GetBrush() const override { return m_state.brush; }
    gfx_Rop2 SetROP2(gfx_Rop2 rop) override;
    gfx_Rop2 GetROP2() const override { return m_state.rop; }

    bool SelectClipPath(gfx_CombineMode mode) override;
    bool ExtSelectClipRegion(const gfx_Region* region, gfx_CombineMode mode) override;
    std::optional<gfx_Region> GetClipRegion() const override { return m_state.clip; }
    gfx_Rect GetClipBox() const override;
    bool PtVisible(gfx_Point p) const override;
    bool RectVisible(const gfx_Rect& rect) const override;

    int SaveDC() override;
    bool RestoreDC(int level) override;

    bool SetWorldTransform(const gfx_Transform& transform) override;
    bool ModifyWorldTransform(const gfx_Transform& transform, gfx_ModifyMode mode) override;
    gfx_Transform GetWorldTransform() const override { return m_state.world; }
    gfx_Point LPtoDP(gfx_Point p) const override;
    gfx_Point DPtoLP(gfx_Point p) const override;

    gfx_MapMode SetMapMode(gfx_MapMode mode) override;
    gfx_MapMode GetMapMode() const override { return m_state.mapMode; }
    gfx_Point SetWindowOrg(gfx_Point origin) override;
    gfx_Point SetViewportOrg(gfx_Point origin) override;
    bool SetWindowExt(gfx_Point extent) override;
    bool SetViewportExt(gfx_Point extent) override;
    gfx_Point GetWindowOrg() const override { return m_state.windowOrg; }
    gfx_Point GetWindowExt() const override { return m_state.windowExt; }
    gfx_Point GetViewportOrg() const override { return m_state.viewportOrg; }
    gfx_Point GetViewportExt() const override { return m_state.viewportExt; }

    bool StretchBitmap(gfx_Point at, std::int32_t width, std::int32_t height,
                       const gfx_PixelView& bitmap, gfx_BlitOp op) override;

private:
    struct Backend;    // the cairo surface and context; defined with the drawing code
    struct DevicePath; // a path in device pixels
    enum class PathState { None, Open, Closed };
    enum class Paint { Fill = 1, Stroke = 2, Both = 3 };
    struct State {
        gfx_Point position;
        gfx_Pen pen;
        gfx_Brush brush;
        gfx_Rop2 rop = gfx_Rop2::CopyPen;
        gfx_FillMode fillMode = gfx_FillMode::Alternate;
        gfx_Transform world;
        gfx_MapMode mapMode = gfx_MapMode::Text;
        gfx_Point windowOrg, windowExt{1, 1}, viewportOrg, viewportExt{1, 1};
        gfx_Transform transform;        // logical to device: world, then the page mapping
        std::optional<gfx_Region> clip; // none: not clipped
    };

    enum class VectorFormat { Pdf, PostScript };

    gfx_CairoDevice(std::unique_ptr<Backend> backend, gfx_Technology technology, int dpi);
    static std::unique_ptr<gfx_CairoDevice> CreateVector(VectorFormat format,
                                                         const std::string& path,
                                                         double widthPoints, double heightPoints,
                                                         int dpi);

    void UpdateTransform();
    struct FigureD; // a figure in logical coordinates with fractional points
    bool DrawFigure(const FigureD& figure, bool filled);
    bool ArcFigure(const gfx_Rect& box, gfx_Point start, gfx_Point end, int kind);
    void MakeIsotropic();
    void StartFigure();
    void AddPoint(gfx_Point p, std::uint8_t type);
    void AddPoints(std::span<const gfx_Point> points, std::uint8_t type);
    void CloseCurrentFigure();
    bool ConsumePath(Paint paint);
    void SetClip(std::optional<gfx_Region> clip);
    gfx_Rect DeviceBounds() const;
    gfx_Rect DeviceBox(const gfx_Rect& logical) const;
    // offset: added to both coordinates, half a pixel for strokes of odd width.
    DevicePath ToDevice(const gfx_Path& path, double offset) const;
    double DevicePenWidth() const;
    double StrokeOffset() const;
    bool IsAxisAligned() const;
    void Draw(const DevicePath* fill, const DevicePath* stroke);
    void DrawPass(const DevicePath& path, Paint pass);
    // Runs draw under the clip and composites with the cairo operator given as int.
    void Composite(const std::function<void()>& draw, int cairoOperator);
    void DrawBitwise(const DevicePath& path, Paint pass, gfx_Color source);
    gfx_Region Rasterize(const DevicePath& path) const;

    std::unique_ptr<Backend> m_backend;
    gfx_Technology m_technology;
    int m_dpi;
    State m_state;
    std::vector<State> m_saved; // SaveDC stack, oldest first
    PathState m_pathState = PathState::None;
    gfx_Path m_path;           // logical coordinates
    bool m_figureOpen = false; // a move-to has been added for the current figure
};
