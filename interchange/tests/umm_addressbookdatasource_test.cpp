/*
 * Checks the address book data source against the real engine, with the registry and the book kept
 * in a temporary folder. SetPath writes the setting through which the source finds its book, while
 * a second engine object, m_editor, adds entries to the same file. That editor also supplies
 * expected values, such as the field names and the first number of a telephone kind, so the tests
 * follow the engine's own order. OpenEditor has to run before the helpers that use the editor. The
 * last test does without the fixture, because it needs an engine that is not registered.
 */
#include "interchange/umm/addressbookdatasource.h"

#include "addressbook_engine/interfaces.h"
#include "platform/com/ref.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"
#include "resources/resourcedll.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Handed on to the child programs, so that they work with the same environment as the test.
extern char** environ;

namespace {

// Maps the resource library, whose string table names the database setting.
const QN_ResourceDLL s_resourceDll;

constexpr const char* kDatabaseKey = "Software\\Halvorn Tessary\\HalvornAddressBook 3.0\\Database";

// The result owns the string. Used as Text(...).get() inside a call, it lives until the end of the
// full expression, so the pointer is valid for the length of that call only.
com_BstrPtr Text(std::string_view text) {
    return com_BstrPtr(com_BstrFromUtf8(text));
}

// Runs an argument vector (no shell); its exit status, -1 when it did not run or end.
int RunProgram(std::vector<std::string> arguments) {
    // The pointers lead into the strings of the parameter, which is taken by value and so stays
    // alive and writable until the child has ended. The list must end with a null pointer.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument has to be the path of the program.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program killed by a signal has no exit status and gives -1 as well, which no caller can
    // mistake for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Takes the type and the raw bytes, so that a test can also store values that are not proper
// strings. Nothing is added to the bytes; SetPath appends the terminating zero itself. The key is
// created if it is not there.
void SetValue(std::string_view name, std::uint32_t type, const std::string& bytes) {
    registry_Key key;
    ASSERT_EQ(registry_Key::Create(registry_Root::LocalMachine, kDatabaseKey, key),
              registry_Status::Ok);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    ASSERT_EQ(key.SetValue(name, type, {data, bytes.size()}), registry_Status::Ok);
}

void SetPath(const std::string& path) {
    SetValue("Path", kRegistryTypeString, path + '\0');
}

// A telephone to add: the number and the id of its description in the book, for example 1 for
// Home.
struct Phone {
    std::string number;
    std::int32_t description;
};

class UmmAddressBook : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.UseAsHome();
        ASSERT_EQ(com_CoInitialize(), S_OK);
        ASSERT_EQ(RunProgram({QN_REGSVR, QN_ADDRESSBOOK_SERVER}), 0);
        m_path = m_folder.File("book.db");
        ASSERT_EQ(RunProgram({QN_ADDRESSBOOK_DB, "create", m_path}), 0);
    }
    void TearDown() override {
        // The editor goes first: it is an object of the server too, and while it lives the server
        // could not report that it holds none.
        m_editor.Reset();
        // Every reference a source took is released: the server holds no object.
        if (void* library = dlopen(QN_ADDRESSBOOK_SERVER, RTLD_NOW | RTLD_NOLOAD)) {
            auto* canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(library, "DllCanUnloadNow"));
            EXPECT_EQ(canUnload(), S_OK);
            dlclose(library);
        }
        // Comes last, because the check above needs the server still loaded.
        com_CoUninitialize();
    }

    // The book as the address book program edits it, beside the source's own.
    void OpenEditor() {
        ASSERT_EQ(com_CoCreateInstance(CLSID_AddressBook, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IAddressBook, m_editor.VoidOut()),
                  S_OK);
        std::int32_t opened = 0;
        ASSERT_EQ(m_editor->Open(Text(m_path).get(), &opened), S_OK);
        ASSERT_EQ(opened, 1);
    }

    void SetText(IPropertySet* values, std::string_view name, std::string_view text) {
        VARIANT value;
        value.vt = VT_BSTR;
        value.bstrVal = com_BstrFromUtf8(text);
        // Takes ownership of the string made above and frees it on return.
        const com_Variant owned = com_Variant::Adopt(value);
        std::int32_t done = 0;
        EXPECT_EQ(values->SetProperty(Text(name).get(), owned.Get(), &done), S_OK);
        EXPECT_EQ(done, 1);
    }

    // Saves an entry; answers its entry number.
    std::string AddPerson(std::string_view lastname, std::string_view note,
                          const std::vector<Phone>& phones) {
        com_Ref<IAddressEntry> entry;
        com_Ref<IPropertySet> values;
        EXPECT_EQ(m_editor->NewEntry(entry.Out()), S_OK);
        EXPECT_EQ(entry->GetProperties(values.Out()), S_OK);
        SetText(values.Get(), "Lastname", lastname);
        // An empty note leaves the property unset instead of storing an empty text.
        if (!note.empty())
            SetText(values.Get(), "NoteText", note);
        // Each telephone is a property set of its own below the entry. They are not saved singly;
        // the one Save of the entry below covers them.
        for (const Phone& phone : phones) {
            com_Ref<IMultiProperty> multi;
            com_Ref<IPropertySet> phoneValues;
            EXPECT_EQ(entry->NewMultiProperty(Text("Telephone").get(), multi.Out()), S_OK);
            EXPECT_EQ(multi->GetProperties(phoneValues.Out()), S_OK);
            SetText(phoneValues.Get(), "TelephoneNumber", phone.number);
            VARIANT id;
            id.vt = VT_I4;
            id.lVal = phone.description;
            std::int32_t done = 0;
            EXPECT_EQ(phoneValues->SetProperty(Text("TelephoneDescriptionID").get(), id, &done),
                      S_OK);
        }
        std::int32_t saved = 0;
        EXPECT_EQ(entry->Save(&saved), S_OK);
        EXPECT_EQ(saved, 1);
        com_Variant key;
        std::int32_t found = 0;
        EXPECT_EQ(values->GetProperty(Text("PersonID").get(), &key.Get(), &found), S_OK);
        // The number is turned into text in place, so that it can be compared with a cell of the
        // source. FirstNumber turns it back with std::stoi.
        EXPECT_EQ(com_VariantChangeType(&key.Get(), &key.Get(), VT_BSTR), S_OK);
        return com_BstrToUtf8(key.Get().bstrVal);
    }

    // The number of the entry's first telephone of the description, in the engine's order.
    std::string FirstNumber(const std::string& entryID, std::int32_t description) {
        com_Ref<IAddressEntry> entry;
        com_Ref<IIDCollection> ids;
        std::int32_t found = 0;
        std::int32_t count = 0;
        EXPECT_EQ(m_editor->GetEntry(std::stoi(entryID), entry.Out()), S_OK);
        EXPECT_EQ(entry->GetMultiIDs(Text("Telephone").get(), ids.Out(), &found), S_OK);
        EXPECT_EQ(ids->Count(&count), S_OK);
        // The engine's collections count from 1, so the last valid index is the count itself.
        for (std::int32_t i = 1; i <= count; ++i) {
            std::int32_t id = 0;
            com_Ref<IMultiProperty> phone;
            com_Ref<IPropertySet> values;
            com_Variant type;
            com_Variant number;
            EXPECT_EQ(ids->Item(i, &id), S_OK);
            EXPECT_EQ(entry->GetMultiProperty(Text("Telephone").get(), id, phone.Out()), S_OK);
            EXPECT_EQ(phone->GetProperties(values.Out()), S_OK);
            values->GetProperty(Text("TelephoneDescriptionID").get(), &type.Get(), &found);
            values->GetProperty(Text("TelephoneNumber").get(), &number.Get(), &found);
            if (type.Type() == VT_I4 && type.Get().lVal == description)
                return com_BstrToUtf8(number.Get().bstrVal);
        }
        // No telephone number looks like this, so a missing one shows plainly in the message of a
        // failed check.
        return "<none>";
    }

    // The UI names of the engine's field map, in its order.
    std::vector<std::string> UIFieldNames() {
        com_Ref<IUIFieldMap> map;
        std::int32_t found = 0;
        std::int32_t count = 0;
        EXPECT_EQ(m_editor->GetUIFieldMap(map.Out(), &found), S_OK);
        EXPECT_EQ(map->Count(&count), S_OK);
        std::vector<std::string> names;
        for (std::int32_t i = 1; i <= count; ++i) {
            com_Variant name;
            EXPECT_EQ(map->UIName(i, &name.Get()), S_OK);
            // The names are compared with those of the source, which are in Cp1252.
            names.push_back(com_BstrToCp1252(name.Get().bstrVal));
        }
        return names;
    }

    testdata::TempFolder m_folder;
    std::string m_path;
    com_Ref<IAddressBook> m_editor;
};

std::vector<std::string> FieldNames(const umm_DataSource& source) {
    std::vector<std::string> names(source.GetFieldCount());
    for (std::size_t f = 0; f < names.size(); ++f)
        source.GetFieldName(f, names[f]);
    return names;
}

// The cell of a record under a field name.
std::string Cell(const umm_DataSource& source, std::size_t record, const std::string& field) {
    // Finds the column by its name, so that the tests do not depend on where the engine puts a
    // field. An unknown name gives "<no field>", which cannot be taken for an empty cell.
    const auto names = FieldNames(source);
    const auto found = std::ranges::find(names, field);
    std::string value = "<no field>";
    if (found != names.end())
        source.GetValue(record, found - names.begin(), value);
    return value;
}

} // namespace

TEST_F(UmmAddressBook, LoadsEveryEntryByLastNameWithThePhonesPerDescription) {
    OpenEditor();
    // Descriptions of the default book: 1 Home, 2 Work, 3 Mobile.
    const std::string bergID =
        AddPerson("Berg", "line one\r\nline two", {{"111", 1}, {"112", 1}, {"200", 2}});
    // Added after Berg and in lower case, yet expected first. By plain byte order 'B' (0x42) would
    // come before 'a' (0x61), so this shows that case does not count in the order.
    AddPerson("adams", "", {});
    AddPerson("Carlsen", "", {{"300", 3}});
    SetPath(m_path);

    umm_AddressBookDataSource source;
    ASSERT_EQ(source.Load(), umm_Loaded);
    std::vector<std::string> fields = UIFieldNames();
    // The telephone descriptions follow the engine's own fields as extra columns, one for each
    // description, even for those that no entry uses.
    for (const char* phone : {"Home", "Work", "Mobile", "Fax", "Pager", "Other"})
        fields.push_back(phone);
    EXPECT_EQ(FieldNames(source), fields);
    ASSERT_EQ(source.GetRecordCount(), 3u); // no header row
    // Berg has two Home numbers but there is one Home column, which takes the first. Which of them
    // is first is up to the engine, so the test asks it instead of assuming 111.
    const std::string home = FirstNumber(bergID, 1);
    EXPECT_TRUE(home == "111" || home == "112") << home;
    // The line break in Berg's note, two characters, comes out as a single space, so that the
    // record stays on one line.
    const std::vector<std::vector<std::string>> expected = {
        // Last Name, Notes, Home, Work, Mobile, Fax
        {"adams", "", "", "", "", ""},
        {"Berg", "line one line two", home, "200", "", ""},
        {"Carlsen", "", "", "", "300", ""},
    };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        std::vector<std::string> cells;
        for (const char* field : {"Last Name", "Notes", "Home", "Work", "Mobile", "Fax"})
            cells.push_back(Cell(source, r, field));
        EXPECT_EQ(cells, expected[r]);
    }
    // A number field reads as its text.
    EXPECT_EQ(Cell(source, 1, "Entry Number"), bergID);

    // The book stays open: a changed setting is not read again.
    SetPath(m_folder.File("elsewhere.db"));
    EXPECT_EQ(source.OpenBook(), umm_Loaded);
    // Added through the editor while the source has the book open. The next Load must see it and
    // must replace the old records: 3 and 1 make 4, where appending would give 7.
    AddPerson("Dahl", "", {});
    EXPECT_EQ(source.Load(), umm_Loaded);
    EXPECT_EQ(source.GetRecordCount(), 4u);
}

TEST_F(UmmAddressBook, ABookWithoutEntriesHasNothingToRead) {
    OpenEditor();
    SetPath(m_path);
    umm_AddressBookDataSource source;
    EXPECT_EQ(source.Load(), umm_NothingToRead);
    EXPECT_EQ(source.GetRecordCount(), 0u);
    // The columns do not depend on the entries: an empty book still has the engine's fields and
    // the six telephone descriptions.
    EXPECT_EQ(source.GetFieldCount(), UIFieldNames().size() + 6);
}

TEST_F(UmmAddressBook, ASettingThatNamesNoDatabaseCannotBeOpened) {
    const std::string notABook = m_folder.File("notes.txt");
    std::ofstream(notABook) << "not a database";
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    // NoKey does nothing, because the loop has already deleted the key. The lengths given to
    // std::string keep the zero bytes, at which a plain literal would end. TooLong stores 1024
    // characters and a zero.
    const Case cases[] = {
        {"NoKey", [] {}},
        {"NoValue", [] { SetValue("Other", kRegistryTypeString, std::string("x\0", 2)); }},
        {"NotAString", [] { SetValue("Path", kRegistryTypeDWord, std::string("\1\0\0\0", 4)); }},
        {"TooLong", [] { SetPath(std::string(1024, 'a')); }},
        {"MissingFile", [&] { SetPath(m_folder.File("missing.db")); }},
        {"NotADatabase", [&] { SetPath(notABook); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the key, as the one before ended with a valid path. In the
        // first round there may be no key to delete, so only a real I/O error counts as a failure.
        EXPECT_NE(registry_DeleteKey(registry_Root::LocalMachine, kDatabaseKey),
                  registry_Status::IoError);
        c.set();
        umm_AddressBookDataSource source;
        EXPECT_EQ(source.OpenBook(), umm_CannotOpen);
        // Load opens the book itself when none is open, and passes on the same result as OpenBook.
        EXPECT_EQ(source.Load(), umm_CannotOpen);
        // The failed attempt kept nothing: once the setting is right, the book opens.
        SetPath(m_path);
        EXPECT_EQ(source.OpenBook(), umm_Loaded);
    }
}

// A plain TEST, since the fixture would register the server. The result differs from that of a
// wrong setting: umm_EngineError and not umm_CannotOpen, although no path is set here either.
TEST(UmmAddressBookEngine, AnEngineThatCannotBeCreatedIsAnEngineError) {
    testdata::TempFolder folder;
    folder.UseAsHome(); // nothing registered
    ASSERT_EQ(com_CoInitialize(), S_OK);
    {
        // The inner block destroys the source before COM is shut down below.
        umm_AddressBookDataSource source;
        EXPECT_EQ(source.OpenBook(), umm_EngineError);
        EXPECT_EQ(source.Load(), umm_EngineError);
        EXPECT_EQ(source.GetRecordCount(), 0u);
    }
    com_CoUninitialize();
}
