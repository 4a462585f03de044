/*
 * Runs a file dialog with an extra panel for choosing graphics and, when asked to, stores the
 * chosen files in the catalogue with a thumbnail, categories and keywords. The constructor
 * prepares title, filters and start folder; DoModal hands the file dialog a set of callbacks, and
 * these do the work while it is open. OnInit notes the dialog and starts a timer that fills the
 * category tree, selection changes drive the preview, and OnOk sends each path through ImportPath,
 * which saves an entry and then attaches what the panel holds. The panel's controls are reached
 * through m_dialog, which DoModal nulls when the dialog ends, so the helpers that read the panel
 * return empty results after that.
 */
#include "browsers/cui/importgraphicdlg.h"

#include "browsers/cui/indexentrycache.h"
#include "browsers/cui/shellservices.h"
#include "browsers/cui/trim.h"
#include "editors/cui/gettext.h"
#include "editors/cui/paint.h"
#include "editors/cui/treectrl.h"
#include "interchange/cnv/thumbnailgenerator.h"
#include "interchange/flt/graphicimport.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/repository.h"

#include "core/img/bitmap.h"
#include "core/img/imagefile.h"
#include "core/reg/profiles.h"
#include "core/rta/gditarget.h"
#include "core/typ/guids.h"
#include "core/typ/rgba.h"
#include "core/xtp/property.h"
#include "document/mre/documentobject.h"
#include "platform/os/codepage.h"
#include "platform/ui/canvas.h"
#include "platform/ui/cursor.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/text.h"
#include "platform/ui/timer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/defs.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <span>

namespace {

constexpr std::uint32_t kTemplate = 4142;
constexpr std::uint32_t kTitleGrabber = 4101;
constexpr std::uint32_t kTitleGraphic = 4102;
constexpr std::uint32_t kTitlePhoto = 5953;
constexpr std::uint32_t kImportText = 4738;
constexpr std::uint32_t kOkText = 5955;
constexpr std::uint32_t kCancelText = 4739;
constexpr std::uint32_t kNewCategoryTitle = 4099;
constexpr std::uint32_t kNewCategoryPrompt = 4100;
constexpr int kCategoryNameLength = 50;
constexpr std::uint32_t kAskAssignKeyword = 5171;
constexpr std::uint32_t kAskAssignCategory = 5172;
constexpr std::uint32_t kCreationFailed = 5173;
constexpr std::uint32_t kNotSaved = 5178;
constexpr std::uint32_t kNotOpened = 5194;
constexpr std::uint32_t kKeywordSeparator = 5212; // ", "
constexpr std::uint32_t kNotSupported = 5758;
// Ids of texts that hold GUIDs, not names. The categories they identify cannot be ticked in the
// tree, and their names are taken out of typed keywords.
constexpr std::uint32_t kShapeRoots[] = {23000, 23001};
constexpr std::uint32_t kImportedGraphics = 23100;

// Controls of the template.
constexpr std::uint32_t kImportBox = 5413;
constexpr std::uint32_t kKeywordsEdit = 5416;
constexpr std::uint32_t kAddCategory = 5417;
constexpr std::uint32_t kFileCombo = 5418;
constexpr std::uint32_t kPreviewFrame = 5419;
constexpr std::uint32_t kOkPlace = 5423;
constexpr std::uint32_t kHelpPlace = 5954;
constexpr std::uint32_t kCancelPlace = 5955;
// Control ids and text ids are numbered separately although values coincide: 5953 is this tree and
// also the photo title, 5955 is the cancel place and also the OK text.
constexpr std::uint32_t kCategoryTree = 5953;

constexpr int kTreeDelayMs = 1000;
constexpr std::int32_t kStoredThumbnailSize = 128;
constexpr typ_RGBA kWhite{255, 255, 255, 255};

// Both members are text ids. The constructor joins the two loaded texts as "description|pattern|".
struct FilterPair {
    std::uint32_t description;
    std::uint32_t pattern;
};

// The order matters: a position here becomes the dialog's filter index, and the last entry is the
// one preselected when no description names the given file's extension.
constexpr FilterPair kGraphicFilters[] = {
    {5174, 22500}, {5143, 7903}, {5144, 7904}, {5145, 7905}, {5151, 7911}, {5152, 7912},
    {5153, 7913},  {5146, 7906}, {5148, 7908}, {5149, 7909}, {5142, 7902},
};
constexpr FilterPair kPhotoFilters[] = {
    {5954, 22502}, {5143, 7903}, {5144, 7904}, {5145, 7905}, {5153, 7913},
    {5146, 7906},  {5148, 7908}, {5149, 7909}, {5142, 7902},
};

// Loaded texts are taken as code page 1252, while the file dialog and message boxes here are given
// UTF-8. Strings that stay in typ_String use ui_LoadText directly.
std::string Text(std::uint32_t id) {
    return os_Cp1252ToUtf8(ui_LoadText(id));
}

// The message with each "%s" replaced by the next value, in order; the values are not read as
// formats.
std::string Fill(std::string message, std::initializer_list<std::string> values) {
    std::size_t from = 0;
    for (const std::string& value : values) {
        // Values beyond the number of "%s" marks are dropped, and marks without a value stay in
        // the message.
        const std::size_t at = message.find("%s", from);
        if (at == std::string::npos)
            break;
        message.replace(at, 2, value);
        // The search goes on behind the inserted value, so a path containing "%s" does not swallow
        // the next value: "%s: %s" with "a%s" and "b" becomes "a%s: b".
        from = at + value.size();
    }
    return message;
}

// Works on the last path component, so a dot in a folder name does not count. "a.tar.gz" gives
// "gz", and a name without a dot, or ending in one, gives an empty string.
std::string Extension(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Compares byte by byte, so both texts must be in the same encoding. The characters are taken as
// unsigned because std::tolower is undefined for negative values other than EOF.
bool SameText(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// Words of the text between ",", ";" and ".", trimmed; empty words are left out.
std::vector<typ_String> SplitWords(std::string_view text) {
    std::vector<typ_String> words;
    std::size_t start = 0;
    // The bound is inclusive so that the piece after the last separator is visited too. For "a,
    // b;" the pieces start at 0, 2 and 5; the last is empty and skipped, and start becomes 6,
    // which ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(",;.", start), text.size());
        if (std::string word = cui_Trim(text.substr(start, end - start)); !word.empty())
            words.emplace_back(std::move(word));
        start = end + 1;
    }
    return words;
}

// Compares parsed GUIDs rather than their spelling. Empty data is no match and is not parsed.
bool SameGuid(const std::string& data, std::uint32_t id) {
    return !data.empty() && typ_GUID(data) == typ_GUID(ui_LoadText(id));
}

// The child count a category object carries, when its reference reaches it.
std::optional<std::int32_t> ChildCount(const prs_ObjectProxy& reference) {
    // An empty result means the count is unknown, which InsertLevel treats like zero: the category
    // becomes a leaf that can be ticked.
    if (!reference.GetBroker())
        return std::nullopt;
    std::shared_ptr<prs_PersistentObject> object;
    try {
        object = reference.GetObject();
    } catch (const std::exception&) {
        return std::nullopt; // unreadable: shown as a category without sub-categories
    }
    xtp_Quantity count;
    if (!object || !object->GetQuantity("nChildCount", count))
        return std::nullopt;
    std::int32_t value = 0;
    count.GetLong(value);
    return value;
}

// Keyword objects for the list setters, with their texts.
std::vector<std::unique_ptr<rep_KeywordObject>> TextObjects(const std::vector<typ_String>& texts) {
    // The returned vector owns the objects. Categories and keywords are both passed on in this
    // form, as text objects with a single "text" property.
    std::vector<std::unique_ptr<rep_KeywordObject>> objects;
    for (const typ_String& text : texts) {
        auto object = std::make_unique<rep_KeywordObject>(guid_RepositoryTextType, true);
        object->GetPropertyGroup().AddProperty(xtp_Property("text", xtp_Quantity(text)));
        objects.push_back(std::move(object));
    }
    return objects;
}

// Puts plain pointers in the list while the vector keeps ownership, so the vector has to outlive
// the call that receives the list. ImportPath holds it in a local for that reason.
typ_KeywordList ListOf(const std::vector<std::unique_ptr<rep_KeywordObject>>& objects) {
    typ_KeywordList list;
    for (const auto& object : objects)
        list.push_back(object.get());
    return list;
}

} // namespace

cui_ImportGraphicDlg::cui_ImportGraphicDlg(int mode, const std::string& fileName,
                                           wxWindow* parent)
    : m_mode(mode), m_parent(parent ? parent : cui_GetMainWindow()), m_fileName(fileName),
      m_cache(std::make_unique<cui_IndexEntryCache>()),
      m_image(std::make_unique<img_ImageFile>()) {
    m_folder = prf_GetImportFolder(cui_GetPicturesFolder().string());
    if (mode == kImportToGrabber) {
        m_importToGrabber = true;
        // In this mode importing is the whole purpose, so the box is shown ticked and OnTimer
        // leaves it disabled.
        m_checkBoxEnabled = false;
        m_title = Text(kTitleGrabber);
    } else {
        // The profile holds the opposite choice, copying instead of importing, hence the negation.
        m_importToGrabber = !uip_OptionsProfile::GetCopyImportGraphic(true);
        m_title = Text(mode == kInsertPhoto ? kTitlePhoto : kTitleGraphic);
    }
    // The span gives both tables one type, since arrays of 11 and 9 entries could not be the two
    // results of one conditional.
    const std::span<const FilterPair> pairs =
        mode == kInsertPhoto ? std::span<const FilterPair>(kPhotoFilters) : kGraphicFilters;
    for (const FilterPair& pair : pairs)
        m_filter += Text(pair.description) + "|" + Text(pair.pattern) + "|";
    // Each pair already ends in a bar, so this one closes the list with a double bar:
    // "d1|p1|d2|p2||".
    m_filter += "|";
    if (fileName.empty())
        return;
    // The first type whose description names the extension (as written), else the last.
    const std::string extension = Extension(fileName);
    // Counted from 1 here, while DoModal passes the index on counted from 0: a match at i = 2 is
    // stored as 3 and requested as 2.
    m_filterIndex = static_cast<int>(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (!extension.empty() && Text(pairs[i].description).find(extension) != std::string::npos) {
            m_filterIndex = static_cast<int>(i) + 1;
            break;
        }
}

cui_ImportGraphicDlg::~cui_ImportGraphicDlg() {
    // Remembers the folder of the last accepted files for the next dialog. After a cancel this
    // writes back the folder that the constructor read.
    prf_SetImportFolder(m_folder);
}

// Blocks until the user answers, and the callbacks set below run on this object during the
// ui_FileDialog call. Returns wxID_OK for an accepted dialog even when some file could not be
// imported; m_paths still lists such files.
int cui_ImportGraphicDlg::DoModal() {
    ui_FileDialogRequest request;
    request.title = m_title;
    request.filter = m_filter;
    request.filterIndex = m_filterIndex - 1;
    request.folder = m_folder;
    request.fileName = m_fileName;
    request.multipleSelection = true;
    request.panelTemplate = kTemplate;
    request.okText = Text(m_mode == kImportToGrabber ? kImportText : kOkText);
    request.cancelText = Text(kCancelText);
    request.okButton = kOkPlace;
    request.cancelButton = kCancelPlace;
    request.helpButton = kHelpPlace;
    request.onInit = [this](ui_FilePanelDialog& dialog) { OnInit(dialog); };
    request.onSelectionChange = [this](ui_FilePanelDialog& dialog) { OnSelectionChange(dialog); };
    request.onFolderChange = [this](ui_FilePanelDialog&) { DropPreview(); };
    request.onOk = [this](ui_FilePanelDialog& dialog) { return OnOk(dialog); };
    // Cleared first because an empty list after acceptance is the sign, tested below, that OnOk
    // delivered no paths.
    m_paths.clear();
    const ui_FileDialogResult result = ui_FileDialog(request, m_parent);
    m_closing = true;
    // The timer is still running if the dialog was closed before the tree delay had passed. It
    // must not fire into a dialog that has ended.
    if (m_timer)
        ui_GetTimerService().Stop(*std::exchange(m_timer, std::nullopt));
    // Both pointers belong to the ended dialog and are nulled before DropPreview, which would
    // otherwise refresh a window that went with it.
    m_dialog = nullptr;
    m_preview = nullptr;
    DropPreview();
    if (!result.accepted)
        return wxID_CANCEL;
    if (m_paths.empty()) { // answered by the hook: the one path, with no categories chosen
        m_paths = {result.path};
        // m_dialog is already null here, so ImportPath collects neither categories nor keywords
        // and shows its messages over m_parent.
        m_folder = std::filesystem::path(result.path).parent_path().string();
        if (m_importToGrabber)
            ImportPath(result.path);
    }
    return wxID_OK;
}

// Fills the entry and saves it. The thumbnail is made first, so a file that cannot be read leaves
// the entry untouched and nothing is saved; either failure is told to the user and answered with
// false.
bool cui_ImportGraphicDlg::ImportFile(const typ_String& path, rep_IndexObject& entry,
                                      wxWindow* parent) {
    typ_Variant thumbnail;
    if (!cnv_ThumbnailGenerator::GenerateThumbnail(path, thumbnail)) {
        ui_MessageBox(Fill(Text(kNotOpened), {path}), ui_MessageBoxButtons::Ok,
                      ui_MessageBoxIcon::Warning, parent);
        return false;
    }
    entry.m_thumbnail = thumbnail;
    entry.m_thumbnailWidth = kStoredThumbnailSize;
    entry.m_thumbnailHeight = kStoredThumbnailSize;
    entry.m_fileName = path;
    // The object is named after the file, extension included: "/home/pics/cat.png" gives
    // "cat.png". A path without a slash is used whole.
    const std::size_t slash = path.rfind('/');
    entry.m_objectName = slash == std::string::npos ? path : typ_String(path.substr(slash + 1));
    rep_Repository* repository = rep_Repository::Get();
    if (!repository || repository->SaveObject(entry) == -1) {
        ui_MessageBox(Fill(Text(kNotSaved), {path}), ui_MessageBoxButtons::Ok,
                      ui_MessageBoxIcon::Warning, parent);
        return false;
    }
    return true;
}

// Null while no dialog is open, or when the template's control is of another class. InsertLevel
// and DisableShapeRoots do not test for this, so their callers must have done so.
cui_DisableTreeCtrl* cui_ImportGraphicDlg::GetTree() const {
    return m_dialog ? dynamic_cast<cui_DisableTreeCtrl*>(m_dialog->GetControl(kCategoryTree))
                    : nullptr;
}

// The window that messages are shown over: the open dialog, or the parent once it has ended.
wxWindow* cui_ImportGraphicDlg::Window() const {
    return m_dialog ? m_dialog->GetWindow() : m_parent;
}

void cui_ImportGraphicDlg::OnInit(ui_FilePanelDialog& dialog) {
    m_dialog = &dialog;
    m_closing = false;
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog.GetControl(kImportBox))) {
        box->SetValue(m_importToGrabber);
        box->Disable(); // decided when the tree is filled
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            // The flag is flipped rather than read from the box, so the two must start out equal.
            // SetValue above sees to that and sends no event itself.
            m_importToGrabber = !m_importToGrabber;
            EnableCategoryControls(m_importToGrabber);
        });
    }
    EnableCategoryControls(false);
    if (wxWindow* add = dialog.GetControl(kAddCategory))
        add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddNewCategory(); });
    if (auto* combo = dynamic_cast<wxChoice*>(dialog.GetControl(kFileCombo)))
        combo->Bind(wxEVT_CHOICE, [this, combo](wxCommandEvent&) {
            // The position in the combo is also the position in m_selected; OnSelectionChange
            // fills both in the same order.
            const int chosen = combo->GetSelection();
            if (chosen >= 0 && chosen < static_cast<int>(m_selected.size()))
                ShowPreview(m_selected[static_cast<std::size_t>(chosen)]);
        });
    if (cui_DisableTreeCtrl* tree = GetTree())
        tree->Bind(wxEVT_TREE_ITEM_EXPANDING,
                   [this](wxTreeEvent& event) { OnItemExpanding(event.GetItem()); });
    // The template's frame only marks the place. It is hidden, and a painted window with its
    // position and size is made beside it, owned by the shared parent window, so m_preview is not
    // deleted here.
    if (wxWindow* frame = dialog.GetControl(kPreviewFrame)) {
        frame->Hide();
        m_preview = new wxWindow(frame->GetParent(), wxID_ANY, frame->GetPosition(),
                                 frame->GetSize(), wxBORDER_SUNKEN);
        m_preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            cui_PaintWindow(*m_preview, [this](ui_Canvas& canvas) {
                gfx_CairoDevice& image = canvas.GetImage();
                DrawPreview(image, image.GetWidth(), image.GetHeight());
                canvas.ResetOverlay();
            });
        });
    }
    // The catalogue is not read during initialisation. Until OnTimer has filled the tree, the box
    // and the category controls stay disabled.
    m_timer = ui_GetTimerService().Start(kTreeDelayMs, [this] { OnTimer(); });
    // A file given to the constructor is previewed at once, without waiting for the user to select
    // it.
    if (!m_fileName.empty())
        OnSelectionChange(dialog);
}

void cui_ImportGraphicDlg::EnableCategoryControls(bool enable) {
    if (!m_dialog)
        return;
    for (const std::uint32_t id : {kCategoryTree, kKeywordsEdit, kAddCategory})
        if (wxWindow* control = m_dialog->GetControl(id))
            control->Enable(enable);
}

void cui_ImportGraphicDlg::OnTimer() {
    // Stopping the timer on its first call makes it run once, and emptying m_timer keeps DoModal
    // from stopping it a second time.
    if (m_timer)
        ui_GetTimerService().Stop(*std::exchange(m_timer, std::nullopt));
    if (!m_dialog)
        return;
    const ui_WaitCursor wait;
    FillCategoryTree();
    if (wxWindow* box = m_dialog->GetControl(kImportBox))
        box->Enable(m_checkBoxEnabled);
    EnableCategoryControls(m_importToGrabber);
}

// Rebuilds the top level of the tree. The order counts: the catalogue's categories go in first, so
// that "Imported Graphics" can be found among them, with its GUID, and moved to the top.
void cui_ImportGraphicDlg::FillCategoryTree() {
    cui_DisableTreeCtrl* tree = GetTree();
    if (!tree)
        return;
    cui_IndexEntryNode* node =
        m_cache->GetEntry(m_cache->AddEntry("GraphicCategory", typ_GUID()));
    // Children held from an earlier request are let go, so the list is asked for again.
    node->ReleaseChildren();
    const cui_IndexChildList* list = nullptr;
    try {
        list = node->GetChildren();
    } catch (const std::exception&) {
        list = nullptr; // the catalogue did not answer: the tree shows only the imported graphics
    }
    tree->Freeze();
    tree->DeleteChildren(tree->GetRootItem());
    if (list)
        InsertLevel(tree->GetRootItem(), *list);
    DisableShapeRoots();
    // Every imported graphic goes into "Imported Graphics": the first item, checked for good.
    const wxString importedName = ui_Shown(ui_LoadText(kImportedGraphics));
    // The empty GUID stands in when the catalogue did not list the category. Otherwise the found
    // item's GUID is carried over to the new first item.
    std::string data = typ_GUID().GetString();
    if (const wxTreeItemId found = tree->FindItemByText(importedName); found.IsOk()) {
        data = tree->GetItemDataString(found);
        tree->Delete(found);
    }
    const wxTreeItemId imported = tree->PrependItem(tree->GetRootItem(), importedName);
    tree->SetItemDataString(imported, data);
    // Enabled just for setting the check, then disabled so that the user cannot clear it.
    // CollectCategories looks at the check alone, so a disabled item still counts.
    tree->EnableItem(imported, true);
    tree->SetCheck(imported, true);
    tree->EnableItem(imported, false);
    tree->SelectItem(imported);
    tree->Thaw();
}

void cui_ImportGraphicDlg::InsertLevel(const wxTreeItemId& parent,
                                       const cui_IndexChildList& list) {
    cui_DisableTreeCtrl* tree = GetTree();
    for (std::int32_t position = 0; position < list.GetCount(); ++position) {
        typ_String name;
        typ_GUID id;
        if (!list.GetItem(name, id, position))
            continue;
        const wxTreeItemId item = tree->AppendItem(parent, ui_Shown(name));
        tree->SetItemDataString(item, id.GetString());
        prs_ObjectProxy reference;
        list.GetSortedHandle(reference, position);
        const std::optional<std::int32_t> children = ChildCount(reference);
        // Marking the item as having children gives it an expand button without loading them;
        // OnItemExpanding fetches them when the branch is opened.
        if (children && *children > 0) {
            tree->SetItemHasChildren(item, true);
            tree->SetItemState(item, wxTREE_ITEMSTATE_NONE); // a branch takes no graphics
        } else {
            tree->EnableItem(item, true);
        }
    }
}

// Loads a branch the first time it is opened. Direct children already present mean it was loaded
// before, and inserting again would double them; a branch that came back empty is asked for again
// on the next opening.
void cui_ImportGraphicDlg::OnItemExpanding(const wxTreeItemId& item) {
    cui_DisableTreeCtrl* tree = GetTree();
    if (m_closing || !tree || !item.IsOk() || tree->GetChildrenCount(item, false) > 0)
        return;
    const typ_GUID id(tree->GetItemDataString(item));
    cui_IndexChildList* list = nullptr;
    try {
        list = m_cache->GetEntryChildren(m_cache->AddEntry("GetSubCategories", id));
    } catch (const std::exception&) {
        list = nullptr; // no sub-categories to show
    }
    if (list)
        InsertLevel(item, *list);
    // InsertLevel enables each leaf it adds, so the shape roots have to be disabled again after
    // each level.
    DisableShapeRoots();
}

void cui_ImportGraphicDlg::DisableShapeRoots() {
    cui_DisableTreeCtrl* tree = GetTree();
    for (const std::uint32_t id : kShapeRoots) {
        // The loaded text goes through typ_GUID so that it has the same spelling as the item data,
        // which also came from GetString.
        const wxTreeItemId item = tree->FindItemByData(typ_GUID(ui_LoadText(id)).GetString());
        if (item.IsOk())
            tree->EnableItem(item, false);
    }
}

// Asks until a name is settled: answering No to either question returns to the prompt, and
// cancelling it leaves without a change. CreateCategory decides the case: a new name becomes a
// ticked item, an existing keyword may go into the keyword field, and an existing category may be
// ticked instead.
void cui_ImportGraphicDlg::OnAddNewCategory() {
    rep_Repository* repository = rep_Repository::Get();
    for (;;) {
        cui_GetTextGeneric ask(kNewCategoryTitle, kNewCategoryPrompt, typ_String(), Window(),
                               kCategoryNameLength);
        if (ask.DoModal() != 1)
            return;
        const typ_String name = ask.m_text;
        const auto result =
            repository ? repository->CreateCategory(name) : rep_Repository::eFailed;
        switch (result) {
        case rep_Repository::eNewName:
            InsertNewCategory(name);
            m_categoriesChanged = true;
            return;
        case rep_Repository::eIsKeyword:
            if (ui_MessageBox(Text(kAskAssignKeyword), ui_MessageBoxButtons::YesNo,
                              ui_MessageBoxIcon::Question, Window()) != ui_kIdYes)
                continue;
            AddKeyword(name);
            return;
        case rep_Repository::eIsCategory:
            if (ui_MessageBox(Text(kAskAssignCategory), ui_MessageBoxButtons::YesNo,
                              ui_MessageBoxIcon::Question, Window()) != ui_kIdYes)
                continue;
            if (cui_DisableTreeCtrl* tree = GetTree()) {
                const wxTreeItemId item = tree->FindItemByText(ui_Shown(name));
                if (item.IsOk()) {
                    tree->SetCheck(item, true);
                    tree->SelectItem(item);
                }
            }
            return;
        default:
            ui_MessageBox(Text(kCreationFailed), ui_MessageBoxButtons::Ok,
                          ui_MessageBoxIcon::Warning, Window());
            return;
        }
    }
}

void cui_ImportGraphicDlg::InsertNewCategory(const typ_String& name) {
    cui_DisableTreeCtrl* tree = GetTree();
    if (!tree)
        return;
    const wxTreeItemId root = tree->GetRootItem();
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(root, cookie);
    // Alphabetical among the items after the first ("Imported Graphics"), ignoring case.
    wxTreeItemId after = first;
    // Starting behind the first item keeps "Imported Graphics" on top whatever the new name is.
    // With Animals, Cars and Dogs after it, "Birds" passes Animals, stops at Cars and is inserted
    // after Animals; a name equal to an item's goes behind it.
    for (wxTreeItemId item = first.IsOk() ? tree->GetNextSibling(first) : wxTreeItemId();
         item.IsOk(); item = tree->GetNextSibling(item)) {
        const std::string text = tree->GetItemText(item).utf8_string();
        const std::string wanted = os_Cp1252ToUtf8(name);
        const bool greater = std::ranges::lexicographical_compare(
            wanted, text, [](unsigned char a, unsigned char b) {
                return std::tolower(a) < std::tolower(b);
            });
        if (greater)
            break;
        after = item;
    }
    const wxTreeItemId item = after.IsOk()
                                  ? tree->wxTreeCtrl::InsertItem(root, after, ui_Shown(name))
                                  : tree->AppendItem(root, ui_Shown(name));
    // The new category's GUID is not known here, so the empty one is stored. That is enough for
    // the import, because CollectCategories passes on item texts, not ids.
    tree->SetItemDataString(item, typ_GUID().GetString());
    tree->EnableItem(item, true);
    tree->SetCheck(item, true);
    tree->SelectItem(item);
}

// Appends to what the user typed: "cat" becomes "cat, dog". A word already there in any letter
// case is not added again, and a field holding just blanks is replaced.
void cui_ImportGraphicDlg::AddKeyword(const typ_String& name) {
    auto* edit = m_dialog ? dynamic_cast<wxTextCtrl*>(m_dialog->GetControl(kKeywordsEdit)) : nullptr;
    if (!edit)
        return;
    const typ_String text = ui_Typed(edit->GetValue());
    const std::vector<typ_String> present = SplitWords(text);
    if (std::ranges::any_of(present, [&](const typ_String& word) { return SameText(word, name); }))
        return;
    edit->SetValue(
        ui_Shown(cui_Trim(text).empty() ? name : text + ui_LoadText(kKeywordSeparator) + name));
}

void cui_ImportGraphicDlg::OnSelectionChange(ui_FilePanelDialog& dialog) {
    m_selected = dialog.GetPaths();
    // While nothing is selected, the constructor's file takes the place of the selection. A
    // relative name is resolved against the folder the dialog shows.
    if (m_selected.empty() && !m_fileName.empty()) {
        const std::filesystem::path given(m_fileName);
        m_selected = {given.is_absolute() ? m_fileName
                                          : (std::filesystem::path(dialog.GetFolder()) / given)
                                                .string()};
    }
    auto* combo = dynamic_cast<wxChoice*>(dialog.GetControl(kFileCombo));
    if (!combo)
        return;
    wxArrayString names;
    for (const std::string& path : m_selected)
        names.Add(wxString::FromUTF8(std::filesystem::path(path).filename().string()));
    combo->Set(names);
    if (m_selected.empty()) {
        DropPreview();
        return;
    }
    // Setting the selection from code sends no event, so the preview is started explicitly.
    combo->SetSelection(0);
    ShowPreview(m_selected.front());
}

void cui_ImportGraphicDlg::ShowPreview(const std::string& path) {
    // The old picture goes first, so a file that cannot be loaded or decoded leaves an empty
    // preview instead of the previous image.
    DropPreview();
    if (m_image->LoadFile(typ_String(path)) != 0)
        return;
    // Decoded near the frame's size, so a large photograph costs little.
    const wxSize frame = m_preview ? m_preview->GetClientSize() : wxSize(1, 1);
    auto bitmap = std::make_unique<img_Bitmap>();
    if (bitmap->Load(*m_image, {frame.GetWidth(), frame.GetHeight()}))
        m_bitmap = std::move(bitmap);
    if (m_preview)
        m_preview->Refresh();
}

void cui_ImportGraphicDlg::DropPreview() {
    m_image->Reset();
    m_bitmap.reset();
    if (m_preview)
        m_preview->Refresh();
}

void cui_ImportGraphicDlg::DrawPreview(gfx_DeviceContext& dc, int width, int height) {
    rta_rtGDI target(&dc);
    // The white ground is painted even without a bitmap, which is how a dropped preview is wiped
    // from the window.
    target.SetFillColor(kWhite);
    target.SetPenColor(kWhite);
    target.RectangleI({0, 0, width, height});
    const imk_Size size = m_bitmap ? m_bitmap->GetSize() : imk_Size{};
    if (size.width > 0 && size.height > 0) {
        // The smaller ratio fits the whole image, and small images are enlarged too. 400 by 300 in
        // a 200 by 200 window gives a scale of 0.5, so 200 by 150 is drawn, 25 from the top;
        // adding 0.5 rounds to the nearest pixel.
        const double scale = std::min(static_cast<double>(width) / size.width,
                                      static_cast<double>(height) / size.height);
        const auto shownWidth = static_cast<std::int32_t>(size.width * scale + 0.5);
        const auto shownHeight = static_cast<std::int32_t>(size.height * scale + 0.5);
        const std::int32_t left = (width - shownWidth) / 2;
        const std::int32_t top = (height - shownHeight) / 2;
        target.DrawBitmapInRect(*m_bitmap, {left, top, left + shownWidth, top + shownHeight});
    }
    target.EndDraw();
}

// Runs while the dialog is still open, so the ticked categories and typed keywords can be read for
// each file. A file that fails does not stop the ones after it, and the answer is true regardless.
bool cui_ImportGraphicDlg::OnOk(ui_FilePanelDialog& dialog) {
    m_paths = dialog.GetPaths();
    if (!m_paths.empty())
        m_folder = std::filesystem::path(m_paths.front()).parent_path().string();
    if (m_importToGrabber)
        for (const std::string& path : m_paths)
            ImportPath(path);
    return true;
}

// Imports one file: checks its extension, saves a new entry through ImportFile, then attaches the
// panel's choices. The lists are set after saving, so a file that fails to save gets none.
bool cui_ImportGraphicDlg::ImportPath(const std::string& path) {
    const std::string extension = Extension(path);
    if (!flt_IsImportableExtension(extension)) {
        ui_MessageBox(Fill(Text(kNotSupported), {path, extension}), ui_MessageBoxButtons::Ok,
                      ui_MessageBoxIcon::Warning, Window());
        return false;
    }
    std::unique_ptr<prs_PersistentObject> made = mre_DocumentObject().CreateObject(guid_IndexType);
    auto* entry = dynamic_cast<rep_IndexObject*>(made.get());
    if (!entry || !ImportFile(typ_String(path), *entry, Window()))
        return false;
    const auto categories = TextObjects(CollectCategories());
    entry->SetCategoryList(ListOf(categories));
    const std::vector<typ_String> words = CollectKeywords();
    // With no keywords left the entry's keyword list is not touched and m_keywordsChanged keeps
    // its value.
    if (!words.empty()) {
        const auto keywords = TextObjects(words);
        entry->SetKeywordList(ListOf(keywords));
        m_keywordsChanged = true;
    }
    return true;
}

// Returns the texts of the ticked items, each followed by up to two of its ancestors. For D ticked
// under A, B and C this gives D, C and B but not A. Two ticked items with the same parent list
// that parent twice.
std::vector<typ_String> cui_ImportGraphicDlg::CollectCategories() {
    std::vector<typ_String> texts;
    cui_DisableTreeCtrl* tree = GetTree();
    if (!tree)
        return texts;
    const wxTreeItemId root = tree->GetRootItem();
    // The lambda receives itself as an argument because it cannot name itself while being defined.
    // Each call has its own cookie, as the nested walk would otherwise disturb the outer one.
    const auto visit = [&](const auto& self, const wxTreeItemId& parent) -> void {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
             item = tree->GetNextChild(parent, cookie)) {
            if (tree->GetCheck(item)) {
                texts.push_back(ui_Typed(tree->GetItemText(item)));
                wxTreeItemId up = tree->GetItemParent(item);
                // The tree's root is a container and not a category, so the climb stops before it.
                for (int level = 0; level < 2 && up.IsOk() && up != root; ++level) {
                    texts.push_back(ui_Typed(tree->GetItemText(up)));
                    up = tree->GetItemParent(up);
                }
            }
            self(self, item);
        }
    };
    visit(visit, root);
    return texts;
}

std::vector<typ_String> cui_ImportGraphicDlg::CollectKeywords() {
    auto* edit = m_dialog ? dynamic_cast<wxTextCtrl*>(m_dialog->GetControl(kKeywordsEdit)) : nullptr;
    const std::string text = edit ? cui_Trim(ui_Typed(edit->GetValue())) : std::string();
    if (text.empty())
        return {};
    const std::vector<typ_String> shapeRoots = ShapeRootNames();
    std::vector<typ_String> words = SplitWords(text);
    // A shape root's name typed as a keyword is dropped, whatever its letter case, so it cannot
    // get onto the graphic by this way when the tree refuses it.
    std::erase_if(words, [&](const typ_String& word) {
        return std::ranges::any_of(shapeRoots,
                                   [&](const typ_String& root) { return SameText(word, root); });
    });
    return words;
}

// Finds the roots by GUID among the top-level categories and returns their names as the catalogue
// spells them. It uses the same cache entry as FillCategoryTree. An empty result means no typed
// keyword is filtered.
std::vector<typ_String> cui_ImportGraphicDlg::ShapeRootNames() {
    std::vector<typ_String> names;
    cui_IndexChildList* roots = nullptr;
    try {
        roots = m_cache->GetEntryChildren(m_cache->AddEntry("GraphicCategory", typ_GUID()));
    } catch (const std::exception&) {
        return names; // no catalogue, so no shape roots to leave out
    }
    for (std::int32_t position = 0; roots && position < roots->GetCount(); ++position) {
        typ_String name;
        typ_GUID id;
        if (!roots->GetItem(name, id, position))
            continue;
        for (const std::uint32_t shapeRoot : kShapeRoots)
            if (SameGuid(id.GetString(), shapeRoot))
                names.push_back(name);
    }
    return names;
}
