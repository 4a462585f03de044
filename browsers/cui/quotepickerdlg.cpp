#include "browsers/cui/quotepickerdlg.h"

#include "browsers/cui/shellservices.h"
#include "browsers/uic/collectionsmanager.h"
#include "core/dia/logger.h"
#include "core/reg/profiles.h"
#include "core/typ/format.h"
#include "core/typ/guids.h"
#include "core/typ/variant.h"
#include "editors/cui/gradientprogress.h"
#include "editors/cui/textlistbox.h"
#include "editors/cui/treectrl.h"
#include "platform/ui/command.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/objectset.h"

#include <wx/choice.h>
#include <wx/icon.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kTitleText = 1; // OK
constexpr std::uint32_t kCancel = 2;
constexpr std::uint32_t kHelp = 57670;
constexpr std::uint32_t kBodyText = 5901;
constexpr std::uint32_t kContentPacks = 5235;
constexpr std::uint32_t kList = 5249;
constexpr std::uint32_t kModeCombo = 5251;
constexpr std::uint32_t kStatus = 5253;
constexpr std::uint32_t kTree = 5826;
constexpr std::uint32_t kFilter = 5908;
constexpr std::uint32_t kModeLabel = 5937;
constexpr std::uint32_t kReloadCommand = 5930;

constexpr std::uint32_t kOccasionText = 5176;
constexpr std::uint32_t kThemeText = 5177;
constexpr std::uint32_t kAuthorText = 5233;
constexpr std::uint32_t kQuoteOfText = 4696;
constexpr std::uint32_t kWorkingText = 4711;
constexpr std::uint32_t kUniverseText = 5970;
constexpr std::uint32_t kTitle = 5972;

// The tree and search queries of the three modes, in the combo's order.
struct ModeQueries {
    std::uint32_t comboText;
    const char* tree;
    const char* search;
};
constexpr ModeQueries kModes[] = {
    {kOccasionText, "QuoteCategory", "QuotesByCategory"},
    {kThemeText, "QuoteKeyword", "QuotesByKeyword"},
    {kAuthorText, "QuoteAuthor", "QuotesByAuthor"},
};
constexpr int kModeCount = 3;
constexpr int kThemeMode = 1;
constexpr int kFilterGap = 4; // pixels between the filter edit and the tree under it

bool LessIgnoringCase(const typ_String& a, const typ_String& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Null when there is no repository or the query failed (logged).
std::unique_ptr<rep_ObjectSet> RunQuery(std::string_view query,
                                        const typ_TNamedList<typ_Variant>* parameters) {
    rep_Repository* repository = rep_Repository::Get();
    if (!repository)
        return nullptr;
    try {
        return repository->ExecuteQuery(query, parameters);
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            "CQuotePickerDlg - the query " + std::string(query) + " failed: " + error.what(), 1);
        return nullptr;
    }
}

std::unique_ptr<rep_ObjectSet> RunQuery(std::string_view query, const typ_String& name,
                                        const typ_String& value) {
    typ_TNamedList<typ_Variant> parameters;
    parameters.Set(name, typ_Variant(value));
    return RunQuery(query, &parameters);
}

} // namespace

typ_String cui_QuoteLineFeeds(const typ_String& stored) {
    constexpr std::string_view kMarker = "\\010";
    typ_String text;
    text.reserve(stored.size());
    for (std::size_t at = 0; at < stored.size();) {
        if (stored.compare(at, kMarker.size(), kMarker) == 0) {
            text += '\n';
            at += kMarker.size();
        } else {
            text += stored[at++];
        }
    }
    return text;
}

typ_String cui_QuoteInsertText(const typ_String& quotation) {
    const std::size_t last = quotation.rfind('\n');
    return last == typ_String::npos ? quotation : quotation.substr(0, last);
}

CQuotePickerDlg::CQuotePickerDlg(std::uint32_t smallIcon, wxWindow* parent)
    : CResizeDialog(kTemplate, parent, 0, -1), m_smallIcon(smallIcon),
      m_prompt(cui_NewMediaPrompt()) {}

CQuotePickerDlg::~CQuotePickerDlg() {
    InstallPrompt(false);
    if (m_tree)
        m_tree->Unbind(wxEVT_TREE_SEL_CHANGED, &CQuotePickerDlg::OnTreeSelChanged, this);
}

bool CQuotePickerDlg::Build() {
    if (GetHandle())
        return true;
    if (!Create())
        return false;
    m_tree = dynamic_cast<cui_TreeCtrl*>(GetControl(kTree));
    m_list = dynamic_cast<cui_QuoteTextListBox*>(GetControl(kList));
    if (!m_tree || !m_list || !dynamic_cast<wxChoice*>(GetControl(kModeCombo)))
        return false;
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Insert(true); }, kTitleText);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsertBodyText(); }, ui_ToWindowId(kBodyText));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ContentPacks(); }, ui_ToWindowId(kContentPacks));
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { LoadMode(); }, ui_ToWindowId(kModeCombo));
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { OnFilterText(); }, ui_ToWindowId(kFilter));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ForceReload(); }, ui_ToWindowId(kReloadCommand));
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        Activate(event.GetActive());
    });
    // The layout puts the tree back at its template place; the filter edit moves it again. The
    // list fills itself again at a new width and loses its selection: the chosen one comes back.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] {
            PlaceTree();
            if (m_chosenIndex >= 0 && m_chosenIndex < m_list->GetCount() &&
                m_list->GetSelection() == wxNOT_FOUND)
                m_list->SetSelection(m_chosenIndex);
        });
    });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateSelection(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { Insert(true); });
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CQuotePickerDlg::OnTreeSelChanged, this);
    SetAffirmativeId(wxID_NONE);
    SetEscapeId(kCancel);
    return true;
}

int CQuotePickerDlg::DoModal() {
    if (!Build())
        return wxID_CANCEL;
    const int answer = ShowModal();
    // Cancel, the close box and the inserts all keep the window's place, mode and item.
    SavePlacement();
    InstallPrompt(false);
    return answer == wxID_OK ? wxID_OK : wxID_CANCEL;
}

bool CQuotePickerDlg::OnInitDialog() {
    // Showing the window initialises it again; the layout and the first load are made once.
    if (m_initialised)
        return true;
    m_initialised = true;
    CResizeDialog::OnInitDialog();
    m_lastSearchedId.clear();
    if (const wxImage icon = ui_LoadIcon(m_smallIcon, 16); icon.IsOk()) {
        wxIcon small;
        small.CopyFromBitmap(wxBitmap(icon));
        SetIcon(small);
    }
    m_quoteOf = ui_LoadText(kQuoteOfText);
    m_working = ui_LoadText(kWorkingText);
    for (const std::uint32_t id : {kTitleText, kBodyText, kCancel, kHelp, kContentPacks})
        AddAnchor(id, 0, 0, 100, 100);
    AddAnchor(kList, 0, 100, 0, 100);
    AddAnchor(kStatus, 100, 100, 0, 100);
    AddAnchor(kModeCombo, 0, 0, 0, 0);
    AddAnchor(kModeLabel, 0, 0, 0, 0);
    AddAnchor(kTree, 0, 100, 0, 0);
    RestorePlacement();
    // The packs and universe the dialog starts with; the first activation loads nothing again.
    (void)RepositoryChanged();
    std::int32_t mode = prf_GetQuotesAttrType(0);
    if (mode < 0 || mode >= kModeCount)
        mode = 0;
    m_selectedId = prf_GetQuotesAttrData();
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kModeCombo));
    combo->Clear();
    for (const ModeQueries& queries : kModes)
        combo->Append(ui_Shown(ui_LoadText(queries.comboText)));
    combo->SetSelection(mode);
    LoadMode();
    return true;
}

void CQuotePickerDlg::SelectMode(int mode) {
    if (auto* combo = dynamic_cast<wxChoice*>(GetControl(kModeCombo));
        combo && mode >= 0 && mode < static_cast<int>(combo->GetCount())) {
        combo->SetSelection(mode);
        LoadMode();
    }
}

void CQuotePickerDlg::LoadMode() {
    EnableInsert(false);
    const auto* combo = dynamic_cast<wxChoice*>(GetControl(kModeCombo));
    const int selection = combo ? combo->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND)
        return;
    if (selection == m_loadedMode) {
        // Nothing is loaded again; the buttons follow the quotation still selected.
        UpdateSelection();
        return;
    }
    m_filling = true;
    m_tree->Freeze();
    m_tree->UnselectAll();
    m_tree->DeleteChildren(m_tree->GetRootItem());
    m_lastSearchedId.clear();
    // The quotations of the mode before go with its tree, also when no item is searched anew.
    m_list->ResetContent();
    m_quotes.clear();
    m_total = 0;
    m_chosen.clear();
    SetStatus({});
    // The mode goes by the combo's text, as the strings name it.
    const typ_String text = ui_Typed(combo->GetString(selection));
    int mode = 0;
    for (int i = 0; i < kModeCount; ++i)
        if (text == ui_LoadText(kModes[i].comboText))
            mode = i;
    m_loadedMode = mode;
    if (wxWindow* filter = GetControl(kFilter)) {
        filter->Show(mode == kThemeMode);
        if (mode == kThemeMode)
            filter->SetFocus();
    }
    PlaceTree();
    if (const auto roots = RunQuery(kModes[mode].tree, nullptr)) {
        for (auto it = roots->Begin(); !it.IsDone(); it.Next()) {
            const typ_String name = it.GetName();
            if (name.empty())
                continue;
            const typ_String id = it.GetObjectRef().GetGUID().GetString();
            m_tree->InsertItem(ui_Shown(name), id, {});
            if (mode != 0)
                continue;
            if (const auto children = RunQuery("QuoteSubcategories", "name", id))
                for (auto child = children->Begin(); !child.IsDone(); child.Next())
                    m_tree->InsertItem(ui_Shown(child.GetName()),
                                       child.GetObjectRef().GetGUID().GetString(), id);
        }
    }
    m_filling = false;
    wxTreeItemId chosen = m_tree->FindItemByData(m_selectedId);
    if (!chosen.IsOk()) {
        wxTreeItemIdValue cookie;
        chosen = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie);
    }
    if (chosen.IsOk())
        m_tree->SelectItem(chosen);
    m_tree->Thaw();
    Search();
}

void CQuotePickerDlg::ForceReload() {
    m_loadedMode = -1;
    LoadMode();
}

// In the theme mode the tree starts below the filter edit, else where the edit is.
void CQuotePickerDlg::PlaceTree() {
    const wxWindow* filter = GetControl(kFilter);
    if (!filter || !m_tree)
        return;
    const wxRect at = m_tree->GetRect();
    const wxRect edit = filter->GetRect();
    const int top = m_loadedMode == kThemeMode ? edit.GetBottom() + 1 + kFilterGap : edit.y;
    const int bottom = at.GetBottom() + 1;
    if (top != at.y && bottom > top)
        m_tree->SetSize(at.x, top, at.width, bottom - top);
}

void CQuotePickerDlg::OnTreeSelChanged(wxTreeEvent& event) {
    event.Skip();
    if (m_filling)
        return;
    Search();
}

void CQuotePickerDlg::Search() {
    const wxTreeItemId item = m_tree->GetSelection();
    const typ_String id = item.IsOk() ? typ_String(m_tree->GetItemDataString(item)) : typ_String();
    if (item.IsOk())
        m_selectedId = id;
    if (id.empty() || id == m_lastSearchedId)
        return;
    const wxBusyCursor busy;
    m_lastSearchedId = id;
    EnableInsert(false);
    m_list->ResetContent();
    m_total = 0;
    SetStatus(m_working);
    const char* query = kModes[std::clamp(m_loadedMode, 0, kModeCount - 1)].search;
    m_quotes.clear();
    // An item with children stands for them: its own quotations are not asked for.
    std::vector<wxTreeItemId> runs;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(item, cookie); child.IsOk();
         child = m_tree->GetNextChild(item, cookie))
        runs.push_back(child);
    if (runs.empty())
        runs.push_back(item);
    for (const wxTreeItemId& run : runs) {
        const auto found =
            RunQuery(query, ui_Typed(m_tree->GetItemText(run)), m_tree->GetItemDataString(run));
        if (!found)
            continue;
        m_total += static_cast<std::int32_t>(found->Count());
        for (auto it = found->Begin(); !it.IsDone(); it.Next())
            m_quotes[it.GetObjectRef().GetGUID().GetString()] = cui_QuoteLineFeeds(it.GetName());
    }
    if (m_total > 0) {
        std::vector<typ_String> texts;
        for (const auto& [object, text] : m_quotes)
            if (!text.empty())
                texts.push_back(text);
        // The list shows its texts in order, as a sorted list box does.
        std::stable_sort(texts.begin(), texts.end(), LessIgnoringCase);
        CGradientProgressCtrl* progress = nullptr;
        if (const wxWindow* status = GetControl(kStatus)) {
            progress =
                new CGradientProgressCtrl(this, wxID_ANY, status->GetPosition(), status->GetSize());
            progress->SetRange(0, m_total - 1);
            progress->SetStep(1);
        }
        std::int32_t step = 0;
        for (const typ_String& text : texts) {
            m_list->AddString(text);
            if (progress)
                progress->SetPos(std::min(++step, m_total - 1));
        }
        if (progress)
            progress->Destroy();
        if (m_list->GetCount() > 0)
            m_list->SetSelection(0);
    }
    SetStatus({});
    m_list->Enable();
    UpdateSelection();
}

void CQuotePickerDlg::OnFilterText() {
    if (m_filling || m_loadedMode != kThemeMode)
        return;
    const wxTextCtrl* filter = dynamic_cast<wxTextCtrl*>(GetControl(kFilter));
    if (!filter || filter->GetValue().empty())
        return;
    const wxTreeItemId found = m_tree->FindItemByTextPrefix(filter->GetValue());
    if (!found.IsOk())
        return;
    m_tree->SelectItem(found);
    Search();
}

void CQuotePickerDlg::UpdateSelection() {
    const int selected = m_list->GetSelection();
    m_chosenIndex = selected < m_list->GetCount() ? selected : wxNOT_FOUND;
    if (m_chosenIndex == wxNOT_FOUND) {
        m_chosen.clear();
        SetStatus({});
        EnableInsert(false);
        return;
    }
    SetStatus(typ_Format(m_quoteOf, {static_cast<std::int32_t>(selected + 1), m_total}));
    EnableInsert(true);
    m_chosen = cui_QuoteInsertText(m_list->GetString(selected));
}

void CQuotePickerDlg::OnInsertBodyText() {
    Insert(false);
}

void CQuotePickerDlg::Insert(bool asTitle) {
    m_asTitle = asTitle;
    if (m_chosen.empty())
        return;
    EndModal(wxID_OK);
}

void CQuotePickerDlg::ContentPacks() {
    uic_CollectionsManager packs(this);
    packs.DoModal();
    m_list->ResetContent();
    ForceReload();
    UpdateSelection();
}

bool CQuotePickerDlg::RepositoryChanged() {
    rep_Repository* repository = rep_Repository::Get();
    std::unique_ptr<rep_GUIDList> packs = repository ? repository->GetContentPackIds() : nullptr;
    if (!packs)
        return false;
    const typ_GUID universe = repository->m_currentUniverse;
    if (m_packs && *m_packs == *packs && m_universe == universe)
        return false;
    m_packs = std::move(packs);
    m_universe = universe;
    typ_String title = ui_LoadText(kTitle);
    rep_UniverseData data;
    if (!(universe == guid_NullGuid) && repository->GetUniverseData(universe, data))
        title += typ_Format(ui_LoadText(kUniverseText), {data.m_text1});
    SetTitle(ui_Shown(title));
    return true;
}

void CQuotePickerDlg::Activate(bool active) {
    InstallPrompt(active);
    if (active && RepositoryChanged())
        ForceReload();
}

void CQuotePickerDlg::InstallPrompt(bool install) {
    m_promptSlot.Install(*this, install);
}

bool CQuotePickerDlg::ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                                   const typ_String& relative, typ_String& location) {
    if (m_prompt && m_prompt->ResolveMedia(volume, volumeName, relative, location))
        return true;
    PromptFailed();
    return false;
}

bool CQuotePickerDlg::ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                                            const typ_String& relative, typ_String& location) {
    if (m_prompt && m_prompt->ResolveMediaOrDisable(volume, volumeName, relative, location))
        return true;
    PromptFailed();
    return false;
}

// The mode is loaded again once the present search has ended.
void CQuotePickerDlg::PromptFailed() {
    GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, ui_ToWindowId(kReloadCommand)));
}

void CQuotePickerDlg::EnableInsert(bool enable) {
    for (const std::uint32_t id : {kTitleText, kBodyText})
        if (wxWindow* button = GetControl(id))
            button->Enable(enable);
}

void CQuotePickerDlg::SetStatus(const typ_String& text) {
    if (wxWindow* status = GetControl(kStatus))
        status->SetLabel(ui_Shown(text));
}

void CQuotePickerDlg::RestorePlacement() {
    const prf_Rect none{-1, -1, -1, -1};
    const prf_Size noScreen{-1, -1};
    prf_Rect saved;
    prf_Size savedScreen;
    prf_GetQuotesRect(saved, &none);
    prf_GetQuotesScreenSize(savedScreen, &noScreen);
    RestoreRect(saved, savedScreen);
}

void CQuotePickerDlg::SavePlacement() {
    prf_SetQuotesRect(GetPlacementRect());
    prf_SetQuotesScreenSize(GetScreenSize());
    prf_SetQuotesAttrType(m_loadedMode < 0 ? 0 : m_loadedMode);
    prf_SetQuotesAttrData(m_selectedId);
}
