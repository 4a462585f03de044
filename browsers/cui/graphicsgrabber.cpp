#include "browsers/cui/graphicsgrabber.h"

#include "browsers/cui/indexentrycache.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/prs/broker.h"
#include "core/reg/profiles.h"
#include "core/typ/format.h"
#include "core/typ/guids.h"
#include "core/typ/variant.h"
#include "document/doc/commandcontroller.h"
#include "editors/cui/notify.h"
#include "editors/cui/treectrl.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "platform/os/codepage.h"
#include "platform/os/storedpath.h"
#include "platform/res/module.h"
#include "platform/ui/command.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picture.h"
#include "platform/ui/system.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/objectset.h"
#include "repository/rep/repository.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>
#include <filesystem>

namespace {

constexpr int kInsert = 1;
constexpr int kClose = 2;
constexpr std::uint32_t kSearchCombo = 5251;
constexpr std::uint32_t kStatus = 5253;
constexpr std::uint32_t kSearchGroup = 5254;
constexpr std::uint32_t kThumbnailPlace = 5712;
constexpr std::uint32_t kProgressFrame = 5713;
constexpr std::uint32_t kImport = 5714;
constexpr std::uint32_t kProperties = 5715;
constexpr std::uint32_t kKeywordEdit = 5716;
constexpr std::uint32_t kKeywordList = 5717;
constexpr std::uint32_t kDelete = 5718;
constexpr std::uint32_t kKeywordLabel = 5719;
constexpr std::uint32_t kMissingIcon = 5744;
constexpr std::uint32_t kInstalledIcon = 5745;
constexpr std::uint32_t kSelectionText = 5746;
constexpr std::uint32_t kTree = 5951;
constexpr std::uint32_t kPrint = 5585;
constexpr std::uint32_t kContentPacks = 5905;
constexpr std::uint32_t kSizeGroup = 5634;
constexpr std::uint32_t kSmall = 5637;
constexpr std::uint32_t kLarge = 5638;
constexpr std::uint32_t kFind = 5958;
constexpr std::uint32_t kFindWords = 5959;
constexpr std::uint32_t kFindLabel = 5960;
constexpr std::uint32_t kHelp = 57670;
constexpr std::uint32_t kThumbnailGridId = 5931;
constexpr std::uint32_t kInstalledPicture = 4215;
constexpr std::uint32_t kMissingPicture = 4216;

constexpr std::uint32_t kInsertText = 4103;
constexpr std::uint32_t kReplaceText = 4600;
constexpr std::uint32_t kNoneFoundText = 4705;
constexpr std::uint32_t kNoneSelectedText = 4706;
constexpr std::uint32_t kCountText = 4707;
constexpr std::uint32_t kOneText = 4708;
constexpr std::uint32_t kWorkingText = 4711;
constexpr std::uint32_t kCategoryText = 4735;
constexpr std::uint32_t kKeywordText = 4736;
constexpr std::uint32_t kFileMissingText = 5198;
constexpr std::uint32_t kUnavailableText = 5200;
constexpr std::uint32_t kBorderRootText = 7900;
constexpr std::uint32_t kBackgroundRootText = 7901;
constexpr std::uint32_t kShapeRootText = 23000;
constexpr std::uint32_t kSymbolRootText = 23001;

constexpr std::int32_t kDefaultWidth = 600;
constexpr std::int32_t kDefaultHeight = 488;

typ_String LoadText(std::uint32_t id) {
    std::string text;
    res_FindString(id, text);
    return text;
}

wxString Shown(const typ_String& cp1252) {
    return wxString::FromUTF8(os_Cp1252ToUtf8(cp1252));
}

typ_String Typed(const wxString& text) {
    return os_Utf8ToCp1252(text.utf8_string());
}

// GUID texts compare without regard to case (the resource texts mix both).
bool SameGuid(const std::string& a, const std::string& b) {
    return !a.empty() && typ_GUID(a) == typ_GUID(b);
}

void Log(const std::string& what, const std::exception& error) {
    dia_DiagnosticLogger::Instance().Log("CGraphicsGrabberDlg - " + what + ": " + error.what(), 1);
}

} // namespace

CGraphicsGrabberDlg::CGraphicsGrabberDlg(wxWindow* parent)
    : CResizeDialog(kTemplate, parent, 0, -1), m_parent(parent),
      m_cache(std::make_unique<cui_IndexEntryCache>()) {}

CGraphicsGrabberDlg::~CGraphicsGrabberDlg() {
    m_closing = true;
    if (m_thumbnails)
        m_thumbnails->SetItemCount(nullptr, 0);
    if (m_tree) {
        m_tree->Unbind(wxEVT_TREE_SEL_CHANGED, &CGraphicsGrabberDlg::OnTreeSelChanged, this);
        m_tree->Unbind(wxEVT_TREE_ITEM_EXPANDING, &CGraphicsGrabberDlg::OnItemExpanding, this);
    }
    Unbind(cui_EVT_NOTIFY, &CGraphicsGrabberDlg::OnThumbnailNotify, this);
}

bool CGraphicsGrabberDlg::Build() {
    if (GetHandle())
        return true;
    if (!Create())
        return false;
    m_tree = dynamic_cast<cui_TreeCtrl*>(GetControl(kTree));
    wxWindow* place = GetControl(kThumbnailPlace);
    if (!m_tree || !place || !dynamic_cast<wxChoice*>(GetControl(kSearchCombo)) ||
        !dynamic_cast<wxListBox*>(GetControl(kKeywordList)))
        return false;
    // The grid takes the placeholder's place, rectangle and id; the placeholder stays hidden
    // (the dialog's control table holds it) without the id.
    const wxRect at = place->GetRect();
    place->Hide();
    place->SetId(wxID_ANY);
    m_thumbnails = new CThumbnailCtrl(kNoneFoundText);
    if (!m_thumbnails->Create(0, CThumbnailCtrl::kCaptions, 80, at, this, kThumbnailGridId)) {
        delete m_thumbnails;
        m_thumbnails = nullptr;
        return false;
    }
    m_thumbnails->SetId(ui_ToWindowId(kThumbnailPlace));
    for (const auto& [id, picture] :
         {std::pair{kInstalledIcon, kInstalledPicture}, std::pair{kMissingIcon, kMissingPicture}})
        if (auto* icon = dynamic_cast<wxStaticBitmap*>(GetControl(id)))
            icon->SetBitmap(ui_LoadBitmap(picture));
    BindHandlers();
    InitDialog();
    return true;
}

void CGraphicsGrabberDlg::BindHandlers() {
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { InsertSelected(); }, kInsert);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseButton(); }, kClose);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto()) {
            event.Veto();
            OnCloseButton();
        } else {
            event.Skip();
        }
    });
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            m_searchMode = dynamic_cast<wxChoice*>(GetControl(kSearchCombo))->GetSelection();
            RefreshContents();
        },
        kSearchCombo);
    Bind(
        wxEVT_LISTBOX,
        [this](wxCommandEvent&) {
            if (!m_filling)
                SearchByListItem();
        },
        kKeywordList);
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { OnKeywordEdit(); }, kKeywordEdit);
    for (const std::uint32_t id : {kSmall, kLarge})
        Bind(
            wxEVT_RADIOBUTTON,
            [this](wxCommandEvent&) {
                const auto* large = dynamic_cast<wxRadioButton*>(GetControl(kLarge));
                m_thumbnails->SetSmallThumbnails(!(large && large->GetValue()));
            },
            id);
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CGraphicsGrabberDlg::OnTreeSelChanged, this);
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &CGraphicsGrabberDlg::OnItemExpanding, this);
    Bind(cui_EVT_NOTIFY, &CGraphicsGrabberDlg::OnThumbnailNotify, this);
    SetAffirmativeId(wxID_NONE);
    SetEscapeId(kClose);
}

bool CGraphicsGrabberDlg::OnInitDialog() {
    // Showing the window initialises it again; the layout and placement are made once.
    if (m_initialised)
        return true;
    m_initialised = true;
    CResizeDialog::OnInitDialog();
    SetTitle(Shown(LoadText(5969)));
    SetStatus(LoadText(kNoneFoundText));
    SetSelectionText(LoadText(kNoneSelectedText));
    m_thumbnails->SetSmallThumbnails(true);
    for (const std::uint32_t id : {kInstalledIcon, kMissingIcon})
        if (wxWindow* icon = GetControl(id))
            icon->Hide();
    for (const std::uint32_t id :
         {std::uint32_t(kInsert), std::uint32_t(kClose), kHelp, kImport, kProperties, kDelete,
          kPrint, kContentPacks})
        AddAnchor(id, 0, 0, 100, 100);
    for (const std::uint32_t id : {kSizeGroup, kSmall, kLarge})
        AddAnchor(id, 100, 100, 100, 100);
    AddAnchor(kThumbnailPlace, 0, 100, 0, 100);
    for (const std::uint32_t id : {kProgressFrame, kSelectionText})
        AddAnchor(id, 100, 100, 0, 100);
    for (const std::uint32_t id : {kSearchCombo, kKeywordEdit, kKeywordLabel})
        AddAnchor(id, 0, 0, 0, 0);
    for (const std::uint32_t id : {kSearchGroup, kKeywordList, kTree})
        AddAnchor(id, 0, 100, 0, 0);
    for (const std::uint32_t id :
         {kStatus, kMissingIcon, kInstalledIcon, kFind, kFindWords, kFindLabel})
        AddAnchor(id, 100, 100, 0, 0);
    ApplyPlacement();
    // The keyword text of the last session comes back only for the keyword mode.
    if (prf_GetGrabberType(0) == 1) {
        const typ_String data = prf_GetGrabberData();
        if (!data.empty())
            if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kKeywordEdit)))
                edit->ChangeValue(Shown(data));
        m_keywordText = data;
    }
    EnableButtons(false, false, false);
    ShowSearchControls();
    return true;
}

void CGraphicsGrabberDlg::ApplyPlacement() {
    const prf_Rect unset{-1, -1, -1, -1};
    const prf_Size unsetSize{-1, -1};
    prf_Rect rect;
    prf_Size screen;
    prf_GetGrabberRect(rect, &unset);
    prf_GetGrabberScreenSize(screen, &unsetSize);
    if (rect == unset) {
        // Never smaller than the template made with this display's fonts.
        const wxSize made = GetSize();
        SetSize(std::max(made.x, kDefaultWidth), std::max(made.y, kDefaultHeight));
        return;
    }
    if (screen.cx == ui_GetSystemMetric(ui_Metric::CxScreen) &&
        screen.cy == ui_GetSystemMetric(ui_Metric::CyScreen))
        SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CGraphicsGrabberDlg::SavePlacement() {
    if (!GetHandle())
        return;
    const wxRect at = GetRect();
    prf_SetGrabberRect({at.x, at.y, at.GetRight() + 1, at.GetBottom() + 1});
    prf_SetGrabberScreenSize({ui_GetSystemMetric(ui_Metric::CxScreen),
                              ui_GetSystemMetric(ui_Metric::CyScreen)});
    prf_SetGrabberType(m_searchMode);
    prf_SetGrabberData(m_keywordText);
}

void CGraphicsGrabberDlg::SetTarget(doc_CommandController* controller,
                                    clp_DataTransfer* transfer) {
    m_controller = controller;
    m_transfer = transfer;
    if (!GetHandle())
        return;
    if (wxWindow* insert = GetControl(kInsert))
        insert->Enable(controller && !m_selectedId.empty());
    vcw_ViewContext* view = controller ? controller->GetViewContext() : nullptr;
    if (view && view->GetSelection().GetCount() == 0)
        SetInsertNew(true);
}

void CGraphicsGrabberDlg::SetInsertNew(bool insertNew) {
    if (insertNew == m_insertNew)
        return;
    m_insertNew = insertNew;
    UpdateInsertLabel();
}

void CGraphicsGrabberDlg::UpdateInsertLabel() {
    if (wxWindow* insert = GetControl(kInsert))
        insert->SetLabel(Shown(LoadText(m_insertNew ? kInsertText : kReplaceText)));
}

void CGraphicsGrabberDlg::ForceRefresh() {
    m_forceRefresh = true;
    SetGraphicType(m_graphicType);
}

void CGraphicsGrabberDlg::SetGraphicType(int type) {
    if (type == -1)
        type = 1;
    if (type == m_graphicType && !m_forceRefresh)
        return;
    m_refillCategories = m_refillKeywords = true;
    m_forceRefresh = false;
    m_graphicType = type;
    if (!Build())
        return;
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kSearchCombo));
    m_filling = true;
    combo->Clear();
    combo->Append(Shown(LoadText(kCategoryText)));
    if (type == 1)
        combo->Append(Shown(LoadText(kKeywordText)));
    // Every type switch starts in category mode.
    m_searchMode = 0;
    combo->Enable(type == 1);
    combo->SetSelection(m_searchMode);
    m_filling = false;
    RefreshContents();
}

void CGraphicsGrabberDlg::ShowSearchControls() {
    const bool keywords = m_graphicType == 1 && m_searchMode == 1;
    for (const std::uint32_t id : {kKeywordEdit, kKeywordLabel, kKeywordList})
        if (wxWindow* control = GetControl(id))
            control->Show(keywords);
    m_tree->Show(!keywords);
}

void CGraphicsGrabberDlg::RefreshContents() {
    if (!m_thumbnails)
        return;
    EnableButtons(false, false, false);
    const wxBusyCursor busy;
    m_thumbnails->Freeze();
    m_results.clear();
    m_thumbnails->SetItemCount(nullptr, 0);
    ShowSearchControls();
    if (m_graphicType == 1 && m_searchMode == 0) {
        if (m_refillCategories)
            FillCategoryTree();
        else
            SearchByTreeItem();
    } else if (m_graphicType == 1) {
        if (m_refillKeywords)
            FillKeywordList();
        SearchByListItem();
    } else {
        FillRootTree();
    }
    m_thumbnails->Thaw();
}

cui_IndexChildList* CGraphicsGrabberDlg::GetChildren(const typ_String& query,
                                                     const typ_GUID& id) {
    cui_IndexEntryNode* node = m_cache->Find(query, id);
    if (node)
        node->ReleaseChildren();
    else
        node = m_cache->GetEntry(m_cache->AddEntry(query, id));
    if (!node)
        return nullptr;
    try {
        return node->GetChildren();
    } catch (const std::exception& error) {
        Log("the query " + query + " failed", error);
        return nullptr;
    }
}

void CGraphicsGrabberDlg::AddChildren(cui_IndexChildList& children,
                                      const std::string& parentData) {
    for (std::int32_t i = 0; i < children.GetCount(); ++i) {
        typ_String name;
        typ_GUID id;
        if (!children.GetItem(name, id, i))
            continue;
        const wxTreeItemId item = m_tree->InsertItem(Shown(name), id.GetString(), parentData);
        prs_ObjectProxy handle;
        std::int32_t childCount = 0;
        if (item.IsOk() && children.GetSortedHandle(handle, i) && handle.GetBroker() &&
            prs_GetLongByProxy(handle, "nChildCount", childCount) && childCount != 0)
            m_tree->SetItemHasChildren(item, true);
    }
}

void CGraphicsGrabberDlg::FillCategoryTree() {
    m_filling = true;
    m_tree->Freeze();
    m_tree->DeleteChildren(m_tree->GetRootItem());
    m_expandedOnce.clear();
    if (cui_IndexChildList* children = GetChildren("GraphicCategory", guid_NullGuid))
        AddChildren(*children, {});
    m_tree->Thaw();
    m_filling = false;
    m_refillCategories = false;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie);
    if (first.IsOk() && first != m_tree->GetSelection())
        m_tree->SelectItem(first);
    else
        SearchByTreeItem();
}

void CGraphicsGrabberDlg::FillRootTree() {
    std::vector<std::string> roots;
    if (m_graphicType == 2)
        roots = {LoadText(kBorderRootText)};
    else if (m_graphicType == 3)
        roots = {LoadText(kBackgroundRootText)};
    else
        roots = {LoadText(kShapeRootText), LoadText(kSymbolRootText)};
    m_filling = true;
    m_tree->Freeze();
    m_tree->DeleteChildren(m_tree->GetRootItem());
    m_expandedOnce.clear();
    std::size_t found = 0;
    if (cui_IndexChildList* children = GetChildren("GetCategories", guid_NullGuid)) {
        for (std::int32_t i = 0; i < children->GetCount() && found < roots.size(); ++i) {
            typ_String name;
            typ_GUID id;
            if (!children->GetItem(name, id, i))
                continue;
            for (const std::string& root : roots)
                if (SameGuid(root, id.GetString())) {
                    m_tree->InsertItem(Shown(name), id.GetString(), {});
                    ++found;
                }
        }
    }
    if (found > 1)
        m_tree->SortChildren(m_tree->GetRootItem());
    m_tree->Thaw();
    m_filling = false;
    // Type 1 builds its own tree again.
    m_refillCategories = true;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie);
    if (first.IsOk() && first != m_tree->GetSelection())
        m_tree->SelectItem(first);
    else
        SearchByTreeItem();
}

void CGraphicsGrabberDlg::FillKeywordList() {
    auto* list = dynamic_cast<wxListBox*>(GetControl(kKeywordList));
    m_filling = true;
    list->Freeze();
    list->Clear();
    m_keywordMap.clear();
    for (const auto& [query, isCategory] :
         {std::pair{"GraphicKeyword", false}, std::pair{"GetCategories", true}}) {
        cui_IndexChildList* children = GetChildren(query, guid_NullGuid);
        if (!children)
            continue;
        for (std::int32_t i = 0; i < children->GetCount(); ++i) {
            typ_String name;
            typ_GUID id;
            if (!children->GetItem(name, id, i))
                continue;
            list->Append(Shown(name));
            m_keywordMap[name] = {isCategory, id.GetString()};
        }
    }
    const int remembered = list->FindString(Shown(m_keywordText), true);
    if (remembered != wxNOT_FOUND)
        list->SetSelection(remembered);
    else if (list->GetCount() > 0)
        list->SetSelection(0);
    list->Thaw();
    m_filling = false;
    m_refillKeywords = false;
}

void CGraphicsGrabberDlg::PrepareSearch() {
    EnableButtons(false, false, false);
    for (const std::uint32_t id : {kInstalledIcon, kMissingIcon})
        if (wxWindow* icon = GetControl(id))
            icon->Hide();
    m_results.clear();
    m_thumbnails->SetItemCount(nullptr, 0);
    m_selectedId.clear();
    m_selectedName.clear();
    SetStatus(LoadText(kWorkingText));
    SetSelectionText(LoadText(kNoneSelectedText));
}

std::unique_ptr<rep_ObjectSet> CGraphicsGrabberDlg::RunQuery(const std::string& query,
                                                             const std::string& key,
                                                             const std::string& value) {
    rep_Repository* repository = rep_Repository::Get();
    if (!repository)
        return nullptr;
    typ_TNamedList<typ_Variant> parameters;
    parameters.Set(key, typ_Variant(value));
    try {
        return repository->ExecuteQuery(query, &parameters);
    } catch (const std::exception& error) {
        Log("the query " + query + " failed", error);
        return nullptr;
    }
}

void CGraphicsGrabberDlg::SearchByTreeItem() {
    m_lastWasFind = false;
    PrepareSearch();
    const wxTreeItemId item = m_tree->GetSelection();
    if (!item.IsOk()) {
        ShowResults(nullptr);
        return;
    }
    m_keywordText = Typed(m_tree->GetItemText(item));
    ShowResults(RunQuery("GraphicsByCategory", "category", m_tree->GetItemDataString(item)));
}

void CGraphicsGrabberDlg::SearchByListItem() {
    m_lastWasFind = false;
    PrepareSearch();
    auto* list = dynamic_cast<wxListBox*>(GetControl(kKeywordList));
    const int selected = list->GetSelection();
    if (selected == wxNOT_FOUND) {
        ShowResults(nullptr);
        return;
    }
    m_keywordText = Typed(list->GetString(selected));
    const auto found = m_keywordMap.find(m_keywordText);
    if (found == m_keywordMap.end()) {
        ShowResults(nullptr);
        return;
    }
    const auto& [isCategory, guid] = found->second;
    ShowResults(isCategory ? RunQuery("GraphicsByCategory", "name", guid)
                           : RunQuery("GraphicsByKeyword", "name", guid));
}

void CGraphicsGrabberDlg::RepeatLastSearch() {
    if (m_graphicType == 1 && m_searchMode == 1)
        SearchByListItem();
    else
        SearchByTreeItem();
}

void CGraphicsGrabberDlg::ShowResults(std::unique_ptr<rep_ObjectSet> set) {
    std::size_t count = 0;
    if (set) {
        count = set->Count();
        wxGauge* progress = nullptr;
        if (wxWindow* frame = GetControl(kProgressFrame); frame && count > 1)
            progress = new wxGauge(this, wxID_ANY, static_cast<int>(count - 1),
                                   frame->GetPosition(), frame->GetSize());
        m_results.reserve(count);
        for (auto it = set->Begin(); !it.IsDone(); it.Next()) {
            m_results.push_back(it.GetObjectRef());
            if (progress)
                progress->SetValue(static_cast<int>(m_results.size() - 1));
        }
        m_thumbnails->SetItemCount(this, static_cast<std::int32_t>(m_results.size()));
        m_thumbnails->LoadVisibleItems();
        if (progress)
            progress->Destroy();
    }
    if (count == 1)
        SetStatus(LoadText(kOneText));
    else
        SetStatus(typ_Format(LoadText(kCountText), {static_cast<std::int32_t>(count)}));
}

bool CGraphicsGrabberDlg::GetItem(std::int32_t index, std::unique_ptr<imk_Bitmap>& bitmap,
                                  std::string& name, std::string& id, std::string& file,
                                  std::uint8_t& kind) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_results.size())
        return false;
    std::shared_ptr<rep_IndexObject> entry;
    try {
        entry = std::dynamic_pointer_cast<rep_IndexObject>(prs_Resolve(m_results[index]));
    } catch (const std::exception& error) {
        Log("a graphic could not be read", error);
        return false;
    }
    if (!entry)
        return false;
    const typ_Variant data = entry->GetThumbnailData();
    const std::span<const std::uint8_t> bytes = data.GetBytes();
    if (bytes.empty())
        return false;
    // Bytes the imaging layer refuses leave the cell without a picture; the grid goes on.
    try {
        const gfx_Rect cellRect = m_thumbnails->GetCellRect(0);
        const std::int32_t cell = cellRect.right - cellRect.left;
        bitmap = std::make_unique<imk_Bitmap>(imk_Decode(bytes, {cell, cell}));
    } catch (const std::exception&) {
        bitmap.reset();
    }
    name = os_Cp1252ToUtf8(entry->GetObjectName());
    id = entry->GetID().GetString();
    file = os_Cp1252ToUtf8(entry->GetFileName());
    kind = entry->m_graphicKind;
    return true;
}

void CGraphicsGrabberDlg::OnTreeSelChanged(wxTreeEvent& event) {
    event.Skip();
    if (!m_filling && !m_closing)
        SearchByTreeItem();
}

void CGraphicsGrabberDlg::OnItemExpanding(wxTreeEvent& event) {
    event.Skip();
    const wxTreeItemId item = event.GetItem();
    if (m_filling || m_closing || !item.IsOk() || !m_expandedOnce.insert(item.GetID()).second)
        return;
    const std::string data = m_tree->GetItemDataString(item);
    m_filling = true;
    if (cui_IndexChildList* children = GetChildren("GetSubCategories", typ_GUID(data)))
        AddChildren(*children, data);
    m_filling = false;
}

void CGraphicsGrabberDlg::OnKeywordEdit() {
    if (m_filling)
        return;
    const auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kKeywordEdit));
    auto* list = dynamic_cast<wxListBox*>(GetControl(kKeywordList));
    const wxString typed = edit->GetValue().Lower();
    if (typed.empty())
        return;
    for (unsigned int i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).Lower().StartsWith(typed)) {
            list->SetSelection(static_cast<int>(i));
            SearchByListItem();
            return;
        }
}

void CGraphicsGrabberDlg::OnThumbnailNotify(wxCommandEvent& event) {
    if (event.GetId() != ui_ToWindowId(kThumbnailPlace)) {
        event.Skip();
        return;
    }
    switch (event.GetInt()) {
    case cui_kNmClick:
    case cui_kThumbSelChanged:
        SelectThumbnail();
        break;
    case cui_kNmDblClk:
        if (m_thumbnails->GetSelectedIndex() >= 0)
            CallAfter([this] { InsertSelected(); });
        break;
    default:
        break;
    }
}

std::shared_ptr<rep_IndexObject> CGraphicsGrabberDlg::LocateEntry(const typ_String& id) const {
    rep_Repository* repository = rep_Repository::Get();
    if (!repository || id.empty())
        return nullptr;
    try {
        const prs_ObjectProxy handle = repository->LocateObject(guid_IndexType.GetString(), id);
        if (!handle.GetBroker())
            return nullptr;
        return std::dynamic_pointer_cast<rep_IndexObject>(prs_Resolve(handle));
    } catch (const std::exception& error) {
        Log("the graphic could not be found", error);
        return nullptr;
    }
}

namespace {

bool IsUserCatalogueEntry(const rep_IndexObject& entry) {
    const prs_Broker* broker = entry.GetBroker();
    const prs_BrokerServer* server = broker ? broker->GetServer() : nullptr;
    return server && server->GetStore() && server->GetStore()->IsOpen();
}

} // namespace

void CGraphicsGrabberDlg::SelectThumbnail() {
    const std::int32_t index = m_thumbnails->GetSelectedIndex();
    if (index < 0) {
        m_selectedId.clear();
        m_selectedName.clear();
        EnableButtons(false, false, false);
        SetSelectionText(LoadText(kNoneSelectedText));
        for (const std::uint32_t id : {kInstalledIcon, kMissingIcon})
            if (wxWindow* icon = GetControl(id))
                icon->Hide();
        return;
    }
    m_selectedId = m_thumbnails->GetItemId(index);
    m_selectedName = os_Utf8ToCp1252(m_thumbnails->GetItemName(index));
    typ_String text = m_selectedName;
    bool userEntry = false;
    rep_Repository* repository = rep_Repository::Get();
    if (const std::shared_ptr<rep_IndexObject> entry = LocateEntry(m_selectedId);
        entry && repository) {
        userEntry = IsUserCatalogueEntry(*entry);
        const typ_GUID volume(std::string_view(entry->m_volumeId));
        typ_String location;
        const bool installed = repository->GetInstalledVolumeLocation(volume, location);
        GetControl(installed ? kMissingIcon : kInstalledIcon)->Hide();
        GetControl(installed ? kInstalledIcon : kMissingIcon)->Show();
        if (installed) {
            text = userEntry ? typ_String(os_JoinPath(entry->m_folder, entry->GetFileName()))
                             : location;
            if (text.empty())
                text = LoadText(kUnavailableText);
        } else {
            typ_String volumeName;
            if (!repository->GetVolumeName(volume, volumeName))
                volumeName = LoadText(kUnavailableText);
            text = "[" + volumeName + "]";
        }
    }
    EnableButtons(m_controller != nullptr, true, userEntry);
    SetSelectionText(text);
}

int CGraphicsGrabberDlg::EffectiveGraphicType() const {
    std::string guid;
    if (m_searchMode == 0) {
        const wxTreeItemId item = m_tree->GetSelection();
        if (item.IsOk()) {
            // The root the selected item stands under decides.
            wxTreeItemId top = item;
            while (m_tree->GetItemParent(top).IsOk() &&
                   m_tree->GetItemParent(top) != m_tree->GetRootItem())
                top = m_tree->GetItemParent(top);
            guid = m_tree->GetItemDataString(top);
        }
    } else if (const auto found = m_keywordMap.find(m_keywordText); found != m_keywordMap.end()) {
        guid = found->second.second;
    }
    if (SameGuid(LoadText(kBorderRootText), guid))
        return 2;
    if (SameGuid(LoadText(kBackgroundRootText), guid))
        return 3;
    if (SameGuid(LoadText(kShapeRootText), guid))
        return 4;
    if (SameGuid(LoadText(kSymbolRootText), guid))
        return 5;
    return 1;
}

bool CGraphicsGrabberDlg::InsertSelected() {
    SavePlacement();
    if (m_selectedId.empty() || !m_controller)
        return false;
    const std::shared_ptr<rep_IndexObject> entry = LocateEntry(m_selectedId);
    if (!entry)
        return false;
    if (IsUserCatalogueEntry(*entry)) {
        const std::string path = os_JoinPath(entry->m_folder, entry->GetFileName());
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            ui_MessageBox(typ_Format(os_Cp1252ToUtf8(LoadText(kFileMissingText)), {path}),
                          ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning, this);
            return false;
        }
    }
    const int type = EffectiveGraphicType();
    bool done = false;
    try {
        if (m_insertNew)
            done = m_controller->InsertResource(guid_LayerType.GetString(), m_selectedId,
                                                m_selectedName, static_cast<std::int16_t>(type),
                                                type == 2 || type == 3, type == 3, false, false,
                                                std::nullopt, false);
        else
            done = m_controller->ReplaceGraphic(m_selectedId, m_selectedName,
                                                static_cast<std::int16_t>(type));
    } catch (const std::exception& error) {
        Log("the graphic could not be inserted", error);
        done = false;
    }
    if (done)
        Hide();
    return done;
}

void CGraphicsGrabberDlg::OnCloseButton() {
    if (m_thumbnails)
        m_thumbnails->FreeInvisibleItems();
    m_closing = true;
    SavePlacement();
    Hide();
    m_closing = false;
}

void CGraphicsGrabberDlg::EnableButtons(bool insert, bool properties, bool remove) {
    if (wxWindow* control = GetControl(kInsert))
        control->Enable(insert);
    if (wxWindow* control = GetControl(kProperties))
        control->Enable(properties);
    if (wxWindow* control = GetControl(kDelete))
        control->Enable(remove);
}

void CGraphicsGrabberDlg::SetStatus(const typ_String& text) {
    if (wxWindow* status = GetControl(kStatus))
        status->SetLabel(Shown(text));
}

void CGraphicsGrabberDlg::SetSelectionText(const typ_String& text) {
    if (wxWindow* selection = GetControl(kSelectionText))
        selection->SetLabel(Shown(text));
}
