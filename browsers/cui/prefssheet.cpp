/*
 * Shows the preferences as a sheet of three pages: startup project, units and font, and the folder
 * for imported pictures. The sheet owns the pages as members and adds them in its constructor.
 * Each page fills its controls from uip_OptionsProfile in OnFirstActivate and writes them back in
 * OnOK, so changes stay in the controls and members until then. The startup page is the most
 * involved, because its combo shows only names, which OnOK must turn back into a path or a layout
 * id.
 */
#include "browsers/cui/prefssheet.h"

#include "browsers/cui/shellservices.h"
#include "browsers/cui/trim.h"
#include "editors/cui/folderdialog.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/repository.h"

#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "platform/fonts/catalog.h"
#include "platform/fonts/logicalfont.h"
#include "platform/os/codepage.h"
#include "platform/ui/text.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

constexpr std::uint32_t kStartupPage = 4151;
constexpr std::uint32_t kGeneralPage = 4152;
constexpr std::uint32_t kImportingPage = 4154;

constexpr std::uint32_t kProjectCombo = 5407;
constexpr std::uint32_t kSelectProjectRadio = 5408;
constexpr std::uint32_t kDefaultProjectRadio = 5409;
constexpr std::uint32_t kCurrentProjectText = 5167; // "  [ Current Project ]"

constexpr std::uint32_t kUnitsCombo = 5405;
constexpr std::uint32_t kFontCombo = 5412;
constexpr std::uint32_t kUnitNames[] = {24500, 24501, 24502};
constexpr std::uint32_t kDefaultFontText = 4590;

constexpr std::uint32_t kProjectOnlyRadio = 5410;
constexpr std::uint32_t kAlsoImportRadio = 5411;
constexpr std::uint32_t kFolderEdit = 5737;
constexpr std::uint32_t kChangeLocation = 5738;
constexpr std::uint32_t kChangeLocationTitle = 5950;

// Each pair is a sheet button and the text that becomes its label.
constexpr std::uint32_t kButtonTexts[][2] = {
    {ui_kSheetOk, 4582}, {ui_kSheetCancel, 4583}, {ui_kSheetHelp, 4584}};

// A control that is missing or is no radio button counts as not checked.
bool IsChecked(const ui_PropertyPage& page, std::uint32_t id) {
    const auto* radio = dynamic_cast<const wxRadioButton*>(page.GetControl(id));
    return radio && radio->GetValue();
}

void Check(ui_PropertyPage& page, std::uint32_t id) {
    if (auto* radio = dynamic_cast<wxRadioButton*>(page.GetControl(id)))
        radio->SetValue(true);
}

wxChoice* Combo(const ui_PropertyPage& page, std::uint32_t id) {
    return dynamic_cast<wxChoice*>(page.GetControl(id));
}

} // namespace

// ---- Startup

CPrefsPage1::CPrefsPage1(std::vector<typ_GUID> layouts)
    : ui_PropertyPage(kStartupPage), m_layouts(std::move(layouts)) {}

// Looks the layout up in the repository by its id and takes its display name from the index entry.
// reference may already have been assigned when false is returned, so callers use both outputs
// only after true.
bool CPrefsPage1::FindLayout(const typ_GUID& id, typ_String& name,
                             prs_ObjectProxy& reference) const {
    rep_Repository* repository = rep_Repository::Get();
    if (!repository)
        return false;
    try {
        reference = repository->LocateObject(guid_IndexType.GetString(), id.GetString());
        if (!reference.GetBroker())
            return false;
        // entry points into this object, so object has to stay in scope until the name has been
        // read.
        const auto object = reference.GetObject();
        const auto* entry = dynamic_cast<const rep_IndexObject*>(object.get());
        if (!entry)
            return false;
        name = entry->GetObjectName();
        return true;
    } catch (const std::exception&) {
        return false; // the catalogue did not answer: the layout is not offered
    }
}

void CPrefsPage1::OnFirstActivate() {
    wxChoice* combo = Combo(*this, kProjectCombo);
    if (!combo)
        return;
    // Set before EnableProjectCombo runs below, which reads the radio buttons. Setting them from
    // code sends no event, hence the explicit call.
    Check(*this, uip_OptionsProfile::GetDisplaySelectProjectDlg(true) ? kSelectProjectRadio
                                                                      : kDefaultProjectRadio);
    for (const std::uint32_t id : {kSelectProjectRadio, kDefaultProjectRadio})
        if (wxWindow* radio = GetControl(id))
            radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { EnableProjectCombo(); });
    EnableProjectCombo();
    // The offered layouts end at the first one that no pack knows.
    for (const typ_GUID& id : m_layouts) {
        typ_String name;
        prs_ObjectProxy reference;
        if (!FindLayout(id, name, reference))
            break;
        // Lets OnOK get from the displayed name back to the layout. If two layouts share a name,
        // the later one takes the entry.
        m_layoutsByName[name] = reference;
        combo->Append(ui_Shown(name));
    }
    // Needed before SelectStoredProject, which compares the stored project with this path and
    // expects the current project in row 0.
    m_currentPath = cui_GetActiveProjectPath();
    if (!m_currentPath.empty()) {
        combo->Insert(wxString::FromUTF8(cui_GetActiveProjectTitle()) +
                          ui_Shown(ui_LoadText(kCurrentProjectText)),
                      0);
        combo->SetSelection(0);
    }
    m_stored = uip_OptionsProfile::GetDefaultStartDoc();
    SelectStoredProject();
}

// The stored value has two forms: "*" followed by a layout's GUID, or the path of a project file.
// An empty value leaves the selection as OnFirstActivate set it.
void CPrefsPage1::SelectStoredProject() {
    wxChoice* combo = Combo(*this, kProjectCombo);
    if (m_stored.empty())
        return;
    if (m_stored.front() == '*') {
        typ_String name;
        prs_ObjectProxy reference;
        // The "*" is cut off before the rest is read as a GUID. A layout that can no longer be
        // found falls back to the first entry, if there is one.
        if (!FindLayout(typ_GUID(m_stored.substr(1)), name, reference)) {
            if (combo->GetCount() > 0)
                combo->SetSelection(0);
            return;
        }
        // The stored layout need not be among the offered ones, so it is registered here for OnOK
        // and put into the combo if its name is not there yet.
        m_layoutsByName[name] = reference;
        if (combo->FindString(ui_Shown(name), true) == wxNOT_FOUND)
            combo->Insert(ui_Shown(name), 0);
        combo->SetSelection(combo->FindString(ui_Shown(name), true));
        return;
    }
    // m_stored is not empty here, so a match means that there is a current project and that its
    // entry was inserted at row 0.
    if (m_stored == m_currentPath) {
        combo->SetSelection(0);
        return;
    }
    // Only the file name is shown: "/work/Plan.x" appears as "Plan.x", and a value without a slash
    // appears whole. The full path stays in m_stored for OnOK.
    const std::size_t slash = m_stored.rfind('/');
    const std::string fileName =
        cui_Trim(slash == std::string::npos ? m_stored : m_stored.substr(slash + 1));
    combo->Insert(wxString::FromUTF8(fileName), 0);
    combo->SetSelection(0);
}

// The combo matters only when a default project is to be opened, so it is enabled with that radio
// button alone.
void CPrefsPage1::EnableProjectCombo() {
    if (wxWindow* combo = GetControl(kProjectCombo))
        combo->Enable(IsChecked(*this, kDefaultProjectRadio));
}

// Saves the startup mode first, then the project, but only when the default project is chosen and
// an entry is selected. Otherwise the stored project is left as it was.
void CPrefsPage1::OnOK() {
    const bool selectProject = !IsChecked(*this, kDefaultProjectRadio);
    uip_OptionsProfile::SetDisplaySelectProjectDlg(selectProject);
    const wxChoice* combo = Combo(*this, kProjectCombo);
    if (selectProject || !combo || combo->GetSelection() == wxNOT_FOUND)
        return;
    const typ_String text = ui_Typed(combo->GetStringSelection());
    if (text.empty())
        return;
    std::string value;
    // The entry is recognised by its text, and the order of tests matters. The current project is
    // known by its suffix, then an unchanged stored entry by its name within m_stored, and last a
    // layout by its name. The middle test converts the text to UTF-8 to match m_stored. Text that
    // fits none of them leaves the setting alone.
    if (text.find(ui_LoadText(kCurrentProjectText)) != std::string::npos)
        value = m_currentPath;
    else if (!m_stored.empty() && m_stored.find(os_Cp1252ToUtf8(text)) != std::string::npos)
        value = m_stored; // an unchanged entry keeps the full path
    else if (const auto layout = m_layoutsByName.find(text); layout != m_layoutsByName.end())
        value = "*" + layout->second.GetGUID().GetString();
    if (!value.empty())
        uip_OptionsProfile::SetDefaultStartDoc(value);
}

// ---- General

CPrefsPage2::CPrefsPage2() : ui_PropertyPage(kGeneralPage) {}

// Offers TrueType families with at least one character set other than the Mac one, so a family
// that lists no sets is left out. The set drops duplicate names and returns them sorted.
std::vector<std::string>
CPrefsPage2::OfferedFamilies(const std::vector<fnt_FontFamily>& families) {
    std::set<std::string> names;
    for (const fnt_FontFamily& family : families) {
        const bool otherSet = std::ranges::any_of(
            family.charSets, [](std::uint8_t set) { return set != fnt_kMacCharset; });
        if (family.trueType && otherSet)
            names.insert(family.name);
    }
    return {names.begin(), names.end()};
}

void CPrefsPage2::OnFirstActivate() {
    if (wxChoice* units = Combo(*this, kUnitsCombo)) {
        for (const std::uint32_t id : kUnitNames)
            units->Append(ui_Shown(ui_LoadText(id)));
        // Units are stored as 1 to 3 but listed from 0. A stored 2 selects index 1, and an
        // out-of-range 7 is held to 3 and selects index 2.
        units->SetSelection(
            std::clamp(uip_OptionsProfile::GetUnitsOfMeasure(), std::int32_t{1}, std::int32_t{3}) -
            1);
    }
    wxChoice* fonts = Combo(*this, kFontCombo);
    if (!fonts)
        return;
    for (const std::string& name : OfferedFamilies(fnt_FontCatalog::Load().GetFamilies()))
        fonts->Append(ui_Shown(name));
    const typ_String chosen = uip_OptionsProfile::GetDefaultFont(ui_LoadText(kDefaultFontText));
    const int found = chosen.empty() ? wxNOT_FOUND : fonts->FindString(ui_Shown(chosen), true);
    // A font that is no longer offered falls back to the first family, which OK then stores as the
    // default.
    if (fonts->GetCount() > 0)
        fonts->SetSelection(found == wxNOT_FOUND ? 0 : found);
}

// A combo that is missing or has no selection leaves its setting untouched. The unit index is
// raised by 1 again, so index 0 is stored as 1.
void CPrefsPage2::OnOK() {
    if (const wxChoice* fonts = Combo(*this, kFontCombo); fonts && fonts->GetSelection() >= 0)
        uip_OptionsProfile::SetDefaultFont(ui_Typed(fonts->GetStringSelection()));
    if (const wxChoice* units = Combo(*this, kUnitsCombo); units && units->GetSelection() >= 0)
        uip_OptionsProfile::SetUnitsOfMeasure(std::min(units->GetSelection() + 1, 3));
}

// ---- Importing

CPrefsPage4::CPrefsPage4() : ui_PropertyPage(kImportingPage) {}

void CPrefsPage4::OnFirstActivate() {
    const bool projectOnly = uip_OptionsProfile::GetCopyImportGraphic(true);
    Check(*this, projectOnly ? kProjectOnlyRadio : kAlsoImportRadio);
    if (wxWindow* radio = GetControl(kProjectOnlyRadio))
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChoice(true); });
    if (wxWindow* radio = GetControl(kAlsoImportRadio))
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnChoice(false); });
    if (wxWindow* button = GetControl(kChangeLocation))
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeLocation(); });
    // Setting the radio button from code does not run its handler, so this call gives the button
    // and the folder their first state.
    OnChoice(projectOnly);
}

void CPrefsPage4::OnChoice(bool projectOnly) {
    if (wxWindow* button = GetControl(kChangeLocation))
        button->Enable(!projectOnly);
    // An empty stored folder would make every later import fail, so the fallback stays shown
    // and is what OK writes.
    const typ_String stored = uip_OptionsProfile::GetImportGraphicPath();
    // The order of preference is the stored folder, then the pictures folder, then the documents
    // folder.
    if (!stored.empty()) {
        m_folder = stored;
    } else {
        std::filesystem::path fallback = cui_GetPicturesFolder();
        if (fallback.empty())
            fallback = cui_GetDocumentsFolder();
        m_folder = fallback.string();
    }
    ShowFolder();
}

// Any result other than 1 keeps the folder shown so far. A chosen folder is held in m_folder, and
// only OnOK writes it to the profile.
void CPrefsPage4::OnChangeLocation() {
    TFolderDialog chooser(m_folder.c_str(), ui_LoadText(kChangeLocationTitle).c_str(), 0,
                          GetSheet() ? GetSheet()->GetWindow() : nullptr);
    if (chooser.DoModal() != 1)
        return;
    m_folder = chooser.m_folder;
    ShowFolder();
}

void CPrefsPage4::ShowFolder() {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kFolderEdit)))
        edit->ChangeValue(wxString::FromUTF8(m_folder));
}

// With the project-only choice the folder is not written, so the stored one is still there if the
// user switches back later.
void CPrefsPage4::OnOK() {
    const bool projectOnly = IsChecked(*this, kProjectOnlyRadio);
    uip_OptionsProfile::SetCopyImportGraphic(projectOnly);
    if (!projectOnly)
        uip_OptionsProfile::SetImportGraphicPath(m_folder);
}

// ---- The sheet

CPrefsSheet::CPrefsSheet(std::uint32_t captionId, std::vector<typ_GUID> layouts,
                         wxWindow* parent, std::size_t firstPage)
    : ui_PropertySheet(captionId, parent ? parent : cui_GetMainWindow(), firstPage),
      m_startup(std::move(layouts)) {
    // The pages are members and are constructed after the base class, so they can be added only
    // here in the constructor's body.
    AddPage(m_startup);
    AddPage(m_general);
    AddPage(m_importing);
    SetButtons({ui_kSheetOk, ui_kSheetCancel, ui_kSheetHelp});
}

// A button the sheet does not have is skipped, and one whose text is empty keeps its present
// label.
void CPrefsSheet::OnInitDialog() {
    for (const auto& [button, text] : kButtonTexts) {
        const typ_String label = ui_LoadText(text);
        if (wxButton* shown = GetButton(button); shown && !label.empty())
            shown->SetLabel(ui_Shown(label));
    }
}
