/*
 * Shows a document page inside a dialog by laying a child window over a placeholder and giving it
 * a view context of its own. Invalidating marks the picture stale; the next paint, or an explicit
 * Paint, has the view redraw its front image, which is then copied to the window. The pane owns
 * the view, while the dialog's window owns the child window, so either may go first. Both ways of
 * ending destroy the view while the window still exists.
 */
#include "editors/cui/previewpane.h"

#include "platform/gfx/cairodevice.h"
#include "platform/ui/canvas.h"
#include "view/vcw/rendertargetbinding.h"
#include "view/vcw/viewcontext.h"

#include <wx/dcclient.h>

cui_PreviewWindow::cui_PreviewWindow(wxWindow* parent, const wxRect& rect)
    : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &cui_PreviewWindow::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        InvalidateAll();
        event.Skip();
    });
}

cui_PreviewWindow::~cui_PreviewWindow() {
    // When the parent destroys the window first, this lets the pane drop its view and its pointer
    // before the window is gone.
    if (m_onDestroy)
        m_onDestroy();
}

vcw_Size cui_PreviewWindow::GetClientSize() const {
    const wxSize size = wxWindow::GetClientSize();
    return {size.x, size.y};
}

void cui_PreviewWindow::Invalidate(const gfx_Rect& rect) {
    m_redraw = true;
    RefreshRect(wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                false);
}

void cui_PreviewWindow::InvalidateAll() {
    m_redraw = true;
    Refresh(false);
}

void cui_PreviewWindow::Present(const gfx_Rect& rect) {
    // While DrawIfNeeded runs, a refresh is left out: its callers put the finished image on the
    // screen themselves, and a request from inside a paint would cause another paint.
    if (!m_painting)
        RefreshRect(wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                    false);
}

gfx_DeviceContext& cui_PreviewWindow::GetMeasuringDC() {
    // Made on first request and kept; one pixel is enough for a context used to measure.
    if (!m_measuring)
        m_measuring = gfx_CairoDevice::CreateImage(1, 1);
    return *m_measuring;
}

void cui_PreviewWindow::DrawIfNeeded() {
    if (!m_redraw || !m_view || !m_view->GetDocument())
        return;
    // Cleared before drawing, so an invalidation that arrives during the drawing stays noted for
    // the next paint. A page that fails is not tried again until something invalidates it.
    m_redraw = false;
    m_painting = true;
    try {
        vcw_DrawView(*m_view);
    } catch (const std::exception&) {
        // A page that cannot be drawn leaves the preview as it was.
    }
    m_painting = false;
}

void cui_PreviewWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const vcw_Size client = GetClientSize();
    if (!m_view || !m_view->GetDocument() || client.width <= 0 || client.height <= 0) {
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        return;
    }
    DrawIfNeeded();
    dc.DrawBitmap(wxBitmap(ui_DeviceImage(GetFrontImage())), 0, 0);
}

cui_PreviewPane::cui_PreviewPane(wxWindow* owner, wxWindow* placeholder)
    : m_owner(owner), m_placeholder(placeholder) {
    if (!m_owner || !m_placeholder || !m_placeholder->GetHandle())
        return;
    m_window = new cui_PreviewWindow(m_owner, m_placeholder->GetRect());
    try {
        m_view = std::make_unique<vcw_ViewContextImpl>(nullptr, m_window, 1);
    } catch (...) {
        // The window is already a child of the owner, so it has to be destroyed explicitly when
        // the view cannot be made.
        m_window->Destroy();
        m_window = nullptr;
        throw;
    }
    m_window->SetView(m_view.get());
    // A dialog destroyed before it released the pane takes the window: the view goes first.
    m_window->SetOnDestroy([this] {
        m_view.reset();
        m_window = nullptr;
    });
    Layout(-1);
}

cui_PreviewPane::~cui_PreviewPane() { Release(); }

bool cui_PreviewPane::HasDocument() const { return m_view && m_view->GetDocument(); }

void cui_PreviewPane::Layout(std::int32_t zoom) {
    if (!m_view)
        return;
    m_paneRect = m_placeholder->GetRect();
    m_window->SetSize(m_paneRect);
    m_window->Raise();
    const wxSize client = m_placeholder->GetClientSize();
    const doc_RectF& bounds = m_view->GetScrollBounds();
    const float cx = (bounds.left + bounds.right) / 2;
    const float cy = (bounds.top + bounds.bottom) / 2;
    const float w = static_cast<float>(client.x);
    const float h = static_cast<float>(client.y);
    // The viewport has the placeholder's size and is centred on the scroll bounds: bounds of 0 to
    // 800 by 0 to 600 and a client area of 200 by 100 give 300 to 500 by 250 to 350.
    m_view->SetViewport(doc_RectF{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2});
    if (HasDocument())
        m_view->SetZoom(zoom);
}

int cui_PreviewPane::SetDocument(doc_DocDocument* document, std::int32_t zoom) {
    if (!m_view)
        return 0;
    const bool attached = m_view->SetDocument(document);
    if (!attached || !document)
        return attached ? 1 : 0;
    Layout(zoom);
    return 1;
}

int cui_PreviewPane::ZoomToFit() {
    if (!HasDocument())
        return 0;
    m_view->SetZoom(-1);
    return 1;
}

int cui_PreviewPane::Refresh() {
    if (!HasDocument())
        return 0;
    m_view->InvalidateWorldRect(nullptr, true);
    m_window->InvalidateAll();
    return 1;
}

int cui_PreviewPane::Paint() {
    if (!HasDocument())
        return 0;
    // Drawing comes first, so the paint forced by Update has only to copy the finished image.
    m_window->DrawIfNeeded();
    m_window->Refresh(false);
    m_window->Update();
    return 1;
}

void cui_PreviewPane::Release() {
    if (m_window) {
        // The handler is removed first because the pane does its own cleanup here. A second call
        // finds both pointers empty and does nothing.
        m_window->SetOnDestroy({});
        m_window->SetView(nullptr);
    }
    m_view.reset();
    if (m_window) {
        m_window->Destroy();
        m_window = nullptr;
    }
}
