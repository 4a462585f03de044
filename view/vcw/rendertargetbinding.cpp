// The view painter.
#include "view/vcw/rendertargetbinding.h"

#include "view/vcw/backbuffer.h"
#include "view/vcw/objectadaptor.h"
#include "view/vcw/rectframe.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"
#include "view/vcw/viewwindow.h"

#include "core/prs/accessors.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/gditarget.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/polygon.h"
#include "document/doc/cursormanager.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/pixelcopy.h"
#include "platform/gfx/region.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {

// The device rectangle of a page-unit rectangle under the matrix.
doc_RectF MapBounds(const doc_RectF& rect, const mat_Matrix2d& matrix) {
    // The rectangle goes through the matrix as a polygon, so a turned page gives the upright box
    // around its turned corners. A polygon that yields no bounds becomes an all-zero rectangle.
    xtp_PolygonRgn polygon(rect);
    polygon.Transform(matrix);
    return polygon.GetBounds().value_or(doc_RectF{});
}

// The pixels a mapped rectangle covers, its far edges included.
gfx_Region RegionOf(const doc_RectF& r) {
    // Adding one before truncating takes in the pixel that holds the far edge: 10.2 to 20.7
    // becomes 10 to 21. An edge exactly on 20.0 also ends at 21, so a region may be one pixel
    // generous.
    return gfx_Region::FromRect({static_cast<std::int32_t>(std::trunc(r.left)),
                                 static_cast<std::int32_t>(std::trunc(r.top)),
                                 static_cast<std::int32_t>(std::trunc(r.right + 1.0f)),
                                 static_cast<std::int32_t>(std::trunc(r.bottom + 1.0f))});
}

// The value starts at 0, so a property that the read leaves untouched counts as 0 in the page
// arithmetic.
float Long(const prs_PersistentObject& object, const typ_String& key) {
    std::int32_t value = 0;
    prs_GetLong(object, key, value);
    return static_cast<float>(value);
}

} // namespace

vcw_RenderTargetBinding::vcw_RenderTargetBinding(vcw_ViewContextImpl& view)
    : m_view(view), m_cursors(view.GetCursorManager()) {}

vcw_RenderTargetBinding::vcw_RenderTargetBinding(vcw_ViewContextImpl& view,
                                                 doc_CursorManager& cursors)
    : m_view(view), m_cursors(&cursors) {}

void vcw_RenderTargetBinding::PaintView() {
    RenderToBackBuffer();
    BlitBackBuffer();
}

void vcw_RenderTargetBinding::RenderToBackBuffer() {
    vcw_BackBuffer* buffer = &m_view.GetBackBuffer();
    // A clean buffer also keeps the cached matrix as it is, so the cache goes on matching the
    // pixels already in the buffer.
    if (!buffer->IsDirty())
        return;
    gfx_CairoDevice& dc = buffer->GetDC();
    m_view.SetResolution(static_cast<float>(dc.GetDpiX()), static_cast<float>(dc.GetDpiY()));
    // The paint maps with the view as it now stands and keeps that matrix for hit tests,
    // bounds and frames until the next paint.
    mat_Matrix2d matrix;
    m_view.GetWorldToViewMatrix(matrix);
    m_view.SetWorldToViewCache(matrix);

    // A: the dirty region within the page (and its margins); B: the dirty region less the
    // margin band. Without a clip region on the buffer neither restricts anything.
    std::optional<gfx_Region> inside = dc.GetClipRegion();
    std::optional<gfx_Region> outside = inside;
    std::optional<doc_RectF> pageRect;
    // This is the entry of the page list, whatever the target turns out to be; it only shapes the
    // clip regions. The object that is walked is asked for again below, once the target can say
    // whether it is a canvas.
    const prs_ObjectProxy page = GetPageToRender(false);
    if (const auto object = prs_Resolve(page)) {
        const float x = Long(*object, pk_xpos);
        const float y = Long(*object, pk_ypos);
        doc_RectF p{x, y, x + Long(*object, pk_width), y + Long(*object, pk_height)};
        // The walk draws its root without applying the root's position, so a page has to be
        // clipped at the origin as well. A page at xpos 100 with width 600 first gives 100 to 700
        // and then 0 to 600.
        if (object->GetTypeID() == guid_PageType)
            p = {0.0f, 0.0f, p.right - p.left, p.bottom - p.top};
        pageRect = MapBounds(p, matrix);
        const gfx_Region pageRegion = RegionOf(*pageRect);
        if (inside)
            inside = gfx_Region::Combine(*inside, pageRegion, gfx_CombineMode::And);
        // Only an object of the document type has its margins read. With a width of 600 and side
        // margins of 50, the inside region is held to 50 to 550 across. The outside region loses
        // just the strips 0 to 50 and 550 to 600 and keeps what lies beyond the page.
        if (object->GetTypeID() == guid_DocumentType) {
            const doc_RectF margins{x + Long(*object, pk_leftmargin),
                                    y + Long(*object, pk_topmargin),
                                    x + Long(*object, pk_width) - Long(*object, pk_rightmargin),
                                    y + Long(*object, pk_height) - Long(*object, pk_bottommargin)};
            const gfx_Region marginRegion = RegionOf(MapBounds(margins, matrix));
            if (inside)
                inside = gfx_Region::Combine(*inside, marginRegion, gfx_CombineMode::And);
            const gfx_Region band =
                gfx_Region::Combine(pageRegion, marginRegion, gfx_CombineMode::Diff);
            if (outside)
                outside = gfx_Region::Combine(*outside, band, gfx_CombineMode::Diff);
        }
    }

    std::unique_ptr<rta_RenderTarget> target;
    if (rta_GdiplusSession::Instance().IsStarted() && rta_GdiplusSession::Instance().IsLoaded())
        target = std::make_unique<rta_rtGdiPlus>(&dc);
    else
        target = std::make_unique<rta_rtGDI>(&dc);
    const prs_ObjectProxy root = GetPageToRender(target->IsCanvas());
    // The background shows only around the sheet the renderer paints first.
    std::optional<gfx_Rect> sheet;
    if (const auto object = prs_Resolve(root))
        sheet = vcw_SheetPixels(*object, matrix);
    buffer->FillBackground(nullptr, sheet);
    // Its destructor closes the drawing and then marks the buffer clean on every way out,
    // including the early return below and an exception. It must be declared after the target, so
    // that it runs while the target still exists. After a failed paint the buffer therefore counts
    // as clean until something dirties it again.
    struct Finish {
        rta_RenderTarget& target;
        vcw_BackBuffer& buffer;
        ~Finish() {
            target.EndDraw();
            buffer.ClearDirty();
        }
    } finish{*target, *buffer};

    // With nothing to render, the background has already been filled and the buffer still becomes
    // clean.
    if (root.GetBroker() == nullptr)
        return;
    vcw_GraphicObjectRender renderer(*target, matrix, m_view.GetDocumentUnits());
    renderer.SetMode(vcw_RenderMode::Screen);
    renderer.SetMirrorImage(m_view.GetMirrorImage());
    renderer.SetFirstClip(outside);
    renderer.SetSecondClip(inside);
    renderer.SetRepaintRect(pageRect);
    vcw_RenderPerformer performer;
    performer.Render(root, renderer);

    // A text frame being edited stays at its place in the document but is shown above
    // everything else, so that what lies over it does not hide the text being typed.
    for (const auto& entry : m_view.GetSelection().GetEntries()) {
        // An entry without a frame gives null here and is skipped, just like one whose frame is of
        // another type.
        if (!dynamic_cast<trkr_EditPubFrame*>(m_view.GetFrameManager().FindFrameFor(entry.handle)))
            continue;
        // Each entry needs its own renderer because the starting matrix differs. RenderChild is
        // used instead of Render so that the object's own position is applied, and the clips
        // repeat those of the main walk so that nothing is drawn outside the dirty area.
        vcw_GraphicObjectRender above(*target, matrix * entry.matrix, m_view.GetDocumentUnits());
        above.SetMode(vcw_RenderMode::Screen);
        above.SetMirrorImage(m_view.GetMirrorImage());
        above.SetFirstClip(outside);
        above.SetSecondClip(inside);
        above.SetRepaintRect(pageRect);
        vcw_RenderPerformer().RenderChild(entry.handle, above);
    }
}

// The trackers go onto the front image and never into the back buffer. Copying the whole buffer
// first wipes the trackers of the previous paint, so moving them needs no new rendering of the
// page.
void vcw_RenderTargetBinding::BlitBackBuffer() {
    vcw_BackBuffer* buffer = &m_view.GetBackBuffer();
    vcw_ViewWindow* window = m_view.GetWindow();
    if (!window)
        return;
    const vcw_Size size = buffer->GetSize();
    const gfx_Rect whole{0, 0, size.width, size.height};
    gfx_CairoDevice& front = window->GetFrontImage();
    gfx_CopyPixels(buffer->GetDC(), whole, front, gfx_Point{0, 0});
    if (!m_view.GetSelection().GetEntries().empty()) {
        rta_rtGDI trackers(&front);
        m_view.DrawTrackers(trackers);
        // Drawing on the front image has to be finished before the window presents it.
        trackers.EndDraw();
    }
    window->Present(whole);
}

void vcw_RenderTargetBinding::RenderForPrint(rta_RenderTarget& target) {
    const bool canvas = target.IsCanvas();
    // A canvas target decides the mode by itself; the view's on-screen setting matters only for
    // the other targets, where 0 selects Page.
    const vcw_RenderMode mode = canvas                      ? vcw_RenderMode::Canvas
                                : m_view.GetOnScreen() == 0 ? vcw_RenderMode::Page
                                                            : vcw_RenderMode::Screen;
    RenderToTarget(target, mode);
}

void vcw_RenderTargetBinding::RenderToTarget(rta_RenderTarget& target, vcw_RenderMode mode) {
    if (!m_cursors)
        return;
    const prs_ObjectProxy root = GetPageToRender(target.IsCanvas());
    if (root.GetBroker() == nullptr)
        return;
    // The cached matrix is used, not a freshly computed one. No clips or repaint rectangle are
    // set, and EndDraw is not called here: finishing the target is left to the caller.
    const mat_Matrix2d matrix = *m_view.GetWorldToViewMatrix();
    vcw_GraphicObjectRender renderer(target, matrix, m_view.GetDocumentUnits());
    renderer.SetMode(mode);
    renderer.SetMirrorImage(m_view.GetMirrorImage());
    vcw_RenderPerformer performer;
    performer.Render(root, renderer);
}

prs_ObjectProxy vcw_RenderTargetBinding::GetPageToRender(bool canvas) const {
    if (!m_cursors)
        return {};
    if (canvas)
        return m_cursors->GetCurrent(guid_DocumentType);
    prs_PersistentObjectIterator& pages = m_cursors->GetPageIterator();
    // The iterator belongs to the cursor manager and is only read here; moving it would change the
    // current page for its other users.
    if (pages.GetCount() == 0)
        return {};
    return pages.GetCurrent();
}

void vcw_DrawView(vcw_ViewContextImpl& view) {
    gfx_DeviceContext* dc = view.GetWindowDC();
    if (!view.GetWindow() || !dc) {
        // A device context can be handed out even when there is no window, so it is given back on
        // this path too.
        if (dc)
            view.ReleaseWindowDC(dc);
        return;
    }
    vcw_RenderTargetBinding binding(view);
    binding.PaintView();
    view.ReleaseWindowDC(dc);
}
