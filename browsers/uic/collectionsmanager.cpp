/*
 * The dialog lists the content packs that are not required, shows the selected one's picture and
 * description, and writes the checks back on OK. DoModal builds the window once and refills the
 * tree before each run. Each tree item carries its pack's GUID as a data string, and both the
 * selection handler and OnOk turn that string back into an id to reach the pack. Nothing goes to
 * the repository before OnOk, so Cancel only has to end the dialog.
 */
#include "browsers/uic/collectionsmanager.h"

#include "browsers/uic/packpicture.h"

#include "core/typ/guids.h"
#include "editors/cui/treectrl.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"
#include "repository/rep/packdatabase.h"
#include "repository/rep/repository.h"

#include <wx/imaglist.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

namespace {

constexpr std::uint32_t kTemplate = 8000;
constexpr std::uint32_t kTree = 8002;
constexpr std::uint32_t kPicture = 8003;
constexpr std::uint32_t kDescription = 8004;
constexpr std::uint32_t kSomeMissingIcon = 8006;
constexpr std::uint32_t kAllInstalledIcon = 8007;
// These two numbers are button ids in the template and also the results of DoModal.
constexpr int kOk = 1;
constexpr int kCancel = 2;
// Build must add the icons to the image list in this order.
constexpr int kAllInstalled = 0; // image list positions
constexpr int kSomeMissing = 1;

// A pack without data stores counts as installed, since the loop finds nothing missing.
bool AllStoresInstalled(rep_Repository& repository, const rep_ContentPackData& pack) {
    for (const auto& store : pack.GetDataStores().Records()) {
        bool installed = false;
        // A volume whose state cannot be read counts as missing.
        if (!repository.IsVolumeInstalled(store.GetVolumeId(), installed) || !installed)
            return false;
    }
    return true;
}

} // namespace

// Without a repository or its pack database m_packs stays null, and the dialog then opens with an
// empty list.
uic_CollectionsManager::uic_CollectionsManager(wxWindow* parent)
    : m_owner(parent), m_repository(rep_Repository::Get()) {
    if (m_repository)
        if (rep_ContentPackDatabase* database = m_repository->GetContentPackDatabase())
            m_packs = &database->GetList();
}

uic_CollectionsManager::~uic_CollectionsManager() {
    if (m_picture)
        m_picture->SetBitmap(wxNullBitmap);
    // The image list is a member and is destroyed before the base class destroys the tree, so the
    // tree must let go of it here.
    if (m_tree)
        m_tree->SetImageList(nullptr);
}

int uic_CollectionsManager::DoModal() {
    if (!GetHandle() && !Build())
        return kCancel;
    // Refilling on each run makes the checks show the repository's present flags and drops edits
    // from a cancelled run.
    Fill();
    return ShowModal();
}

bool uic_CollectionsManager::Build() {
    if (!Create(m_owner, kTemplate))
        return false;
    // The casts give null when a control is absent from the template or of another class; either
    // way the build fails and DoModal answers Cancel.
    m_tree = dynamic_cast<cui_DisableTreeCtrl*>(GetControl(kTree));
    m_picture = dynamic_cast<wxStaticBitmap*>(GetControl(kPicture));
    m_description = dynamic_cast<wxTextCtrl*>(GetControl(kDescription));
    if (!m_tree || !m_picture || !m_description)
        return false;
    // Taken before any picture is shown, because showing one moves and resizes the control.
    m_area = m_picture->GetRect();
    // The first icon sets the size of the whole image list; when it cannot be loaded, 16 by 16 is
    // used.
    const wxImage first = ui_LoadIcon(kAllInstalledIcon, 16);
    const wxSize size = first.IsOk() ? first.GetSize() : wxSize(16, 16);
    m_images = std::make_unique<wxImageList>(size.GetWidth(), size.GetHeight(), true, 2);
    // A blank image stands in for an icon that failed to load, so the second one still lands at
    // position 1.
    m_images->Add(wxBitmap(first.IsOk() ? first : wxImage(size)));
    const wxImage second = ui_LoadIcon(kSomeMissingIcon, size.GetWidth());
    m_images->Add(wxBitmap(second.IsOk() ? second : wxImage(size)));
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, kOk);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kCancel); }, kCancel);
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &uic_CollectionsManager::OnSelectionChanged, this);
    Centre();
    return true;
}

// The null GUID is the default universe: its packs go with every project.
bool uic_CollectionsManager::IsOfAnotherUniverse(const typ_GUID& pack) const {
    const typ_GUID universe = m_repository->GetContentPackUniverseId(pack);
    const typ_GUID& current = m_repository->m_currentUniverse;
    // A null GUID on either side means "not another". With U1 current, a pack of U2 gives true,
    // while a pack of U1 or of the null universe gives false; with a null current universe every
    // pack gives false.
    return !(universe == guid_NullGuid || universe == current || current == guid_NullGuid);
}

void uic_CollectionsManager::Fill() {
    m_tree->SetImageList(m_images.get());
    m_tree->DeleteChildren(m_tree->GetRootItem()); // the hidden root stays
    // An empty path clears the picture left from an earlier run.
    uic_ShowContentPackPicture(*m_picture, m_area, {});
    m_description->Clear();
    if (!m_packs || !m_repository)
        return;
    for (const auto& pack : m_packs->Records()) {
        if (pack.IsRequired())
            continue; // always on, never listed
        const wxTreeItemId item =
            m_tree->InsertItem(ui_Shown(pack.GetName()), pack.GetId().GetString(), {});
        const int image = AllStoresInstalled(*m_repository, pack) ? kAllInstalled : kSomeMissing;
        m_tree->SetItemImage(item, image);
        m_tree->SetItemImage(item, image, wxTreeItemIcon_Selected);
        m_tree->SetCheck(item, m_repository->IsContentPackEnabled(pack.GetId()));
        // Disabled after its check is set, so the item shows the stored flag and OnOk hands the
        // same value back.
        if (IsOfAnotherUniverse(pack.GetId()))
            m_tree->EnableItem(item, false);
    }
}

void uic_CollectionsManager::OnSelectionChanged(wxTreeEvent& event) {
    event.Skip();
    // Cleared first, so each early return below leaves an empty panel and not the previous pack's
    // details.
    uic_ShowContentPackPicture(*m_picture, m_area, {});
    m_description->Clear();
    const wxTreeItemId item = m_tree->GetSelection();
    if (!item.IsOk() || !m_packs || !m_repository)
        return;
    const typ_GUID id(m_tree->GetItemDataString(item));
    // A successful search also makes the found record the list's current one, which GetCurrent
    // reads next.
    if (!m_packs->FindById(id))
        return;
    const rep_ContentPackData& pack = m_packs->GetCurrent();
    // ChangeValue sets the text without sending a text event.
    m_description->ChangeValue(ui_Shown(pack.GetDescription()));
    uic_ShowContentPackPicture(*m_picture, m_area, uic_ContentPackPicturePath(*m_repository, pack));
}

void uic_CollectionsManager::OnOk() {
    if (m_repository) {
        wxTreeItemIdValue cookie;
        // Disabled items are walked too; required packs have no item and are left alone.
        for (wxTreeItemId item = m_tree->GetFirstChild(m_tree->GetRootItem(), cookie); item.IsOk();
             item = m_tree->GetNextChild(m_tree->GetRootItem(), cookie))
            m_repository->EnableContentPack(typ_GUID(m_tree->GetItemDataString(item)),
                                            m_tree->GetCheck(item));
    }
    EndModal(kOk);
}
