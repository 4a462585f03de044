// The project view's command tables: what each of its commands does and when it is enabled.
#include "app/app/view.h"

#include "view/vcw/framemanager.h"
#include "view/vcw/selection.h"
#include "view/vcw/inputcontrollers.h"
#include "view/vcw/viewcontext.h"

#include <wx/utils.h>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/previewview.h"
#include "app/app/printing.h"
#include "app/cui/printdialog.h"
#include "app/cui/toolbars.h"
#include "app/cui/toolbarsettings.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "platform/mail/mail.h"
#include "platform/os/codepage.h"
#include "platform/ui/app.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"

#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"

namespace {

constexpr std::uint32_t kSaveAs = 57604;
constexpr std::uint32_t kUndo = 57643;
constexpr std::uint32_t kRedo = 57644;
constexpr std::uint32_t kPrintPreview = 57609;
constexpr std::uint32_t kMsgCommandFailed = 61705;
constexpr std::uint32_t kFirstPage = 5783;
constexpr std::uint32_t kPreviousPage = 5784;
constexpr std::uint32_t kLastPage = 5785;
constexpr std::uint32_t kNextPage = 5786;
constexpr std::uint32_t kFitInWindow = 211;
constexpr std::uint32_t kRevert = 196;
constexpr std::uint32_t kOriginalSize = 316;
constexpr std::uint32_t kSendMenu = 5829;
constexpr std::uint32_t kCustomizeToolbars = 145;
constexpr std::uint32_t kSendMenuResource = 28101;
constexpr std::uint32_t kPrint = 57607;
constexpr std::uint32_t kPrintDirect = 57608;
constexpr std::uint32_t kMsgAbandonChanges = 153;
constexpr std::uint32_t kEdit = 268;
constexpr std::uint32_t kZoomIn = 213;
constexpr std::uint32_t kZoomOut = 214;
constexpr std::uint32_t kZoomOnSelection = 217;
constexpr std::int32_t kLeastZoom = 5;

// View/Zoom's levels, from command 5805 on.
constexpr std::int32_t kZoomLevels[] = {10, 25, 35, 50, 65, 75, 100, 150, 200, 400};
constexpr std::uint32_t kFirstZoomLevel = 5805;

} // namespace

std::string app_BasicView::MenuText(std::uint32_t id, const typ_String& name) {
    typ_String format = app_BasicApplication::LoadString(id);
    const auto at = format.find("%s");
    if (at != typ_String::npos)
        format.replace(at, 2, name);
    return os_Cp1252ToUtf8(format);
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
        if (cui_ToolBarNav* nav = GetNavBar())
            nav->SetZoomValue(static_cast<std::int16_t>(m_context->GetZoom()));
    });
    ui_CommandTarget::OnUpdate(kZoomOnSelection, [this](ui_CommandUpdate& update) {
        update.enabled = m_context && m_context->GetSelection().GetCount() > 0;
    });
    OnCommand(kEdit, [this] { EditSelection(); });
    ui_CommandTarget::OnUpdate(
        kEdit, [this](ui_CommandUpdate& update) { update.enabled = CanEditSelection(); });
    AddProjectCommands();
    AddInsertCommands();
    AddSelectionCommands();
    AddFormatCommands();
    AddArrangeCommands();
    AddEffectsCommands();
    AddTextDialogCommands();
    AddPageCommands();
    AddLayerCommands();
    AddToolCommands();
    AddEditCommands();
    AddPhotoCommands();
    AddQuoteCommand();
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
    OnCommand(kCustomizeToolbars, [this] {
        auto* app = app_GetApplication();
        auto* project = GetProject();
        if (!app || !app->GetMainFrame())
            return;
        cui_ToolBarSettings settings(project ? &project->GetCommandController() : nullptr,
                                     app->GetMainFrame());
        settings.DoModal();
    });
}
