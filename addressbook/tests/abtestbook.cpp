/*
 * Sets up a registered COM server, a reset registry and a newly created database for each test,
 * and opens the book through m_helper. Tests write entries and records through m_helper, drive the
 * dialogs with made-up clicks and text, and read results from the rows on show or, through the
 * separate m_reader, from the book itself. A hook answers message boxes with OK and queues them
 * for TakeMessages. The steps of SetUp build on one another, and TearDown drops the interfaces
 * before it shuts COM down.
 */
#include "abtestbook.h"

#include "addressbook/controls.h"
#include "addressbook/messages.h"
#include "addressbook/settings.h"
#include "core/reg/registry.h"
#include "platform/com/bstr.h"
#include "platform/com/runtime.h"
#include "platform/com/variant.h"
#include "platform/ui/command.h"
#include "testdata/program.h"

#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <set>

namespace abtest {

namespace {

// The returned pointer owns the string; as a temporary inside a call it lives until that call is
// over.
com_BstrPtr Text(const std::string& utf8) {
    return com_BstrPtr(com_BstrFromUtf8(utf8));
}

void SetText(IPropertySet* set, const std::string& name, const std::string& value) {
    com_Variant variant;
    // The type tag has to match the member filled next, since the receiver uses it to tell how to
    // read the union.
    variant.Get().vt = VT_BSTR;
    variant.Get().bstrVal = com_BstrFromUtf8(value);
    std::int32_t done = 0;
    ASSERT_EQ(set->SetProperty(Text(name).get(), variant.Get(), &done), S_OK);
    // The call reports through done as well as through its result, so S_OK alone does not prove
    // that the value was taken.
    ASSERT_EQ(done, 1) << name;
}

} // namespace

// A failed assertion here leaves the rest undone and skips the test body, but TearDown still runs
// and so may meet empty references.
void AddressBookTest::SetUp() {
    m_folder.UseAsHome();
    reg_Registry::ResetForTesting();
    ASSERT_EQ(com_CoInitialize(), S_OK);
    // The server is registered by a separate program, and this has to happen before
    // com_CoCreateInstance below looks up its class.
    const testdata::ProgramRun registered =
        testdata::RunProgram(m_folder, {QN_REGSVR, QN_ADDRESSBOOK_SERVER});
    ASSERT_EQ(registered.exitCode, 0) << registered.output;
    m_book = m_folder.File("book.db");
    const testdata::ProgramRun made =
        testdata::RunProgram(m_folder, {QN_ADDRESSBOOK_DB, "create", m_book});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // Set before UseDatabase writes the path, as that call names only a section and a value.
    ASSERT_TRUE(ab_SetRegistryBase());
    UseDatabase(m_book);
    ASSERT_EQ(com_CoCreateInstance(CLSID_AddressBook, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAddressBook, reinterpret_cast<void**>(m_helper.Out())),
              S_OK);
    ASSERT_TRUE(ab_Open(m_helper.Get(), m_book));
    ab_SetMessageCaption();
    ui_SetMessageBoxHook([this](const ui_MessageBoxRequest& request) {
        m_requests.push_back(request);
        // The caller sees the same answer as if the user had pressed OK.
        return static_cast<int>(ui_kIdOk);
    });
}

void AddressBookTest::TearDown() {
    // The hook holds this fixture's address, so it is removed before the fixture goes away.
    ui_SetMessageBoxHook({});
    m_reader.Reset();
    m_helper.Reset();
    com_CoUninitialize();
    reg_Registry::ResetForTesting();
}

void AddressBookTest::UseDatabase(const std::string& path) {
    ASSERT_TRUE(reg_WriteString(kRegMachine, "Database", "Path", path));
}

// An absent name is not set at all, while an empty one is stored as "". An address has no such
// difference: an empty one is left out. Failures are recorded with EXPECT because the ASSERT
// macros can't be used in a function that returns a value.
std::int32_t AddressBookTest::Add(const Person& person) {
    ab_Ref<IAddressEntry> entry = ab_NewEntry(m_helper.Get());
    ab_Ref<IPropertySet> values = ab_GetProperties(entry.Get());
    if (person.lastName)
        SetText(values.Get(), "Lastname", *person.lastName);
    if (person.firstName)
        SetText(values.Get(), "Firstname", *person.firstName);
    if (person.middleName)
        SetText(values.Get(), "Middlename", *person.middleName);
    if (!person.address.empty())
        SetText(values.Get(), "AddressText", person.address);
    std::int32_t saved = 0;
    EXPECT_EQ(entry->Save(&saved), S_OK);
    EXPECT_EQ(saved, 1);
    com_Variant id;
    std::int32_t found = 0;
    EXPECT_EQ(values->GetProperty(Text("PersonID").get(), &id.Get(), &found), S_OK);
    com_Variant number;
    // Converted so that lVal can be read whatever number type the id arrives in.
    EXPECT_EQ(com_VariantChangeType(&number.Get(), &id.Get(), VT_I4), S_OK);
    return number.Get().lVal;
}

void AddressBookTest::Remove(std::int32_t id) {
    ASSERT_TRUE(ab_RemoveEntry(m_helper.Get(), id));
}

std::unique_ptr<CAddressBookDlg> AddressBookTest::Open() {
    auto dialog = std::make_unique<CAddressBookDlg>();
    EXPECT_TRUE(dialog->Create());
    dialog->Show();
    return dialog;
}

// Gives each message once by moving m_taken forward: with three requests, two of them taken, it
// returns the third. The requests themselves stay in the list, so a test can still look at the
// icon of the last one.
std::vector<std::string> AddressBookTest::TakeMessages() {
    std::vector<std::string> texts;
    for (; m_taken < m_requests.size(); ++m_taken)
        texts.push_back(m_requests[m_taken].text);
    return texts;
}

void AddressBookTest::Type(ui_Dialog& dialog, std::uint32_t control, const std::string& utf8) {
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog.GetControl(control));
    ASSERT_NE(edit, nullptr) << control;
    // Replaces the whole text and, unlike a selection set from code, raises the control's change
    // event.
    edit->SetValue(wxString::FromUTF8(utf8));
}

std::string AddressBookTest::TextOf(ui_Dialog& dialog, std::uint32_t control) {
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog.GetControl(control));
    // The marker makes a comparison fail with a readable reason if the id is not that of an edit.
    return edit ? edit->GetValue().utf8_string() : std::string("(no edit)");
}

std::int32_t AddressBookTest::AddRecord(std::int32_t entryId, const std::string& table,
                                        const std::map<std::string, std::string>& values) {
    const ab_Ref<IAddressEntry> entry = ab_GetEntry(m_helper.Get(), entryId);
    // Collects the ids of the table's records, counting from 1 as the collection does. Without a
    // collection the loop does not start, because found is tested first.
    const auto idsOf = [&] {
        std::set<std::int32_t> ids;
        bool found = false;
        const ab_Ref<IIDCollection> collection = ab_GetMultiIDs(entry.Get(), table, found);
        for (std::int32_t i = 1; found && i <= ab_Count(collection.Get()); ++i)
            ids.insert(ab_Item(collection.Get(), i));
        return ids;
    };
    const std::set<std::int32_t> before = idsOf();
    const ab_Ref<IMultiProperty> record = ab_NewMultiProperty(entry.Get(), table);
    const ab_Ref<IPropertySet> set = ab_GetProperties(record.Get());
    // The ending of the name decides the type: "ID" means a number, so its text must be numeric or
    // std::stoi throws.
    for (const auto& [name, value] : values)
        if (name.ends_with("ID"))
            EXPECT_TRUE(ab_SetInt32(set.Get(), name, std::stoi(value))) << name;
        else
            EXPECT_TRUE(ab_SetText(set.Get(), name, value)) << name;
    // The new record is stored by saving the entry it belongs to.
    EXPECT_TRUE(ab_Save(entry.Get()));
    // The new id is the one that was not there before: {4, 7} becoming {4, 7, 9} gives 9.
    for (const std::int32_t id : idsOf())
        if (!before.contains(id))
            return id;
    ADD_FAILURE() << "no new record in " << table;
    return 0;
}

ab_Ref<IAddressEntry> AddressBookTest::Entry(std::int32_t id) {
    // Opens the book through another object each time, so the entry does not come from the one the
    // test wrote with. It stays in m_reader, which keeps it alive while the caller uses the entry.
    EXPECT_EQ(com_CoCreateInstance(CLSID_AddressBook, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAddressBook, reinterpret_cast<void**>(m_reader.Out())),
              S_OK);
    EXPECT_TRUE(ab_Open(m_reader.Get(), m_book));
    return ab_GetEntry(m_reader.Get(), id);
}

std::vector<std::map<std::string, std::string>>
AddressBookTest::Records(std::int32_t entryId, const std::string& table,
                         const std::vector<std::string>& names) {
    std::vector<std::map<std::string, std::string>> records;
    const ab_Ref<IAddressEntry> entry = Entry(entryId);
    if (!entry)
        return records;
    bool found = false;
    const ab_Ref<IIDCollection> ids = ab_GetMultiIDs(entry.Get(), table, found);
    for (std::int32_t i = 1; found && i <= ab_Count(ids.Get()); ++i) {
        const ab_Ref<IMultiProperty> record =
            ab_GetMultiProperty(entry.Get(), table, ab_Item(ids.Get(), i));
        const ab_Ref<IPropertySet> set = ab_GetProperties(record.Get());
        auto& values = records.emplace_back();
        for (const auto& name : names) {
            const auto value = ab_GetValue(set.Get(), name);
            com_Variant text;
            // A property that is missing or can't be turned into text gets no key, so it differs
            // from an empty one in the result.
            if (value && com_Succeeded(com_VariantChangeType(&text.Get(), &value->Get(), VT_BSTR)))
                values[name] = com_BstrToUtf8(text.Get().bstrVal);
        }
    }
    // Sorted so that the result does not depend on the order of the ids; expected lists must be
    // written in the same order.
    std::ranges::sort(records);
    return records;
}

void AddressBookTest::Press(ui_Dialog& dialog, std::uint32_t control) {
    wxWindow* button = dialog.GetControl(control);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, ui_ToWindowId(control));
    click.SetEventObject(button);
    // Runs the handlers before it returns, so a modal dialog opened by the button has closed again
    // by then.
    button->GetEventHandler()->ProcessEvent(click);
}

// Joins the two lines of a row with a bar, as in "Smith, Ann | 1 Main St Springfield".
std::vector<std::string> AddressBookTest::Rows(const CAddressBookDlg& dialog) {
    std::vector<std::string> rows;
    const CEntryListBox& list = dialog.GetList();
    for (std::size_t row = 0; row < list.GetItemCount(); ++row)
        rows.push_back(list.GetRow(row).first + " | " + list.GetRow(row).second);
    return rows;
}

void AddressBookTest::ResizeTo(wxWindow& dialog, wxSize size) {
    dialog.SetSize(size);
    const wxStopWatch watch;
    // The window system may apply the size later, so events are handled until it is reached or 2
    // seconds have passed. Running out of time is not reported here.
    while (dialog.GetSize() != size && watch.Time() < 2000)
        wxTheApp->Yield(true);
    // One more round handles the events that the change of size left behind.
    wxTheApp->Yield(true);
}

} // namespace abtest
