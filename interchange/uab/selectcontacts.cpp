/*
 * Opens the address book engine, copies its contacts into a sorted map and lets the user tick
 * recipients in a list. LoadAddressBook reads the engine through uab_OpenAddressBook and leaves
 * only strings behind, so the dialog needs no engine once it is filled. CreateWindow turns the map
 * into list rows and a parallel vector of row keys. OnSend goes back from a ticked row through its
 * key to the contact, so rows and keys have to stay in the same order. Engine failures arrive as
 * com_Error exceptions and are shown as messages here, not passed to the caller.
 */
#include "interchange/uab/selectcontacts.h"

#include "interchange/umm/addressbookdatasource.h"

#include "addressbook_engine/interfaces.h"
#include "core/typ/format.h"
#include "core/typ/loadstring.h"
#include "platform/com/bstr.h"
#include "platform/com/error.h"
#include "platform/com/result.h"
#include "platform/com/runtime.h"
#include "platform/com/variant.h"
#include "platform/os/codepage.h"
#include "platform/shell/help.h"
#include "platform/ui/command.h"
#include "platform/ui/messagebox.h"

#include <wx/listctrl.h>

#include <new>
#include <string_view>

namespace {

constexpr std::uint32_t kSend = 1;
constexpr std::uint32_t kCancel = 2;
constexpr std::uint32_t kDatabaseKeyString = 26025;
constexpr std::uint32_t kDatabaseValueString = 26026;
constexpr std::uint32_t kNotOpened = 26050;
constexpr std::uint32_t kNotOpenedError = 26051;
constexpr std::uint32_t kNotOpenedUnknown = 26053;
constexpr std::uint32_t kNotAccessed = 26054;
constexpr std::uint32_t kDatabaseError = 26055;
constexpr std::uint32_t kSomeNotLoaded = 26056;
constexpr std::uint32_t kNoContacts = 26057;
constexpr std::uint32_t kToggleKeyString = 26058;

// Resource strings are Windows-1252, while the message boxes and the list are given UTF-8.
std::string Utf8String(std::uint32_t id) {
    typ_String text;
    typ_LoadString(text, id);
    return os_Cp1252ToUtf8(text);
}

void ShowMessage(const std::string& text, ui_MessageBoxIcon icon) {
    ui_MessageBox(text, ui_MessageBoxButtons::Ok, icon);
}

// The message of a raised engine error: its description, the system's text of its code and the
// code in hexadecimal.
std::string ErrorText(std::uint32_t id, const com_Error& error) {
    std::string system;
    com_GetMessageText(error.Error(), system);
    // An error without a description puts an empty text in the first place, so the other two keep
    // their positions.
    return typ_Format(Utf8String(id), {error.Description().value_or(""), system,
                                       static_cast<std::uint32_t>(error.Error())});
}

// A text property of an entry; empty when it is missing or no text.
typ_String Property(IPropertySet& values, std::string_view name) {
    com_Variant value;
    std::int32_t found = 0;
    umm_CheckEngineResult(values.GetProperty(umm_EngineText(name).get(), &value.Get(), &found));
    // The variant may hold another type, such as a number, and bstrVal can be read only when vt
    // says VT_BSTR.
    if (!found || value.Get().vt != VT_BSTR)
        return {};
    return com_BstrToCp1252(value.Get().bstrVal);
}

} // namespace

bool uab_OpenAddressBook(com_Ref<IAddressBook>& book) {
    constexpr std::uint32_t context =
        CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
    // A call that succeeds but leaves no object counts as a failure too.
    if (com_Failed(com_CoCreateInstance(CLSID_AddressBook, nullptr, context, IID_IAddressBook,
                                        book.VoidOut())) ||
        !book) {
        book.Reset();
        return false;
    }
    typ_String path;
    if (!umm_ReadAddressBookPath(kDatabaseKeyString, kDatabaseValueString, path)) {
        book.Reset();
        return false;
    }
    try {
        std::int32_t opened = 0;
        com_BstrPtr name(com_BstrFromUtf8(path)); // the file system's own bytes
        umm_CheckEngineResult(book->Open(name.get(), &opened));
        // Opening can fail in two ways: the call raises an error, caught below, or it succeeds
        // with opened still 0.
        if (opened != 0)
            return true;
        ShowMessage(Utf8String(kNotOpened), ui_MessageBoxIcon::Error);
    } catch (const com_Error& error) {
        ShowMessage(ErrorText(kNotOpenedError, error), ui_MessageBoxIcon::Error);
    } catch (const std::exception&) {
        ShowMessage(Utf8String(kNotOpenedUnknown), ui_MessageBoxIcon::Error);
    }
    // Each failure inside the try arrives here after its message, so the engine object is released
    // before false is returned.
    book.Reset();
    return false;
}

uab_SelectContactsDlg::uab_SelectContactsDlg(wxWindow* parent) : m_parent(parent) {
    typ_String toggle;
    // The key is the first character of a resource string; the member's default 'S' stays when the
    // string is missing or empty.
    if (typ_LoadString(toggle, kToggleKeyString) && !toggle.empty())
        m_toggleKey = toggle.front();
}

bool uab_SelectContactsDlg::LoadAddressBook() {
    com_Ref<IAddressBook> book;
    if (!uab_OpenAddressBook(book))
        return false;
    try {
        com_Ref<IIDCollection> ids;
        std::int32_t found = 0;
        umm_CheckEngineResult(
            book->Find(umm_EngineText("").get(), ftALL, ffLASTNAME, ids.Out(), &found));
        if (found == 0 || !ids) {
            ShowMessage(Utf8String(kNotAccessed), ui_MessageBoxIcon::Information);
        } else {
            // Cleared only once the search has given a result, so a failed search leaves earlier
            // contacts alone.
            m_contacts.clear();
            std::int32_t count = 0;
            umm_CheckEngineResult(ids->Count(&count));
            bool skipped = false;
            // An engine error in the middle of the loop ends only the reading. The contacts
            // collected so far stay, and m_loaded is still set below.
            try {
                // The collection counts from 1, so the last index is count itself.
                for (std::int32_t i = 1; i <= count; ++i) {
                    std::int32_t id = 0;
                    umm_CheckEngineResult(ids->Item(i, &id));
                    com_Ref<IAddressEntry> entry;
                    umm_CheckEngineResult(book->GetEntry(id, entry.Out()));
                    // An entry that cannot be fetched is remembered for one message after the
                    // loop; entries without properties or an e-mail address are passed over
                    // silently.
                    if (!entry) {
                        skipped = true;
                        continue;
                    }
                    com_Ref<IPropertySet> values;
                    umm_CheckEngineResult(entry->GetProperties(values.Out()));
                    if (!values)
                        continue;
                    const typ_String address = Property(*values.Get(), "EmailAddress");
                    if (address.empty())
                        continue;
                    const typ_String first = Property(*values.Get(), "Firstname");
                    const typ_String last = Property(*values.Get(), "Lastname");
                    const typ_String display =
                        first + (!first.empty() && !last.empty() ? " " : "") + last;
                    // The row text puts the last name first, so the map's order sorts by it. Ann
                    // Lee gives "Lee, Ann, " and then the address; without any name the address
                    // stands alone. As the address is part of the key, namesakes with different
                    // addresses keep separate rows.
                    typ_String key = last;
                    if (!first.empty())
                        key += (key.empty() ? "" : ", ") + first;
                    if (!key.empty())
                        key += ", ";
                    key += address;
                    m_contacts.emplace(key, std::pair(address, display));
                }
            } catch (const com_Error& error) {
                ShowMessage(ErrorText(kDatabaseError, error), ui_MessageBoxIcon::Error);
            }
            if (skipped)
                ShowMessage(Utf8String(kSomeNotLoaded), ui_MessageBoxIcon::Information);
            m_loaded = true;
        }
    } catch (const com_Error& error) {
        ShowMessage(ErrorText(kDatabaseError, error), ui_MessageBoxIcon::Error);
    } catch (const std::bad_alloc&) {
        ShowMessage(Utf8String(kNotAccessed), ui_MessageBoxIcon::Information);
    }
    return m_loaded && !m_contacts.empty();
}

// Null when the control is absent or of another class, so the methods here test the result before
// using it.
wxListCtrl* uab_SelectContactsDlg::GetList() const {
    return dynamic_cast<wxListCtrl*>(GetControl(kList));
}

bool uab_SelectContactsDlg::CreateWindow() {
    // A second call must not add the rows or bind the handlers again.
    if (m_created)
        return true;
    if (!Create(m_parent, kTemplate))
        return false;
    m_created = true;
    wxListCtrl* list = GetList();
    if (list) {
        list->SetSingleStyle(wxLC_NO_HEADER);
        list->EnableCheckBoxes(true);
        list->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, list->GetClientSize().x);
    }
    // Contacts loaded by an earlier call are used as they are. When loading gives none, the dialog
    // still opens, with an empty list.
    if (!m_loaded && !LoadAddressBook())
        ShowMessage(Utf8String(kNoContacts), ui_MessageBoxIcon::Information);
    m_rowKeys.clear();
    // Rows are appended in map order and the keys alongside them, so row n belongs to
    // m_rowKeys[n]. The keys keep their Windows-1252 bytes, because OnSend looks them up in the
    // map; only the displayed text is converted.
    for (const auto& [key, contact] : m_contacts) {
        if (list)
            list->InsertItem(list->GetItemCount(), wxString::FromUTF8(os_Cp1252ToUtf8(key)));
        m_rowKeys.push_back(key);
    }
    if (wxWindow* help = GetControl(kHelp))
        help->Enable(shell_IsHelpAvailable());
    Bind(
        wxEVT_BUTTON,
        [](wxCommandEvent&) {
            shell_ShowHelp(shell_HelpFile::Reference, shell_kHelpContext,
                           shell_kHelpDialogBase + kTemplate);
        },
        ui_ToWindowId(kHelp));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CheckAll(true); }, ui_ToWindowId(kSelectAll));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CheckAll(false); }, ui_ToWindowId(kClearAll));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSend(); }, ui_ToWindowId(kSend));
    SetEscapeId(ui_ToWindowId(kCancel));
    // The hook sees a key before the focused control does, so the toggle key works while the list
    // has the focus.
    Bind(wxEVT_CHAR_HOOK, &uab_SelectContactsDlg::OnCharHook, this);
    return true;
}

// A window that cannot be made looks like a cancel to the caller.
int uab_SelectContactsDlg::DoModal() {
    if (!CreateWindow())
        return wxID_CANCEL;
    return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

void uab_SelectContactsDlg::CheckAll(bool checked) {
    wxListCtrl* list = GetList();
    for (long row = 0; list && row < list->GetItemCount(); ++row)
        list->CheckItem(row, checked);
}

void uab_SelectContactsDlg::OnSend() {
    // Emptied first, so that sending again replaces the earlier choice instead of adding to it.
    m_addresses.clear();
    m_names.clear();
    wxListCtrl* list = GetList();
    for (long row = 0; list && row < list->GetItemCount(); ++row) {
        if (!list->IsItemChecked(row) || std::size_t(row) >= m_rowKeys.size())
            continue;
        const auto found = m_contacts.find(m_rowKeys[row]);
        if (found == m_contacts.end())
            continue;
        // Address and name are added together, so equal indexes in the two vectors belong to one
        // contact.
        m_addresses.push_back(found->second.first);
        m_names.push_back(found->second.second);
    }
    SetReturnCode(wxID_OK);
    // EndModal is valid only while the dialog runs modally. A window made by CreateWindow alone
    // just keeps the return code.
    if (IsModal())
        EndModal(wxID_OK);
}

void uab_SelectContactsDlg::OnCharHook(wxKeyEvent& event) {
    const bool plain = !event.HasAnyModifiers();
    const int key = event.GetKeyCode();
    // The hook reports letters as upper-case codes, so a toggle key of 's' matches through
    // wxToupper. With any modifier held, Shift included, the key is not a toggle.
    if (!plain || (key != m_toggleKey && key != wxToupper(m_toggleKey))) {
        // Skip passes the key on; without it Escape, Tab and the arrow keys would stop working in
        // the dialog.
        event.Skip();
        return;
    }
    wxListCtrl* list = GetList();
    // Searching from -1 begins at the first row and gives -1 when nothing is selected. Only the
    // first selected row is toggled.
    const long row = list ? list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) : -1;
    if (row >= 0)
        list->CheckItem(row, !list->IsItemChecked(row));
}
