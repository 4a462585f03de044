/*
 * Shows layouts as a grid of thumbnails beside a tree whose check boxes switch content packs.
 * PrepareList swaps the grid in for a template control, and ApplyLook must have found the tree
 * before OnInitDialog can fill it. SetItemCount gives the grid a count and this page as its
 * callback, and GetItem answers each index from the index cache. Notices from both controls come
 * back through one handler: a new selection updates counter and caption, while a ticked pack
 * changes the repository and reloads the page. Both control pointers may stay null, so the methods
 * here allow for that.
 */
#include "app/uis/designed.h"

#include "app/uis/customsettings.h"
#include "browsers/cui/indexentrycache.h"
#include "editors/cui/label.h"
#include "editors/cui/notify.h"
#include "editors/cui/treectrl.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/packdatabase.h"

#include "platform/imaging/codec.h"
#include "platform/imaging/error.h"
#include "platform/os/codepage.h"
#include "platform/ui/command.h"
#include "platform/ui/font.h"

namespace {

// Names the template's placeholder at first and then the grid that replaces it, so the notice
// handler can match on this one id.
constexpr std::uint32_t kGrid = 26621;
constexpr std::uint32_t kPackTree = 26628;
constexpr std::uint32_t kPackLabel = 26629;
constexpr std::uint32_t kEmptyGrid = 26770;
constexpr std::int32_t kCellSize = 45;
constexpr const char* kBlankRoot = "87ba6ff8-38bc-11d3-ba54-00104bc9b67e";
constexpr const char* kHiddenRoot = "dc9413e9-367b-11d4-b4db-00d0b7694790";
// Thumbnails are shown at most this large; bigger stored pictures are decoded smaller.
constexpr imk_Size kThumbnailHint{80, 80};

wxColour Wx(gfx_Color colour) {
    return wxColour(colour.r, colour.g, colour.b);
}

} // namespace

uis_Designed::uis_Designed(uis_Main& dialog, std::uint32_t templateId)
    : uis_SearchPage(dialog, templateId) {}

uis_Designed::~uis_Designed() {
    if (m_grid)
        m_grid->Clear(); // it must not call back into a page that is going
}

bool uis_Designed::OnInitDialog() {
    // Bound first: the selection the search page restores reaches the counter.
    Bind(cui_EVT_NOTIFY, [this](wxCommandEvent& event) {
        // The event carries a window id, which is turned back into the control id before it is
        // compared; the notice code travels in GetInt. Anything not matched is skipped so that
        // other handlers still see it.
        const std::uint32_t id = ui_FromWindowId(event.GetId());
        if (id == kGrid && event.GetInt() == cui_kThumbSelChanged)
            OnGridSelectionChanged();
        else if (id == kGrid && event.GetInt() == cui_kNmDblClk)
            OpenProject();
        else if (id == kPackTree && event.GetInt() == cui_kTreeCheckChanged)
            OnPackChecked(wxTreeItemId(event.GetClientData()));
        else
            event.Skip();
    });
    uis_SearchPage::OnInitDialog();
    // Runs after the base has finished, because FillPackTree does nothing while m_packs is null,
    // and m_packs is set only in ApplyLook.
    FillPackTree();
    return true;
}

void uis_Designed::SetupAnchors() {
    uis_SearchPage::SetupAnchors();
    AddAnchor(kPackTree, 4);
    AddAnchor(kPackLabel, 4);
}

void uis_Designed::ApplyLook() {
    uis_SearchPage::ApplyLook();
    const uis_CustomSettings& look = Look();
    // Null when the control is missing or of another type; the tree then stays unfilled and its
    // notices are ignored.
    m_packs = dynamic_cast<cui_DisableTreeCtrl*>(GetControl(kPackTree));
    if (m_packs) {
        m_packs->SetBackgroundColour(Wx(look.GetContentPackBackground()));
        m_packs->SetForegroundColour(Wx(look.GetContentPackText()));
        m_packs->SetFont(
            ui_Font(uis_CreateFont(look.GetContentPackFontName(), look.GetContentPackPointSize(),
                                   look.GetContentPackBold()))
                .GetWxFont());
        m_packs->Refresh();
    }
    if (auto* label = dynamic_cast<cui_Label*>(GetControl(kPackLabel))) {
        label->SetBkColor(Wx(look.GetPageBackground()), false);
        label->SetTextColor(Wx(look.GetPageText()), false);
        label->SetFont(
            uis_CreateFont(look.GetPageFontName(), look.GetPagePointSize(), look.GetPageBold()),
            false);
    }
}

// Replaces the template's placeholder with a thumbnail grid of the same place and id. The
// rectangle is read before Destroy, as the placeholder must not be touched afterwards.
void uis_Designed::PrepareList() {
    wxWindow* placeholder = GetControl(kGrid);
    if (!placeholder)
        return;
    const wxRect rect = placeholder->GetRect();
    placeholder->Destroy();
    auto* grid = new CThumbnailCtrl(kEmptyGrid);
    if (!grid->Create(wxBORDER_SIMPLE | wxVSCROLL | wxTAB_TRAVERSAL, CThumbnailCtrl::kCaptions,
                      kCellSize, rect, this, ui_ToWindowId(kGrid))) {
        // A grid whose window was not created has no parent to delete it, so it is freed here.
        // m_grid stays null and the page goes on without a list: the count is 0 and the selected
        // index -1.
        delete grid;
        return;
    }
    m_grid = grid;
    m_grid->Raise();
    m_grid->SetSmallThumbnails(false);
    const uis_CustomSettings& look = Look();
    m_grid->background = look.GetThumbnailBackground();
    m_grid->textColour = look.GetThumbnailText();
    const ui_FontSpec font = uis_CreateFont(look.GetThumbnailFontName(),
                                            look.GetThumbnailPointSize(), look.GetThumbnailBold());
    m_grid->SetFont(font.face, font.height);
}

cui_IndexChildList* uis_Designed::GetRootEntry() {
    return GetCache().GetEntryChildren(GetCache().AddEntry("LevelOneLayoutCategories", typ_GUID()));
}

bool uis_Designed::SkipUniverse(const typ_GUID& universe) {
    return universe == typ_GUID(kBlankRoot) || universe == typ_GUID(kHiddenRoot);
}

// Freeze calls nest in wxWidgets, so two calls with false need two with true before the grid
// paints again. Thaw without a matching Freeze is an error there, hence the IsFrozen test; a lone
// call with true just repaints.
void uis_Designed::SetListRedraw(bool on) {
    if (!m_grid)
        return;
    if (!on) {
        m_grid->Freeze();
        return;
    }
    if (m_grid->IsFrozen())
        m_grid->Thaw();
    m_grid->Refresh();
    m_grid->Update();
}

void uis_Designed::SetItemCount(std::int32_t count) {
    if (!m_grid) {
        m_itemCount = 0;
        return;
    }
    // Stored before the grid is touched, since a selection notice raised by the calls below reads
    // m_itemCount for the counter. Without a grid the count is held at 0 whatever was asked for.
    m_itemCount = count;
    m_grid->SetItemCount(this, count);
    m_grid->LoadVisibleItems();
    m_grid->SetSelection(0);
}

void uis_Designed::ClearList() {
    if (m_grid)
        m_grid->Clear();
    SetItemCount(0);
    UpdateCounter(0, 0);
}

// Returns -1 when there is no grid, which the callers treat like an empty selection.
std::int32_t uis_Designed::GetSelectedIndex() {
    return m_grid ? m_grid->GetSelectedIndex() : -1;
}

std::string uis_Designed::GetSelectedName() {
    const std::int32_t index = GetSelectedIndex();
    // An index of 0 or more can only have come from an existing grid, so m_grid needs no test of
    // its own here.
    return index < 0 ? std::string() : m_grid->GetItemName(index);
}

void uis_Designed::OnGridSelectionChanged() {
    // The counter is one-based: index 4 of 12 items shows as 5 of 12, and no selection (-1)
    // becomes 0.
    UpdateCounter(GetSelectedIndex() + 1, m_itemCount);
    UpdateCaption();
}

// Answers the grid's request for one item. The entry's children are looked up afresh on each call,
// so the index is checked against the present count and not against m_itemCount. On false none of
// the output arguments has been changed.
bool uis_Designed::GetItem(std::int32_t index, std::unique_ptr<imk_Bitmap>& bitmap,
                           std::string& name, std::string& id, std::string& file,
                           std::uint8_t& kind) {
    cui_IndexChildList* children = GetCache().GetEntryChildren(GetCurrentLayoutsEntry());
    if (!children || index < 0 || index >= children->GetCount())
        return false;
    prs_ObjectProxy handle;
    if (!children->GetSortedHandle(handle, index))
        return false;
    // Keeps the resolved object in scope while layout, a plain pointer into it, is read below.
    const auto object = prs_Resolve(handle);
    const auto* layout = dynamic_cast<const rep_IndexObject*>(object.get());
    if (!layout || layout->m_thumbnail.GetType() != typ_Variant::kByteArray)
        return false;
    try {
        bitmap = std::make_unique<imk_Bitmap>(
            imk_Decode(layout->m_thumbnail.GetBytes(), kThumbnailHint));
    } catch (const imk_Error&) {
        // A damaged or oversized picture: the cell keeps its caption and shows no picture.
        bitmap = std::make_unique<imk_Bitmap>(1, 1, imk_Color{255, 255, 255, 0});
    }
    name = layout->GetObjectName();
    id = layout->GetID().GetString();
    file = layout->GetFileName();
    kind = layout->m_graphicKind;
    return true;
}

void uis_Designed::FillPackTree() {
    rep_Repository* repository = rep_Repository::Get();
    rep_ContentPackDatabase* database = repository ? repository->GetContentPackDatabase() : nullptr;
    if (!m_packs || !database)
        return;
    // SetCheck below may raise the same notice as a user's click. While this flag is set
    // OnPackChecked ignores it; otherwise filling the tree could write pack states back and reload
    // the page for each pack.
    m_filling = true;
    m_packs->Freeze();
    m_packs->DeleteChildren(m_packs->GetRootItem());
    // The records in name order, walked without the list's own cursor, which the repository's
    // pack questions move.
    for (const rep_ContentPackData& pack : database->GetList().Records()) {
        // Required packs are left out, so the user gets no check box for switching them off.
        if (pack.IsRequired())
            continue;
        // The pack's id is stored as the item's data string; OnPackChecked turns it back into a
        // GUID to know which pack was ticked. Names are converted from code page 1252 to UTF-8 for
        // display only.
        const wxTreeItemId item = m_packs->InsertItem(
            wxString::FromUTF8(os_Cp1252ToUtf8(pack.GetName())), pack.GetId().GetString(), {});
        if (item.IsOk())
            m_packs->SetCheck(item, repository->IsContentPackEnabled(pack.GetId()));
    }
    m_packs->Thaw();
    m_packs->Refresh();
    m_packs->Update();
    m_filling = false;
}

void uis_Designed::OnPackChecked(const wxTreeItemId& item) {
    rep_Repository* repository = rep_Repository::Get();
    if (m_filling || !m_packs || !repository || !item.IsOk())
        return;
    const bool on = m_packs->GetCheck(item);
    // The repository is changed first, so that the reload already works with the pack's new state.
    repository->EnableContentPack(typ_GUID(m_packs->GetItemDataString(item)), on);
    Reload();
}

QN_SelectDesignedPanel::QN_SelectDesignedPanel(uis_Main& dialog) : uis_Designed(dialog, 26601) {
    SetWallpaper(28143);
}
