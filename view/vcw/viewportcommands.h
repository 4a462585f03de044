// The view's viewport commands: sizing, scrolling and zooming the viewport, drawing and
// refreshing the view, and the view-all-layers switch. All change only the view's state and are
// run once and deleted (type ctNoChange).
#pragma once

#include <cstdint>

#include "core/cmd/command.h"
#include "core/mat/point.h"
#include "core/mat/rect.h"

class doc_CursorManager;
class vcw_ViewContextImpl;

// Sets the viewport; the view ignores a rectangle outside its scroll bounds.
class vcw_cmdSetViewport : public cmd_AbstractCommand {
public:
    vcw_cmdSetViewport(typ_String name, vcw_ViewContextImpl& view);
    void Do() override { Apply(m_viewport); }

protected:
    void Apply(const doc_RectF& viewport);
    vcw_ViewContextImpl& m_view; // not owned

private:
    doc_RectF m_viewport{0.0f, 0.0f, 1.0f, 1.0f};
};

// Gives the viewport a new size about its centre.
class vcw_cmdSizeViewport : public vcw_cmdSetViewport {
public:
    vcw_cmdSizeViewport(typ_String name, vcw_ViewContextImpl& view, Point2<float> size);
    void Do() override;

private:
    Point2<float> m_size;
};

// Moves the viewport by an offset (dx, dy).
class vcw_cmdScrollViewport : public vcw_cmdSetViewport {
public:
    vcw_cmdScrollViewport(typ_String name, vcw_ViewContextImpl& view, Point2<float> offset = {});
    void Do() override { Scroll(m_offset); }

protected:
    void Scroll(Point2<float> offset);

private:
    Point2<float> m_offset;
};

// Moves the viewport's centre onto a point of scroll space.
class vcw_cmdLookAt : public vcw_cmdScrollViewport {
public:
    vcw_cmdLookAt(typ_String name, vcw_ViewContextImpl& view, Point2<float> target);
    void Do() override;

private:
    Point2<float> m_target;
};

// Sets the zoom percentage; -1 fits the page.
class vcw_cmdZoom : public cmd_AbstractCommand {
public:
    vcw_cmdZoom(typ_String name, vcw_ViewContextImpl& view, std::int32_t percent = -1);
    void Do() override { Apply(m_zoom); }

protected:
    void Apply(std::int32_t percent);
    vcw_ViewContextImpl& m_view; // not owned

private:
    std::int32_t m_zoom;
};

// Zooms so that a rectangle of scroll space fills the viewport along its tighter axis, then
// centres it. An axis of zero extent does not limit the zoom; zero on both zooms nothing.
class vcw_cmdZoomOnRect : public vcw_cmdZoom {
public:
    vcw_cmdZoomOnRect(typ_String name, vcw_ViewContextImpl& view);

protected:
    void ZoomOn(const doc_RectF& scrollRect);
};

// Zooms onto the bounds of the view's selection; nothing for an empty selection.
class vcw_cmdZoomOnSelection : public vcw_cmdZoomOnRect {
public:
    using vcw_cmdZoomOnRect::vcw_cmdZoomOnRect;
    void Do() override;
};

// Centres the page, then zooms to fit it.
class vcw_cmdFitInWindow : public vcw_cmdZoom {
public:
    vcw_cmdFitInWindow(typ_String name, vcw_ViewContextImpl& view);
    void Do() override;
};

// Paints the view now, showing the window's busy cursor meanwhile.
class vcw_cmdDraw : public cmd_AbstractCommand {
public:
    vcw_cmdDraw(typ_String name, vcw_ViewContextImpl& view);
    void Do() override;

protected:
    vcw_ViewContextImpl& m_view; // not owned
};

// Repaints the whole view: now with the flag (when it has a back buffer), else at the next paint.
class vcw_cmdRefresh : public vcw_cmdDraw {
public:
    vcw_cmdRefresh(typ_String name, vcw_ViewContextImpl& view, bool now);
    void Do() override;

private:
    bool m_now;
};

// Sets the view-all-layers flag and rebuilds the cursor, which repaints the view.
class vcw_cmdViewAllLayers : public cmd_AbstractCommand {
public:
    vcw_cmdViewAllLayers(typ_String name, vcw_ViewContextImpl& view, doc_CursorManager& cursor,
                         std::int32_t value);
    void Do() override;

private:
    vcw_ViewContextImpl& m_view; // not owned
    doc_CursorManager& m_cursor; // not owned
    std::int32_t m_value;
};
