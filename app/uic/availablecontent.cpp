/*
 * Settles which universe of content packs a new project uses, by itself or by asking. NeedsChoice
 * comes first and stores the answer when there is just one universe; otherwise ShowModal lists the
 * packs, and OnOk stores the chosen pack with its universe. GetUniverse is called last, since it
 * enables the stored pack. List entries own copies of the pack GUIDs and are deleted when the
 * dialog ends, so the answer lives in m_universe and m_pack.
 */
#include "app/uic/availablecontent.h"

#include "browsers/uic/packpicture.h"
#include "core/typ/guids.h"
#include "platform/os/codepage.h"
#include "platform/ui/command.h"
#include "platform/ui/picture.h"
#include "repository/rep/packdatabase.h"
#include "repository/rep/repository.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t kTemplate = 8009;
constexpr std::uint32_t kPackList = 8010;
constexpr std::uint32_t kPicture = 8012;
constexpr std::uint32_t kFirstPicture = 8005;
// The dialog's own button ids and results, which differ from wxID_OK and wxID_CANCEL.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// The list entry's own copy of its pack's GUID; the list deletes it with the entry.
class PackEntry : public wxClientData {
public:
    explicit PackEntry(const typ_GUID& pack) : m_pack(pack) {}
    const typ_GUID& GetPack() const { return m_pack; }

private:
    typ_GUID m_pack;
};

} // namespace

uic_AvailableContent::uic_AvailableContent(wxWindow* parent)
    : m_universe(guid_NullGuid), m_pack(guid_NullGuid), m_owner(parent),
      m_repository(rep_Repository::Get()) {
    if (m_repository)
        if (rep_ContentPackDatabase* database = m_repository->GetContentPackDatabase())
            m_packs = &database->GetList();
}

uic_AvailableContent::~uic_AvailableContent() {
    Release();
}

// Gathers the distinct universes, skipping packs that have none. Packs of universes A, A and none
// give one universe, so A and its first pack are stored and no question is needed.
bool uic_AvailableContent::NeedsChoice() {
    if (!m_packs || !m_repository)
        return false;
    std::vector<typ_GUID> universes;
    for (const auto& record : m_packs->Records()) {
        const typ_GUID universe = m_repository->GetContentPackUniverseId(record.GetId());
        if (universe != guid_NullGuid && std::ranges::find(universes, universe) == universes.end())
            universes.push_back(universe);
    }
    if (universes.size() > 1)
        return true;
    if (universes.size() == 1) {
        m_universe = universes.front();
        for (const auto& record : m_packs->Records())
            if (m_repository->GetContentPackUniverseId(record.GetId()) == m_universe) {
                m_pack = record.GetId();
                break;
            }
    }
    return false;
}

int uic_AvailableContent::ShowModal() {
    // The window is built once; a later call only refills the list.
    if (!GetHandle()) {
        if (!Create(m_owner, kTemplate))
            return kCancel;
        m_list = dynamic_cast<wxListBox*>(GetControl(kPackList));
        m_picture = dynamic_cast<wxStaticBitmap*>(GetControl(kPicture));
        if (!m_list || !m_picture)
            return kCancel;
        // The frame is noted before the first bitmap is set, because a bitmap can resize the
        // control. The size is then put back.
        m_frame = m_picture->GetRect();
        m_picture->SetBitmap(ui_LoadBitmap(kFirstPicture));
        m_picture->SetSize(m_frame);
        // wx looks for its standard ids unless told that this template uses 1 and 2.
        SetAffirmativeId(kOk);
        SetEscapeId(kCancel);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, kOk);
        m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelectionChanged(); });
        m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOk(); });
        Centre();
    }
    FillList();
    return ui_Dialog::ShowModal();
}

void uic_AvailableContent::EndModal(int code) {
    // This deletes the list entries, so whatever is needed from them must be copied before
    // EndModal.
    Release();
    ui_Dialog::EndModal(code);
}

typ_GUID uic_AvailableContent::GetUniverse() {
    if (m_universe != guid_NullGuid && m_repository)
        m_repository->EnableContentPack(m_pack, true);
    return m_universe;
}

void uic_AvailableContent::FillList() {
    Release();
    if (m_packs && m_repository)
        for (const auto& record : m_packs->Records()) {
            // A pack without a universe could not answer the question, so it is not offered.
            if (m_repository->GetContentPackUniverseId(record.GetId()) == guid_NullGuid)
                continue;
            m_list->Append(wxString::FromUTF8(os_Cp1252ToUtf8(record.GetName())),
                           new PackEntry(record.GetId()));
        }
    if (!m_list->IsEmpty())
        m_list->SetSelection(0);
    // SetSelection sends no event, so the handler is called directly. With an empty list it clears
    // the picture and disables OK.
    OnSelectionChanged();
}

void uic_AvailableContent::OnSelectionChanged() {
    wxWindow* ok = GetControl(kOk);
    const int selection = m_list->GetSelection();
    if (selection == wxNOT_FOUND) {
        ClearPicture();
        if (ok)
            ok->Disable();
        return;
    }
    // The cast holds because FillList is the only place that appends entries, always with a
    // PackEntry.
    ShowPicture(static_cast<PackEntry*>(m_list->GetClientObject(selection))->GetPack());
    if (ok)
        ok->Enable();
}

void uic_AvailableContent::ShowPicture(const typ_GUID& pack) {
    ClearPicture();
    if (!m_packs || !m_repository)
        return;
    const auto& records = m_packs->Records();
    const auto record =
        std::ranges::find_if(records, [&](const auto& r) { return r.GetId() == pack; });
    // A pack that is not found leaves the picture blank, as ClearPicture has already run.
    if (record != records.end())
        uic_ShowContentPackPicture(*m_picture, m_frame,
                                   uic_ContentPackPicturePath(*m_repository, *record));
}

void uic_AvailableContent::ClearPicture() {
    if (!m_picture)
        return;
    m_picture->SetBitmap(wxNullBitmap);
    m_picture->SetSize(m_frame);
}

void uic_AvailableContent::OnOk() {
    const int selection = m_list ? m_list->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND)
        return;
    // Copied out of the entry first, since EndModal deletes the entry through Release.
    m_pack = static_cast<PackEntry*>(m_list->GetClientObject(selection))->GetPack();
    m_universe = m_repository ? m_repository->GetContentPackUniverseId(m_pack) : guid_NullGuid;
    EndModal(kOk);
}

// Called by the destructor, EndModal and FillList, so it must work before the controls exist and
// when run twice.
void uic_AvailableContent::Release() {
    if (m_list)
        m_list->Clear(); // deletes each entry's GUID copy
    ClearPicture();
}
