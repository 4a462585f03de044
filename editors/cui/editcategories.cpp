/*
 * Runs the category list window on top of the repository. DoModal builds the window once and then
 * ends with 1 or 2. The list is the only record of the categories here: removing and renaming read
 * the selected row's text and hand that name to the repository. After a success the list is
 * queried afresh and m_changed is set, while a refused create or rename is turned into a message
 * by ReportFailure.
 */
#include "editors/cui/editcategories.h"

#include "editors/cui/gettext.h"

#include "platform/os/codepage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/text.h"
#include "repository/rep/objectset.h"
#include "repository/rep/repository.h"

#include <wx/listbox.h>

namespace {

constexpr std::uint32_t kList = 5473;
constexpr std::uint32_t kAdd = 5722;
constexpr std::uint32_t kRemove = 5723;
constexpr std::uint32_t kRename = 5724;
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kNameLimit = 50;

constexpr std::uint32_t kAddTitle = 4773;
constexpr std::uint32_t kAddPrompt = 4774;
constexpr std::uint32_t kRenameTitle = 4775;
constexpr std::uint32_t kRenamePrompt = 4878;
constexpr std::uint32_t kCreationFailed = 5173;
constexpr std::uint32_t kIsKeyword = 5180;
constexpr std::uint32_t kIsCategory = 5181;
constexpr std::uint32_t kRemoveFailed = 5182;
constexpr std::uint32_t kConfirmRemoval = 5183;

constexpr const char* kCategoryQuery = "NonStockGraphicCategories";

std::string Message(std::uint32_t id) {
    return os_Cp1252ToUtf8(ui_LoadText(id));
}

// Strips spaces and tabs from both ends and keeps those inside: " My art " has its first kept
// character at 1 and its last at 6, so six characters are copied. Text made only of blanks must
// return early, because substr from npos would throw.
typ_String TrimSpaces(const typ_String& text) {
    constexpr const char* kBlanks = " \t";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == typ_String::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

cui_EditCategories::cui_EditCategories(wxWindow* parent) : m_parent(parent) {}

int cui_EditCategories::DoModal() {
    if (!Build())
        return kCancel;
    if (m_parent)
        CentreOnParent();
    else
        Centre();
    return ShowModal() == kOk ? kOk : kCancel;
}

bool cui_EditCategories::Build() {
    // A window already made is kept, so DoModal after Build neither creates it again nor binds the
    // handlers twice.
    if (GetHandle())
        return true;
    if (!Create(m_parent, kTemplate))
        return false;
    m_list = dynamic_cast<wxListBox*>(GetControl(kList));
    // UpdateButtons uses these two buttons without a null test, so a template lacking either is
    // refused here.
    if (!m_list || !GetControl(kRemove) || !GetControl(kRename))
        return false;
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kOk); }, kOk);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kCancel); }, kCancel);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kAdd);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, kRemove);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRename(); }, kRename);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);

    GetControl(kRemove)->Disable();
    GetControl(kRename)->Disable();
    FillList();
    // The second entry is selected on opening; with fewer than two nothing is.
    if (m_list->GetCount() >= 2)
        m_list->SetSelection(1);
    // Selecting a row from code raises no listbox event, so the buttons have to be brought in line
    // by hand.
    UpdateButtons();
    return true;
}

// Refills the list from the repository. Answers false, with the list left empty, when there is no
// repository or the query gives no set.
bool cui_EditCategories::FillList() {
    m_list->Clear();
    bool filled = false;
    if (rep_Repository* repository = rep_Repository::Get()) {
        if (const auto set = repository->ExecuteQuery(kCategoryQuery, nullptr)) {
            wxArrayString names;
            names.reserve(set->Count());
            // Entries without a name are left out, since a row's text is what removal and renaming
            // pass on.
            for (auto it = set->Begin(); !it.IsDone(); it.Next())
                if (const typ_String name = it.GetName(); !name.empty())
                    names.push_back(ui_Shown(name));
            m_list->Append(names);
            filled = true;
        }
    }
    // Clearing the list dropped the selection, so Remove and Rename go grey until a row is chosen
    // again.
    UpdateButtons();
    return filled;
}

void cui_EditCategories::UpdateButtons() {
    const bool selected = m_list->GetSelection() != wxNOT_FOUND;
    GetControl(kRemove)->Enable(selected);
    GetControl(kRename)->Enable(selected);
}

void cui_EditCategories::ReportFailure(int answer) {
    std::uint32_t message = 0;
    switch (answer) {
    case rep_Repository::eFailed:
        message = kCreationFailed;
        break;
    case rep_Repository::eIsKeyword:
        message = kIsKeyword;
        break;
    case rep_Repository::eIsCategory:
        message = kIsCategory;
        break;
    // Any other answer ends without a message.
    default:
        return;
    }
    ui_MessageBox(Message(message), ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::None, this);
}

void cui_EditCategories::OnAdd() {
    cui_GetTextGeneric ask(kAddTitle, kAddPrompt, {}, this, kNameLimit);
    rep_Repository* repository = rep_Repository::Get();
    if (ask.DoModal() != kOk || !repository)
        return;
    // The name is trimmed first, so blanks around it do not become part of the category.
    const int answer = repository->CreateCategory(TrimSpaces(ask.m_text));
    if (answer == rep_Repository::eNewName) {
        FillList();
        m_changed = true;
        return;
    }
    ReportFailure(answer);
}

void cui_EditCategories::OnRemove() {
    const int selected = m_list->GetSelection();
    rep_Repository* repository = rep_Repository::Get();
    if (selected == wxNOT_FOUND || !repository)
        return;
    // Anything but OK leaves the category alone; the deletion takes effect at once and Cancel in
    // this window does not bring it back.
    if (ui_MessageBox(Message(kConfirmRemoval), ui_MessageBoxButtons::OkCancel,
                      ui_MessageBoxIcon::None, this) != ui_kIdOk)
        return;
    if (repository->DeleteCategory(ui_Typed(m_list->GetString(selected)))) {
        FillList();
        m_changed = true;
        return;
    }
    ui_MessageBox(Message(kRemoveFailed), ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::None, this);
}

void cui_EditCategories::OnRename() {
    const int selected = m_list->GetSelection();
    rep_Repository* repository = rep_Repository::Get();
    if (selected == wxNOT_FOUND || !repository)
        return;
    // Taken before the prompt opens: it is both the prompt's starting text and the name the
    // repository is asked to replace.
    const typ_String oldName = ui_Typed(m_list->GetString(selected));
    cui_GetTextGeneric ask(kRenameTitle, kRenamePrompt, oldName, this, kNameLimit);
    if (ask.DoModal() != kOk)
        return;
    const int answer = repository->RenameCategory(oldName, ask.m_text);
    if (answer == rep_Repository::eNewName) {
        FillList();
        m_changed = true;
        return;
    }
    ReportFailure(answer);
}
