/*
 * Turns requests to move, size, zoom or redraw a view into calls on its view context. The viewport
 * commands end in one Apply that calls SetViewport and the zoom commands in another that calls
 * SetZoom, so a derived command only works out a rectangle or a percentage. Relative changes read
 * the view's geometry when they run, not when they are built, so their result depends on what ran
 * before.
 */
#include "view/vcw/viewportcommands.h"

#include "view/vcw/rendertargetbinding.h"
#include "view/vcw/viewcontext.h"
#include "view/vcw/viewwindow.h"

#include "document/doc/cursormanager.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {
constexpr auto kNoChange = cmd_CommandType::ctNoChange;
} // namespace

vcw_cmdSetViewport::vcw_cmdSetViewport(typ_String name, vcw_ViewContextImpl& view)
    : cmd_AbstractCommand(std::move(name), kNoChange), m_view(view) {}

void vcw_cmdSetViewport::Apply(const doc_RectF& viewport) {
    m_viewport = viewport;
    m_view.SetViewport(viewport);
}

vcw_cmdSizeViewport::vcw_cmdSizeViewport(typ_String name, vcw_ViewContextImpl& view,
                                         Point2<float> size)
    : vcw_cmdSetViewport(std::move(name), view), m_size(size) {}

// Half the size goes to each side of the centre: centre (400, 300) with size 200 by 100 gives left
// 300, top 250, right 500, bottom 350.
void vcw_cmdSizeViewport::Do() {
    const Point2<float> m = m_view.GetViewportCentre();
    const float halfW = m_size.x * 0.5f, halfH = m_size.y * 0.5f;
    Apply({m.x - halfW, m.y - halfH, m.x + halfW, m.y + halfH});
}

vcw_cmdScrollViewport::vcw_cmdScrollViewport(typ_String name, vcw_ViewContextImpl& view,
                                             Point2<float> offset)
    : vcw_cmdSetViewport(std::move(name), view), m_offset(offset) {}

// Shifts both edges of an axis by the same amount, so the viewport keeps its size.
void vcw_cmdScrollViewport::Scroll(Point2<float> offset) {
    m_offset = offset;
    doc_RectF r = m_view.GetViewport();
    r.left += offset.x;
    r.right += offset.x;
    r.top += offset.y;
    r.bottom += offset.y;
    Apply(r);
}

vcw_cmdLookAt::vcw_cmdLookAt(typ_String name, vcw_ViewContextImpl& view, Point2<float> target)
    : vcw_cmdScrollViewport(std::move(name), view), m_target(target) {}

void vcw_cmdLookAt::Do() {
    const Point2<float> centre = m_view.GetViewportCentre();
    Scroll({m_target.x - centre.x, m_target.y - centre.y});
}

vcw_cmdZoom::vcw_cmdZoom(typ_String name, vcw_ViewContextImpl& view, std::int32_t percent)
    : cmd_AbstractCommand(std::move(name), kNoChange), m_view(view), m_zoom(percent) {}

void vcw_cmdZoom::Apply(std::int32_t percent) {
    m_zoom = percent;
    m_view.SetZoom(percent);
}

vcw_cmdZoomOnRect::vcw_cmdZoomOnRect(typ_String name, vcw_ViewContextImpl& view)
    : vcw_cmdZoom(std::move(name), view) {}

void vcw_cmdZoomOnRect::ZoomOn(const doc_RectF& r) {
    const doc_RectF& v = m_view.GetViewport();
    // An axis of zero extent gives no ratio and so does not limit the zoom.
    std::optional<float> ratio;
    // The smaller ratio wins so that both axes fit: a viewport of 800 by 600 and a rectangle of
    // 400 by 200 give 2 and 3, hence 200 percent.
    for (const auto& [view, rect] : {std::pair{v.right - v.left, r.right - r.left},
                                     std::pair{v.bottom - v.top, r.bottom - r.top}}) {
        if (rect > 0.0f)
            ratio = std::min(ratio.value_or(std::numeric_limits<float>::max()), view / rect);
    }
    if (!ratio)
        return;
    Apply(static_cast<std::int32_t>(*ratio * 100.0f));
    // Comes after the zoom, because the look-at measures its offset from the viewport centre as it
    // stands at that moment.
    vcw_cmdLookAt({}, m_view, {(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f}).Do();
}

void vcw_cmdZoomOnSelection::Do() {
    const auto& entries = m_view.GetSelection().GetEntries();
    // Stays empty until an entry yields bounds; starting from a zero rectangle instead could pull
    // the origin into the union.
    std::optional<doc_RectF> bounds;
    for (const auto& entry : entries) {
        doc_RectF b{};
        if (!m_view.GetObjectPageBounds(entry, b))
            continue;
        if (bounds)
            bounds->Union(b);
        else
            bounds = b;
    }
    if (!bounds)
        return;
    mat_Matrix2d toScroll;
    m_view.GetWorldToScrollMatrix(toScroll);
    Point2<float> corners[] = {{bounds->left, bounds->top}, {bounds->right, bounds->bottom}};
    toScroll.Apply(corners);
    // The matrix may flip an axis, so the corners are sorted again before ZoomOn takes their
    // differences as extents.
    ZoomOn({std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
            std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)});
}

vcw_cmdFitInWindow::vcw_cmdFitInWindow(typ_String name, vcw_ViewContextImpl& view)
    : vcw_cmdZoom(std::move(name), view) {}

void vcw_cmdFitInWindow::Do() {
    const doc_RectF& bounds = m_view.GetScrollBounds();
    vcw_cmdLookAt({}, m_view,
                  {(bounds.left + bounds.right) * 0.5f, (bounds.top + bounds.bottom) * 0.5f})
        .Do();
    Apply(-1);
}

vcw_cmdDraw::vcw_cmdDraw(typ_String name, vcw_ViewContextImpl& view)
    : cmd_AbstractCommand(std::move(name), kNoChange), m_view(view) {}

void vcw_cmdDraw::Do() {
    // Declared outside the if so that the busy cursor lasts until the draw has returned.
    std::optional<vcw_BusyCursor> busy;
    if (m_view.GetWindow())
        busy.emplace(*m_view.GetWindow());
    vcw_DrawView(m_view);
}

vcw_cmdRefresh::vcw_cmdRefresh(typ_String name, vcw_ViewContextImpl& view, bool now)
    : vcw_cmdDraw(std::move(name), view), m_now(now) {}

void vcw_cmdRefresh::Do() {
    if (!m_now) {
        m_view.InvalidateWorldRect(nullptr, true);
        return;
    }
    // Marks the buffer dirty first so that the draw renders it afresh. Calling vcw_DrawView
    // directly shows no busy cursor.
    m_view.GetBackBuffer().AddDirtyRect(nullptr, false);
    vcw_DrawView(m_view);
}

vcw_cmdViewAllLayers::vcw_cmdViewAllLayers(typ_String name, vcw_ViewContextImpl& view,
                                           doc_CursorManager& cursor, std::int32_t value)
    : cmd_AbstractCommand(std::move(name), kNoChange), m_view(view), m_cursor(cursor),
      m_value(value) {}

void vcw_cmdViewAllLayers::Do() {
    // Set before the reset, so that the repaint it brings about sees the new value.
    m_view.SetViewAllLayers(m_value != 0);
    m_cursor.Reset(doc_CursorReason::StructureChanged, true);
}
