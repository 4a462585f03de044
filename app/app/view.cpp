#include "app/app/view.h"

#include "view/vcw/viewcontext.h"

#include <wx/dcbuffer.h>
#include <wx/utils.h>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"

#include "platform/gfx/cairodevice.h"
#include "platform/os/codepage.h"
#include "platform/ui/app.h"
#include "platform/ui/messagebox.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

constexpr std::uint32_t kSaveAs = 57604;
constexpr std::uint32_t kUndo = 57643;
constexpr std::uint32_t kRedo = 57644;
constexpr std::uint32_t kBlankPage = 5788;
constexpr std::uint32_t kFirstPage = 5783;
constexpr std::uint32_t kPreviousPage = 5784;
constexpr std::uint32_t kLastPage = 5785;
constexpr std::uint32_t kNextPage = 5786;
constexpr std::uint32_t kFitInWindow = 211;

std::string MenuText(std::uint32_t id, const typ_String& name) {
    typ_String format = app_BasicApplication::LoadString(id);
    const auto at = format.find("%s");
    if (at != typ_String::npos)
        format.replace(at, 2, name);
    return os_Cp1252ToUtf8(format);
}

} // namespace

wxRect app_FitPage(wxSize client, wxSize page, int margin) {
    const int width = client.GetWidth() - 2 * margin;
    const int height = client.GetHeight() - 2 * margin;
    if (width <= 0 || height <= 0 || page.GetWidth() <= 0 || page.GetHeight() <= 0)
        return {};
    const double scale = std::min(static_cast<double>(width) / page.GetWidth(),
                                  static_cast<double>(height) / page.GetHeight());
    const int w = std::max(1, static_cast<int>(page.GetWidth() * scale));
    const int h = std::max(1, static_cast<int>(page.GetHeight() * scale));
    return {(client.GetWidth() - w) / 2, (client.GetHeight() - h) / 2, w, h};
}

// --- the window ---

app_ViewWindow::app_ViewWindow(wxWindow* parent, app_BasicView& view)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_view(view) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &app_ViewWindow::OnPaint, this);
    Bind(wxEVT_IDLE, &app_ViewWindow::OnIdle, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh(false);
        event.Skip();
    });
}

app_ViewWindow::~app_ViewWindow() {
    if (GetPointerWindow() == this)
        SetPointerWindow(nullptr);
}

vcw_Size app_ViewWindow::GetClientSize() const {
    const wxSize size = wxWindow::GetClientSize();
    return {size.GetWidth(), size.GetHeight()};
}

void app_ViewWindow::Invalidate(const gfx_Rect& rect) {
    RefreshRect(wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), false);
}

gfx_DeviceContext& app_ViewWindow::GetMeasuringDC() {
    if (!m_measuring)
        m_measuring = gfx_CairoDevice::CreateImage(1, 1);
    return *m_measuring;
}

vcw_InputState app_ViewWindow::GetInputState() const {
    const wxMouseState mouse = wxGetMouseState();
    vcw_InputState state;
    state.shift = mouse.ShiftDown();
    state.control = mouse.ControlDown();
    state.alt = mouse.AltDown();
    state.leftButton = mouse.LeftIsDown();
    state.rightButton = mouse.RightIsDown();
    return state;
}

void app_ViewWindow::SetIdleCallback(std::function<void()> callback) {
    m_idle = std::move(callback);
}

void app_ViewWindow::ShowCursor(const doc_MouseCursor& cursor) {
    wxWindow::SetCursor(cursor.source == doc_MouseCursor::Source::Arrow ? wxNullCursor
                                                                        : wxCursor(wxCURSOR_ARROW));
}

void app_ViewWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    try {
        m_view.DrawView(dc, wxWindow::GetClientSize());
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
}

void app_ViewWindow::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (m_idle)
        m_idle();
}

// --- the view ---

app_BasicView::app_BasicView() {
    AddCommands();
}

app_BasicView::~app_BasicView() {
    auto* app = app_GetApplication();
    if (app && app->GetRouter().GetTarget(ui_Route::View) == this) {
        app->GetRouter().SetTarget(ui_Route::View, nullptr);
        app->GetRouter().SetTarget(ui_Route::Document, nullptr);
    }
    m_context.reset();
}

app_BasicDocument* app_BasicView::GetProject() const {
    return dynamic_cast<app_BasicDocument*>(GetDocument());
}

bool app_BasicView::OnCreate(wxDocument* doc, long) {
    auto* app = app_GetApplication();
    if (!app || !app->GetMainFrame())
        return false;
    auto* frame = new app_ChildFrame(doc, this, app->GetMainFrame(), app->GetProjectResourceId());
    m_window = new app_ViewWindow(frame, *this);
    SetFrame(frame);
    m_context = std::make_unique<vcw_ViewContext>(nullptr, m_window, 1);
    frame->Show(true);
    return true;
}

void app_BasicView::InitialUpdate() {
    auto* project = GetProject();
    if (!project || !m_context)
        return;
    // A read-only project says so in its title, once however many views it gets.
    if (project->IsReadOnly()) {
        const wxString mark =
            wxString::FromUTF8(os_Cp1252ToUtf8(app_BasicApplication::LoadString(323)));
        if (!project->GetTitle().EndsWith(mark))
            project->SetTitle(project->GetTitle() + " " + mark);
    }
    m_context->SetDocument(project->GetModel());
    project->GetCommandController().Attach(*m_context);
    {
        wxBusyCursor busy;
        project->GetCommandController().FinalizeDocument();
    }
    if (m_window)
        m_window->SetFocus();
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
    }
    return true;
}

void app_BasicView::OnActivateView(bool activate, wxView*, wxView*) {
    auto* app = app_GetApplication();
    if (!app)
        return;
    auto& router = app->GetRouter();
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

void app_BasicView::OnDraw(wxDC* dc) {
    if (dc && m_window)
        DrawView(*dc, m_window->wxWindow::GetClientSize());
}

std::int32_t app_BasicView::GetCurrentPage() const {
    if (!m_context || !m_context->GetCursorManager())
        return -1;
    std::int16_t index = -1;
    m_context->GetCursorManager()->GetCurrentWithIndex(guid_DocumentType, index);
    return index;
}

void app_BasicView::DrawView(wxDC& dc, wxSize client) {
    // The workspace, then the current page's paper with a shadow; the page's objects are drawn
    // by the view's renderer once it paints into this window.
    dc.SetBackground(wxBrush(wxColour(171, 171, 171)));
    dc.Clear();
    auto* cursor = m_context ? m_context->GetCursorManager() : nullptr;
    if (!cursor)
        return;
    std::int16_t index = -1;
    const auto sheet = cursor->GetCurrentWithIndex(guid_DocumentType, index);
    std::int32_t width = 0;
    std::int32_t height = 0;
    prs_GetLongByProxy(sheet, pk_width, width);
    prs_GetLongByProxy(sheet, pk_height, height);
    const wxRect page = app_FitPage(client, wxSize(width, height), 16);
    if (page.IsEmpty())
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(96, 96, 96)));
    dc.DrawRectangle(page.x + 4, page.y + 4, page.width, page.height);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(page);
    dc.SetTextForeground(wxColour(128, 128, 128));
    dc.DrawText(wxString::Format("%d / %d", index + 1, cursor->GetCanvasCount()), page.x + 8,
                page.y + page.height - 24);
}

void app_BasicView::RunNavigation(bool (doc_CommandController::*move)()) {
    auto* project = GetProject();
    if (!project)
        return;
    (project->GetCommandController().*move)();
    if (m_window)
        m_window->Refresh(false);
}

void app_BasicView::AddCommands() {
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
            wxBusyCursor busy;
            c->Undo();
            OnUpdate(nullptr, nullptr);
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
            wxBusyCursor busy;
            c->Redo();
            OnUpdate(nullptr, nullptr);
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
        wxBusyCursor busy;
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
    OnCommand(kFitInWindow, [this] {
        if (m_window)
            m_window->Refresh(false);
    });
}
