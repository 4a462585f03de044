#include "app/app/view.h"

#include "view/vcw/framemanager.h"
#include "view/vcw/inputcontroller.h"
#include "view/vcw/inputcontrollers.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include <wx/dcbuffer.h>
#include <wx/scrolbar.h>
#include <wx/utils.h>

#include <climits>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/previewview.h"
#include "app/app/printing.h"
#include "app/cui/printdialog.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "platform/gfx/cairodevice.h"
#include "platform/mail/mail.h"
#include "platform/os/codepage.h"
#include "platform/ui/app.h"
#include "platform/ui/canvas.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"

#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

constexpr std::uint32_t kSaveAs = 57604;
constexpr std::uint32_t kUndo = 57643;
constexpr std::uint32_t kRedo = 57644;
constexpr std::uint32_t kBlankPage = 5788;
constexpr std::uint32_t kPrintPreview = 57609;
constexpr std::uint32_t kMsgCommandFailed = 61705;
constexpr std::uint32_t kFirstPage = 5783;
constexpr std::uint32_t kPreviousPage = 5784;
constexpr std::uint32_t kLastPage = 5785;
constexpr std::uint32_t kNextPage = 5786;
constexpr std::uint32_t kFitInWindow = 211;
constexpr std::uint32_t kLayerMenu = 126;
constexpr std::uint32_t kRevert = 196;
constexpr std::uint32_t kOriginalSize = 316;
constexpr std::uint32_t kSendMenu = 5829;
constexpr std::uint32_t kSendProject = 5851;
constexpr std::uint32_t kSendMenuResource = 28101;
constexpr std::uint32_t kPrint = 57607;
constexpr std::uint32_t kPrintDirect = 57608;
constexpr std::uint32_t kMsgAbandonChanges = 153;
constexpr std::uint32_t kEdit = 268;
constexpr std::uint32_t kZoomIn = 213;
constexpr std::uint32_t kZoomOut = 214;
constexpr std::uint32_t kZoomOnSelection = 217;
constexpr std::int32_t kLeastZoom = 5;
constexpr std::uint32_t kRulersAndGuides = 218;

// View/Zoom's levels, from command 5805 on.
constexpr std::int32_t kZoomLevels[] = {10, 25, 35, 50, 65, 75, 100, 150, 200, 400};
constexpr std::uint32_t kFirstZoomLevel = 5805;

std::string MenuText(std::uint32_t id, const typ_String& name) {
    typ_String format = app_BasicApplication::LoadString(id);
    const auto at = format.find("%s");
    if (at != typ_String::npos)
        format.replace(at, 2, name);
    return os_Cp1252ToUtf8(format);
}

// The viewport of that size centred on the centre of around.
void SetViewportSize(vcw_ViewContext& context, int width, int height, const doc_RectF& around) {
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
        return INT_MAX;
    default:
        return current;
    }
}

} // namespace

std::int32_t app_VirtualKey(int wxKeyCode) {
    if ((wxKeyCode >= 'A' && wxKeyCode <= 'Z') || (wxKeyCode >= '0' && wxKeyCode <= '9'))
        return wxKeyCode;
    if (wxKeyCode >= 'a' && wxKeyCode <= 'z')
        return wxKeyCode - 'a' + 'A';
    if (wxKeyCode >= WXK_F1 && wxKeyCode <= WXK_F24)
        return 0x70 + (wxKeyCode - WXK_F1);
    if (wxKeyCode >= WXK_NUMPAD0 && wxKeyCode <= WXK_NUMPAD9)
        return 0x60 + (wxKeyCode - WXK_NUMPAD0);
    switch (wxKeyCode) {
    case WXK_BACK:
        return 0x08;
    case WXK_TAB:
    case WXK_NUMPAD_TAB:
        return 0x09;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return 0x0D;
    case WXK_SHIFT:
        return 0x10;
    case WXK_CONTROL:
        return 0x11;
    case WXK_ALT:
        return 0x12;
    case WXK_PAUSE:
        return 0x13;
    case WXK_CAPITAL:
        return 0x14;
    case WXK_ESCAPE:
        return 0x1B;
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE:
        return 0x20;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return 0x21;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return 0x22;
    case WXK_END:
    case WXK_NUMPAD_END:
        return 0x23;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return 0x24;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return 0x25;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return 0x26;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return 0x27;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return 0x28;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        return 0x2D;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return 0x2E;
    case WXK_NUMPAD_MULTIPLY:
        return 0x6A;
    case WXK_NUMPAD_ADD:
        return 0x6B;
    case WXK_NUMPAD_SUBTRACT:
        return 0x6D;
    case WXK_NUMPAD_DECIMAL:
        return 0x6E;
    case WXK_NUMPAD_DIVIDE:
        return 0x6F;
    default:
        return 0;
    }
}

// --- the window ---

app_ViewWindow::app_ViewWindow(wxWindow* parent, app_BasicView& view, int id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_view(view) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &app_ViewWindow::OnPaint, this);
    Bind(wxEVT_IDLE, &app_ViewWindow::OnIdle, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const vcw_Size client = GetClientSize();
        m_view.OnSize(wxSize(client.width, client.height));
        InvalidateAll();
        event.Skip();
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL ||
            !m_view.OnMouseWheel(event.ControlDown(), event.GetWheelRotation()))
            event.Skip();
    });
    for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN,
                            wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Bind(type, &app_ViewWindow::OnMouse, this);
    for (const auto type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP, wxEVT_CHAR})
        Bind(type, &app_ViewWindow::OnKey, this);
    Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& event) {
        m_view.OnSetCursor(event.GetX() - GetBand(), event.GetY() - GetBand());
        event.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        m_view.OnSetFocus();
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_view.OnKillFocus();
        event.Skip();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_view.OnCaptureLost(); });
}

void app_ViewWindow::OnMouse(wxMouseEvent& event) {
    event.Skip();
    // Client points: the rulers' bands lie left of and above the client area.
    const auto x = static_cast<std::int32_t>(event.GetX() - GetBand());
    const auto y = static_cast<std::int32_t>(event.GetY() - GetBand());
    const wxEventType type = event.GetEventType();
    // The state as of this event, as the controllers read it while handling it; the toolkit
    // may report the buttons as they were before a press or release.
    m_state.shift = event.ShiftDown();
    m_state.control = event.ControlDown();
    m_state.alt = event.AltDown();
    m_state.leftButton = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK ||
                         (type != wxEVT_LEFT_UP && event.LeftIsDown());
    m_state.rightButton =
        type == wxEVT_RIGHT_DOWN || (type != wxEVT_RIGHT_UP && event.RightIsDown());
    if (type == wxEVT_LEFT_DOWN) {
        m_view.OnLButtonDown(x, y);
    } else if (type == wxEVT_LEFT_UP) {
        m_view.OnLButtonUp(x, y);
    } else if (type == wxEVT_LEFT_DCLICK) {
        m_view.OnLButtonDblClk(x, y);
    } else if (type == wxEVT_RIGHT_DOWN) {
        m_view.OnRButtonDown(x, y);
    } else if (type == wxEVT_RIGHT_UP) {
        m_view.OnRButtonUp(x, y);
    } else if (type == wxEVT_MOTION) {
        SetPointerWindow(this);
        m_view.OnMouseMove(x, y);
    } else if (type == wxEVT_ENTER_WINDOW) {
        SetPointerWindow(this);
    } else if (type == wxEVT_LEAVE_WINDOW) {
        if (GetPointerWindow() == this)
            SetPointerWindow(nullptr);
        m_view.OnMouseLeave();
    }
}

void app_ViewWindow::OnKey(wxKeyEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_CHAR) {
        m_state.shift = event.ShiftDown();
        m_state.control = event.ControlDown();
        m_state.alt = event.AltDown();
    }
    const std::int32_t key = type == wxEVT_CHAR ? 0 : app_VirtualKey(event.GetKeyCode());
    if (key != 0) {
        std::erase(m_state.keysDown, key);
        if (type == wxEVT_KEY_DOWN)
            m_state.keysDown.push_back(key);
    }
    // Keys typed behind an Escape that ended text editing belong to the text: they are dropped
    // (neither the controller nor the window sees them) until the window has no events left.
    if (m_dropKeys)
        return;
    // Keys go on to the window's own handling (key down makes the character event).
    event.Skip();
    if (type == wxEVT_CHAR) {
        const wxChar code = event.GetUnicodeKey();
        if (code != WXK_NONE)
            m_view.OnChar(static_cast<std::int32_t>(code));
        return;
    }
    if (key == 0)
        return;
    const bool editingText = IsEditingText();
    if (type == wxEVT_KEY_DOWN)
        m_view.OnKeyDown(key);
    else
        m_view.OnKeyUp(key);
    if (type == wxEVT_KEY_DOWN && key == vcw_Key::Escape && editingText)
        m_dropKeys = true;
}

bool app_ViewWindow::IsEditingText() const {
    const vcw_ViewContext* context = m_view.GetViewContext();
    const vcw_InputController* input = context ? context->GetInputController() : nullptr;
    return input && input->GetId() == typ_GUID(kVcwPubInputCtrlrId);
}

app_ViewWindow::~app_ViewWindow() {
    if (GetPointerWindow() == this)
        SetPointerWindow(nullptr);
}

int app_ViewWindow::GetBand() const {
    return app_BasicView::GetRulerWidth();
}

vcw_Size app_ViewWindow::GetClientSize() const {
    const wxSize size = wxWindow::GetClientSize();
    return {std::max(0, size.GetWidth() - GetBand()), std::max(0, size.GetHeight() - GetBand())};
}

void app_ViewWindow::Invalidate(const gfx_Rect& rect) {
    m_redraw = true;
    RefreshRect(wxRect(rect.left + GetBand(), rect.top + GetBand(), rect.right - rect.left,
                       rect.bottom - rect.top),
                false);
}

void app_ViewWindow::InvalidateAll() {
    m_redraw = true;
    Refresh(false);
}

void app_ViewWindow::Present(const gfx_Rect& rect) {
    // A paint shows the whole front image when the drawing is done.
    if (!m_painting)
        RefreshRect(wxRect(rect.left + GetBand(), rect.top + GetBand(), rect.right - rect.left,
                           rect.bottom - rect.top),
                    false);
}

gfx_DeviceContext& app_ViewWindow::GetMeasuringDC() {
    if (!m_measuring)
        m_measuring = gfx_CairoDevice::CreateImage(1, 1);
    return *m_measuring;
}

vcw_InputState app_ViewWindow::GetInputState() const {
    return m_state;
}

void app_ViewWindow::SetIdleCallback(std::function<void()> callback) {
    m_idle = std::move(callback);
}

void app_ViewWindow::ShowCursor(const doc_MouseCursor& cursor) {
    switch (cursor.source) {
    case doc_MouseCursor::Source::Wait:
        wxWindow::SetCursor(wxCursor(wxCURSOR_WAIT));
        break;
    case doc_MouseCursor::Source::Resource: {
        const wxCursor loaded = ui_LoadCursor(static_cast<std::uint32_t>(cursor.resourceId));
        wxWindow::SetCursor(loaded.IsOk() ? loaded : wxCursor(wxCURSOR_ARROW));
        break;
    }
    case doc_MouseCursor::Source::None:
        wxWindow::SetCursor(wxCursor(wxCURSOR_BLANK));
        break;
    default:
        wxWindow::SetCursor(wxNullCursor);
        break;
    }
}

void app_ViewWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const vcw_ViewContext* context = m_view.GetViewContext();
    const vcw_Size client = GetClientSize();
    if (!context || !context->GetDocument() || client.width <= 0 || client.height <= 0) {
        const gfx_Color workspace = GetWorkspaceColor();
        dc.SetBackground(wxBrush(wxColour(workspace.r, workspace.g, workspace.b)));
        dc.Clear();
        return;
    }
    if (m_redraw) {
        m_redraw = false;
        m_painting = true;
        try {
            m_view.DrawView();
        } catch (const std::exception&) {
            // Shown once the paint is over; the window keeps what it showed.
            if (!m_corruptShown) {
                m_corruptShown = true;
                CallAfter([] {
                    ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(322)),
                                  ui_MessageBoxButtons::Ok);
                });
            }
        }
        m_painting = false;
    }
    if (GetBand() > 0) {
        // The rulers around the page, the guides and tracking marks over both.
        const wxSize size = wxWindow::GetClientSize();
        m_view.GetRulers()
            .Paint(GetFrontImage(), size.GetWidth(), size.GetHeight(), true)
            .Paint(dc);
        return;
    }
    dc.DrawBitmap(wxBitmap(ui_DeviceImage(GetFrontImage())), 0, 0);
}

void app_ViewWindow::OnIdle(wxIdleEvent& event) {
    event.Skip();
    m_dropKeys = false;
    // The callback may replace itself while it runs.
    if (const std::function<void()> idle = m_idle)
        idle();
}

// --- the view ---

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
}

app_BasicView::~app_BasicView() {
    auto* app = app_GetApplication();
    if (app && app->GetRouter().GetTarget(ui_Route::View) == this) {
        app->GetRouter().SetTarget(ui_Route::View, nullptr);
        app->GetRouter().SetTarget(ui_Route::Document, nullptr);
    }
    uip_RulersProfile::Detach(this);
    uip_OptionsProfile::Detach(this);
    m_rulers.SetViewContext(nullptr, nullptr, nullptr);
    if (m_context)
        m_context->Detach(this);
    m_context.reset();
}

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
    if (const auto* click = dynamic_cast<vcw_ViewContext::FrameButtonCommand*>(event)) {
        // Posted: the button is still handling its click.
        app->GetRouter().Post(click->commandId);
        return;
    }
    if (const auto* tooltip = dynamic_cast<vcw_ViewContext::FrameButtonTooltip*>(event)) {
        const doc_RectF& r = tooltip->rect;
        const wxPoint topLeft(static_cast<int>(r.left) - 1, static_cast<int>(r.top) - 1);
        const wxPoint bottomRight(static_cast<int>(r.right) + 1, static_cast<int>(r.bottom) + 1);
        SetTrackerTooltip(
            tooltip->textId,
            wxRect(topLeft, wxSize(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y)),
            tooltip->enabled);
        return;
    }
    if (!dynamic_cast<vcw_ViewContext::InputControllerSet*>(event))
        return;
    const vcw_InputController* input = m_context->GetInputController();
    const bool text = input && input->GetId() == typ_GUID(kVcwPubInputCtrlrId);
    app->GetAccelerators().Load(text ? app->GetTextAcceleratorId() : app->GetMainResourceId());
}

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
    for (const auto& [textId, area] : m_trackerTooltips) {
        if (area.Contains(x, y)) {
            under = textId;
            break;
        }
    }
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

bool app_BasicView::OnCreate(wxDocument* doc, long) {
    auto* app = app_GetApplication();
    if (!app || !app->GetMainFrame())
        return false;
    auto* frame = new app_ChildFrame(doc, this, app->GetMainFrame(), app->GetProjectResourceId());
    SetFrame(frame);
    if (!m_window)
        return false;
    m_context = std::make_unique<vcw_ViewContext>(nullptr, m_window, 1);
    m_context->Attach(this);
    frame->Show(true);
    return true;
}

wxWindow* app_BasicView::CreateViewWindow(CLayerFrame& pane) {
    m_window = new app_ViewWindow(&pane, *this);
    return m_window;
}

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
    m_context->SetDocument(project->GetModel());
    project->GetCommandController().Attach(*m_context);
    // The controllers submit their gestures and cursors through it.
    m_context->SetCommandController(&project->GetCommandController());
    const ui_WaitCursor busy;
    project->GetCommandController().FinalizeDocument();
    // The client area in the middle of the scroll bounds, at the screen's resolution.
    m_context->SetScrollBounds(doc_RectF{0.0f, 0.0f, 32767.0f, 32767.0f});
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
    SizeLayerTabs();
    // The frame manager snaps to the guides while snapping is on.
    m_rulers.SetViewContext(m_context.get(), m_window, &s_snapToGuides);
    SetZoom(m_fitInWindow ? -1 : m_lastZoom);
    if (m_window)
        m_window->SetFocus();
}

void app_BasicView::OnSize(wxSize client) {
    auto* project = GetProject();
    if (!m_context || !project)
        return;
    const int width = std::max(1, client.GetWidth());
    const int height = std::max(1, client.GetHeight());
    project->GetCommandController().SizeViewport(width, height);
    if (!project->GetModel())
        return;
    if (m_fitInWindow)
        SetZoom(-1);
    else
        RecalcWorkspaceLayout();
}

void app_BasicView::SetZoom(std::int32_t zoom) {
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
        m_lastZoom = m_context->GetZoom();
        uip_OptionsProfile::SetLastZoom(m_lastZoom);
    }
    m_rulers.SetZoom(m_context->GetZoom());
    RecalcWorkspaceLayout();
    if (m_window)
        m_window->InvalidateAll();
    m_rulers.RepaintRulers();
}

void app_BasicView::OnRulerWidthChange() {
    if (m_window) {
        const vcw_Size client = m_window->GetClientSize();
        OnSize(wxSize(client.width, client.height));
        m_window->InvalidateAll();
    }
    if (m_context && !m_fitInWindow)
        SetZoom(m_context->GetZoom());
}

void app_BasicView::AddRulerCommands() {
    OnCommand(kRulersAndGuides, [this] {
        s_rulerWidth = s_rulerWidth != 0 ? 0 : *m_rulers.GetThicknessPtr();
        uip_RulersProfile::SetRulerWidth(s_rulerWidth);
    });
    ui_CommandTarget::OnUpdate(kRulersAndGuides, [](ui_CommandUpdate& update) {
        update.check = s_rulerWidth != 0 ? 1 : 0;
    });
}

void app_BasicView::OnUpdate(wxView*, wxObject*) {
    auto* project = GetProject();
    if (project && m_context && m_context->GetDocument() != project->GetModel())
        InitialUpdate();
    if (m_window)
        m_window->Refresh(false);
}

bool app_BasicView::OnClose(bool deleteWindow) {
    if (!GetDocument()->Close())
        return false;
    Activate(false);
    if (deleteWindow && GetFrame()) {
        GetFrame()->Destroy();
        SetFrame(nullptr);
        m_window = nullptr;
        m_rulers.SetViewContext(m_context.get(), nullptr, &s_snapToGuides);
    }
    return true;
}

void app_BasicView::OnActivateView(bool activate, wxView*, wxView*) {
    auto* app = app_GetApplication();
    if (!app)
        return;
    auto& router = app->GetRouter();
    BindBars(!activate);
    if (activate) {
        router.SetTarget(ui_Route::View, this);
        router.SetTarget(ui_Route::Document, GetProject());
        router.SetTarget(ui_Route::ChildFrame, dynamic_cast<app_ChildFrame*>(GetFrame()));
    } else if (router.GetTarget(ui_Route::View) == this) {
        router.SetTarget(ui_Route::View, nullptr);
        router.SetTarget(ui_Route::Document, nullptr);
        router.SetTarget(ui_Route::ChildFrame, nullptr);
    }
    if (auto* frame = app->GetMainFrame())
        frame->UpdateTitle();
}

void app_BasicView::OnDraw(wxDC*) {
    if (m_window)
        m_window->InvalidateAll();
}

std::int32_t app_BasicView::GetCurrentPage() const {
    if (!m_context || !m_context->GetCursorManager())
        return -1;
    std::int16_t index = -1;
    m_context->GetCursorManager()->GetCurrentWithIndex(guid_DocumentType, index);
    return index;
}

void app_BasicView::DrawView() {
    auto* project = GetProject();
    if (!m_context || !project)
        return;
    project->GetCommandController().DrawView();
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
    while (tabs.RemoveTab(0)) {
    }
    BindBars(false);
    pane->UpdateSpinner();
}

void app_BasicView::BindBars(bool deactivating) {
    // Of the main frame's bars only the layer tabs follow the active view so far.
    CLayerFrame* pane = GetLayerFrame();
    auto* project = GetProject();
    if (!pane || !m_context || !project || !m_context->GetDocument())
        return;
    pane->GetTabCtrl().Attach(m_context->GetCursorManager(),
                              deactivating ? nullptr : &project->GetCommandController());
    pane->GetTabCtrl().Refresh();
}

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
    if (reapplyZoom)
        SetZoom(m_fitInWindow ? -1 : m_context->GetZoom());
    if (resetCursor || reapplyZoom)
        RecalcWorkspaceLayout();
    if (refresh && !project->GetCommandController().RefreshView(false) && m_window)
        m_window->InvalidateAll();
}

void app_BasicView::InvalidateDeviceRect(const wxRect* rect) {
    if (!m_context) {
        if (m_window)
            m_window->Refresh(false);
        return;
    }
    if (rect) {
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
    if (project && project->GetCommandController().ChangeToLayer(index))
        m_layerTab = index;
}

void app_BasicView::OnLayerTabMenu(std::int32_t index) {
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
    const std::int32_t zoom = m_context->GetZoom() > 0 ? m_context->GetZoom() : 100;
    const doc_RectF& bounds = m_context->GetScrollBounds();
    const doc_RectF& viewport = m_context->GetViewport();
    m_totalSize = wxSize(static_cast<int>(Width(bounds)), static_cast<int>(Height(bounds)));
    m_pageSize = wxSize(static_cast<int>(Width(viewport) * 100 / zoom),
                        static_cast<int>(Height(viewport) * 100 / zoom));
    m_lineSize = wxSize(static_cast<int>(m_pageSize.GetWidth() * 0.1),
                        static_cast<int>(m_pageSize.GetHeight() * 0.1));
    UpdateScrollBars();
}

void app_BasicView::UpdateScrollBars() {
    // The range reaches the largest position (the bounds less half the viewport) so the thumb
    // can show every position the view scrolls to.
    const auto set = [](wxScrollBar* bar, int position, int page, int total) {
        if (!bar)
            return;
        const int thumb = std::max(1, page);
        bar->SetScrollbar(position, thumb, std::max(total, position) + thumb, thumb);
    };
    set(GetScrollBarCtrl(wxHORIZONTAL), m_scrollPos.x, m_pageSize.GetWidth(),
        m_totalSize.GetWidth());
    set(GetScrollBarCtrl(wxVERTICAL), m_scrollPos.y, m_pageSize.GetHeight(),
        m_totalSize.GetHeight());
}

bool app_BasicView::OnScroll(unsigned code, std::int32_t pos, bool doScroll) {
    auto* project = GetProject();
    if (!m_context || !project || !doScroll)
        return false;
    const doc_RectF viewport = m_context->GetViewport();
    const doc_RectF& bounds = m_context->GetScrollBounds();
    const std::int64_t maxX = static_cast<std::int64_t>(bounds.right - Width(viewport) * 0.5f);
    const std::int64_t maxY = static_cast<std::int64_t>(bounds.bottom - Height(viewport) * 0.5f);
    std::int64_t x =
        ScrollTo(code & 0xFF, pos, m_scrollPos.x, m_lineSize.GetWidth(), m_pageSize.GetWidth());
    std::int64_t y = ScrollTo((code >> 8) & 0xFF, pos, m_scrollPos.y, m_lineSize.GetHeight(),
                              m_pageSize.GetHeight());
    if (x == m_scrollPos.x && y == m_scrollPos.y)
        return false;
    x = std::max<std::int64_t>(0, std::min(x, maxX));
    y = std::max<std::int64_t>(0, std::min(y, maxY));
    m_scrollPos = wxPoint(static_cast<int>(x), static_cast<int>(y));
    UpdateScrollBars();
    auto& controller = project->GetCommandController();
    controller.ScrollViewport(
        static_cast<std::int32_t>(x - static_cast<std::int64_t>(viewport.left)),
        static_cast<std::int32_t>(y - static_cast<std::int64_t>(viewport.top)));
    if (!controller.RefreshView(false) && m_window)
        m_window->InvalidateAll();
    return true;
}

bool app_BasicView::OnMouseWheel(bool control, int delta) {
    if (!m_context)
        return false;
    if (!control) {
        const unsigned line =
            static_cast<unsigned>(delta < 0 ? app_ScrollCode::LineDown : app_ScrollCode::LineUp);
        OnScroll(0xFFu | (line << 8), 0, true);
        return true;
    }
    const std::int32_t zoom = m_context->GetZoom() + (delta < 0 ? -10 : 10);
    if (zoom > 0)
        SetZoom(zoom);
    return false;
}

void app_BasicView::RunNavigation(bool (doc_CommandController::*move)()) {
    auto* project = GetProject();
    if (!project)
        return;
    (project->GetCommandController().*move)();
    if (m_window)
        m_window->Refresh(false);
}

app_PrintPreviewView* app_BasicView::OpenPrintPreview() {
    auto* project = GetProject();
    auto* app = app_GetApplication();
    if (!project || !project->GetModel() || !app)
        return nullptr;
    const ui_WaitCursor wait;
    // The preview shows the sheets of the printer the print dialog offers first.
    const cui_PrintToFileList printers;
    const std::string printer = printers.GetPrinterNames().front();
    // While a report copy is active the preview shows it instead of the project.
    doc_DocDocument* report = project->IsReportActive() ? project->GetReportDocument() : nullptr;
    auto* preview = new app_PrintPreviewView(
        report ? *report : *project->GetModel(),
        report ? project->GetReportPrintSettings() : project->GetPrintSettings(), project,
        printers.GetChoices(printer).front().geometry, printers.GetLargestCoordinate(printer));
    if (!preview->Create(app->GetMainFrame())) {
        preview->Destroy();
        ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kMsgCommandFailed)),
                      ui_MessageBoxButtons::Ok);
        return nullptr;
    }
    preview->Show();
    project->SetPrintPreview(preview);
    return preview;
}

void app_BasicView::AddCommands() {
    OnCommand(kPrintPreview, [this] { OpenPrintPreview(); });
    OnCommand(kSaveAs, [this] {
        if (auto* project = GetProject())
            project->SaveAsDialog();
    });
    const auto controller = [this]() -> doc_CommandController* {
        auto* project = GetProject();
        return project ? &project->GetCommandController() : nullptr;
    };
    OnCommand(kUndo, [this, controller] {
        if (auto* c = controller()) {
            const ui_WaitCursor busy;
            c->Undo();
            RefreshAfterChange(true, false, false);
        }
    });
    ui_CommandTarget::OnUpdate(kUndo, [controller](ui_CommandUpdate& update) {
        auto* c = controller();
        const auto names = c ? c->GetUndoNames() : std::vector<typ_String>();
        update.enabled = !names.empty();
        update.text = names.empty() ? MenuText(325, {}) : MenuText(324, names.back());
    });
    OnCommand(kRedo, [this, controller] {
        if (auto* c = controller()) {
            const ui_WaitCursor busy;
            c->Redo();
            RefreshAfterChange(true, false, false);
        }
    });
    ui_CommandTarget::OnUpdate(kRedo, [controller](ui_CommandUpdate& update) {
        auto* c = controller();
        const auto names = c ? c->GetRedoNames() : std::vector<typ_String>();
        update.enabled = !names.empty();
        update.text = names.empty() ? MenuText(327, {}) : MenuText(326, names.back());
    });
    OnCommand(kBlankPage, [this, controller] {
        auto* c = controller();
        if (!c || !m_context)
            return;
        const ui_WaitCursor busy;
        m_context->LockRedraw(false, false);
        if (c->AddPage())
            c->GotoLastPage();
        m_context->LockRedraw(true, true);
    });
    ui_CommandTarget::OnUpdate(kBlankPage, [this](ui_CommandUpdate& update) {
        auto* cursor = m_context ? m_context->GetCursorManager() : nullptr;
        update.enabled = cursor && cursor->CanAddCanvas();
    });
    const auto notFirst = [this](ui_CommandUpdate& update) {
        update.enabled = GetCurrentPage() > 0;
    };
    const auto notLast = [this](ui_CommandUpdate& update) {
        auto* cursor = m_context ? m_context->GetCursorManager() : nullptr;
        update.enabled = cursor && GetCurrentPage() + 1 < cursor->GetCanvasCount();
    };
    OnCommand(kFirstPage, [this] { RunNavigation(&doc_CommandController::GotoFirstPage); });
    ui_CommandTarget::OnUpdate(kFirstPage, notFirst);
    OnCommand(kPreviousPage, [this] { RunNavigation(&doc_CommandController::GotoPreviousPage); });
    ui_CommandTarget::OnUpdate(kPreviousPage, notFirst);
    OnCommand(kNextPage, [this] { RunNavigation(&doc_CommandController::GotoNextPage); });
    ui_CommandTarget::OnUpdate(kNextPage, notLast);
    OnCommand(kLastPage, [this] { RunNavigation(&doc_CommandController::GotoLastPage); });
    ui_CommandTarget::OnUpdate(kLastPage, notLast);
    OnCommand(kFitInWindow, [this] { SetZoom(m_fitInWindow ? m_lastZoom : -1); });
    ui_CommandTarget::OnUpdate(kFitInWindow, [this](ui_CommandUpdate& update) {
        update.enabled = m_context != nullptr;
        update.check = m_fitInWindow ? 1 : 0;
    });
    for (std::size_t i = 0; i < std::size(kZoomLevels); ++i) {
        const std::int32_t level = kZoomLevels[i];
        const auto command = static_cast<std::uint32_t>(kFirstZoomLevel + i);
        OnCommand(command, [this, level] { SetZoom(level); });
        ui_CommandTarget::OnUpdate(command, [this, level](ui_CommandUpdate& update) {
            update.enabled = CanZoomTo(level);
        });
    }
    OnCommand(kZoomIn, [this] {
        if (m_context)
            SetZoom(std::min(GetMaxZoom(), 2 * m_context->GetZoom()));
    });
    ui_CommandTarget::OnUpdate(kZoomIn, [this](ui_CommandUpdate& update) {
        update.enabled = m_context && m_context->GetZoom() < GetMaxZoom();
    });
    OnCommand(kZoomOut, [this] {
        if (m_context)
            SetZoom(m_context->GetZoom() / 2);
    });
    ui_CommandTarget::OnUpdate(kZoomOut, [this](ui_CommandUpdate& update) {
        update.enabled = m_context && m_context->GetZoom() > kLeastZoom;
    });
    OnCommand(kZoomOnSelection, [this, controller] {
        auto* c = controller();
        if (!c || !m_context || !c->ZoomOnSelection())
            return;
        RecalcWorkspaceLayout();
        if (m_window)
            m_window->InvalidateAll();
    });
    ui_CommandTarget::OnUpdate(kZoomOnSelection, [this](ui_CommandUpdate& update) {
        update.enabled = m_context && m_context->GetSelection().GetCount() > 0;
    });
    OnCommand(kEdit, [this] { EditSelection(); });
    ui_CommandTarget::OnUpdate(
        kEdit, [this](ui_CommandUpdate& update) { update.enabled = CanEditSelection(); });
    AddProjectCommands();
}

bool app_BasicView::CanEditSelection() const {
    if (!m_context || m_context->GetSelection().GetEntries().size() != 1)
        return false;
    const auto object = prs_Resolve(m_context->GetSelection().GetEntries().front().handle);
    return object && (object->GetTypeID() == guid_ItemType ||
                      object->GetTypeID() == guid_RasterPlacementType);
}

void app_BasicView::EditSelection() {
    auto* project = GetProject();
    if (!project || !CanEditSelection())
        return;
    // Title texts and graphics are edited in their pickers, which are not part of the program
    // yet; a body text frame is edited in place.
    prs_ObjectProxy content;
    const typ_GUID type =
        doc_GetSiteContent(m_context->GetSelection().GetEntries().front().handle, content);
    if (type != guid_PubFrameType)
        return;
    if (project->GetCommandController().SetPubMode(1))
        m_context->SetInputController(kVcwPubInputCtrlrId);
}

app_ViewPrinting& app_BasicView::GetPrinting() {
    if (!m_printing)
        m_printing = std::make_unique<app_ViewPrinting>();
    return *m_printing;
}

void app_BasicView::AddProjectCommands() {
    // The commands the print dialog asks for run after it has closed.
    const auto print = [this] {
        auto* project = GetProject();
        if (!project)
            return;
        GetPrinting().Print(*project, [](std::uint32_t command) {
            if (auto* app = app_GetApplication())
                app->GetRouter().Post(command);
        });
    };
    OnCommand(kPrint, print);
    OnCommand(kPrintDirect, print);
    OnCommand(kRevert, [this] {
        auto* project = GetProject();
        if (!project ||
            ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kMsgAbandonChanges)),
                          ui_MessageBoxButtons::OkCancel, ui_MessageBoxIcon::Question) != ui_kIdOk)
            return;
        if (project->Revert()) {
            // The bars observe the new model.
            OnActivateView(false, this, this);
            OnActivateView(true, this, this);
            OnUpdate(nullptr, nullptr);
        }
    });
    ui_CommandTarget::OnUpdate(kRevert, [this](ui_CommandUpdate& update) {
        auto* project = GetProject();
        update.enabled = project && project->IsModified() && !project->GetFilename().empty();
    });
    OnCommand(kOriginalSize, [this] {
        if (auto* project = GetProject())
            project->GetCommandController().MakeOriginalSize();
    });
    OnCommand(kSendProject, [this] {
        if (auto* project = GetProject())
            project->SendAsProject();
    });
    ui_CommandTarget::OnUpdate(kSendProject, [this](ui_CommandUpdate& update) {
        update.enabled = GetProject() && mai_IsMailAvailable();
    });
    // The send menu drops down at the mouse; its items come back to this view.
    OnCommand(kSendMenu, [this] {
        auto* app = app_GetApplication();
        if (m_window)
            ui_TrackPopupMenu(*m_window, kSendMenuResource,
                              m_window->ScreenToClient(wxGetMousePosition()),
                              app ? &app->GetRouter() : nullptr);
    });
    ui_CommandTarget::OnUpdate(kSendMenu, [this](ui_CommandUpdate& update) {
        update.enabled = m_context && mai_IsMailAvailable();
    });
}

std::int32_t app_BasicView::GetMaxZoom() const {
    return m_context ? m_context->GetMaxZoom() : 400;
}

bool app_BasicView::CanZoomTo(std::int32_t level) const {
    return m_context && level != m_context->GetZoom() && level <= GetMaxZoom();
}

// --- input ---

namespace {

vcw_InputController* ControllerOf(vcw_ViewContext* context) {
    return context ? context->GetInputController() : nullptr;
}

// Keeps a controller that is replaced while it handles an event alive until the event returns.
class ForwardScope {
public:
    explicit ForwardScope(vcw_ViewContext* context) {
        if (context)
            m_scope.emplace(*context);
    }

private:
    std::optional<vcw_ViewContext::InputScope> m_scope;
};

} // namespace

void app_BasicView::OnLButtonDown(std::int32_t x, std::int32_t y) {
    if (m_activateClick) {
        // The press that brings the focus back does not disturb a text being edited.
        m_activateClick = false;
        if (m_context && m_context->GetSelection().GetCount() > 0) {
            prs_PersistentObjectIterator selected;
            m_context->GetSelection().GetIterator(selected);
            auto& frames = m_context->GetFrameManager();
            const Point2<float> point{static_cast<float>(x), static_cast<float>(y)};
            if (doc_IteratorHasTextFrame(selected) && frames.GetPrimaryFrame() &&
                frames.FindFrameAt(point, true) == frames.GetPrimaryFrame()) {
                if (m_window)
                    m_window->SetFocus();
                return;
            }
        }
    }
    if (m_window && wxWindow::FindFocus() != m_window)
        m_window->SetFocus();
    // A press on a guide, the origin or a ruler band drags it; the controller does not see it.
    m_rulerDrag = s_rulerWidth != 0 && m_rulers.BeginDrag({x, y});
    if (m_rulerDrag)
        return;
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnLButtonDown(x, y);
    // The controller may have ended the view (a command closing the project) or taken the
    // capture itself.
    if (m_window && !m_window->HasCapture())
        m_window->CaptureMouse();
    m_captured = m_window != nullptr;
}

void app_BasicView::OnLButtonUp(std::int32_t x, std::int32_t y) {
    ui_WaitCursor wait;
    if (m_rulerDrag) {
        // The toolkit may merge the last move into the release: the dragged guide or origin
        // follows the release point first.
        m_rulers.OnMouseMove({x, y}, true, s_rulerWidth != 0);
        m_rulerDrag = false;
        m_rulers.EndDrag({x, y});
        return;
    }
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnLButtonUp(x, y);
    m_captured = false;
    if (m_window && m_window->HasCapture())
        m_window->ReleaseMouse();
}

void app_BasicView::OnLButtonDblClk(std::int32_t x, std::int32_t y) {
    if (s_rulerWidth != 0 && (x < 0 || y < 0)) {
        m_rulers.OnNcLButtonDblClk({x, y});
        return;
    }
    if (auto* app = app_GetApplication())
        app->GetRouter().Send(kEdit);
}

void app_BasicView::OnRButtonDown(std::int32_t x, std::int32_t y) {
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnRButtonDown(x, y);
}

void app_BasicView::OnRButtonUp(std::int32_t x, std::int32_t y) {
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnRButtonUp(x, y);
    ShowContextMenu(GetContextMenuId());
}

void app_BasicView::OnMouseMove(std::int32_t x, std::int32_t y) {
    m_rulers.OnMouseMove({x, y}, m_rulerDrag, s_rulerWidth != 0);
    // Moves without the button reach the controller too: it shows hover cursors and buttons;
    // over the rulers only while it holds the capture.
    if (m_rulerDrag || (!m_captured && (x < 0 || y < 0)))
        return;
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnMouseMove(x, y);
    ShowTrackerTooltipAt(x, y);
}

void app_BasicView::OnChar(std::int32_t code) {
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnChar(code);
}

void app_BasicView::OnKeyDown(std::int32_t key) {
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnKeyDown(key);
}

void app_BasicView::OnKeyUp(std::int32_t key) {
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnKeyUp(key);
}

void app_BasicView::OnMouseLeave() {
    m_rulers.HideTrackingMarks(s_rulerWidth != 0);
}

bool app_BasicView::OnSetCursor(std::int32_t x, std::int32_t y) {
    if (s_rulerWidth != 0 && m_rulers.OnSetCursor({x, y}))
        return true;
    const ForwardScope scope(m_context.get());
    auto* input = ControllerOf(m_context.get());
    if (!input)
        return false;
    const Point2<float> point{static_cast<float>(x), static_cast<float>(y)};
    return input->OnSetCursor(&point);
}

void app_BasicView::OnSetFocus() {
    m_focusLost = false;
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnSetFocus();
}

void app_BasicView::OnKillFocus() {
    m_focusLost = true;
    m_activateClick = true;
    if (m_rulerDrag && m_window) {
        m_rulerDrag = false;
        const wxPoint at = m_window->ScreenToClient(wxGetMousePosition());
        const std::int32_t band = s_rulerWidth;
        m_rulers.EndDrag({at.x - band, at.y - band});
    } else if (m_window && m_window->HasCapture()) {
        m_window->ReleaseMouse();
    }
    m_captured = false;
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnKillFocus();
}

void app_BasicView::OnCaptureLost() {
    m_captured = false;
}

// --- context menus ---

std::int32_t app_BasicView::GetContextMenuId() const {
    constexpr std::int32_t kPageMenu = 125;
    if (!m_context || m_context->GetSelection().GetEntries().empty())
        return kPageMenu;
    const auto object = prs_Resolve(m_context->GetSelection().GetEntries().front().handle);
    if (!object)
        return kPageMenu;
    const typ_GUID& type = object->GetTypeID();
    if (type == guid_PlacementType)
        return GetGroupMenuId();
    if (type == guid_RasterPlacementType)
        return GetPhotoMenuId();
    if (type != guid_ItemType)
        return kPageMenu;
    const prs_HandleList children = prs_GetChildHandles(object->GetProxy());
    if (children.size() != 1)
        return kPageMenu;
    const auto child = prs_Resolve(children.front());
    if (!child)
        return -1;
    const typ_GUID& content = child->GetTypeID();
    if (content == guid_TextType)
        return GetTitleTextMenuId();
    if (content == guid_PubFrameType)
        return GetBodyTextMenuId();
    if (content != guid_GraphicType)
        return -1;
    const typ_GUID& graphic = child->GetObjectID();
    if (graphic == guid_FoldLineGraphic || graphic == guid_CutLineGraphic)
        return GetShapeMenuId();
    std::int16_t graphicType = 0;
    if (prs_GetShort(*child, "graphictype", graphicType) && (graphicType == 4 || graphicType == 5))
        return GetShapeMaximizeMenuId();
    std::int32_t subtype = 0;
    if (prs_GetLong(*child, pk_subtype, subtype) && subtype == 4)
        return GetGraphicMenuId();
    return GetColorGraphicMenuId();
}

void app_BasicView::ShowContextMenu(std::int32_t id) {
    if (id == -1)
        return;
    auto menu = ui_LoadPopupMenu(static_cast<std::uint32_t>(id));
    if (menu)
        TrackContextMenu(*menu, static_cast<std::uint32_t>(id));
}

void app_BasicView::TrackContextMenu(wxMenu& popup, std::uint32_t id) {
    auto* app = app_GetApplication();
    if (m_window)
        ui_TrackPopupMenu(*m_window, popup, id, m_window->ScreenToClient(wxGetMousePosition()),
                          app ? &app->GetRouter() : nullptr);
}
