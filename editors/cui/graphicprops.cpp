/*
 * Shows one catalogue graphic in a modal dialog and lets the user change its name, keywords,
 * categories and folder. Build makes the controls and starts a timer, whose first tick runs
 * LoadEntry; that reads the entry, fills the category tree and unlocks the fields when the entry
 * is writable. Branches of the tree are filled on first expansion. OnOk looks the entry up again
 * and stores categories before keywords, while the name and the folder stay in members and are not
 * written to the entry here. Closing goes through End, which also stops a pending load.
 */
#include "editors/cui/graphicprops.h"

#include "editors/cui/editcategories.h"
#include "editors/cui/paint.h"
#include "editors/cui/treectrl.h"

#include "browsers/cui/indexentrycache.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/prs/broker.h"
#include "core/typ/format.h"
#include "core/typ/guids.h"
#include "document/mre/documentobject.h"
#include "platform/imaging/bitmap.h"
#include "platform/os/codepage.h"
#include "platform/os/storedpath.h"
#include "platform/ui/canvas.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"
#include "platform/ui/timer.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/objectset.h"
#include "repository/rep/repository.h"

#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>

namespace {

constexpr std::uint32_t kName = 5258;
constexpr std::uint32_t kLocation = 5747;
constexpr std::uint32_t kNewLocation = 5261;
constexpr std::uint32_t kThumbnail = 5471;
constexpr std::uint32_t kKeywords = 5472;
constexpr std::uint32_t kTree = 5956;
constexpr std::uint32_t kLicence = 5475;
constexpr std::uint32_t kEditCategories = 5474;
constexpr std::uint32_t kInstalledIcon = 5745;
constexpr std::uint32_t kMissingIcon = 5744;
constexpr std::uint32_t kInstalledPicture = 4215;
constexpr std::uint32_t kMissingPicture = 4216;
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kNameLimit = 50;
constexpr int kLoadDelayMs = 1000;

constexpr std::uint32_t kReserved1Text = 23000;
constexpr std::uint32_t kReserved2Text = 23001;
constexpr std::uint32_t kImportedGraphicsText = 23100;
constexpr std::uint32_t kUnavailableText = 5200;
constexpr std::uint32_t kLicenceYesText = 4919;
constexpr std::uint32_t kLicenceNoText = 4920;
constexpr std::uint32_t kAllGraphicsText = 5174;
constexpr std::uint32_t kGraphicPatternsText = 22500;
constexpr std::uint32_t kAllFilesText = 5142;
constexpr std::uint32_t kAllFilesPatternText = 7902;
constexpr std::uint32_t kNotFoundHereText = 5179;
constexpr std::uint32_t kKeywordSeparatorsText = 5211;

constexpr const char* kTopLevelQuery = "GraphicCategory";
constexpr const char* kSubCategoryQuery = "GetSubCategories";

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

typ_String TrimRight(typ_String text) {
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    return text;
}

// Blanks inside the text are kept: "  a b " becomes "a b". For a text of blanks alone, first
// equals end and the result is empty.
typ_String Trim(const typ_String& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    return TrimRight(typ_String(first, text.end()));
}

// Folds the letters A to Z alone, so accented letters must match exactly. Texts of different
// lengths are unequal, because std::equal is given both ends.
bool SameIgnoringCase(const typ_String& a, const typ_String& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The parts of text between runs of the separators, trimmed; blank words are left out.
std::vector<typ_String> SplitKeywords(const typ_String& text, const typ_String& separators) {
    std::vector<typ_String> words;
    std::size_t start = 0;
    // The bound includes size() because a text may end in a separator. With a comma as separator,
    // "a," gives "a" and start 2, which equals the size; the rest is then an empty word, which is
    // dropped, and the loop ends. In "a, ,b" the middle part trims to nothing and is left out.
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of(separators, start);
        const typ_String word =
            Trim(text.substr(start, end == typ_String::npos ? end : end - start));
        if (!word.empty())
            words.push_back(word);
        if (end == typ_String::npos)
            break;
        start = end + 1;
    }
    return words;
}

// The folder of a path without its last separator; empty when the path has none.
typ_String FolderOf(const std::string& path) {
    std::string folder = os_SplitPath(path).folder;
    if (!folder.empty())
        folder.pop_back();
    return folder;
}

// Keyword objects with the names as their texts, owned by the list.
class KeywordObjects {
public:
    bool Add(const typ_String& name) {
        std::unique_ptr<prs_PersistentObject> object =
            mre_DocumentObject().CreateObject(guid_RepositoryTextType);
        auto* keyword = dynamic_cast<rep_KeywordObject*>(object.get());
        if (!keyword)
            return false;
        prs_PutQuantity(*keyword, "text", xtp_Quantity(name));
        // The pointer stays valid after the move in the next step, since moving a unique_ptr does
        // not move the object it owns.
        m_list.push_back(keyword);
        m_objects.push_back(std::move(object));
        return true;
    }
    const typ_KeywordList& List() const { return m_list; }

private:
    // Owns what m_list refers to, so an instance has to live until the call that receives List()
    // has returned.
    std::vector<std::unique_ptr<prs_PersistentObject>> m_objects;
    typ_KeywordList m_list;
};

} // namespace

CGraphicPropsDlg::CGraphicPropsDlg(wxWindow* parent)
    : m_parent(parent), m_cache(std::make_unique<cui_IndexEntryCache>()) {}

CGraphicPropsDlg::~CGraphicPropsDlg() {
    // The timer's callback captures this, so it must be stopped before the members go. The flag
    // makes an expansion event that still arrives return without touching the tree.
    m_closing = true;
    if (m_timer)
        ui_GetTimerService().Stop(m_timer);
    // The windows go after this object's members: nothing may call back into them.
    if (m_tree)
        m_tree->Unbind(wxEVT_TREE_ITEM_EXPANDING, &CGraphicPropsDlg::OnItemExpanding, this);
    Unbind(wxEVT_DESTROY, &CGraphicPropsDlg::OnDestroy, this);
}

int CGraphicPropsDlg::DoModal() {
    if (!Build())
        return kFailed;
    if (m_parent)
        CentreOnParent();
    else
        Centre();
    return ShowModal();
}

// When the window already exists this returns at once, so the handlers are not bound and the timer
// is not started a second time.
bool CGraphicPropsDlg::Build() {
    if (GetHandle())
        return true;
    if (!Create(m_parent, kTemplate))
        return false;
    m_tree = dynamic_cast<cui_DisableTreeCtrl*>(GetControl(kTree));
    auto* name = dynamic_cast<wxTextCtrl*>(GetControl(kName));
    wxWindow* area = GetControl(kThumbnail);
    // Later methods dereference the name and keyword edits and the tree without a test of their
    // own; they rely on this check having passed.
    if (!m_tree || !name || !area || !dynamic_cast<wxTextCtrl*>(GetControl(kKeywords)))
        return false;
    // The thumbnail is drawn on a window of its own over the static's place.
    area->Hide();
    // The dialog is the parent and therefore deletes this window; m_thumbnailArea is a borrowed
    // pointer.
    m_thumbnailArea = new wxWindow(this, wxID_ANY, area->GetPosition(), area->GetSize());
    m_thumbnailArea->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_thumbnailArea->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        cui_PaintWindow(*m_thumbnailArea, [this](ui_Canvas& canvas) { DrawThumbnail(canvas); });
    });
    for (const auto& [id, picture] :
         {std::pair{kInstalledIcon, kInstalledPicture}, std::pair{kMissingIcon, kMissingPicture}})
        if (auto* icon = dynamic_cast<wxStaticBitmap*>(GetControl(id)))
            icon->SetBitmap(ui_LoadBitmap(picture));

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, kOk);
    // Cancel goes through End as OK does, so that a load still waiting on the timer is stopped
    // before the dialog closes.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { End(kCancel); }, kCancel);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewLocation(); }, kNewLocation);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditCategories(); }, kEditCategories);
    name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameChanged(); });
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &CGraphicPropsDlg::OnItemExpanding, this);
    Bind(wxEVT_DESTROY, &CGraphicPropsDlg::OnDestroy, this);
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    // Comes last because it uses the controls checked above and starts the timer that leads to
    // loading.
    OnInitDialog();
    return true;
}

void CGraphicPropsDlg::OnInitDialog() {
    auto* name = dynamic_cast<wxTextCtrl*>(GetControl(kName));
    name->SetMaxLength(kNameLimit);
    if (auto* location = dynamic_cast<wxTextCtrl*>(GetControl(kLocation)))
        location->SetEditable(false);
    for (const std::uint32_t id : {kInstalledIcon, kMissingIcon})
        if (wxWindow* icon = GetControl(id))
            icon->Hide();
    UpdateControls();
    // Loading waits so that the dialog is on screen first; until then nothing may be edited.
    m_timer = ui_GetTimerService().Start(kLoadDelayMs, [this] { OnTimer(); });
    // The two edits and the location button are unlocked by LoadEntry, and only for a writable
    // entry.
    name->SetEditable(false);
    dynamic_cast<wxTextCtrl*>(GetControl(kKeywords))->SetEditable(false);
    if (wxWindow* newLocation = GetControl(kNewLocation))
        newLocation->Disable();
}

void CGraphicPropsDlg::OnDestroy(wxWindowDestroyEvent& event) {
    // Destroy events of child windows propagate up to the dialog too; only the dialog's own may
    // set the closing flag.
    if (event.GetEventObject() == this)
        m_closing = true;
    event.Skip();
}

// Makes the timer a single shot. The id is cleared before loading, because LoadEntry may call End,
// which would otherwise stop the same timer again.
void CGraphicPropsDlg::OnTimer() {
    if (m_timer)
        ui_GetTimerService().Stop(m_timer);
    m_timer = 0;
    LoadEntry();
}

// Gives null for a missing repository, an empty id, a handle without a broker, an object of
// another type or an exception, which is logged. Callers treat null as a failure. The entry is not
// kept between calls: each load and the final store look it up by its id.
std::shared_ptr<rep_IndexObject> CGraphicPropsDlg::LocateEntry(const typ_String& id) {
    rep_Repository* repository = rep_Repository::Get();
    if (!repository || id.empty())
        return nullptr;
    try {
        const prs_ObjectProxy handle = repository->LocateObject(guid_IndexType.GetString(), id);
        if (!handle.GetBroker())
            return nullptr;
        return std::dynamic_pointer_cast<rep_IndexObject>(prs_Resolve(handle));
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            std::string("CGraphicPropsDlg - the entry could not be read: ") + error.what(), 1);
        return nullptr;
    }
}

// An entry counts as writable when the whole chain from broker to server to an open store is
// present; a gap anywhere makes it read-only.
bool CGraphicPropsDlg::IsWritableEntry(const rep_IndexObject& entry) {
    const prs_Broker* broker = entry.GetBroker();
    const prs_BrokerServer* server = broker ? broker->GetServer() : nullptr;
    return server && server->GetStore() && server->GetStore()->IsOpen();
}

// Runs from the timer and again after the category editor has changed something. If the entry, its
// lists or the top level of the tree cannot be read, the dialog ends with kFailed.
void CGraphicPropsDlg::LoadEntry() {
    const wxBusyCursor busy;
    const std::shared_ptr<rep_IndexObject> entry = LocateEntry(m_objectId);
    rep_Repository* repository = rep_Repository::Get();
    if (!entry || !repository) {
        End(kFailed);
        return;
    }
    m_fileName = entry->GetFileName();
    m_folder = entry->m_folder;
    if (auto* licence = dynamic_cast<wxTextCtrl*>(GetControl(kLicence)))
        licence->SetEditable(false);

    m_writable = IsWritableEntry(*entry);
    const typ_GUID volume(std::string_view(entry->m_volumeId));
    typ_String volumeLocation;
    const bool installed = repository->GetInstalledVolumeLocation(volume, volumeLocation);
    // The opposite icon is hidden as well as the right one shown, because a reload may find that
    // the volume's state has changed.
    if (wxWindow* icon = GetControl(installed ? kMissingIcon : kInstalledIcon))
        icon->Hide();
    if (wxWindow* icon = GetControl(installed ? kInstalledIcon : kMissingIcon))
        icon->Show();
    if (installed) {
        // A writable entry shows its own folder joined with the file name, a read-only one the
        // location of its volume. For a volume that is not installed, the branch below shows the
        // volume's name in brackets, so "Clips" appears as "[Clips]".
        m_location = m_writable ? typ_String(os_JoinPath(m_folder, m_fileName)) : volumeLocation;
        if (m_location.empty())
            m_location = ui_LoadText(kUnavailableText);
    } else {
        typ_String volumeName;
        if (!repository->GetVolumeName(volume, volumeName))
            volumeName = ui_LoadText(kUnavailableText);
        m_location = "[" + volumeName + "]";
    }
    m_licenceText = ui_LoadText(entry->m_licenceRequired ? kLicenceYesText : kLicenceNoText);

    // Each load reads the assignments afresh: a category renamed or removed in the category
    // editor must not come back under its old name.
    m_assigned.clear();
    rep_ObjectSet categories;
    rep_ObjectSet keywords;
    bool loaded = false;
    try {
        loaded = entry->GetCategories(categories) && entry->GetKeywords(keywords);
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            std::string("CGraphicPropsDlg - the entry's lists could not be read: ") + error.what(),
            1);
    }
    // The names must be in place before FillTree runs, because AddChildren ticks the items whose
    // names it finds in this set.
    for (auto it = categories.Begin(); !it.IsDone(); it.Next())
        m_assigned.insert(it.GetName());

    if (!loaded || !FillTree()) {
        End(kFailed);
        return;
    }
    auto* keywordEdit = dynamic_cast<wxTextCtrl*>(GetControl(kKeywords));
    if (m_writable) {
        dynamic_cast<wxTextCtrl*>(GetControl(kName))->SetEditable(true);
        keywordEdit->SetEditable(true);
        GetControl(kNewLocation)->Enable();
    }
    // Joins the names with a comma and a blank, so "rose" and "garden" give "rose, garden";
    // trailing blanks of a name are trimmed as it is added.
    typ_String text;
    for (auto it = keywords.Begin(); !it.IsDone(); it.Next()) {
        if (!text.empty())
            text += ", ";
        text = TrimRight(text + it.GetName());
    }
    if (!text.empty()) {
        keywordEdit->ChangeValue(ui_Shown(text));
        // Clears the modified flag, so that OnOk stores keywords only when the user has edited
        // them since this load.
        keywordEdit->DiscardEdits();
    }
    UpdateControls();
}

// Turns a failed query into a logged message and null. FillTree then fails as a whole, while an
// expanding branch just gets no children. The list is reached through the cache, and callers do
// not delete it.
cui_IndexChildList* CGraphicPropsDlg::GetCacheEntry(const typ_String& query, const typ_GUID& id) {
    try {
        return m_cache->GetFreshChildren(query, id);
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            "CGraphicPropsDlg - the query " + query + " failed: " + error.what(), 1);
        return nullptr;
    }
}

bool CGraphicPropsDlg::FillTree() {
    // The query comes before the tree is cleared, so a failure leaves the present items standing.
    cui_IndexChildList* children = GetCacheEntry(kTopLevelQuery, guid_NullGuid);
    if (!children)
        return false;
    m_tree->Freeze();
    m_tree->DeleteChildren(m_tree->GetRootItem()); // the hidden root stays
    // The set holds ids of items just deleted. A new item may get the same id, and a stale one
    // would keep its branch from being filled.
    m_expandedOnce.clear();
    AddChildren(*children, {});
    m_reservedId1 = ui_LoadText(kReserved1Text);
    m_reservedId2 = ui_LoadText(kReserved2Text);
    // A read-only entry needs none of this, since AddChildren already disables every leaf it
    // inserts for one.
    if (m_writable) {
        DisableReserved();
        m_tree->EnableItem(m_tree->FindItemByText(ui_Shown(ui_LoadText(kImportedGraphicsText))),
                           false);
    }
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie);
    if (first.IsOk())
        m_tree->SelectItem(first);
    m_tree->Thaw();
    m_tree->Update();
    return true;
}

// Stores each child's GUID text as the item's data. OnItemExpanding turns that text back into the
// key of the next query, and DisableReserved finds items by it. Children that cannot be read or
// inserted are skipped, and the rest still appear.
void CGraphicPropsDlg::AddChildren(cui_IndexChildList& children, const std::string& parentData) {
    for (std::int32_t i = 0; i < children.GetCount(); ++i) {
        typ_String name;
        typ_GUID id;
        if (!children.GetItem(name, id, i))
            continue;
        const wxTreeItemId item = m_tree->InsertItem(ui_Shown(name), id.GetString(), parentData);
        if (!item.IsOk())
            continue;
        // Name and handle of one position belong to one object: both lists run in name order.
        prs_ObjectProxy handle;
        std::int32_t childCount = 0;
        // The tests run left to right, so the count is read only through a handle that is valid
        // and has the same GUID as the item. If any test fails or the count is 0, the child is
        // treated as a leaf with a check box.
        if (children.GetSortedHandle(handle, i) && handle.GetBroker() && handle.GetGUID() == id &&
            prs_GetLongByProxy(handle, "nChildCount", childCount) && childCount != 0) {
            // A branch shows no check box; it is filled when first expanded.
            m_tree->SetItemHasChildren(item, true);
            m_tree->SetItemState(item, wxTREE_ITEMSTATE_NONE);
            continue;
        }
        m_tree->EnableItem(item, m_writable);
        // Assignments are matched by name, as m_assigned holds no ids.
        if (m_assigned.contains(name))
            m_tree->SetCheck(item, true);
    }
}

// Has to run again after each fill, because a reserved category inside a branch that was not yet
// filled could not be found before.
void CGraphicPropsDlg::DisableReserved() {
    for (const typ_String* id : {&m_reservedId1, &m_reservedId2})
        if (!id->empty())
            m_tree->EnableItem(m_tree->FindItemByData(*id), false);
}

void CGraphicPropsDlg::OnItemExpanding(wxTreeEvent& event) {
    event.Skip();
    const wxTreeItemId item = event.GetItem();
    // Inserting the id both tests and marks the item, so children are added once however often the
    // branch is opened. The mark is set before the query, so a failed query is not repeated until
    // FillTree clears the set.
    if (m_closing || !item.IsOk() || !m_expandedOnce.insert(item.GetID()).second)
        return;
    const std::string data = m_tree->GetItemDataString(item);
    if (cui_IndexChildList* children = GetCacheEntry(kSubCategoryQuery, typ_GUID(data)))
        AddChildren(*children, data);
    if (m_writable)
        DisableReserved();
}

// Keeps m_name in step with typing and disables OK while the trimmed name is empty. UpdateControls
// sets the edit with ChangeValue, which sends no text event, so it does not come through here.
void CGraphicPropsDlg::OnNameChanged() {
    const auto* name = dynamic_cast<wxTextCtrl*>(GetControl(kName));
    m_name = Trim(ui_Typed(name->GetValue()));
    if (wxWindow* ok = GetControl(kOk))
        ok->Enable(!m_name.empty());
}

void CGraphicPropsDlg::OnEditCategories() {
    cui_EditCategories editor(nullptr);
    editor.DoModal();
    // Without a change the tree and the fields stay as they are; with one, everything is read
    // again, because both the tree and the assigned names may be out of date.
    if (!editor.m_changed)
        return;
    m_categoriesEdited = true;
    LoadEntry();
}

void CGraphicPropsDlg::OnNewLocation() {
    ui_FileDialogRequest request;
    request.filter = ui_LoadText(kAllGraphicsText) + "|" + ui_LoadText(kGraphicPatternsText) + "|" +
                     ui_LoadText(kAllFilesText) + "|" + ui_LoadText(kAllFilesPatternText) + "||";
    // The texts are loaded in Windows-1252, but the dialog request takes UTF-8, so the finished
    // filter is converted in one go.
    request.filter = os_Cp1252ToUtf8(request.filter);
    const os_SplitResult current = os_SplitPath(m_location);
    request.folder = current.folder;
    request.fileName = current.name;
    const ui_FileDialogResult chosen = ui_FileDialog(request, this);
    if (!chosen.accepted)
        return;
    // The user may point to another folder but not to another file. With m_fileName "rose.png",
    // choosing "tulip.png" shows the message and keeps the old folder, while "rose.png" elsewhere
    // replaces m_folder.
    if (os_SplitPath(chosen.path).name != m_fileName) {
        const std::string message =
            typ_Format(os_Cp1252ToUtf8(ui_LoadText(kNotFoundHereText)), {m_fileName});
        ui_MessageBox(message, ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::None, this);
    } else {
        m_folder = FolderOf(chosen.path);
    }
    // Rebuilt in both cases; after a refusal m_folder is unchanged, so the entry's known path is
    // shown.
    m_location = os_JoinPath(m_folder, m_fileName);
    UpdateControls();
}

void CGraphicPropsDlg::OnOk() {
    const std::shared_ptr<rep_IndexObject> entry = LocateEntry(m_objectId);
    if (!entry) {
        End(kFailed);
        return;
    }
    m_name = Trim(ui_Typed(dynamic_cast<wxTextCtrl*>(GetControl(kName))->GetValue()));
    // With a read-only entry OK still counts as success, but nothing is stored.
    if (!m_writable) {
        End(kOk);
        return;
    }
    // The two stores are separate steps: if the categories fail, the keywords are not tried, and
    // if the keywords fail, the categories stay stored.
    if (!StoreCategories(*entry)) {
        End(kFailed);
        return;
    }
    bool stored = true;
    if (dynamic_cast<wxTextCtrl*>(GetControl(kKeywords))->IsModified()) {
        m_keywordsModified = true;
        stored = StoreKeywords(*entry);
    }
    End(stored ? kOk : kFailed);
}

// Brings m_assigned in line with the tree and writes the full list if something changed. Given A,
// B and C assigned, with A unticked, B ticked, C in a branch never opened and D newly ticked, A is
// erased, C is kept because no item is found for it, D is inserted, and B, C and D are stored.
bool CGraphicPropsDlg::StoreCategories(rep_IndexObject& entry) {
    bool changed = false;
    for (auto it = m_assigned.begin(); it != m_assigned.end();) {
        const wxTreeItemId item = m_tree->FindItemByText(ui_Shown(*it));
        // A branch carries no check box, so its name stays as assigned as an unloaded one.
        if (item.IsOk() && m_tree->GetItemState(item) != wxTREE_ITEMSTATE_NONE &&
            !m_tree->GetCheck(item)) {
            it = m_assigned.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    std::vector<typ_String> checked;
    CollectChecked(m_tree->GetRootItem(), checked);
    for (const typ_String& name : checked)
        changed = m_assigned.insert(name).second || changed;
    if (!changed)
        return true;
    KeywordObjects list;
    for (const typ_String& name : m_assigned)
        if (!list.Add(name))
            return false;
    try {
        return entry.SetCategoryList(list.List());
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            std::string("CGraphicPropsDlg - the categories could not be stored: ") + error.what(),
            1);
        return false;
    }
}

// Walks the filled part of the tree depth first. A ticked "Roses" below "Flowers" below "Nature"
// yields all three names; a fourth level up would not be added, and the hidden root is left out.
// Names may repeat, which the set in StoreCategories absorbs.
void CGraphicPropsDlg::CollectChecked(const wxTreeItemId& parent, std::vector<typ_String>& names) {
    const wxTreeItemId root = m_tree->GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = m_tree->GetFirstChild(parent, cookie); item.IsOk();
         item = m_tree->GetNextChild(parent, cookie)) {
        if (m_tree->GetCheck(item)) {
            names.push_back(ui_Typed(m_tree->GetItemText(item)));
            // The parent and grandparent of a checked category belong to the graphic as well.
            wxTreeItemId above = m_tree->GetItemParent(item);
            for (int level = 0; level < 2 && above.IsOk() && above != root; ++level) {
                names.push_back(ui_Typed(m_tree->GetItemText(above)));
                above = m_tree->GetItemParent(above);
            }
        }
        CollectChecked(item, names);
    }
}

std::vector<typ_String> CGraphicPropsDlg::ReservedNames() {
    const wxTreeItemId root = m_tree->GetRootItem();
    // The items are gathered first, so that children are inserted only after the walk with the
    // cookie is over.
    std::vector<wxTreeItemId> topLevel;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = m_tree->GetFirstChild(root, cookie); item.IsOk();
         item = m_tree->GetNextChild(root, cookie))
        topLevel.push_back(item);
    // The reserved categories stand below the top level; a branch not yet filled is filled now.
    for (const wxTreeItemId& item : topLevel) {
        // Shares the set with OnItemExpanding, so a branch filled here is not filled a second time
        // when the user opens it.
        if (!m_expandedOnce.insert(item.GetID()).second)
            continue;
        const std::string data = m_tree->GetItemDataString(item);
        if (cui_IndexChildList* children = GetCacheEntry(kSubCategoryQuery, typ_GUID(data)))
            AddChildren(*children, data);
    }
    std::vector<typ_String> names;
    for (const typ_String* id : {&m_reservedId1, &m_reservedId2}) {
        const wxTreeItemId item = id->empty() ? wxTreeItemId() : m_tree->FindItemByData(*id);
        // A category that is not found gives an empty name. That matches no keyword, because
        // SplitKeywords leaves out empty words.
        names.push_back(item.IsOk() ? ui_Typed(m_tree->GetItemText(item)) : typ_String());
    }
    return names;
}

// Replaces the entry's keywords with the words in the edit, so an empty edit stores an empty list.
// Words equal to a reserved category's name, in either case, are dropped without a message: if
// "Holiday" is reserved, typing "holiday" adds nothing.
bool CGraphicPropsDlg::StoreKeywords(rep_IndexObject& entry) {
    const std::vector<typ_String> reserved = ReservedNames();
    const auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kKeywords));
    KeywordObjects list;
    for (const typ_String& word :
         SplitKeywords(ui_Typed(edit->GetValue()), ui_LoadText(kKeywordSeparatorsText))) {
        const bool isReserved = std::ranges::any_of(
            reserved, [&](const typ_String& name) { return SameIgnoringCase(name, word); });
        if (!isReserved && !list.Add(word))
            return false;
    }
    try {
        return entry.SetKeywordList(list.List());
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            std::string("CGraphicPropsDlg - the keywords could not be stored: ") + error.what(), 1);
        return false;
    }
}

void CGraphicPropsDlg::UpdateControls() {
    // On a reload this puts back m_name, which follows the user's typing, so a name already
    // changed is not lost.
    if (auto* name = dynamic_cast<wxTextCtrl*>(GetControl(kName)))
        name->ChangeValue(ui_Shown(m_name));
    if (auto* location = dynamic_cast<wxTextCtrl*>(GetControl(kLocation)))
        location->ChangeValue(wxString::FromUTF8(m_location));
    if (auto* licence = dynamic_cast<wxTextCtrl*>(GetControl(kLicence)))
        licence->ChangeValue(ui_Shown(m_licenceText));
    if (m_thumbnailArea)
        m_thumbnailArea->Refresh();
}

void CGraphicPropsDlg::DrawThumbnail(ui_Canvas& canvas) const {
    // The white ground shows beside a thumbnail of another shape, and fills the whole area when
    // there is none.
    cui_FillCanvas(canvas, *wxWHITE);
    gfx_CairoDevice& image = canvas.GetImage();
    if (m_thumbnail && !m_thumbnail->IsEmpty()) {
        const std::int64_t width = image.GetWidth(), height = image.GetHeight();
        const std::int64_t w = m_thumbnail->Width(), h = m_thumbnail->Height();
        // The largest rectangle of the thumbnail's shape that fits, centred on the other axis.
        std::int64_t drawnWidth = width, drawnHeight = height;
        // Compares the two shapes by cross products, which avoids rounding, in 64 bits so that the
        // products do not overflow. A 200 by 100 thumbnail in an 80 by 80 area gives 16000 >=
        // 8000, so the full width is used, the height becomes 100 * 80 / 200 = 40, and the picture
        // starts at (0, 20).
        if (w * height >= h * width)
            drawnHeight = h * width / w;
        else
            drawnWidth = w * height / h;
        const gfx_Point at{static_cast<std::int32_t>((width - drawnWidth) / 2),
                           static_cast<std::int32_t>((height - drawnHeight) / 2)};
        image.StretchBitmap(at, static_cast<std::int32_t>(drawnWidth),
                            static_cast<std::int32_t>(drawnHeight),
                            gfx_PixelView{m_thumbnail->Width(), m_thumbnail->Height(),
                                          m_thumbnail->Width() * 4, m_thumbnail->Pixels().data()},
                            gfx_BlitOp::SrcCopy);
    }
    canvas.ResetOverlay();
}

// Stops a waiting load first, so that it cannot run on a closed dialog. EndModal is valid only
// while the modal loop runs; a dialog that was built but not run modally gets its return code set
// and is hidden instead.
void CGraphicPropsDlg::End(int code) {
    if (m_timer) {
        ui_GetTimerService().Stop(m_timer);
        m_timer = 0;
    }
    if (IsModal()) {
        EndModal(code);
        return;
    }
    SetReturnCode(code);
    Hide();
}
