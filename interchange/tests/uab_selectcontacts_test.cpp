// The contact picker over the real engine: the server registered with qn-regsvr into temporary
// roots, a book made by qn-addressbook-db, entries added through a second engine object, message
// boxes answered by the hook; and the picked recipients handed to a stand-in mail program.
#include "interchange/uab/selectcontacts.h"

#include "interchange/mai/simplemapi.h"
#include "interchange/tests/mai_standinmailer.h"

#include "addressbook_engine/interfaces.h"
#include "core/typ/loadstring.h"
#include "platform/com/bstr.h"
#include "platform/com/ref.h"
#include "platform/com/runtime.h"
#include "platform/com/variant.h"
#include "platform/os/codepage.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"
#include "resources/resourcedll.h"
#include "testdata/program.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/listctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Built before any test runs, so that the string table is there when Message and the dialog load
// their texts.
const QN_ResourceDLL s_resourceDll;

constexpr const char* kDatabaseKey = "Software\\Halvorn Tessary\\HalvornAddressBook 3.0\\Database";

// A name that is absent is not the same as an empty one: Add leaves the property of an absent name
// unset. The address is written in every case, even when it is empty.
struct Person {
    std::optional<std::string> first, last;
    std::string address;
};

// Gives each test its own home folder, registered engine and empty book. The tests add entries
// through m_editor and look at them through the dialog, which opens the book by the path in the
// registry, so both sides meet only in the database file.
class UabSelectContacts : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: the registration and the registry setting below are to land in the
        // temporary folder and not in the user's own home.
        m_folder.UseAsHome();
        ASSERT_EQ(com_CoInitialize(), S_OK);
        ASSERT_EQ(testdata::RunProgram(m_folder, {QN_REGSVR, QN_ADDRESSBOOK_SERVER}).exitCode, 0);
        m_path = m_folder.File("book.db");
        ASSERT_EQ(testdata::RunProgram(m_folder, {QN_ADDRESSBOOK_DB, "create", m_path}).exitCode,
                  0);
        SetPath(m_path);
        // Records each message box and answers OK at once, so that no test waits for a user. The
        // hook captures this fixture, and TearDown has to put the previous one back before the
        // fixture is gone.
        m_previousBox = ui_SetMessageBoxHook([this](const ui_MessageBoxRequest& box) {
            m_boxes.push_back(box);
            return int(ui_kIdOk);
        });
    }
    void TearDown() override {
        ui_SetMessageBoxHook(std::move(m_previousBox));
        // The engine object must be released while COM is still initialised; left to the member's
        // destructor, the release would come after com_CoUninitialize.
        m_editor.Reset();
        com_CoUninitialize();
    }

    static void SetPath(const std::string& path) {
        registry_Key key;
        ASSERT_EQ(registry_Key::Create(registry_Root::LocalMachine, kDatabaseKey, key),
                  registry_Status::Ok);
        // A registry string is stored with its terminating zero, and the size passed below counts
        // it: a path of 10 characters is written as 11 bytes.
        const std::string bytes = path + '\0';
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        ASSERT_EQ(key.SetValue("Path", kRegistryTypeString, {data, bytes.size()}),
                  registry_Status::Ok);
    }

    void Add(const Person& person) {
        // The editor is created and opened on the first entry only. Tests that add none, such as
        // the one that unregisters the server, therefore hold no engine object of their own.
        if (!m_editor) {
            ASSERT_EQ(com_CoCreateInstance(CLSID_AddressBook, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IAddressBook, m_editor.VoidOut()),
                      S_OK);
            std::int32_t opened = 0;
            ASSERT_EQ(m_editor->Open(com_BstrPtr(com_BstrFromUtf8(m_path)).get(), &opened), S_OK);
            ASSERT_EQ(opened, 1);
        }
        com_Ref<IAddressEntry> entry;
        com_Ref<IPropertySet> values;
        ASSERT_EQ(m_editor->NewEntry(entry.Out()), S_OK);
        ASSERT_EQ(entry->GetProperties(values.Out()), S_OK);
        const auto set = [&](const char* name, const std::string& text) {
            VARIANT value;
            value.vt = VT_BSTR;
            value.bstrVal = com_BstrFromUtf8(text);
            // Adopt takes over the string allocated above and frees it when the lambda returns, so
            // it must not be freed here as well.
            const com_Variant owned = com_Variant::Adopt(value);
            std::int32_t done = 0;
            EXPECT_EQ(
                values->SetProperty(com_BstrPtr(com_BstrFromUtf8(name)).get(), owned.Get(), &done),
                S_OK);
        };
        if (person.first)
            set("Firstname", *person.first);
        if (person.last)
            set("Lastname", *person.last);
        set("EmailAddress", person.address);
        std::int32_t saved = 0;
        ASSERT_EQ(entry->Save(&saved), S_OK);
        ASSERT_EQ(saved, 1);
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& box : m_boxes)
            texts.push_back(box.text);
        return texts;
    }
    // The resource texts are Cp1252 while a message box request is compared as UTF-8, so the text
    // is converted before it is returned.
    static std::string Message(std::uint32_t id) {
        typ_String text;
        typ_LoadString(text, id);
        return os_Cp1252ToUtf8(text);
    }

    testdata::TempFolder m_folder;
    std::string m_path;
    com_Ref<IAddressBook> m_editor;
    std::vector<ui_MessageBoxRequest> m_boxes;
    ui_MessageBoxHook m_previousBox;
};

} // namespace

TEST_F(UabSelectContacts, ListsTheEntriesWithAnAddressOnceEachInByteOrderOfTheirKeys) {
    Add({"Ann", "Smith", "ann@example.org"});
    Add({std::nullopt, std::nullopt, "nobody@example.org"});
    Add({"Ann", std::nullopt, "a@example.org"});
    Add({"Ann", "Smith", "ann@example.org"}); // the same key again
    Add({"Jan", "de Vries", "jan@example.org"});
    Add({"Bo", "Zeller", "bo@example.org"});
    Add({"Cy", "Young", ""}); // no address: not listed
    uab_SelectContactsDlg dialog(nullptr);
    ASSERT_TRUE(dialog.LoadAddressBook());
    ASSERT_TRUE(dialog.CreateWindow());
    // Seven entries give five rows: the repeated Smith is merged and Young has no address. A key
    // is last name, first name and address, with absent parts left out. Bytes decide the order, so
    // "de Vries" follows "Zeller" because 'd' (0x64) is greater than 'Z' (0x5A).
    EXPECT_EQ(dialog.GetRowKeys(),
              (std::vector<typ_String>{"Ann, a@example.org", "Smith, Ann, ann@example.org",
                                       "Zeller, Bo, bo@example.org",
                                       "de Vries, Jan, jan@example.org", "nobody@example.org"}));
    wxListCtrl* list = dialog.GetList();
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(1).utf8_string(), "Smith, Ann, ann@example.org");
    EXPECT_TRUE(m_boxes.empty());

    // Send with the entry without names and Smith checked: row order, the names beside them.
    list->CheckItem(4, true);
    // Row 4 was checked before row 1, yet the results below come in row order.
    list->CheckItem(1, true);
    dialog.OnSend();
    EXPECT_EQ(dialog.GetAddresses(),
              (std::vector<typ_String>{"ann@example.org", "nobody@example.org"}));
    // Names are joined first name first, unlike in the row key. The entry without names gives an
    // empty string, which keeps both lists the same length, so that index 1 means the same
    // recipient in each.
    EXPECT_EQ(dialog.GetNames(), (std::vector<typ_String>{"Ann Smith", ""}));
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(UabSelectContacts, TheToggleKeyFlipsTheSelectedRowAndTheButtonsCheckAll) {
    Add({"Ann", "Smith", "ann@example.org"});
    Add({"Bo", "Zeller", "bo@example.org"});
    uab_SelectContactsDlg dialog(nullptr);
    // LoadAddressBook is not called here: creating the window loads the book by itself, as the two
    // rows below show.
    ASSERT_TRUE(dialog.CreateWindow());
    EXPECT_EQ(dialog.GetToggleKey(), 'S');
    wxListCtrl* list = dialog.GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    // Hands the key event straight to the dialog, so the test needs neither a real keyboard nor
    // the focus.
    const auto press = [&](int key) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(event);
    };
    // Row 1 is selected but not checked. The toggle key acts on the selection, which is why row 0
    // stays unchecked throughout.
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    press('S');
    EXPECT_FALSE(list->IsItemChecked(0));
    EXPECT_TRUE(list->IsItemChecked(1));
    press('S');
    EXPECT_FALSE(list->IsItemChecked(1));
    // Any key other than the toggle key leaves the check mark alone; 'T' stands for these.
    press('T');
    EXPECT_FALSE(list->IsItemChecked(1));

    // The event starts at the button, as a real click does, and travels up from there to its
    // parents.
    const auto click = [&](std::uint32_t id) {
        wxCommandEvent event(wxEVT_BUTTON, dialog.GetControl(id)->GetId());
        event.SetEventObject(dialog.GetControl(id));
        dialog.GetControl(id)->ProcessWindowEvent(event);
    };
    click(uab_SelectContactsDlg::kSelectAll);
    EXPECT_TRUE(list->IsItemChecked(0) && list->IsItemChecked(1));
    click(uab_SelectContactsDlg::kClearAll);
    EXPECT_FALSE(list->IsItemChecked(0) || list->IsItemChecked(1));
    // Sending with nothing checked is no error: the dialog still ends with OK and both lists are
    // empty.
    click(1); // Send
    EXPECT_TRUE(dialog.GetAddresses().empty()) << "nothing checked";
    EXPECT_TRUE(dialog.GetNames().empty());
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(UabSelectContacts, WithoutEngineOrSettingNothingLoadsAndNothingIsSaid) {
    registry_Key key;
    ASSERT_EQ(registry_Key::Open(registry_Root::LocalMachine, kDatabaseKey,
                                 registry_Access::ReadWrite, key),
              registry_Status::Ok);
    // First case: the key exists but has no path in it, so the load gives up without a message
    // box.
    ASSERT_EQ(key.DeleteValue("Path"), registry_Status::Ok);
    {
        uab_SelectContactsDlg dialog(nullptr);
        EXPECT_FALSE(dialog.LoadAddressBook());
        EXPECT_TRUE(m_boxes.empty());
    }
    // Second case: the setting is back, but the server is unregistered, so no engine can be
    // created. This too stays silent, unlike a book that the engine fails to open.
    SetPath(m_folder.File("missing.db"));
    ASSERT_EQ(testdata::RunProgram(m_folder, {QN_REGSVR, "-u", QN_ADDRESSBOOK_SERVER}).exitCode, 0);
    uab_SelectContactsDlg dialog(nullptr);
    EXPECT_FALSE(dialog.LoadAddressBook());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(UabSelectContacts, ABookThatDoesNotOpenSaysSoAndThePickerThatThereAreNoContacts) {
    std::ofstream(m_folder.File("damaged.db")) << "not a database";
    SetPath(m_folder.File("damaged.db"));
    uab_SelectContactsDlg dialog(nullptr);
    EXPECT_FALSE(dialog.LoadAddressBook());
    EXPECT_EQ(Messages(), (std::vector<std::string>{Message(26050)}));
    EXPECT_EQ(m_boxes[0].icon, ui_MessageBoxIcon::Error);
    // Cleared so that the next check sees only the boxes raised by creating the window. That tries
    // to load again and repeats the error, then adds the message about having no contacts; the
    // window is still made, with an empty list.
    m_boxes.clear();
    ASSERT_TRUE(dialog.CreateWindow());
    EXPECT_EQ(dialog.GetList()->GetItemCount(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Message(26050), Message(26057)}));
}

TEST_F(UabSelectContacts, ThePickedRecipientsReachTheMailProgramWithTheProject) {
    Add({"Ann", "Smith", "ann@example.org"});
    Add({"Bo", "Zeller", "bo@example.org"});
    Add({"Cy", "Young", "cy@example.org"});
    const mai_test::StandInMailer mailer(m_folder);
    const std::string project = m_folder.File("Party.qn");
    std::ofstream(project) << "project";

    uab_SelectContactsDlg dialog(nullptr);
    ASSERT_TRUE(dialog.CreateWindow());
    wxListCtrl* list = dialog.GetList();
    // Rows are sorted by key, not by the order of adding: Smith is row 0, Young row 1 and Zeller
    // row 2. Leaving out the middle row shows that only checked rows are sent.
    list->CheckItem(0, true); // Smith
    list->CheckItem(2, true); // Zeller, after Young
    dialog.Show();
    // Several rounds of event handling give the dialog the chance to lay itself out and paint
    // before the picture is taken.
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
    // Only the writing of the picture is checked, not what it shows.
    EXPECT_TRUE(
        ui_WriteScreenPng(std::string(QN_TEST_OUTPUT_DIR) + "/contact_picker.png", &dialog));
    dialog.Hide();
    dialog.OnSend();
    mai_SimpleMAPI mapi;
    bool cancelled = false;
    ASSERT_TRUE(mapi.Logon(cancelled));
    ASSERT_TRUE(mapi.SendMail("Party", dialog.GetNames(), dialog.GetAddresses(), project));
    const std::vector<std::string> lines = mailer.Arguments();
    // Five fixed arguments come first, from --utf8 to the attached file, so the two addresses
    // stand at indexes 5 and 6.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], "ann@example.org");
    EXPECT_EQ(lines[6], "bo@example.org");
}
