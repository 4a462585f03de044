#include "interchange/umm/wizard.h"

#include "core/reg/profiles.h"
#include "core/typ/loadstring.h"
#include "document/doc/document.h"
#include "platform/com/runtime.h"
#include "platform/os/codepage.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"

#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <strings.h>

namespace {

constexpr std::uint32_t kCaption = 25205;
constexpr std::uint32_t kSourcePage = 25018;
constexpr std::uint32_t kFilePage = 25019;
constexpr std::uint32_t kMatchPage = 25020;
constexpr std::uint32_t kRecordsPage = 25021;

constexpr std::uint32_t kAddressBookRadio = 25023;
constexpr std::uint32_t kTextFileRadio = 25024;
constexpr std::uint32_t kClipboardRadio = 25025;
constexpr std::uint32_t kPathEdit = 25026;
constexpr std::uint32_t kChangeFile = 25027;

constexpr std::uint32_t kUnreadableFile = 25203;
constexpr std::uint32_t kBookNotLoaded = 25206;
constexpr std::uint32_t kNoBookFields = 25207;
constexpr std::uint32_t kFileFilter = 25211;

constexpr std::int32_t kStay = -1;

std::string LoadText(std::uint32_t id) {
    typ_String text;
    typ_LoadString(text, id);
    return os_Cp1252ToUtf8(text);
}

void Tell(std::uint32_t id, wxWindow* parent) {
    ui_MessageBox(LoadText(id), ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Information, parent);
}

wxRadioButton* Radio(const ui_PropertyPage& page, std::uint32_t id) {
    return dynamic_cast<wxRadioButton*>(page.GetControl(id));
}

} // namespace

// --- the sheet ---

umm_Wizard::umm_Wizard(doc_CommandController& controller, doc_DocDocument& document,
                       doc_IRuntimeDocContainer& container, vcw_ViewContext& view, wxWindow* parent)
    : ui_PropertySheet(kCaption, parent), m_merge(controller, document, container, view) {
    m_merge.SetSourceChoice(umm_SourceChoiceOf(prf_GetMailMergeSourceMode(3)));
    m_textFile = prf_GetMailMergeTextFile();
    AddPage(m_source);
    AddPage(m_file);
    SetWizardMode();
}

std::unique_ptr<doc_DocDocument> umm_Wizard::Merge() {
    const ui_WaitCursor wait;
    return m_merge.Merge();
}

void umm_Wizard::SetSourceMode(umm_SourceChoice choice) {
    m_merge.SetSourceChoice(choice);
    prf_SetMailMergeSourceMode(umm_SourceModeOf(choice));
}

void umm_Wizard::SetTextFilePath(const typ_String& path) {
    m_textFile = path;
    prf_SetMailMergeTextFile(path);
}

bool umm_Wizard::ChooseTextFile(typ_String& path) {
    ui_FileDialogRequest request;
    request.filter = LoadText(kFileFilter);
    request.fileName = m_textFile; // a path holds the file system's own bytes
    const ui_FileDialogResult result = ui_FileDialog(request, GetWindow());
    if (!result.accepted)
        return false;
    path = result.path;
    return true;
}

// --- the type of data source ---

umm_WizardPage1::umm_WizardPage1(umm_Wizard& wizard)
    : ui_PropertyPage(kSourcePage), m_wizard(wizard) {}

void umm_WizardPage1::OnFirstActivate() {
    umm_MailMerge& merge = m_wizard.GetMerge();
    com_CoInitialize();
    const bool engine = umm_IsAddressBookEngineAvailable();
    com_CoUninitialize();
    if (!engine) {
        if (wxRadioButton* book = Radio(*this, kAddressBookRadio))
            book->Disable();
        if (merge.GetSourceChoice() == umm_SourceChoice::AddressBook)
            merge.SetSourceChoice(umm_SourceChoice::Clipboard);
    }
}

void umm_WizardPage1::OnActivate() {
    umm_MailMerge& merge = m_wizard.GetMerge();
    wxRadioButton* book = Radio(*this, kAddressBookRadio);
    wxRadioButton* clipboard = Radio(*this, kClipboardRadio);
    const bool hasTable = merge.GetClipboardSource().Load() == umm_Loaded;
    if (clipboard)
        clipboard->Enable(hasTable);
    if (!hasTable && merge.GetSourceChoice() == umm_SourceChoice::Clipboard)
        merge.SetSourceChoice(book && book->IsEnabled() ? umm_SourceChoice::AddressBook
                                                        : umm_SourceChoice::TextFile);
    CheckChoice();
    m_wizard.SetWizardButtons(ui_kWizardNext);
}

void umm_WizardPage1::CheckChoice() {
    std::uint32_t id = kAddressBookRadio;
    if (m_wizard.GetSourceMode() == umm_SourceChoice::TextFile)
        id = kTextFileRadio;
    else if (m_wizard.GetSourceMode() == umm_SourceChoice::Clipboard)
        id = kClipboardRadio;
    if (wxRadioButton* radio = Radio(*this, id))
        radio->SetValue(true);
}

std::int32_t umm_WizardPage1::OnWizardNext() {
    umm_MailMerge& merge = m_wizard.GetMerge();
    const auto checked = [this](std::uint32_t id) {
        const wxRadioButton* radio = Radio(*this, id);
        return radio && radio->GetValue();
    };
    std::int32_t next = kStay;
    umm_SourceChoice choice = umm_SourceChoice::TextFile;
    if (checked(kTextFileRadio)) {
        typ_String path;
        if (m_wizard.ChooseTextFile(path)) {
            m_wizard.SetTextFilePath(path);
            next = kFilePage;
        }
    } else if (checked(kClipboardRadio)) {
        choice = umm_SourceChoice::Clipboard;
        next = kMatchPage;
    } else {
        umm_AddressBookDataSource& book = merge.GetAddressBookSource();
        if (book.Load() != umm_Loaded) {
            Tell(kBookNotLoaded, GetWindow());
        } else if (merge.MatchFields(book) == 0) {
            Tell(kNoBookFields, GetWindow());
        } else {
            choice = umm_SourceChoice::AddressBook;
            next = kRecordsPage; // the matching page is skipped
        }
    }
    m_wizard.SetSourceMode(choice);
    if (next == kStay)
        CheckChoice();
    return next;
}

// --- the text file ---

umm_WizardPage2::umm_WizardPage2(umm_Wizard& wizard)
    : ui_PropertyPage(kFilePage), m_wizard(wizard) {}

void umm_WizardPage2::OnFirstActivate() {
    if (wxWindow* change = GetControl(kChangeFile))
        change->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeFile(); });
    if (wxWindow* edit = GetControl(kPathEdit))
        edit->Bind(wxEVT_KILL_FOCUS, &umm_WizardPage2::OnPathLeft, this);
}

void umm_WizardPage2::OnActivate() {
    LoadFile(m_wizard.GetTextFilePath());
}

void umm_WizardPage2::LoadFile(const typ_String& path) {
    const ui_WaitCursor wait;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kPathEdit)))
        edit->ChangeValue(wxString::FromUTF8(path));
    m_wizard.SetTextFilePath(path);
    umm_FileDataSource& file = m_wizard.GetMerge().GetFileSource();
    file.SetPath(path);
    m_ready = file.Load() == umm_Loaded;
    if (!m_ready)
        Tell(kUnreadableFile, GetWindow());
    m_wizard.SetWizardButtons(m_ready ? ui_kWizardBack | ui_kWizardNext : ui_kWizardBack);
}

void umm_WizardPage2::ChangeFile() {
    typ_String path;
    if (m_wizard.ChooseTextFile(path) &&
        ::strcasecmp(path.c_str(), m_wizard.GetTextFilePath().c_str()) != 0)
        LoadFile(path);
}

void umm_WizardPage2::OnPathLeft(wxFocusEvent& event) {
    event.Skip();
    const auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kPathEdit));
    if (!edit)
        return;
    const typ_String typed = edit->GetValue().utf8_string();
    if (::strcasecmp(typed.c_str(), m_wizard.GetTextFilePath().c_str()) != 0)
        LoadFile(typed);
}

std::int32_t umm_WizardPage2::OnWizardNext() {
    return m_ready ? static_cast<std::int32_t>(kMatchPage) : kStay;
}
