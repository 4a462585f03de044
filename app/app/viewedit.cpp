// The project view's clipboard commands: Cut, Copy, Paste and Paste Into through the view's
// transfer object, the answer to a failed paste, the catalogue entry of an imported file, and the
// view as a drop target.
#include "app/app/view.h"

#include "view/vcw/framemanager.h"
#include "view/vcw/grabhandle.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"

#include "browsers/cui/importgraphicdlg.h"

#include "interchange/clp/datatransfer.h"
#include "interchange/clp/format.h"
#include "interchange/clp/formatlist.h"
#include "interchange/clp/systemclipboard.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/mre/documentobject.h"

#include "repository/rep/catalogueobject.h"

#include "platform/os/codepage.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messagebox.h"

#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"

#include <algorithm>

#include <wx/utils.h>

namespace {

constexpr std::uint32_t kCopy = 57634;
constexpr std::uint32_t kCut = 57635;
constexpr std::uint32_t kPaste = 57637;
constexpr std::uint32_t kPasteInto = 266;
constexpr std::uint32_t kDeleteSelection = 203;
constexpr std::uint32_t kInsertGraphic = 5794;
constexpr std::uint32_t kInsertPhoto = 5961;
constexpr std::uint32_t kInsertName = 331;
constexpr std::uint32_t kImportedGraphics = 23100;
constexpr std::uint32_t kUnknownPath = 400;
constexpr std::uint32_t kBreakLinksTemplate = 395;
constexpr int kBreakLinksButton = 1;

std::string Text(std::uint32_t id) {
    return os_Cp1252ToUtf8(app_BasicApplication::LoadString(id));
}

// The text with each "%s" replaced by the next value.
std::string Fill(std::string text, std::initializer_list<std::string> values) {
    std::size_t at = 0;
    for (const std::string& value : values) {
        at = text.find("%s", at);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

bool IsGroup(const prs_ObjectProxy& handle) {
    const auto object = prs_Resolve(handle);
    return object && object->GetTypeID() == guid_PlacementType;
}

} // namespace

bool app_BasicView::AskPasteResult(std::int32_t status, bool& asRaster, bool& asVector,
                                   const typ_String& path, wxWindow* parent) {
    const auto ask = [parent](std::uint32_t id) {
        return ui_MessageBox(Text(id), ui_MessageBoxButtons::YesNo, ui_MessageBoxIcon::Warning,
                             parent) == ui_kIdYes;
    };
    const auto tell = [parent](const std::string& text, ui_MessageBoxIcon icon) {
        ui_MessageBox(text, ui_MessageBoxButtons::Ok, icon, parent);
    };
    switch (status) {
    case 1:
        asRaster = true;
        return true;
    case 2:
        if (ui_MessageBox(Text(141), ui_MessageBoxButtons::YesNo, ui_MessageBoxIcon::Warning,
                          parent, Text(140)) == ui_kIdYes)
            asRaster = true;
        else
            asVector = true;
        return true;
    case 3:
        if (!ask(142))
            return false;
        asRaster = true;
        return true;
    case 5: {
        const std::string file = path.empty() ? Text(kUnknownPath) : os_Cp1252ToUtf8(path);
        const std::size_t dot = file.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
        tell(Fill(Text(5758), {file, extension}), ui_MessageBoxIcon::None);
        return true;
    }
    case 6:
        tell(Text(335), ui_MessageBoxIcon::Warning);
        return false;
    case 9:
        tell(Text(143), ui_MessageBoxIcon::Warning);
        return false;
    default:
        tell(Text(139), ui_MessageBoxIcon::Warning);
        return true;
    }
}

bool app_BasicView::AddImportedFileToCatalog(const typ_String& path, wxWindow* parent) {
    if (path.empty())
        return false;
    std::unique_ptr<prs_PersistentObject> made = mre_DocumentObject().CreateObject(guid_IndexType);
    auto* entry = dynamic_cast<rep_IndexObject*>(made.get());
    if (!entry || !cui_ImportGraphicDlg::ImportFile(path, *entry, parent))
        return false;
    rep_KeywordObject category(guid_RepositoryTextType, true);
    category.GetPropertyGroup().AddProperty(
        xtp_Property("text", xtp_Quantity(app_BasicApplication::LoadString(kImportedGraphics))));
    entry->SetCategoryList(typ_KeywordList{&category});
    return true;
}

void app_BasicView::RegisterUniverseFormat(doc_DocDocument* model) {
    if (!model)
        return;
    typ_String universe;
    const prs_ObjectProxy settings = model->GetSettingsObject();
    if (!settings.GetBroker() || !xtp_GetStringProperty(settings, pk_universe, universe))
        return;
    const typ_GUID guid(universe);
    clp_FormatList& list = clp_FormatList::Instance();
    if (!list.FindByName(clp_MakeUniverseFormatName(guid)))
        list.AddFormat(std::make_unique<clp_Format_QN15Universe>(guid));
}

clp_DataTransfer* app_BasicView::GetTransfer() {
    auto* project = GetProject();
    doc_DocDocument* model = project ? project->GetModel() : nullptr;
    if (!model)
        return nullptr;
    if (!m_transfer)
        m_transfer = std::make_shared<clp_DataTransferImpl>(model);
    else if (m_transfer->GetDocument() != model)
        m_transfer->SetDocument(model);
    return m_transfer.get();
}

bool app_BasicView::RunPaste(clp_DataObject* data,
                             const std::function<bool(bool, bool)>& attempt) {
    clp_DataTransfer* transfer = GetTransfer();
    if (!transfer)
        return false;
    const ui_WaitCursor busy;
    bool asRaster = false;
    bool asVector = false;
    bool done = attempt(false, false);
    // The program's own objects and texts are no file: their failure has nothing to retry.
    const bool own = transfer->GetTextFlag() || transfer->HasObjectFormat(data);
    if (!done && !own &&
        AskPasteResult(transfer->GetStatus(), asRaster, asVector, transfer->GetKeptFilePath(),
                       m_window))
        done = attempt(asRaster, asVector);
    if (done && !own)
        AddImportedFileToCatalog(transfer->GetKeptFilePath(), m_window);
    return done;
}

bool app_BasicView::PasteFromClipboard() {
    doc_CommandController* c = GetEditController();
    clp_DataTransfer* transfer = GetTransfer();
    if (!c || !transfer)
        return false;
    return RunPaste(nullptr, [c, transfer](bool asRaster, bool asVector) {
        return c->Paste(*transfer, asRaster, asVector, nullptr);
    });
}

bool app_BasicView::PasteIntoSelection() {
    doc_CommandController* c = GetEditController();
    clp_DataTransfer* transfer = GetTransfer();
    // A group on the clipboard cannot take the selected objects' places.
    if (!c || !transfer || transfer->CanPasteInto())
        return false;
    if (IsSelectionLinkedText()) {
        ui_Dialog ask;
        if (!ask.Create(GetFrame(), kBreakLinksTemplate))
            return false;
        ask.SetAffirmativeId(kBreakLinksButton);
        ask.SetEscapeId(2);
        if (ask.ShowModal() != kBreakLinksButton)
            return false;
    }
    return RunPaste(nullptr, [c, transfer](bool asRaster, bool asVector) {
        return c->PasteObjectInto(*transfer, asRaster, asVector);
    });
}

bool app_BasicView::IsSelectionLinkedText() const {
    if (!m_context)
        return false;
    prs_PersistentObjectIterator list;
    m_context->GetSelection().GetIterator(list);
    const auto& entries = m_context->GetSelection().GetEntries();
    if (entries.empty() || !doc_IteratorHasTextFrame(list))
        return false;
    const prs_ObjectProxy& first = entries.front().handle;
    return doc_HasPreviousFrame(first) || doc_HasNextFrame(first);
}

bool app_BasicView::CanPasteIntoSelection() {
    clp_DataTransfer* transfer = GetTransfer();
    if (!transfer || !m_context)
        return false;
    const auto& entries = m_context->GetSelection().GetEntries();
    if (entries.empty())
        return false;
    if (std::all_of(entries.begin(), entries.end(),
                    [](const auto& entry) { return IsGroup(entry.handle); }))
        return false;
    return !(entries.size() == 1 && doc_IsTextFramePlacement3(entries.front().handle));
}

bool app_BasicView::OnDropData(clp_DataObject& data, std::uint32_t keyState, wxPoint point) {
    doc_CommandController* c = GetEditController();
    clp_DataTransfer* transfer = GetTransfer();
    if (!c || !transfer)
        return false;
    RegisterUniverseFormat(transfer->GetDocument());
    const std::int32_t effect = transfer->GetDragEffect(keyState);
    const Point2<float> at{static_cast<float>(point.x), static_cast<float>(point.y)};
    const bool dropped = RunPaste(&data, [c, transfer, &data, effect, at](bool asRaster, bool asVector) {
        return c->DropObjects(*transfer, asRaster, asVector, &data, effect, at);
    });
    if (dropped && m_dragging)
        m_droppedOnSelf = true;
    else if (auto* frame = dynamic_cast<app_ChildFrame*>(GetFrame()); dropped && frame)
        frame->Activate();
    return dropped;
}

void app_BasicView::ArmDragOut() {
    m_dragArmed = m_context && m_context->GetSelection().GetCount() > 0 &&
                  m_context->GetFrameManager().GetTrackMode() == trkr_HandleKind::Move;
    if (m_dragArmed && wxGetKeyState(WXK_CONTROL))
        StartDragOut(true);
}

bool app_BasicView::IsOutsideLayerFrame(std::int32_t x, std::int32_t y) const {
    const wxWindow* pane = m_window ? m_window->GetParent() : nullptr;
    if (!pane)
        return false;
    // The view fills its pane; a view sized beyond it still counts as inside.
    const wxPoint screen = m_window->ClientToScreen(wxPoint(x, y));
    return !pane->GetScreenRect().Contains(screen) &&
           !m_window->wxWindow::GetClientRect().Contains(wxPoint(x, y));
}

std::int32_t app_BasicView::StartDragOut(bool copy) {
    m_dragArmed = false;
    if (m_window && m_window->HasCapture())
        m_window->ReleaseMouse();
    m_captured = false;
    clp_DataTransfer* transfer = GetTransfer();
    if (!transfer || !m_context)
        return 0;
    m_dragging = true;
    m_droppedOnSelf = false;
    RegisterUniverseFormat(transfer->GetDocument());
    prs_PersistentObjectIterator selected;
    m_context->GetSelection().GetIterator(selected);
    const std::int32_t effect = transfer->CopyObjects(selected, true, !copy);
    if (effect == 2 && !m_droppedOnSelf)
        HandleCommand(kDeleteSelection);
    m_dragging = false;
    OnChar(27);
    return effect;
}

void app_BasicView::SetUpTransfer() {
    auto* project = GetProject();
    if (!project || !project->GetModel())
        return;
    if (m_window)
        m_window->SetDropTarget(new clp_DropTarget(clp_DropTarget::Handlers{
            [this](std::uint32_t keyState, wxPoint) -> std::int32_t {
                clp_DataTransfer* transfer = GetTransfer();
                if (!transfer)
                    return 0;
                RegisterUniverseFormat(transfer->GetDocument());
                return transfer->GetDragEffect(keyState);
            },
            [this](clp_DataObject& data, std::uint32_t keyState, wxPoint point) {
                return OnDropData(data, keyState, point);
            }}));
    RegisterUniverseFormat(project->GetModel());
    GetTransfer();
}

bool app_BasicView::InsertGraphicFile(const typ_String& path) {
    doc_CommandController* c = GetEditController();
    if (!c)
        return false;
    const std::size_t slash = path.rfind('/');
    const typ_String name = Fill(app_BasicApplication::LoadString(kInsertName),
                                 {slash == typ_String::npos ? path : path.substr(slash + 1)});
    const ui_WaitCursor busy;
    std::int32_t status = c->ImportGraphic(name, 0, path, false, false);
    bool asRaster = false;
    bool asVector = false;
    if (status != 0 && AskPasteResult(status, asRaster, asVector, path, m_window))
        status = c->ImportGraphic(name, 0, path, asRaster, asVector);
    return status == 0;
}

std::size_t app_BasicView::InsertGraphicFiles(const std::vector<std::string>& paths) {
    std::size_t inserted = 0;
    while (inserted < paths.size() && InsertGraphicFile(typ_String(paths[inserted])))
        ++inserted;
    return inserted;
}

void app_BasicView::OpenGraphicFile(const typ_String& path) {
    if (uip_OptionsProfile::GetCopyImportGraphic(true)) {
        InsertGraphicFile(path);
        return;
    }
    cui_ImportGraphicDlg dialog(cui_ImportGraphicDlg::kInsertGraphic, path, m_window);
    if (dialog.DoModal() == wxID_OK)
        InsertGraphicFiles(dialog.GetPathNames());
}

void app_BasicView::AddEditCommands() {
    AddPickerCommands();
    for (const auto& [command, mode] :
         {std::pair{kInsertGraphic, cui_ImportGraphicDlg::kInsertGraphic},
          std::pair{kInsertPhoto, cui_ImportGraphicDlg::kInsertPhoto}}) {
        OnCommand(command, [this, mode = mode] {
            cui_ImportGraphicDlg dialog(mode, {}, m_window);
            if (dialog.DoModal() == wxID_OK)
                InsertGraphicFiles(dialog.GetPathNames());
        });
    }
    const auto hasSelection = [this](ui_CommandUpdate& update) {
        update.enabled = m_context && m_context->GetSelection().GetCount() > 0;
    };
    OnCommand(kCut, [this] {
        doc_CommandController* c = GetEditController();
        clp_DataTransfer* transfer = GetTransfer();
        if (!c || !transfer)
            return;
        const ui_WaitCursor busy;
        c->Cut(*transfer);
    });
    ui_CommandTarget::OnUpdate(kCut, hasSelection);
    OnCommand(kCopy, [this] {
        doc_CommandController* c = GetEditController();
        if (clp_DataTransfer* transfer = GetTransfer(); c && transfer)
            c->Copy(*transfer);
    });
    ui_CommandTarget::OnUpdate(kCopy, hasSelection);
    OnCommand(kPaste, [this] { PasteFromClipboard(); });
    ui_CommandTarget::OnUpdate(kPaste, [this](ui_CommandUpdate& update) {
        clp_DataTransfer* transfer = GetTransfer();
        clp_DataObject* clipboard = clp_GetSystemClipboard();
        // What the clipboard offered when last seen: reading it here would wait for the
        // program that owns it on every idle update.
        update.enabled = transfer && clipboard && transfer->CanPaste(&clipboard->GetLastSeen());
    });
    OnCommand(kPasteInto, [this] { PasteIntoSelection(); });
    ui_CommandTarget::OnUpdate(kPasteInto, [this](ui_CommandUpdate& update) {
        update.enabled = CanPasteIntoSelection();
    });
}
