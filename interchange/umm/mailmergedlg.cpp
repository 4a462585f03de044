/*
 * Lets the user pick address-book fields or type names, and appends a "<<name>>" placeholder for
 * each to the caller's string. DoModal builds the window once; Build wires the controls, tries to
 * open the address book and lets ShowBookFields choose the starting mode. Each list box has a
 * parallel vector of names, m_fieldNames and m_chosenNames, whose indexes must match its rows.
 * Insert reads the vector, not the list box, so every change has to be made to both.
 */
#include "interchange/umm/mailmergedlg.h"

#include "interchange/umm/addressbookdatasource.h"

#include "core/typ/loadstring.h"
#include "platform/com/runtime.h"
#include "platform/os/codepage.h"
#include "platform/shell/help.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/text.h"

#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string_view>

namespace {

// These two numbers are both the button ids and the results of DoModal.
constexpr int kInsert = 1;
constexpr int kCancel = 2;

// Also added to shell_kHelpDialogBase to form the help topic, so a new template number changes the
// topic as well.
constexpr std::uint32_t kTemplate = 25000;
constexpr std::uint32_t kHelp = 25001;
constexpr std::uint32_t kBookMode = 25002;
constexpr std::uint32_t kTypedMode = 25003;
constexpr std::uint32_t kAdd = 25004;
constexpr std::uint32_t kRemove = 25005;
constexpr std::uint32_t kBookFields = 25006;
constexpr std::uint32_t kChosen = 25007;
constexpr std::uint32_t kBookNote = 25008;
constexpr std::uint32_t kTypedNote = 25009;
constexpr std::uint32_t kBookFieldsLabel = 25010;
constexpr std::uint32_t kChosenLabel = 25011;
constexpr std::uint32_t kTypedLabel = 25012;
constexpr std::uint32_t kTyped = 25013;

constexpr std::uint32_t kBookUnknownError = 25200;
constexpr std::uint32_t kBookNotAccessible = 25201;

void Tell(std::uint32_t id, wxWindow* parent) {
    typ_String text;
    typ_LoadString(text, id);
    ui_MessageBox(os_Cp1252ToUtf8(text), ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning,
                  parent);
}

// A fixed list, independent of the locale; bytes from 0x80 never count as white space.
bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The typed text without white space around it, cut at each space; the white space after a cut
// is skipped.
std::vector<typ_String> TypedWords(std::string_view text) {
    // Trimming both ends first means that the loop below starts each round on a non-blank
    // character and so never yields an empty word. "first  last\tname " gives "first" and
    // "last\tname": a tab inside a word does not cut it.
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    std::vector<typ_String> words;
    while (!text.empty()) {
        // Without a further space find gives npos; the minimum turns it into the rest of the text,
        // so remove_prefix stays within bounds.
        const std::size_t space = std::min(text.find(' '), text.size());
        words.emplace_back(text.substr(0, space));
        text.remove_prefix(space);
        while (!text.empty() && IsWhiteSpace(text.front()))
            text.remove_prefix(1);
    }
    return words;
}

// The markers must stay those that umm_FindPlaceholder looks for, or the merge will not see the
// field.
void AppendPlaceholder(typ_String& output, const typ_String& name) {
    output += "<<";
    output += name;
    output += ">>";
}

} // namespace

// output is kept by reference and written when Insert runs, so it must outlive the dialog.
umm_MailMergeDlg::umm_MailMergeDlg(typ_String& output, wxWindow* parent)
    : m_output(output), m_owner(parent) {}

int umm_MailMergeDlg::DoModal() {
    // m_bookMode is null until Build has looked up the controls, and so tells whether the window
    // exists. A failed build gives the same answer as a cancelled dialog.
    if (!m_bookMode && !Build())
        return kCancel;
    return ShowModal();
}

bool umm_MailMergeDlg::Build() {
    if (!Create(m_owner, kTemplate))
        return false;
    m_bookMode = dynamic_cast<wxRadioButton*>(GetControl(kBookMode));
    m_typedMode = dynamic_cast<wxRadioButton*>(GetControl(kTypedMode));
    m_bookFields = dynamic_cast<wxListBox*>(GetControl(kBookFields));
    m_chosen = dynamic_cast<wxListBox*>(GetControl(kChosen));
    m_typed = dynamic_cast<wxTextCtrl*>(GetControl(kTyped));
    // dynamic_cast gives null both for a missing control and for one of another class, so this one
    // test covers both.
    if (!m_bookMode || !m_typedMode || !m_bookFields || !m_chosen || !m_typed)
        return false;

    SetAffirmativeId(kInsert);
    // Lets the Esc key act as the cancel button.
    SetEscapeId(kCancel);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Insert(); }, kInsert);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kCancel); }, kCancel);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { AddField(); }, GetControl(kAdd)->GetId());
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveField(); }, GetControl(kRemove)->GetId());
    m_bookFields->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { AddField(); });
    m_chosen->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { RemoveField(); });
    m_bookMode->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowSourceControls(true); });
    m_typedMode->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowSourceControls(false); });
    if (wxWindow* help = GetControl(kHelp)) {
        help->Enable(shell_IsHelpAvailable());
        help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
            shell_ShowHelp(shell_HelpFile::Reference, shell_kHelpContext,
                           shell_kHelpDialogBase + kTemplate);
        });
    }

    // The engine first: without it only typed names are offered.
    com_CoInitialize();
    if (umm_IsAddressBookEngineAvailable()) {
        // book lives only in this block, so it is destroyed before com_CoUninitialize runs; moving
        // it out would reverse that order.
        umm_AddressBookDataSource book;
        std::int32_t result = book.OpenBook();
        // The fields are prepared only once the book is open; otherwise the code from OpenBook
        // reaches ShowBookFields and selects the message.
        if (result == umm_Loaded)
            result = book.PrepareFields();
        ShowBookFields(result, book);
    } else {
        m_bookMode->Disable();
        // Setting a radio button from code sends no wxEVT_RADIOBUTTON, so the controls have to be
        // switched by the explicit call that follows.
        m_typedMode->SetValue(true);
        ShowSourceControls(false);
    }
    com_CoUninitialize();
    return true;
}

void umm_MailMergeDlg::ShowBookFields(std::int32_t result, const umm_DataSource& fields) {
    if (result == umm_Loaded) {
        // Names and rows are emptied together, so that both refill from index 0.
        m_fieldNames.clear();
        m_bookFields->Clear();
        for (std::size_t i = 0; i < fields.GetFieldCount(); ++i) {
            typ_String name;
            fields.GetFieldName(i, name);
            m_bookFields->Append(ui_Shown(name));
            // Moved only after the row has been appended, since the name is empty or unspecified
            // afterwards. The vector keeps the source's own bytes, the list box the converted
            // text.
            m_fieldNames.push_back(std::move(name));
        }
        m_bookMode->SetValue(true);
        ShowSourceControls(true);
        return;
    }
    if (result == umm_EngineError)
        Tell(kBookUnknownError, this);
    else if (result == umm_CannotOpen)
        Tell(kBookNotAccessible, this);
    // Reached by every code but umm_Loaded. The address-book button stays enabled here, unlike
    // when the engine is missing.
    m_typedMode->SetValue(true);
    ShowSourceControls(false);
}

// Only visibility changes, so chosen rows and typed text survive a change of mode. The two mode
// buttons are in neither list and stay visible.
void umm_MailMergeDlg::ShowSourceControls(bool addressBook) {
    for (const std::uint32_t id :
         {kAdd, kRemove, kBookFields, kChosen, kBookFieldsLabel, kChosenLabel, kBookNote})
        if (wxWindow* control = GetControl(id))
            control->Show(addressBook);
    for (const std::uint32_t id : {kTyped, kTypedLabel, kTypedNote})
        if (wxWindow* control = GetControl(id))
            control->Show(!addressBook);
}

void umm_MailMergeDlg::AddField() {
    const int field = m_bookFields->GetSelection();
    if (field == wxNOT_FOUND || static_cast<std::size_t>(field) >= m_fieldNames.size())
        return;
    const int before = m_chosen->GetSelection();
    // With rows A and B and B selected, at is 1 and adding C gives A, C, B; with nothing selected
    // at is 2 and C goes last. A field may be added more than once.
    const auto at = before == wxNOT_FOUND ? m_chosenNames.size() : static_cast<std::size_t>(before);
    const typ_String& name = m_fieldNames[static_cast<std::size_t>(field)];
    m_chosenNames.insert(m_chosenNames.begin() + static_cast<std::ptrdiff_t>(at), name);
    m_chosen->Insert(ui_Shown(name), static_cast<unsigned>(at));
}

void umm_MailMergeDlg::RemoveField() {
    const int row = m_chosen->GetSelection();
    if (row == wxNOT_FOUND || static_cast<std::size_t>(row) >= m_chosenNames.size())
        return;
    // The name and the row go at the same index, which keeps the later rows aligned with their
    // names.
    m_chosenNames.erase(m_chosenNames.begin() + row);
    m_chosen->Delete(static_cast<unsigned>(row));
}

// Only the mode selected now counts; entries made in the other are ignored. Placeholders follow
// each other without a separator, so A and B give "<<A>><<B>>". With nothing chosen the output
// stays as it was, yet the dialog still closes with kInsert.
void umm_MailMergeDlg::Insert() {
    if (m_bookMode->GetValue()) {
        for (const typ_String& name : m_chosenNames)
            AppendPlaceholder(m_output, name);
    } else {
        for (const typ_String& word : TypedWords(ui_Typed(m_typed->GetValue())))
            AppendPlaceholder(m_output, word);
    }
    EndModal(kInsert);
}
