// The project view's life: making and closing it, drawing, its layer tabs, scrolling and zoom.
#include "app/app/view.h"

#include "view/vcw/framemanager.h"
#include "view/vcw/inputcontroller.h"
#include "view/vcw/inputcontrollers.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include <wx/scrolbar.h>
#include <wx/utils.h>

#include <climits>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/printing.h"
#include "app/cui/layerproperties.h"
#include "app/cui/statusbar.h"
#include "app/cui/toolbars.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"

#include "platform/gfx/cairodevice.h"
#include "platform/os/codepage.h"
#include "platform/ui/app.h"
#include "platform/ui/canvas.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"

#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

constexpr std::uint32_t kLayerMenu = 126;
constexpr std::uint32_t kRulersAndGuides = 218;
constexpr std::uint32_t kLayerProperties = 229;

// The viewport of that size centred on the centre of around.
void SetViewportSize(vcw_ViewContextImpl& context, int width, int height, const doc_RectF& around) {
    // The size is taken as it is, without the zoom. An 800 by 600 viewport around bounds from 0 to
    // 32767 has its centre at 16383.5 and so runs from 15983.5 to 16783.5 across and from 16083.5
    // to 16683.5 down.
    const float cx = (around.left + around.right) * 0.5f;
    const float cy = (around.top + around.bottom) * 0.5f;
    context.SetViewport(
        doc_RectF{cx - width * 0.5f, cy - height * 0.5f, cx + width * 0.5f, cy + height * 0.5f});
}

float Width(const doc_RectF& rect) {
    return rect.right - rect.left;
}

float Height(const doc_RectF& rect) {
    return rect.bottom - rect.top;
}

// The new position of one direction for a scroll code.
std::int64_t ScrollTo(unsigned code, std::int32_t pos, std::int32_t current, std::int32_t line,
                      std::int32_t page) {
    // The sums are made in 64 bits so that a step from a large position cannot overflow. The
    // result may lie outside the bounds; OnScroll clamps it.
    switch (static_cast<app_ScrollCode>(code)) {
    case app_ScrollCode::LineUp:
        return std::int64_t(current) - line;
    case app_ScrollCode::LineDown:
        return std::int64_t(current) + line;
    case app_ScrollCode::PageUp:
        return std::int64_t(current) - page;
    case app_ScrollCode::PageDown:
        return std::int64_t(current) + page;
    case app_ScrollCode::ThumbTrack:
        return pos;
    case app_ScrollCode::Top:
        return 0;
    case app_ScrollCode::Bottom:
        // Larger than any position in the bounds, so the clamp in OnScroll turns it into the last
        // one.
        return INT_MAX;
    default:
        // An unknown code means no movement. OnMouseWheel relies on this when it passes 0xFF for
        // the horizontal direction.
        return current;
    }
}

} // namespace

// Shared by all views, so one switch serves every project window. InitialUpdate gives the rulers
// the address of s_snapToGuides, which therefore has to outlive each view.
std::int32_t app_BasicView::s_rulerWidth = 0;
std::uint8_t app_BasicView::s_snapToGuides = 0;

app_BasicView::app_BasicView()
    : m_fitInWindow(uip_OptionsProfile::GetFitInWindow(true)),
      m_lastZoom(uip_OptionsProfile::GetLastZoom(100)) {
    s_rulerWidth = uip_RulersProfile::GetRulerWidth(s_rulerWidth);
    s_snapToGuides = uip_RulersProfile::GetSnapToGuides(s_snapToGuides != 0) ? 1 : 0;
    // Every open view follows the rulers' width, origin and unit.
    uip_RulersProfile::Attach(this);
    uip_OptionsProfile::Attach(this);
    AddCommands();
    AddRulerCommands();
    OnCommand(kLayerProperties, [] { cui_LayerPropertiesDialog::GetInstance().Show(true); });
}

// Everything that knows this view or its context is told to let go while both still exist; the
// context itself goes last.
app_BasicView::~app_BasicView() {
    auto* app = app_GetApplication();
    // Another view may have become the target already, and its routes must stay.
    if (app && app->GetRouter().GetTarget(ui_Route::View) == this) {
        app->GetRouter().SetTarget(ui_Route::View, nullptr);
        app->GetRouter().SetTarget(ui_Route::Document, nullptr);
    }
    uip_RulersProfile::Detach(this);
    uip_OptionsProfile::Detach(this);
    // This has to happen before m_context is reset: BindToolBars does nothing without a context,
    // and it finds the bars that are still this view's by comparing pointers with it.
    BindToolBars(true);
    m_rulers.SetViewContext(nullptr, nullptr, nullptr);
    if (app && m_context)
        app->AttachEffectsWindow(m_context.get(), true);
    if (m_context) {
        // Undoes the two Attach calls of OnCreate, so that neither subject notifies a view that is
        // being destroyed.
        m_context->GetFrameManager().Detach(this);
        m_context->Detach(this);
    }
    m_context.reset();
}

// One entry for the events of the two profiles, the view context and its frame manager, told apart
// by their type. The ruler and unit events come first because they are handled without the
// application or a context; the rest need both.
void app_BasicView::Update(typ_Subject*, typ_AbstractEvent* event) {
    if (dynamic_cast<uip_OptionsProfile::MeasurementChange*>(event)) {
        m_rulers.ReloadUnits();
        m_rulers.RepaintRulers();
        return;
    }
    if (dynamic_cast<uip_RulersProfile::RulerWidthChange*>(event)) {
        OnRulerWidthChange();
        return;
    }
    if (dynamic_cast<uip_RulersProfile::RulerOriginChange*>(event)) {
        m_rulers.RepaintRulers();
        return;
    }
    auto* app = app_GetApplication();
    if (!app || !m_context)
        return;
    // The Grabber follows the selection of the active view.
    if (dynamic_cast<vcw_FrameManagerImpl::NewPrimaryFrame*>(event)) {
        if (app->GetRouter().GetTarget(ui_Route::View) == this)
            BindGrabber();
        return;
    }
    if (dynamic_cast<vcw_ViewContextImpl::SelectionSet*>(event)) {
        RefreshEditPhoto();
        return;
    }
    if (const auto* click = dynamic_cast<vcw_ViewContextImpl::FrameButtonCommand*>(event)) {
        // Posted: the button is still handling its click.
        app->GetRouter().Post(click->commandId);
        return;
    }
    if (const auto* tooltip = dynamic_cast<vcw_ViewContextImpl::FrameButtonTooltip*>(event)) {
        const doc_RectF& r = tooltip->rect;
        // The edges are cut to whole pixels and then moved out by one: a button from 10.6 to 20.4
        // gets an area from 9 to 21, so the tooltip area does not fall short of the button.
        const wxPoint topLeft(static_cast<int>(r.left) - 1, static_cast<int>(r.top) - 1);
        const wxPoint bottomRight(static_cast<int>(r.right) + 1, static_cast<int>(r.bottom) + 1);
        SetTrackerTooltip(
            tooltip->textId,
            wxRect(topLeft, wxSize(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y)),
            tooltip->enabled);
        return;
    }
    if (!dynamic_cast<vcw_ViewContextImpl::InputControllerSet*>(event))
        return;
    // The accelerator table is the application's, not the view's, so it is exchanged each time the
    // input controller changes. Any controller but the text one, or none, brings back the main
    // table.
    const vcw_InputController* input = m_context->GetInputController();
    const bool text = input && input->GetId() == typ_GUID(kVcwPubInputCtrlrId);
    app->GetAccelerators().Load(text ? app->GetTextAcceleratorId() : app->GetMainResourceId());
}

// Each text has one area, and enabling it again replaces the old one. Disabling the text that is
// showing also takes the tooltip off the window, since no pointer move may follow to do it.
void app_BasicView::SetTrackerTooltip(std::uint32_t textId, const wxRect& area, bool enabled) {
    if (enabled)
        m_trackerTooltips[textId] = area;
    else
        m_trackerTooltips.erase(textId);
    if (m_tooltipShown == textId && !enabled && m_window) {
        m_window->UnsetToolTip();
        m_tooltipShown = 0;
    }
}

std::optional<wxRect> app_BasicView::GetTrackerTooltipRect(std::uint32_t textId) const {
    const auto found = m_trackerTooltips.find(textId);
    if (found == m_trackerTooltips.end())
        return std::nullopt;
    return found->second;
}

void app_BasicView::ShowTrackerTooltipAt(std::int32_t x, std::int32_t y) {
    if (!m_window)
        return;
    std::uint32_t under = 0;
    // Where areas overlap, the first one found in the container wins. Under stays 0 when the point
    // is in none, so 0 cannot serve as a text's id.
    for (const auto& [textId, area] : m_trackerTooltips) {
        if (area.Contains(x, y)) {
            under = textId;
            break;
        }
    }
    // The pointer is still over the same text, or still over none; setting the tooltip again at
    // every move would disturb it.
    if (under == m_tooltipShown)
        return;
    m_tooltipShown = under;
    if (under == 0)
        m_window->UnsetToolTip();
    else
        m_window->SetToolTip(
            wxString::FromUTF8(os_Cp1252ToUtf8(app_BasicApplication::LoadString(under))));
}

app_BasicDocument* app_BasicView::GetProject() const {
    return dynamic_cast<app_BasicDocument*>(GetDocument());
}

bool app_BasicView::OnCreate(wxDocument* doc, long flags) {
    auto* app = app_GetApplication();
    if (!app || !app->GetMainFrame())
        return false;
    // Building the frame has to lead to CreateViewWindow, which sets m_window. The test after it
    // catches a frame that came up without a view window.
    auto* frame = new app_ChildFrame(doc, this, app->GetMainFrame(), app->GetProjectResourceId());
    SetFrame(frame);
    if (!m_window)
        return false;
    // The context draws into the view window and so can only be made after the frame. The
    // attachments bring its events and those of its frame manager to Update.
    m_context = std::make_unique<vcw_ViewContextImpl>(nullptr, m_window, 1);
    m_context->Attach(this);
    m_context->GetFrameManager().Attach(this);
    // A project being opened shows its window (and tab) only once it has been read, so no
    // empty window stands behind the message of a failed open.
    frame->Show((flags & wxDOC_NEW) != 0);
    return true;
}

wxWindow* app_BasicView::CreateViewWindow(CLayerFrame& pane) {
    m_window = new app_ViewWindow(&pane, *this);
    return m_window;
}

// Joins the context to the project's model and then sets bounds, viewport, bars, rulers and zoom,
// in that order. OnUpdate calls it whenever the context's document is not the project's model, so
// it also runs again after the model was replaced.
void app_BasicView::InitialUpdate() {
    auto* project = GetProject();
    if (!project || !m_context)
        return;
    if (auto* pane = GetLayerFrame())
        pane->ShowTabs(-1);
    // A read-only project says so in its title, once however many views it gets.
    if (project->IsReadOnly()) {
        const wxString mark =
            wxString::FromUTF8(os_Cp1252ToUtf8(app_BasicApplication::LoadString(323)));
        if (!project->GetTitle().EndsWith(mark))
            project->SetTitle(project->GetTitle() + " " + mark);
    }
    // The document goes in first: the bars and layer tabs bound further down are left alone while
    // the context has none.
    m_context->SetDocument(project->GetModel());
    project->GetCommandController().Attach(*m_context);
    // The controllers submit their gestures and cursors through it.
    m_context->SetCommandController(&project->GetCommandController());
    const ui_WaitCursor busy;
    project->GetCommandController().FinalizeDocument();
    // The client area in the middle of the scroll bounds, at the screen's resolution.
    m_context->SetScrollBounds(doc_RectF{0.0f, 0.0f, 32767.0f, 32767.0f});
    // The size is never less than 1 by 1, with or without a window, so the viewport cannot be
    // empty.
    const vcw_Size client = m_window ? m_window->GetClientSize() : vcw_Size{1, 1};
    SetViewportSize(*m_context, std::max(1, client.width), std::max(1, client.height),
                    m_context->GetScrollBounds());
    if (m_window) {
        const vcw_Size dpi = m_window->GetDpi();
        m_context->SetResolution(static_cast<float>(dpi.width), static_cast<float>(dpi.height));
    }
    RecalcWorkspaceLayout();
    m_scrollPos = wxPoint(static_cast<int>(m_context->GetViewport().left),
                          static_cast<int>(m_context->GetViewport().top));
    UpdateScrollBars();
    // Besides measuring the tabs this binds the status bar, toolbars and tabs, which had nothing
    // to bind to before the document was set.
    SizeLayerTabs();
    // The frame manager snaps to the guides while snapping is on.
    m_rulers.SetViewContext(m_context.get(), m_window, &s_snapToGuides);
    SetUpTransfer();
    // Comes after the rulers have their context, because SetZoom passes the zoom on to them and
    // repaints them. A value of -1 stands for fitting the page in the window.
    SetZoom(m_fitInWindow ? -1 : m_lastZoom);
    if (m_window)
        m_window->SetFocus();
}

void app_BasicView::OnSize(wxSize client) {
    auto* project = GetProject();
    if (!m_context || !project)
        return;
    // A window can shrink to nothing; the viewport keeps at least one pixel each way.
    const int width = std::max(1, client.GetWidth());
    const int height = std::max(1, client.GetHeight());
    project->GetCommandController().SizeViewport(width, height);
    if (!project->GetModel())
        return;
    // While fitting, a new size means a new zoom, and SetZoom does the layout itself. Otherwise
    // the zoom stays and only the scroll sizes change.
    if (m_fitInWindow)
        SetZoom(-1);
    else
        RecalcWorkspaceLayout();
}

// A zoom of -1 turns fitting on, any other value turns it off, and the choice is stored in the
// profile for views made later. Callers that pass false for updateCombo keep the navigation bar's
// zoom value untouched.
void app_BasicView::SetZoom(std::int32_t zoom, bool updateCombo) {
    auto* project = GetProject();
    if (!m_context || !project)
        return;
    m_fitInWindow = zoom == -1;
    uip_OptionsProfile::SetFitInWindow(m_fitInWindow);
    auto& controller = project->GetCommandController();
    if (m_fitInWindow) {
        controller.ZoomToFit();
    } else {
        controller.Zoom(zoom);
        // Read back from the context, so that the zoom in force is remembered and not merely the
        // one asked for. Fitting leaves m_lastZoom alone.
        m_lastZoom = m_context->GetZoom();
        uip_OptionsProfile::SetLastZoom(m_lastZoom);
    }
    m_rulers.SetZoom(m_context->GetZoom());
    if (cui_ToolBarNav* nav = GetNavBar(); nav && updateCombo)
        nav->SetZoomValue(static_cast<std::int16_t>(m_context->GetZoom()));
    // The page and line sizes depend on the zoom, so they are worked out only after the controller
    // has changed it.
    RecalcWorkspaceLayout();
    if (m_window)
        m_window->InvalidateAll();
    m_rulers.RepaintRulers();
}

void app_BasicView::OnRulerWidthChange() {
    if (m_window) {
        const vcw_Size client = m_window->GetClientSize();
        // The client size is passed on again so that the viewport is laid out afresh for the new
        // ruler width. If the view is fitting, this already sets the zoom.
        OnSize(wxSize(client.width, client.height));
        m_window->InvalidateAll();
    }
    // A fixed zoom is applied again at its present value, for the rulers, layout and repaint that
    // OnSize alone does not bring. A fitting view had them from OnSize.
    if (m_context && !m_fitInWindow)
        SetZoom(m_context->GetZoom());
}

void app_BasicView::AddRulerCommands() {
    OnCommand(kRulersAndGuides, [this] {
        // A width of 0 means the rulers are hidden, and any other is replaced by 0. The profile
        // then tells the attached views, which lay themselves out through OnRulerWidthChange.
        s_rulerWidth = s_rulerWidth != 0 ? 0 : *m_rulers.GetThicknessPtr();
        uip_RulersProfile::SetRulerWidth(s_rulerWidth);
    });
    ui_CommandTarget::OnUpdate(kRulersAndGuides, [](ui_CommandUpdate& update) {
        update.check = s_rulerWidth != 0 ? 1 : 0;
    });
}

void app_BasicView::OnUpdate(wxView*, wxObject*) {
    auto* project = GetProject();
    // Before the first update the context has no document, so this is also the way the view gets
    // its first layout.
    if (project && m_context && m_context->GetDocument() != project->GetModel())
        InitialUpdate();
    if (m_window)
        m_window->Refresh(false);
}

bool app_BasicView::OnClose(bool deleteWindow) {
    // Closing the document may be refused, so it is asked before anything of the view is taken
    // apart.
    if (!GetDocument()->Close())
        return false;
    // Goes through OnActivateView, which takes this view off the bars and the command routes while
    // its frame still exists.
    Activate(false);
    if (deleteWindow && GetFrame()) {
        if (cui_StatusBar* status = GetMainStatusBar())
            status->ClearPanes();
        GetFrame()->Destroy();
        SetFrame(nullptr);
        // The view window is destroyed with its frame, so neither the view nor the rulers may keep
        // the pointer. The context stays until the destructor.
        m_window = nullptr;
        m_rulers.SetViewContext(m_context.get(), nullptr, &s_snapToGuides);
    }
    // With the last project window gone no universe is current.
    if (auto* app = app_GetApplication(); app && !HasOtherProjectWindow(*app))
        app->SetUniverse(typ_GUID());
    return true;
}

// A view that was closed has had its frame set to null by OnClose, so it does not count even if
// its document still lists it.
bool app_BasicView::HasOtherProjectWindow(app_BasicApplication& app) const {
    for (app_BasicDocument* document : app.GetDocuments())
        for (wxView* view : document->GetViewsVector())
            if (view != this && dynamic_cast<app_BasicView*>(view) && view->GetFrame())
                return true;
    return false;
}

void app_BasicView::OnActivateView(bool activate, wxView*, wxView*) {
    auto* app = app_GetApplication();
    if (!app)
        return;
    auto& router = app->GetRouter();
    // Runs for both directions and before the routes change. The helpers take back only the bars
    // that are still bound to this view when it is deactivated.
    BindBars(!activate);
    if (activate) {
        router.SetTarget(ui_Route::View, this);
        router.SetTarget(ui_Route::Document, GetProject());
        router.SetTarget(ui_Route::ChildFrame, dynamic_cast<app_ChildFrame*>(GetFrame()));
        BindGrabber();
    } else if (router.GetTarget(ui_Route::View) == this) {
        // The targets are cleared only while this view holds the route; if another view was
        // activated first, its three targets stay.
        router.SetTarget(ui_Route::View, nullptr);
        router.SetTarget(ui_Route::Document, nullptr);
        router.SetTarget(ui_Route::ChildFrame, nullptr);
    }
    if (auto* frame = app->GetMainFrame())
        frame->UpdateTitle();
}

void app_BasicView::OnDraw(wxDC*) {
    // The device context passed in is not used. The window is marked for repainting, and the
    // picture itself is made by DrawView.
    if (m_window)
        m_window->InvalidateAll();
}

std::int32_t app_BasicView::GetCurrentPage() const {
    if (!m_context || !m_context->GetCursorManager())
        return -1;
    // Stays -1 if the cursor manager does not set an index, the same answer as without a context.
    std::int16_t index = -1;
    m_context->GetCursorManager()->GetCurrentWithIndex(guid_DocumentType, index);
    return index;
}

void app_BasicView::DrawView() {
    auto* project = GetProject();
    if (!m_context || !project)
        return;
    project->GetCommandController().DrawView();
    // The drawing set the matrix the caret is placed through.
    if (m_window)
        m_window->AfterDraw();
}

void app_BasicView::SizeLayerTabs() {
    CLayerFrame* pane = GetLayerFrame();
    if (!pane)
        return;
    // The tab area is as wide as five short names and the spinner, whatever the page holds.
    CLayerTabCtrl& tabs = pane->GetTabCtrl();
    for (int i = 0; i < 5; ++i)
        tabs.AddTab("text");
    tabs.RecalcLayout();
    pane->ShowTabs(-1);
    // Removes tabs from the front until none is left, the sample ones included. BindBars then
    // fills the control with the real layers.
    while (tabs.RemoveTab(0)) {
    }
    BindBars(false);
    pane->UpdateSpinner();
}

void app_BasicView::BindBars(bool deactivating) {
    // The status bar, the toolbars, the Layer Properties window and the layer tabs follow the
    // active view.
    CLayerFrame* pane = GetLayerFrame();
    auto* project = GetProject();
    BindStatusBar(deactivating);
    BindToolBars(deactivating);
    // Asking for the instance would create the window, so on leaving a view it is touched only if
    // it already exists.
    if (deactivating && cui_LayerPropertiesDialog::HasInstance())
        cui_LayerPropertiesDialog::GetInstance().SetController(nullptr);
    if (auto* app = app_GetApplication(); app && m_context)
        app->AttachEffectsWindow(m_context.get(), deactivating);
    // Without a document there are no layers to list. InitialUpdate comes back here through
    // SizeLayerTabs once the model is set.
    if (!pane || !m_context || !project || !m_context->GetDocument())
        return;
    doc_CommandController* controller = deactivating ? nullptr : &project->GetCommandController();
    if (!deactivating)
        cui_LayerPropertiesDialog::GetInstance().SetController(controller);
    // A deactivated view's tabs keep their cursor manager and so go on showing its layers, but
    // they have no controller to send changes to.
    pane->GetTabCtrl().Attach(m_context->GetCursorManager(), controller);
    pane->GetTabCtrl().Refresh();
}

cui_StatusBar* app_BasicView::GetMainStatusBar() const {
    auto* app = app_GetApplication();
    return app && app->GetMainFrame() ? app->GetMainFrame()->GetAppStatusBar() : nullptr;
}

void app_BasicView::BindStatusBar(bool deactivating) {
    cui_StatusBar* status = GetMainStatusBar();
    if (!status || !m_context)
        return;
    vcw_FrameManagerImpl* frames = &m_context->GetFrameManager();
    if (deactivating) {
        // The bar may already show another view's frames, and those are left alone.
        if (status->GetFrameManager() == frames)
            status->SetFrameManager(nullptr);
        return;
    }
    status->SetDocumentUnits(m_context->GetDocumentUnits());
    status->SetFrameManager(frames);
}

cui_ToolBarNav* app_BasicView::GetNavBar() const {
    auto* app = app_GetApplication();
    auto* frame = app ? app->GetMainFrame() : nullptr;
    return frame ? dynamic_cast<cui_ToolBarNav*>(frame->GetBar(59637)) : nullptr;
}

void app_BasicView::BindToolBars(bool deactivating) {
    auto* app = app_GetApplication();
    auto* frame = app ? app->GetMainFrame() : nullptr;
    if (!frame || !m_context)
        return;
    auto* nav = GetNavBar();
    auto* text = dynamic_cast<cui_ToolBarTextFormat*>(frame->GetBar(59638));
    auto* object = dynamic_cast<cui_ToolBarObject*>(frame->GetBar(59635));
    if (deactivating) {
        // Another view may have taken the bars already.
        if (nav && nav->GetObserver().GetViewContext() == m_context.get())
            nav->BindView(m_context.get(), this, true);
        if (text && text->GetObserver().GetViewContext() == m_context.get())
            text->BindView(m_context.get(), true);
        if (object && object->GetView() == this)
            object->SetView(nullptr);
        return;
    }
    // A view whose model is not loaded yet takes no toolbar; BindBars calls again from
    // InitialUpdate.
    if (!m_context->GetDocument())
        return;
    if (nav)
        nav->BindView(m_context.get(), this, false);
    if (text)
        text->BindView(m_context.get(), false);
    if (object)
        object->SetView(this);
}

// The three flags build on each other in this order: the cursor and selection are reset first,
// then the zoom and layout follow, and the redraw comes last so that it shows the final state.
void app_BasicView::RefreshAfterChange(bool refresh, bool resetCursor, bool reapplyZoom) {
    auto* project = GetProject();
    if (!m_context || !project)
        return;
    if (resetCursor) {
        if (auto* cursor = m_context->GetCursorManager())
            cursor->Reset(doc_CursorReason::Moved, true);
        if (CLayerFrame* pane = GetLayerFrame())
            pane->GetTabCtrl().Refresh();
        m_context->ClearSelection(true);
    }
    // Passing -1 keeps a fitting view fitting and has the fit worked out again; passing its
    // current number would switch fitting off.
    if (reapplyZoom)
        SetZoom(m_fitInWindow ? -1 : m_context->GetZoom());
    if (resetCursor || reapplyZoom)
        RecalcWorkspaceLayout();
    // If the controller reports that it did not refresh, the whole window is invalidated instead.
    // The same fallback is used after scrolling.
    if (refresh && !project->GetCommandController().RefreshView(false) && m_window)
        m_window->InvalidateAll();
}

// A null rectangle means the whole view. Without a context there is nothing to work out an area
// with, so the window is simply refreshed.
void app_BasicView::InvalidateDeviceRect(const wxRect* rect) {
    if (!m_context) {
        if (m_window)
            m_window->Refresh(false);
        return;
    }
    if (rect) {
        // A wxRect's right and bottom are the last pixels inside it, while this area ends just
        // past them: x 10 with width 5 has its right at 14 and gives an area from 10 to 15.
        const doc_RectF area{
            static_cast<float>(rect->GetLeft()), static_cast<float>(rect->GetTop()),
            static_cast<float>(rect->GetRight() + 1), static_cast<float>(rect->GetBottom() + 1)};
        m_context->InvalidateWorldRect(&area, false);
        return;
    }
    auto* project = GetProject();
    if ((!project || !project->GetCommandController().RefreshView(false)) && m_window)
        m_window->InvalidateAll();
}

void app_BasicView::OnLayerTabSelected(std::int32_t index) {
    auto* project = GetProject();
    // The tab is remembered only if the controller made the change, so a refused one leaves
    // m_layerTab as it was.
    if (project && project->GetCommandController().ChangeToLayer(index))
        m_layerTab = index;
}

void app_BasicView::OnLayerTabMenu(std::int32_t index) {
    // The tab under the menu is remembered without making its layer the current one.
    m_layerTab = index;
    auto* app = app_GetApplication();
    if (m_window)
        ui_TrackPopupMenu(*m_window, kLayerMenu, m_window->ScreenToClient(wxGetMousePosition()),
                          app ? &app->GetRouter() : nullptr);
}

void app_BasicView::RecalcWorkspaceLayout() {
    if (!m_context) {
        m_totalSize = m_pageSize = m_lineSize = wxSize();
        UpdateScrollBars();
        return;
    }
    // Guards the divisions below: a zoom of zero or less counts as 100.
    const std::int32_t zoom = m_context->GetZoom() > 0 ? m_context->GetZoom() : 100;
    const doc_RectF& bounds = m_context->GetScrollBounds();
    const doc_RectF& viewport = m_context->GetViewport();
    m_totalSize = wxSize(static_cast<int>(Width(bounds)), static_cast<int>(Height(bounds)));
    // What the view shows in unzoomed units. A viewport 800 wide at zoom 200 gives a page of 400
    // and, at a tenth of it, a line of 40.
    m_pageSize = wxSize(static_cast<int>(Width(viewport) * 100 / zoom),
                        static_cast<int>(Height(viewport) * 100 / zoom));
    m_lineSize = wxSize(static_cast<int>(m_pageSize.GetWidth() * 0.1),
                        static_cast<int>(m_pageSize.GetHeight() * 0.1));
    // A zoom or a new size may have moved the viewport: the thumbs and the caret follow it.
    m_scrollPos = wxPoint(static_cast<int>(viewport.left), static_cast<int>(viewport.top));
    UpdateScrollBars();
    if (m_window)
        m_window->FollowViewport();
}

void app_BasicView::UpdateScrollBars() {
    // The thumb is as long as what the view shows at its zoom and sits at the viewport's origin;
    // the range ends where the viewport meets the end of the bounds, so the thumb can show every
    // position the view scrolls to.
    const doc_RectF viewport = m_context ? m_context->GetViewport() : doc_RectF{};
    const auto set = [](wxScrollBar* bar, int position, int page, int largest) {
        if (!bar)
            return;
        const int thumb = std::max(1, page);
        // A scroll bar reaches at most its range less the thumb, so the thumb is added to the last
        // position. With a total of 32767, a viewport of 800 and a thumb of 400 the range is 32367
        // and the last position 31967. A position beyond that widens the range instead of being
        // cut.
        bar->SetScrollbar(position, thumb, std::max(largest, position) + thumb, thumb);
    };
    set(GetScrollBarCtrl(wxHORIZONTAL), m_scrollPos.x, m_pageSize.GetWidth(),
        m_totalSize.GetWidth() - static_cast<int>(Width(viewport)));
    set(GetScrollBarCtrl(wxVERTICAL), m_scrollPos.y, m_pageSize.GetHeight(),
        m_totalSize.GetHeight() - static_cast<int>(Height(viewport)));
}

// The low byte of the code is the horizontal direction and the next byte the vertical one, and
// both share pos. The result is false when neither direction asks for a new position or the view
// cannot scroll.
bool app_BasicView::OnScroll(unsigned code, std::int32_t pos, bool doScroll) {
    auto* project = GetProject();
    if (!m_context || !project || !doScroll)
        return false;
    const doc_RectF viewport = m_context->GetViewport();
    const doc_RectF& bounds = m_context->GetScrollBounds();
    // The viewport stays inside the bounds (the view context refuses one that leaves them).
    const std::int64_t maxX = static_cast<std::int64_t>(bounds.right - Width(viewport));
    const std::int64_t maxY = static_cast<std::int64_t>(bounds.bottom - Height(viewport));
    std::int64_t x =
        ScrollTo(code & 0xFF, pos, m_scrollPos.x, m_lineSize.GetWidth(), m_pageSize.GetWidth());
    std::int64_t y = ScrollTo((code >> 8) & 0xFF, pos, m_scrollPos.y, m_lineSize.GetHeight(),
                              m_pageSize.GetHeight());
    if (x == m_scrollPos.x && y == m_scrollPos.y)
        return false;
    // The limit at 0 is applied last, so a viewport larger than the bounds, whose maximum is
    // negative, ends up at 0.
    x = std::max<std::int64_t>(0, std::min(x, maxX));
    y = std::max<std::int64_t>(0, std::min(y, maxY));
    auto& controller = project->GetCommandController();
    // The controller takes a distance, not a position: with the viewport's left at 16000, a target
    // of 16040 is passed as 40.
    controller.ScrollViewport(
        static_cast<std::int32_t>(x - static_cast<std::int64_t>(viewport.left)),
        static_cast<std::int32_t>(y - static_cast<std::int64_t>(viewport.top)));
    // The thumbs and the caret show where the viewport went.
    m_scrollPos = wxPoint(static_cast<int>(m_context->GetViewport().left),
                          static_cast<int>(m_context->GetViewport().top));
    UpdateScrollBars();
    if (m_window)
        m_window->FollowViewport();
    if (!controller.RefreshView(false) && m_window)
        m_window->InvalidateAll();
    return true;
}

bool app_BasicView::OnMouseWheel(bool control, int delta) {
    if (!m_context)
        return false;
    if (!control) {
        // One event scrolls one line however large its delta is. The horizontal byte is 0xFF, for
        // which ScrollTo keeps the position.
        const unsigned line =
            static_cast<unsigned>(delta < 0 ? app_ScrollCode::LineDown : app_ScrollCode::LineUp);
        OnScroll(0xFFu | (line << 8), 0, true);
        return true;
    }
    // Each step changes the zoom by 10. At a zoom of 10 the next step down would give 0, which the
    // test below refuses, so the zoom stays where it is.
    const std::int32_t zoom = m_context->GetZoom() + (delta < 0 ? -10 : 10);
    if (zoom > 0)
        SetZoom(zoom);
    return false;
}

// Shared by the moves that take no arguments; the caller names the controller's method. The result
// is not used, so the window is refreshed even if the move went nowhere.
void app_BasicView::RunNavigation(bool (doc_CommandController::*move)()) {
    auto* project = GetProject();
    if (!project)
        return;
    (project->GetCommandController().*move)();
    if (m_window)
        m_window->Refresh(false);
}

std::int32_t app_BasicView::GetMaxZoom() const {
    // 400 stands in until the view has a context to ask.
    return m_context ? m_context->GetMaxZoom() : 400;
}

bool app_BasicView::CanZoomTo(std::int32_t level) const {
    // The zoom already in force is refused too, as choosing it would change nothing. There is no
    // lower limit here, so callers have to pass a sensible level.
    return m_context && level != m_context->GetZoom() && level <= GetMaxZoom();
}
