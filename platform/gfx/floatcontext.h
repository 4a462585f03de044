// The anti-aliased float drawing context: float paths stroked with alpha pens and filled with
// alpha colours, copy or blend compositing, smoothing on or off, and a clip combined in every
// mode, painting on the surface of a cairo device.
#pragma once

#include "platform/gfx/floatpath.h"
#include "platform/gfx/region.h"
#include "platform/gfx/types.h"

#include <cstdint>
#include <memory>
#include <optional>

class gfx_DeviceContext;

// A colour with alpha as one value: alpha << 24 | red << 16 | green << 8 | blue, not
// premultiplied.
using gfx_Argb = std::uint32_t;

enum class gfx_LineJoin : int { Miter = 0, Bevel = 1, Round = 2 };
enum class gfx_Compositing : int { SourceOver = 0, SourceCopy = 1 };
enum class gfx_Smoothing : int { None = 0, AntiAlias = 1 };

// Dashed styles repeat dashes of 3 widths and dots of 1 width with gaps of 1 width; the styles
// Null and InsideFrame draw solid. Ends are flat; mitres are limited to 10 half-widths.
struct gfx_PenF {
    gfx_Argb color = 0xFF000000;
    float width = 1; // pixels; below 1 draws one pixel wide
    gfx_PenStyle style = gfx_PenStyle::Solid;
    gfx_LineJoin join = gfx_LineJoin::Miter;
};

// Draws in device pixels of its device, whose pixel (x, y) is centred on the point (x, y). It is
// clipped to the device and to the device's clip region as it was at creation, and to its own
// clip, which starts unclipped; clip regions hold the pixels whose centres lie in the clipping
// shapes. Drawing blends with SourceOver or replaces pixels with SourceCopy (alpha included),
// anti-aliased unless smoothing is None. Made by Create, owned by its caller, not copyable;
// it keeps the device's surface alive, and draws nothing once the device is finished.
class gfx_FloatContext {
public:
    // A context over a cairo device; null for a device of another kind or a finished one.
    static std::unique_ptr<gfx_FloatContext> Create(gfx_DeviceContext& device);
    ~gfx_FloatContext();
    gfx_FloatContext(const gfx_FloatContext&) = delete;
    gfx_FloatContext& operator=(const gfx_FloatContext&) = delete;

    void SetSmoothing(gfx_Smoothing smoothing) { m_smoothing = smoothing; }
    gfx_Smoothing GetSmoothing() const { return m_smoothing; }
    void SetCompositing(gfx_Compositing compositing) { m_compositing = compositing; }
    gfx_Compositing GetCompositing() const { return m_compositing; }

    void DrawPath(const gfx_PenF& pen, const gfx_PathF& path);
    // Under the path's fill mode.
    void FillPath(gfx_Argb color, const gfx_PathF& path);
    // FillPath then DrawPath with the same path, which is handed to cairo once.
    void FillAndDrawPath(gfx_Argb color, const gfx_PenF& pen, const gfx_PathF& path);

    // Combines the clip with the pixels inside the path (under its fill mode). While unclipped,
    // combining starts from the whole device.
    void SetClipPath(const gfx_PathF& path, gfx_CombineMode mode);
    // No region stands for unclipped: with Copy it removes the clip, with And it keeps it, and
    // with the other modes it combines as the whole device.
    void SetClipRegion(const std::optional<gfx_Region>& region, gfx_CombineMode mode);
    // A copy of the own clip; none while unclipped.
    const std::optional<gfx_Region>& GetClip() const { return m_clip; }
    // Whether the pixel at the point, or any pixel under the rectangle, can be painted.
    bool IsVisible(gfx_PointF point) const;
    bool IsVisible(const gfx_RectF& rect) const;

    // Completes pending drawing on the surface.
    void Flush();

private:
    struct Cairo; // the surface, a cairo context on it and the mask of the visible area

    gfx_FloatContext(std::unique_ptr<Cairo> cairo, std::optional<gfx_Region> deviceClip);
    void Paint(const gfx_PathF& path, gfx_Argb color, const gfx_PenF* pen);
    bool PaintsNothing(const gfx_PathF& path, gfx_Argb color) const;
    void SetDrawingState();
    void UpdateVisible();
    void ClipToVisibleBox();
    gfx_Region Rasterize(const gfx_PathF& path) const;
    gfx_Region DeviceArea() const;

    std::unique_ptr<Cairo> m_cairo;
    gfx_Smoothing m_smoothing = gfx_Smoothing::AntiAlias;
    gfx_Compositing m_compositing = gfx_Compositing::SourceOver;
    std::optional<gfx_Region> m_clip;       // none: unclipped
    std::optional<gfx_Region> m_deviceClip; // the device's clip at creation; none: unclipped
    gfx_Region m_visible;                   // device area, device clip and own clip together
};
