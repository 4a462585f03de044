// Picking the recipients of an e-mail from the address book: the entries with an e-mail address,
// checked in a list, handed back as parallel lists of addresses and display names.
#pragma once

#include "core/typ/string.h"
#include "platform/com/ref.h"
#include "platform/ui/dialog.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class IAddressBook;
class wxKeyEvent;
class wxListCtrl;

// Makes the engine's AddressBook and opens the database the machine-wide setting names. Silent
// and false without the engine or the setting; a database that does not open, or an engine
// error, shows its message first. On false the holder is empty.
bool uab_OpenAddressBook(com_Ref<IAddressBook>& book);

// One per send command, on its stack. The engine is open only while LoadAddressBook reads it.
class uab_SelectContactsDlg : public ui_Dialog {
public:
    static constexpr std::uint32_t kTemplate = 26000;
    static constexpr std::uint32_t kHelp = 26001;
    static constexpr std::uint32_t kSelectAll = 26002;
    static constexpr std::uint32_t kClearAll = 26003;
    static constexpr std::uint32_t kList = 26004;

    explicit uab_SelectContactsDlg(wxWindow* parent);

    // Reads every entry with an e-mail address; true when there is at least one.
    bool LoadAddressBook();
    // wxID_OK when the user pressed Send.
    int DoModal();
    // Makes and fills the window as DoModal does, without running it; false without template.
    bool CreateWindow();

    // Filled by Send: the checked rows' addresses and display names, in row order (Windows-1252).
    const std::vector<typ_String>& GetAddresses() const { return m_addresses; }
    const std::vector<typ_String>& GetNames() const { return m_names; }
    // The rows' texts, in key order.
    const std::vector<typ_String>& GetRowKeys() const { return m_rowKeys; }
    wxListCtrl* GetList() const;
    char GetToggleKey() const { return m_toggleKey; }

    void CheckAll(bool checked);
    void OnSend();

private:
    void FillContacts(IAddressBook& book);
    void OnCharHook(wxKeyEvent& event);

    wxWindow* m_parent;
    // Row text to (address, display name); byte order, the first of equal keys kept.
    std::map<typ_String, std::pair<typ_String, typ_String>> m_contacts;
    std::vector<typ_String> m_rowKeys;
    std::vector<typ_String> m_addresses;
    std::vector<typ_String> m_names;
    char m_toggleKey = 'S';
    bool m_loaded = false;
    bool m_created = false;
};
