/*
 * Paints float paths with cairo on the surface of a cairo device, limited to the pixels common to
 * the device area, the device's clip at creation and the context's own clip. Each clip change
 * recomputes that visible region, clips the cairo context to its bounding box and builds a mask
 * when the region is not a rectangle. Painting first tests whether anything can change, then
 * brings anti-aliasing and operator up to date, then draws directly or through a group multiplied
 * by the mask. Clip paths are rasterized without anti-aliasing, so a clip consists of whole device
 * pixels.
 */
#include "platform/gfx/floatcontext.h"

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/cairosurface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

// Point (x, y) is the centre of pixel (x, y), which covers x .. x + 1 on the surface.
constexpr double kPixelCentre = 0.5;
constexpr double kMiterLimit = 10.0;
constexpr double kPixelLimit = 1 << 30; // keeps pixel indices of wild coordinates in range

// Clamps before the cast because converting a double outside the int32 range is undefined: 1e12
// becomes 1073741824. NaN would pass through the clamp, so it is answered first.
std::int32_t PixelIndex(double v, double (*round)(double)) {
    if (std::isnan(v))
        return 0;
    return static_cast<std::int32_t>(std::clamp(round(v), -kPixelLimit, kPixelLimit));
}

gfx_Rect Intersect(const gfx_Rect& a, const gfx_Rect& b) {
    const gfx_Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    // Rectangles that do not overlap would give crossed edges, so the result is then the default
    // rectangle.
    return r.IsEmpty() ? gfx_Rect{} : r;
}

void SetSource(cairo_t* cr, gfx_Argb color) {
    // Cairo also takes colours that are not premultiplied, so the channels are only scaled to
    // 0..1: 0x80FF0000 becomes red 1.0 with alpha 128 / 255, about 0.5.
    cairo_set_source_rgba(cr, (color >> 16 & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0,
                          (color & 0xFF) / 255.0, (color >> 24) / 255.0);
}

// The dash lengths in pen widths; empty for a solid line.
std::span<const double> DashPattern(gfx_PenStyle style) {
    // Static storage is needed twice: the returned span outlives the call, and Stroke tells
    // patterns apart by their address.
    static constexpr double kDash[] = {3, 1};
    static constexpr double kDot[] = {1, 1};
    static constexpr double kDashDot[] = {3, 1, 1, 1};
    static constexpr double kDashDotDot[] = {3, 1, 1, 1, 1, 1};
    switch (style) {
    case gfx_PenStyle::Dash:
        return kDash;
    case gfx_PenStyle::Dot:
        return kDot;
    case gfx_PenStyle::DashDot:
        return kDashDot;
    case gfx_PenStyle::DashDotDot:
        return kDashDotDot;
    default:
        // An empty span has a null data pointer, which matches the solid line in ShapeState.
        return {};
    }
}

cairo_line_join_t Join(gfx_LineJoin join) {
    switch (join) {
    case gfx_LineJoin::Round:
        return CAIRO_LINE_JOIN_ROUND;
    case gfx_LineJoin::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    default:
        return CAIRO_LINE_JOIN_MITER;
    }
}

// Replaces the context's current path. Each curve reads three points in a row, so the path must
// hold its Bezier points in complete triples.
void AppendPath(cairo_t* cr, const gfx_PathF& path, double offsetX, double offsetY) {
    const auto& points = path.GetPoints();
    const auto& types = path.GetTypes();
    cairo_new_path(cr);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double x = points[i].x + offsetX, y = points[i].y + offsetY;
        switch (types[i] & ~gfx_kPtCloseFigure) {
        case gfx_kPtMoveTo:
            cairo_move_to(cr, x, y);
            continue;
        case gfx_kPtBezierTo:
            cairo_curve_to(cr, x, y, points[i + 1].x + offsetX, points[i + 1].y + offsetY,
                           points[i + 2].x + offsetX, points[i + 2].y + offsetY);
            // Moves on to the end point of the curve, whose type carries the close flag tested
            // below.
            i += 2;
            break;
        default:
            cairo_line_to(cr, x, y);
            break;
        }
        if (types[i] & gfx_kPtCloseFigure)
            cairo_close_path(cr);
    }
}

// The fill rule and stroke settings last given to a context, so that shapes drawn alike set
// nothing: setting them costs a good part of drawing a small shape. Only this file's shapes
// change them; a group pushed and popped brings back the settings from before it, so they are
// forgotten then.
struct ShapeState {
    // Empty until the first fill; an empty optional differs from both rules, so that fill sets
    // one.
    std::optional<cairo_fill_rule_t> fillRule;
    // While false, the stroke fields below say nothing about the context and all settings are sent
    // again.
    bool strokeKnown = false;
    double width = 0.0;
    const double* dashes = nullptr; // DashPattern's lengths; null for a solid line
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
};

// Fills the current path with the source already set, keeping the path.
void FillPreserve(cairo_t* cr, const gfx_PathF& path, ShapeState& state) {
    const cairo_fill_rule_t rule = path.GetFillMode() == gfx_FillMode::Winding
                                       ? CAIRO_FILL_RULE_WINDING
                                       : CAIRO_FILL_RULE_EVEN_ODD;
    if (rule != state.fillRule) {
        cairo_set_fill_rule(cr, rule);
        state.fillRule = rule;
    }
    cairo_fill_preserve(cr);
}

// Strokes the current path with the source already set.
void Stroke(cairo_t* cr, const gfx_PenF& pen, ShapeState& state) {
    const double width = std::max(1.0, double(pen.width));
    const std::span<const double> pattern = DashPattern(pen.style);
    const cairo_line_join_t join = Join(pen.join);
    // Dash lengths are multiples of the width, so a new width alone also needs new dashes: Dash at
    // width 2 becomes {6, 2}. For a solid line the count is 0, which switches dashing off in
    // cairo.
    if (!state.strokeKnown || width != state.width || pattern.data() != state.dashes) {
        std::array<double, 6> dashes{};
        std::ranges::transform(pattern, dashes.begin(), [width](double l) { return l * width; });
        cairo_set_line_width(cr, width);
        cairo_set_dash(cr, dashes.data(), static_cast<int>(pattern.size()), 0);
        state.width = width;
        state.dashes = pattern.data();
    }
    if (!state.strokeKnown || join != state.join) {
        cairo_set_line_join(cr, join);
        state.join = join;
    }
    // Cap and miter limit are the same for all pens and are set once per known state. The flag is
    // raised last because the tests above still read it.
    if (!state.strokeKnown) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_miter_limit(cr, kMiterLimit);
        state.strokeKnown = true;
    }
    cairo_stroke(cr);
}

// Fills or strokes the path with the source already set.
void Shape(cairo_t* cr, const gfx_PathF& path, const gfx_PenF* pen, ShapeState& state) {
    // With the half-pixel shift, a horizontal line of width 1 at y = 3 runs along 3.5 and covers 3
    // to 4, exactly one row of pixels.
    AppendPath(cr, path, kPixelCentre, kPixelCentre);
    if (!pen) {
        FillPreserve(cr, path, state);
        // The fill kept the path. It is dropped here, as cairo_stroke does by itself in the other
        // case, so that ClipToVisibleBox finds no leftover figures to add its rectangle to.
        cairo_new_path(cr);
        return;
    }
    Stroke(cr, *pen, state);
}

// Copies the region into an alpha surface whose pixel (0, 0) is the top left pixel of the region's
// box. Rows are copied one by one because cairo's stride may be larger than the width.
gfx_CairoSurfacePtr MaskOf(const gfx_Region& region) {
    const gfx_Rect& box = region.GetBox();
    const int width = box.right - box.left;
    gfx_CairoSurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, box.bottom - box.top));
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    for (int y = box.top; y < box.bottom; ++y)
        std::copy_n(region.Row(y), width, data + (y - box.top) * stride);
    // Cairo has to be told about bytes written behind its back before it uses the surface as a
    // source.
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

} // namespace

struct gfx_FloatContext::Cairo {
    gfx_CairoSurfacePtr surface; // a reference of the device's surface
    gfx_CairoContextPtr cr;
    int width = 0; // device pixels
    int height = 0;
    gfx_CairoSurfacePtr visibleMask; // over the visible box when the visible area is not a rectangle
    // Describes cr alone and must be reset whenever cr's settings change by another way.
    ShapeState shapes;
};

std::unique_ptr<gfx_FloatContext> gfx_FloatContext::Create(gfx_DeviceContext& device) {
    auto* cairoDevice = dynamic_cast<gfx_CairoDevice*>(&device);
    if (!cairoDevice)
        return nullptr;
    const gfx_CairoSurfaceAccess access = cairoDevice->GetSurfaceAccess();
    if (!access.surface)
        return nullptr;
    auto cairo = std::make_unique<Cairo>();
    // Takes a reference of its own, because the deleter releases one while the device keeps its
    // own.
    cairo->surface.reset(cairo_surface_reference(access.surface));
    cairo->cr.reset(cairo_create(access.surface));
    // From here on coordinates on this context are device pixels; at scale 2 each of them covers 2
    // by 2 surface units.
    cairo_scale(cairo->cr.get(), access.scale, access.scale);
    cairo->width = access.width;
    cairo->height = access.height;
    return std::unique_ptr<gfx_FloatContext>(
        new gfx_FloatContext(std::move(cairo), device.GetClipRegion()));
}

gfx_FloatContext::gfx_FloatContext(std::unique_ptr<Cairo> cairo,
                                   std::optional<gfx_Region> deviceClip)
    : m_cairo(std::move(cairo)), m_deviceClip(std::move(deviceClip)) {
    // Needs m_cairo and m_deviceClip in place; the own clip is still absent, so the device's
    // limits alone apply.
    UpdateVisible();
}

// Defined here because destroying the unique_ptr needs the complete Cairo type.
gfx_FloatContext::~gfx_FloatContext() = default;

void gfx_FloatContext::DrawPath(const gfx_PenF& pen, const gfx_PathF& path) {
    Paint(path, pen.color, &pen);
}

void gfx_FloatContext::FillPath(gfx_Argb color, const gfx_PathF& path) {
    Paint(path, color, nullptr);
}

// Paints the shape's coverage in the colour, limited to the visible area. Where that area is not
// a rectangle, the coverage is rendered apart and multiplied by the area's mask first, so that
// SourceCopy replaces pixels only inside both. The context keeps the visible box as its clip and
// changes anti-aliasing and the operator only when they change: saving and clipping the context
// for every shape costs as much as drawing a small one.
void gfx_FloatContext::Paint(const gfx_PathF& path, gfx_Argb color, const gfx_PenF* pen) {
    if (PaintsNothing(path, color))
        return;
    cairo_t* cr = m_cairo->cr.get();
    SetDrawingState();
    if (!m_cairo->visibleMask) {
        SetSource(cr, color);
        Shape(cr, path, pen, m_cairo->shapes);
        return;
    }
    const gfx_Rect& box = m_visible.GetBox();
    // The group starts transparent and keeps alpha only, so drawing with opaque black leaves the
    // bare coverage of the shape in it.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    Shape(cr, path, pen, m_cairo->shapes);
    // IN multiplies the coverage by the mask: 0.5 stays 0.5 where the mask is full and becomes 0
    // where it is empty.
    cairo_set_operator(cr, CAIRO_OPERATOR_IN);
    cairo_set_source_surface(cr, m_cairo->visibleMask.get(), box.left, box.top);
    cairo_paint(cr);
    const gfx_CairoPatternPtr coverage(cairo_pop_group(cr));
    // The pop restored the settings from before the push, so what Shape recorded inside the group
    // no longer holds.
    m_cairo->shapes = {};
    SetSource(cr, color);
    // The pop also brought back the operator chosen by SetDrawingState, and the colour is applied
    // with it through the coverage.
    cairo_mask(cr, coverage.get());
}

void gfx_FloatContext::FillAndDrawPath(gfx_Argb color, const gfx_PenF& pen,
                                       const gfx_PathF& path) {
    // With a mask, fill and stroke each need their own group. If one colour paints nothing, the
    // separate calls skip just that part and still draw the other.
    if (m_cairo->visibleMask || PaintsNothing(path, color) || PaintsNothing(path, pen.color)) {
        FillPath(color, path);
        DrawPath(pen, path);
        return;
    }
    cairo_t* cr = m_cairo->cr.get();
    SetDrawingState();
    // Comes after SetDrawingState, which may clip anew and would consume a path already built. The
    // fill then preserves the path for the stroke, which lies on top.
    AppendPath(cr, path, kPixelCentre, kPixelCentre);
    SetSource(cr, color);
    FillPreserve(cr, path, m_cairo->shapes);
    SetSource(cr, pen.color);
    Stroke(cr, pen, m_cairo->shapes);
}

// A transparent colour blended over leaves every pixel as it was.
bool gfx_FloatContext::PaintsNothing(const gfx_PathF& path, gfx_Argb color) const {
    // The test for an empty visible area is essential, since ClipToVisibleBox leaves the context
    // unclipped then. Alpha 0 under SourceCopy does paint: it makes the pixels transparent.
    return path.IsEmpty() || m_visible.IsEmpty() ||
           (color >> 24 == 0 && m_compositing == gfx_Compositing::SourceOver);
}

void gfx_FloatContext::SetDrawingState() {
    cairo_t* cr = m_cairo->cr.get();
    const cairo_antialias_t antialias =
        m_smoothing == gfx_Smoothing::AntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
    if (cairo_get_antialias(cr) != antialias) {
        // Cairo fixes the edge quality of a clip when the clip is made, so the box is clipped
        // again. This shows at fractional scales: at 1.5, a box edge at 5 falls on 7.5 surface
        // units.
        cairo_set_antialias(cr, antialias); // the clip's edges follow it
        ClipToVisibleBox();
    }
    const cairo_operator_t op =
        m_compositing == gfx_Compositing::SourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER;
    if (cairo_get_operator(cr) != op)
        cairo_set_operator(cr, op);
}

void gfx_FloatContext::SetClipPath(const gfx_PathF& path, gfx_CombineMode mode) {
    // Rasterize gives a region even for an empty path, so Copy with such a path hides everything
    // instead of removing the clip.
    SetClipRegion(Rasterize(path), mode);
}

void gfx_FloatContext::SetClipRegion(const std::optional<gfx_Region>& region,
                                     gfx_CombineMode mode) {
    // Copy takes an absent region as it is, which removes the clip. And with an absent region
    // falls through both branches and keeps the clip, even an absent one.
    if (mode == gfx_CombineMode::Copy)
        m_clip = region;
    else if (region || mode != gfx_CombineMode::And)
        m_clip =
            gfx_Region::Combine(m_clip.value_or(DeviceArea()), region.value_or(DeviceArea()), mode);
    UpdateVisible();
}

bool gfx_FloatContext::IsVisible(gfx_PointF point) const {
    // Pixel 3 reaches from 2.5 up to but not including 3.5, so 2.5 gives floor(3.0) = 3 and 2.4
    // gives 2.
    return m_visible.Contains(PixelIndex(point.x + kPixelCentre, std::floor),
                              PixelIndex(point.y + kPixelCentre, std::floor));
}

bool gfx_FloatContext::IsVisible(const gfx_RectF& rect) const {
    // Written as negated comparisons so that a NaN size is rejected along with zero and negative
    // ones.
    if (!(rect.width > 0) || !(rect.height > 0))
        return false;
    // Rounds outwards to each pixel touched: x = 1 with width 1 gives floor(1.5) = 1 and ceil(2.5)
    // = 3, the pixels 1 and 2. The sums are made in double so that float rounding does not move
    // the far edge.
    const gfx_Rect pixels{PixelIndex(rect.x + kPixelCentre, std::floor),
                          PixelIndex(rect.y + kPixelCentre, std::floor),
                          PixelIndex(double(rect.x) + rect.width + kPixelCentre, std::ceil),
                          PixelIndex(double(rect.y) + rect.height + kPixelCentre, std::ceil)};
    return m_visible.IntersectsRect(pixels);
}

void gfx_FloatContext::Flush() {
    cairo_surface_flush(m_cairo->surface.get());
}

// Has to run after each change of m_clip, since painting and the visibility tests read only the
// results kept here.
void gfx_FloatContext::UpdateVisible() {
    m_visible = DeviceArea();
    if (m_deviceClip)
        m_visible = gfx_Region::Combine(m_visible, *m_deviceClip, gfx_CombineMode::And);
    if (m_clip)
        m_visible = gfx_Region::Combine(m_visible, *m_clip, gfx_CombineMode::And);
    m_cairo->visibleMask.reset();
    ClipToVisibleBox();
    // A rectangle is fully handled by the box clip. The mask shares its origin with the box of
    // m_visible, where Paint places it, so both must come from the same region.
    if (!m_visible.IsEmpty() && !m_visible.IsRectangle())
        m_cairo->visibleMask = MaskOf(m_visible);
}

void gfx_FloatContext::ClipToVisibleBox() {
    cairo_t* cr = m_cairo->cr.get();
    // cairo_clip can only shrink the clip, so a larger box would have no effect without the reset.
    cairo_reset_clip(cr);
    if (m_visible.IsEmpty())
        return;
    const gfx_Rect& box = m_visible.GetBox();
    cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
    cairo_clip(cr);
}

// The pixels whose centres lie inside the path.
gfx_Region gfx_FloatContext::Rasterize(const gfx_PathF& path) const {
    if (path.IsEmpty())
        return {};
    // Control points count too: a Bezier curve stays within the hull of its points, so the box may
    // be too large but cuts nothing off.
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
    for (const auto& p : path.GetPoints()) {
        x1 = std::min(x1, double(p.x)), y1 = std::min(y1, double(p.y));
        x2 = std::max(x2, double(p.x)), y2 = std::max(y2, double(p.y));
    }
    // Limiting the box to the device bounds the mask's size however far the path reaches. Points
    // from 0 to 4 give the pixels 0 to 4, as the right edge 5 is excluded.
    const gfx_Rect box = Intersect({PixelIndex(x1, std::floor), PixelIndex(y1, std::floor),
                                    PixelIndex(x2 + 1, std::ceil), PixelIndex(y2 + 1, std::ceil)},
                                   DeviceArea().GetBox());
    if (box.IsEmpty())
        return {};
    const int width = box.right - box.left;
    gfx_CairoSurfacePtr cover(cairo_image_surface_create(CAIRO_FORMAT_A8, width, box.bottom - box.top));
    {
        gfx_CairoContextPtr c(cairo_create(cover.get()));
        cairo_set_antialias(c.get(), CAIRO_ANTIALIAS_NONE);
        // Subtracting the box's corner moves the path into the mask's own coordinates, where the
        // box starts at (0, 0).
        AppendPath(c.get(), path, kPixelCentre - box.left, kPixelCentre - box.top);
        cairo_set_fill_rule(c.get(), path.GetFillMode() == gfx_FillMode::Winding
                                         ? CAIRO_FILL_RULE_WINDING
                                         : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(c.get());
    }
    // Drawing must be complete before the bytes are read directly.
    cairo_surface_flush(cover.get());
    const unsigned char* data = cairo_image_surface_get_data(cover.get());
    const int stride = cairo_image_surface_get_stride(cover.get());
    std::vector<std::uint8_t> mask;
    mask.reserve(std::size_t(width) * (box.bottom - box.top));
    // Leaves out the padding at the end of cairo's rows, so the mask holds exactly width bytes per
    // row.
    for (int y = 0; y < box.bottom - box.top; ++y)
        mask.insert(mask.end(), data + y * stride, data + y * stride + width);
    return gfx_Region::FromMask(box, std::move(mask));
}

gfx_Region gfx_FloatContext::DeviceArea() const {
    return gfx_Region::FromRect({0, 0, m_cairo->width, m_cairo->height});
}
