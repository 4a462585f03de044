/*
 * Runs the font group picker from its ini file to the written choice. DoModal creates the window,
 * and OnInitDialog reads the groups, fills the list and the preview and binds the handlers. One
 * index means the same group in m_groups, m_chosen, the list rows and the preview's pictures, so
 * these must grow together. Toggle changes a group's flag, row and share of the total in one go;
 * its callers then refresh the shown total. The destructor writes the choice.
 */
#include "fontchooser/fontgroupdlg.h"

#include "fontchooser/bitmapwnd.h"
#include "fontchooser/grouplist.h"
#include "fontchooser/module.h"

#include "platform/os/profile.h"
#include "platform/os/storedpath.h"
#include "platform/res/module.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"

#include <wx/button.h>
#include <wx/log.h>

#include <utility>

namespace {

constexpr char kIniName[] = "FontGroup.ini";

// The string-table ids of the texts the dialog sets when it opens.
constexpr std::pair<std::uint32_t, std::uint32_t> kTexts[] = {
    {1002, 1}, {1003, 2}, {1004, 3}, {1005, 4}, {1006, 5}, {1007, 7}, {1008, 8}};
constexpr std::uint32_t kCaption = 9;
constexpr std::uint32_t kCheckPictures = 131;

std::string String(std::uint32_t id) {
    // An id without a string gives an empty text, so a gap in the table does not stop the dialog.
    const std::string* text = QN_GetFontChooserModule().FindString(id);
    return text ? *text : std::string();
}

std::string Kilobytes(std::int64_t value) {
    return std::to_string(value) + " K";
}

// The list of control 1000, with the check pictures of the picker's own module.
wxWindow* MakeList(wxWindow* parent, const res_DialogControl& control, const wxRect& pixels) {
    // Stays empty when the strip is missing; the list then draws its rows without check pictures.
    std::vector<wxImage> pictures;
    if (const res_Image* strip = QN_GetFontChooserModule().FindBitmap(kCheckPictures))
        pictures =
            ui_CutStrip(ui_ImageFromPng(*strip),
                        wxSize(CFontGroupList::kPictureSize, CFontGroupList::kPictureSize), *wxRED);
    return new CFontGroupList(parent, int(control.id), pixels, std::move(pictures));
}

} // namespace

CFontGroupDlg::CFontGroupDlg(std::string folder, std::int32_t availableK, std::int32_t requiredK)
    : m_folder(std::move(folder)), m_availableK(availableK), m_requiredK(requiredK) {
    if (!m_folder.ends_with('/'))
        m_folder += '/';
    m_iniPath = m_folder + kIniName;
}

CFontGroupDlg::~CFontGroupDlg() {
    // Set at the end of OnInitDialog, so a dialog that could not be made leaves the ini file as it
    // was instead of writing "Empty" to it.
    if (m_initialised)
        WriteFontsSelected();
}

bool CFontGroupDlg::Create(wxWindow* parent) {
    const res_DialogTemplate* dialog = QN_GetFontChooserModule().FindDialog(kTemplate);
    if (!dialog) {
        wxLogError("The font group picker's dialog %u is missing.", kTemplate);
        return false;
    }
    // Has to come before the base class makes the controls, or the template's list could not
    // become a CFontGroupList and the cast below would give null.
    ui_Dialog::RegisterControlClass("font group list", MakeList);
    if (!ui_Dialog::Create(parent, kTemplate, *dialog))
        return false;
    m_list = dynamic_cast<CFontGroupList*>(GetControl(kList));
    if (!m_list)
        return false;
    OnInitDialog();
    return true;
}

int CFontGroupDlg::DoModal() {
    if (!Create(nullptr))
        return -1;
    Centre();
    return ShowModal() == wxID_OK ? 1 : 2;
}

// The order matters: the window must exist for its client height, and ReadGroups must have handed
// over the pictures, before SetScrolling can work out the steps. The total starts at the caller's
// figure and gains each group's size, as all start chosen: 5000 with groups of 1200 and 800 shows
// 7000 K.
void CFontGroupDlg::OnInitDialog() {
    wxRect frame = GetControl(kPreviewFrame)->GetRect();
    frame.Deflate(kPreviewInset);
    CBitmapWnd& preview = CBitmapWnd::Get();
    wxWindow* window = preview.Create(this, frame);
    ReadGroups();
    preview.SetScrolling(window->GetClientSize().y);
    for (std::size_t k = 0; k < m_groups.size(); ++k) {
        m_list->AddRow({m_groups[k].name, Kilobytes(m_groups[k].sizeK), true});
        m_requiredK += m_groups[k].sizeK;
    }
    if (!m_groups.empty())
        m_list->SetSelection(0);
    m_list->SetFocus();
    SetTexts();
    ShowFigure(kRequired, m_requiredK);
    ShowFigure(kAvailable, m_availableK);

    // Handlers bound here run before the list's own. OnListClick does not skip its event, so it
    // has to set the selection and the focus itself.
    m_list->Bind(wxEVT_LEFT_DOWN, &CFontGroupDlg::OnListClick, this);
    m_list->Bind(wxEVT_KEY_DOWN, &CFontGroupDlg::OnListKey, this);
    GetControl(kSelectAll)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(true); });
    GetControl(kClearAll)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(false); });
    GetControl(kContinue)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    m_initialised = true;
}

void CFontGroupDlg::ReadGroups() {
    const os_Profile profile = os_ReadProfile(m_iniPath);
    const std::int32_t count = profile.GetInt("Data", "NumberOfGroups", 0);
    std::vector<imk_Bitmap> pictures;
    // A count out of bounds stands for a file the dialog cannot hold: it shows no groups.
    if (count > 0 && count <= kMaxGroups) {
        // Sections count from 1 and indexes from 0, so Group1 becomes group 0. A picture is added
        // even when it could not be loaded, which keeps the later ones at their group's index.
        for (int k = 1; k <= count; ++k) {
            const std::string section = "Group" + std::to_string(k);
            Group group;
            group.name = profile.GetString(section, "Text", "error").substr(0, kMaxName);
            group.sizeK = profile.GetInt(section, "Size", 0);
            const std::string image = profile.GetString(section, "Image", "error");
            pictures.push_back(CBitmapWnd::LoadPicture(m_folder + os_NativePath(image)));
            m_groups.push_back(std::move(group));
        }
    }
    m_chosen.assign(m_groups.size(), 1);
    // Called for an empty set too, because the preview outlives the dialog and would otherwise
    // keep the pictures of an earlier one.
    CBitmapWnd::Get().SetPictures(std::move(pictures));
}

void CFontGroupDlg::SetTexts() {
    SetTitle(ui_Shown(String(kCaption)));
    for (const auto& [control, string] : kTexts)
        if (wxWindow* window = GetControl(control))
            window->SetLabel(ui_Shown(String(string)));
}

// With a total of 7000, clearing a group of 1200 shows "0 K" in its row and leaves 5800. The size
// is widened before it is negated, since the lowest 32-bit value has no positive counterpart. The
// total's label is left to the caller, so a change of many groups updates it once.
void CFontGroupDlg::Toggle(int group) {
    const bool chosen = m_chosen[group] == 0;
    m_chosen[group] = chosen ? 1 : 0;
    const std::int32_t size = m_groups[group].sizeK;
    m_list->SetRow(group, {m_groups[group].name, Kilobytes(chosen ? size : 0), chosen});
    m_requiredK += chosen ? size : -std::int64_t(size);
}

void CFontGroupDlg::ShowFigure(std::uint32_t control, std::int64_t kilobytes) {
    if (wxWindow* window = GetControl(control))
        window->SetLabel(Kilobytes(kilobytes));
}

void CFontGroupDlg::OnListClick(wxMouseEvent& event) {
    if (m_groups.empty())
        return;
    CBitmapWnd& preview = CBitmapWnd::Get();
    const CFontGroupList::Hit hit = m_list->HitTestRow(event.GetPosition());
    // A click below the last row falls back to the group already shown, so the selection does not
    // get lost. Only a hit on the check picture toggles; elsewhere in the row the click just shows
    // the group.
    const int row = hit.row >= 0 ? hit.row : preview.GetShown();
    preview.SetShown(row);
    if (hit.row >= 0 && hit.onPicture)
        Toggle(row);
    ShowFigure(kRequired, m_requiredK);
    m_list->SetSelection(row);
    m_list->SetFocus();
}

void CFontGroupDlg::OnListKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key != WXK_UP && key != WXK_DOWN) || m_groups.empty()) {
        // Other keys go on to the list's own handling.
        event.Skip();
        return;
    }
    CBitmapWnd& preview = CBitmapWnd::Get();
    // Steps from the group in the preview and stops at both ends: with three groups, Down on index
    // 2 stays at 2.
    const int shown = key == WXK_UP ? std::max(0, preview.GetShown() - 1)
                                    : std::min(GetGroupCount() - 1, preview.GetShown() + 1);
    preview.SetShown(shown);
    m_list->SetSelection(shown);
}

void CFontGroupDlg::OnSelectAll(bool chosen) {
    // Groups already in the wanted state are passed over, as Toggle would flip them and change the
    // total.
    for (int k = 0; k < GetGroupCount(); ++k)
        if ((m_chosen[k] != 0) != chosen)
            Toggle(k);
    ShowFigure(kRequired, m_requiredK);
}

// One flag per group in file order: three groups with the second cleared give "1;0;1;".
void CFontGroupDlg::WriteFontsSelected() const {
    std::string selected;
    for (const int chosen : m_chosen)
        selected += chosen ? "1;" : "0;";
    if (m_chosen.empty())
        selected = "Empty";
    // A failure is logged by the writer; the caller's answer stays the same.
    os_WriteProfileString(m_iniPath, "Data", "FontsSelected", selected);
}
