// The engine's object server as its clients see it: registered with qn-regsvr into temporary
// roots and created by class identifier, over a database made by qn-addressbook-db. This program
// links only the object layer and the interface header.
#include "addressbook_engine/interfaces.h"
#include "platform/com/ref.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"
#include "testdata/program.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The path the build passes in. The tests use this exact string for registration, for dlopen and
// as the expected InprocServer32 value, so the three must stay the same spelling.
const std::string kServer = QN_ADDRESSBOOK_SERVER;

// Returns an owning pointer, so Text(x).get() inside a call stays valid until the end of that full
// expression and is then freed. Don't keep the raw pointer past the statement.
com_BstrPtr Text(std::string_view utf8) {
    return com_BstrPtr(com_BstrFromUtf8(utf8));
}

// The pointer goes in before the type tag, so the variant isn't marked as a string until it holds
// one. Callers pass Get() of the temporary, which lives through the call.
com_Variant TextValue(std::string_view utf8) {
    com_Variant value;
    value.Get().bstrVal = com_BstrFromUtf8(utf8);
    value.Get().vt = VT_BSTR;
    return value;
}

// The text of a value, "<empty>" for an empty one, "<vt N>" for one of another type.
std::string Describe(const VARIANT& value) {
    // The type tag is tested before a union member is read, since only the member that matches vt
    // holds a value. A VT_I4 of 77 gives "77", while a double, whose tag is 5, gives "<vt 5>".
    if (value.vt == VT_EMPTY)
        return "<empty>";
    if (value.vt == VT_BSTR)
        return com_BstrToUtf8(value.bstrVal);
    if (value.vt == VT_I4)
        return std::to_string(value.lVal);
    return "<vt " + std::to_string(value.vt) + ">";
}

std::string Property(IPropertySet* set, std::string_view name) {
    com_Variant value;
    // Starts at -1, which is neither of the answers 0 and 1, so a call that leaves the result
    // unwritten isn't taken for success.
    std::int32_t found = -1;
    if (set->GetProperty(Text(name).get(), &value.Get(), &found) != S_OK || found != 1)
        return "<none>";
    return Describe(value.Get());
}

// Opened in binary so that bytes arrive unchanged, embedded zeros included. A file that can't be
// opened reads as "", so an expected "" holds both for an empty log and for one that was never
// created.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

using testdata::ProgramRun;
using testdata::RunProgram;

// An empty name asks for the key's default value, which is what most of the registration checks
// read.
std::string StringValue(const std::string& path, std::string_view name = "") {
    registry_Key key;
    // The stored data carries a terminating zero that the return below drops, so a value of "ab"
    // is held as three bytes. The emptiness check must come first, because end() - 1 isn't valid
    // on empty data.
    registry_Value value;
    if (registry_Key::Open(registry_Root::ClassesRoot, path, registry_Access::Read, key) !=
            registry_Status::Ok ||
        key.QueryValue(name, value) != registry_Status::Ok || value.data.empty())
        return "<missing>";
    return std::string(value.data.begin(), value.data.end() - 1);
}

// Answers only whether the key can be opened for reading. It suits keys such as Programmable, for
// which no value is expected.
bool KeyExists(const std::string& path) {
    registry_Key key;
    return registry_Key::Open(registry_Root::ClassesRoot, path, registry_Access::Read, key) ==
           registry_Status::Ok;
}

// An export of the server, loaded (once more) into this process.
template <class Function>
Function* ServerExport(void* library, const char* name) {
    // The caller supplies the function type, and nothing checks it against the library, so it must
    // match the export's real signature. An unknown name gives null.
    return reinterpret_cast<Function*>(dlsym(library, name));
}

// Each test gets its own home folder, registration, database and open book, so keys and entries
// from one test can't reach another. A test may release m_book early, as TearDown copes with an
// empty reference.
class AbeServer : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the registration and the first object creation, so that both work on the
        // temporary home and not on the user's own registration.
        m_folder.UseAsHome();
        ASSERT_EQ(com_CoInitialize(), S_OK);
        // Creation by class identifier goes through the registration, so this has to precede
        // com_CoCreateInstance. The last check in the installed test shows the same call failing
        // once the class is unregistered.
        Regsvr({kServer});
        m_path = m_folder.File("book.db");
        // The database is made by a separate program before the book opens it. Its output is
        // attached to the assertion, so a failed run explains itself.
        const ProgramRun made = RunProgram(m_folder, {QN_ADDRESSBOOK_DB, "create", m_path});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        ASSERT_EQ(com_CoCreateInstance(CLSID_AddressBook, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IAddressBook, m_book.VoidOut()),
                  S_OK);
        // Open reports in two ways: the HRESULT says the call was carried out, the out value says
        // whether the book was opened. Both are checked, since S_OK can come with a result of 0
        // elsewhere in this interface.
        std::int32_t opened = -1;
        ASSERT_EQ(m_book->Open(Text(m_path).get(), &opened), S_OK);
        ASSERT_EQ(opened, 1);
    }
    void TearDown() override {
        // The book must go before the unload question, because a live object makes DllCanUnloadNow
        // answer S_FALSE. References local to the test body are already released when TearDown
        // runs.
        m_book.Reset();
        // Every object a test made is gone with its references.
        if (void* library = dlopen(kServer.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            // RTLD_NOLOAD yields a handle only if the library is already in the process, so the
            // check is skipped rather than loading the server anew. The handle adds a reference,
            // which dlclose gives back while COM is still initialized.
            EXPECT_EQ(ServerExport<HRESULT()>(library, "DllCanUnloadNow")(), S_OK);
            dlclose(library);
        }
        com_CoUninitialize();
    }

    // Takes the arguments by value so that the program's path can be put in front of them: {"-u",
    // path} runs as regsvr -u path. An exit code other than 0 fails the test with the program's
    // output.
    void Regsvr(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), QN_REGSVR);
        const ProgramRun run = RunProgram(m_folder, arguments);
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }

    // Saves a new entry with that last name (and a telephone number, when given); answers its
    // key.
    std::int32_t AddPerson(std::string_view lastname, std::string_view telephone = {}) {
        com_Ref<IAddressEntry> entry;
        com_Ref<IPropertySet> values;
        std::int32_t done = -1;
        EXPECT_EQ(m_book->NewEntry(entry.Out()), S_OK);
        EXPECT_EQ(entry->GetProperties(values.Out()), S_OK);
        // Only the set's copy changes here. Nothing is stored until Save below.
        EXPECT_EQ(values->SetProperty(Text("Lastname").get(), TextValue(lastname).Get(), &done),
                  S_OK);
        if (!telephone.empty()) {
            com_Ref<IMultiProperty> phone;
            com_Ref<IPropertySet> phoneValues;
            EXPECT_EQ(entry->NewMultiProperty(Text("Telephone").get(), phone.Out()), S_OK);
            EXPECT_EQ(phone->GetProperties(phoneValues.Out()), S_OK);
            EXPECT_EQ(phoneValues->SetProperty(Text("TelephoneNumber").get(),
                                               TextValue(telephone).Get(), &done),
                      S_OK);
        }
        EXPECT_EQ(entry->Save(&done), S_OK);
        EXPECT_EQ(done, 1);
        return std::stoi(Property(values.Get(), "PersonID"));
    }

    // The IDs of a multi-property table of an entry.
    std::vector<std::int32_t> MultiIDs(IAddressEntry* entry, std::string_view table) {
        com_Ref<IIDCollection> ids;
        std::int32_t found = -1;
        std::int32_t count = 0;
        std::vector<std::int32_t> result;
        if (entry->GetMultiIDs(Text(table).get(), ids.Out(), &found) != S_OK || found != 1 ||
            ids->Count(&count) != S_OK)
            return result;
        // The collection counts from 1, so the loop runs up to and including count. With two IDs
        // it asks for items 1 and 2.
        for (std::int32_t i = 1; i <= count; ++i) {
            std::int32_t id = 0;
            EXPECT_EQ(ids->Item(i, &id), S_OK);
            result.push_back(id);
        }
        return result;
    }

    // Declared first and so destroyed last, after m_book has dropped any reference to a database
    // inside the folder.
    testdata::TempFolder m_folder;
    std::string m_path;
    com_Ref<IAddressBook> m_book;
};

// Passes null for an out argument together with other arguments that are themselves unusable, such
// as null names or index 0. Getting E_POINTER and no other answer shows that the pointer check
// comes first.
TEST_F(AbeServer, NullOutArgumentsAnswerEPointerBeforeAnythingElse) {
    const std::int32_t id = AddPerson("Adams", "555-0100");
    com_Ref<IAddressEntry> entry;
    com_Ref<IPropertySet> values;
    com_Ref<IMultiProperty> phone;
    com_Ref<IIDCollection> ids;
    com_Ref<IStaticMap> staticMap;
    com_Ref<IUIFieldMap> uiMap;
    std::int32_t ret = -1;
    // One live object of each kind is obtained with valid arguments first, so the failures below
    // can come only from the null pointers.
    ASSERT_EQ(m_book->GetEntry(id, entry.Out()), S_OK);
    ASSERT_EQ(entry->GetProperties(values.Out()), S_OK);
    ASSERT_EQ(entry->GetMultiProperty(Text("Telephone").get(),
                                      MultiIDs(entry.Get(), "Telephone").at(0), phone.Out()),
              S_OK);
    ASSERT_EQ(m_book->Find(nullptr, ftALL, ffLASTNAME, ids.Out(), &ret), S_OK);
    ASSERT_EQ(m_book->GetStaticMap(Text("TelephoneDescription").get(),
                                   Text("TelephoneDescriptionText").get(), staticMap.Out(), &ret),
              S_OK);
    ASSERT_EQ(m_book->GetUIFieldMap(uiMap.Out(), &ret), S_OK);
    const std::string log = m_folder.File("errors.log");
    // Logging is switched on before the calls so that a search which ran in spite of a null out
    // argument would leave a trace in the file.
    ASSERT_EQ(m_book->SetLogFile(Text(log).get()), S_OK);

    com_Variant value;
    BSTR text = nullptr;
    IIDCollection* collection = nullptr;
    const auto bad = static_cast<FIND_FIELD>(7); // a search that would fail and be logged
    // The lambdas capture by reference and run only in the loop below, so each sees the ret that
    // has just been set to -1. Where a method has two out arguments, there is one case for each
    // being null.
    const std::pair<const char*, std::function<HRESULT()>> calls[] = {
        {"Find results", [&] { return m_book->Find(nullptr, ftCONTAINS, bad, nullptr, &ret); }},
        {"Find result",
         [&] { return m_book->Find(nullptr, ftCONTAINS, bad, &collection, nullptr); }},
        {"Open", [&] { return m_book->Open(nullptr, nullptr); }},
        {"GetEntry", [&] { return m_book->GetEntry(id, nullptr); }},
        {"NewEntry", [&] { return m_book->NewEntry(nullptr); }},
        {"RemoveEntry", [&] { return m_book->RemoveEntry(id, nullptr); }},
        {"GetStaticField value",
         [&] { return m_book->GetStaticField(nullptr, nullptr, 1, nullptr, &ret); }},
        {"GetStaticField result",
         [&] { return m_book->GetStaticField(nullptr, nullptr, 1, &value.Get(), nullptr); }},
        {"GetStaticMap", [&] { return m_book->GetStaticMap(nullptr, nullptr, nullptr, &ret); }},
        {"GetUIField text", [&] { return m_book->GetUIField(nullptr, nullptr, &ret); }},
        {"GetUIField result", [&] { return m_book->GetUIField(nullptr, &text, nullptr); }},
        {"GetUIFieldMap", [&] { return m_book->GetUIFieldMap(nullptr, &ret); }},
        {"Entry GetProperties", [&] { return entry->GetProperties(nullptr); }},
        {"Save", [&] { return entry->Save(nullptr); }},
        {"Reset", [&] { return entry->Reset(nullptr); }},
        {"GetMultiProperty", [&] { return entry->GetMultiProperty(nullptr, 1, nullptr); }},
        {"NewMultiProperty", [&] { return entry->NewMultiProperty(nullptr, nullptr); }},
        {"RemoveMultiProperty", [&] { return entry->RemoveMultiProperty(nullptr, 1, nullptr); }},
        {"GetMultiIDs", [&] { return entry->GetMultiIDs(nullptr, nullptr, &ret); }},
        {"GetProperty value", [&] { return values->GetProperty(nullptr, nullptr, &ret); }},
        {"GetProperty result", [&] { return values->GetProperty(nullptr, &value.Get(), nullptr); }},
        {"SetProperty", [&] { return values->SetProperty(nullptr, value.Get(), nullptr); }},
        {"GetLine text", [&] { return values->GetLine(1, nullptr, nullptr, &ret); }},
        {"GetLine result", [&] { return values->GetLine(1, nullptr, &text, nullptr); }},
        {"SetLine", [&] { return values->SetLine(1, nullptr, nullptr, nullptr); }},
        {"Multi GetProperties", [&] { return phone->GetProperties(nullptr); }},
        {"Remove", [&] { return phone->Remove(nullptr); }},
        {"_NewEnum", [&] { return ids->_NewEnum(nullptr); }},
        {"Item at 0", [&] { return ids->Item(0, nullptr); }},
        {"Item", [&] { return ids->Item(1, nullptr); }},
        {"Count", [&] { return ids->Count(nullptr); }},
        {"Static Count", [&] { return staticMap->Count(nullptr); }},
        {"ID at 0", [&] { return staticMap->ID(0, nullptr); }},
        {"Field at 0", [&] { return staticMap->Field(0, nullptr); }},
        {"UI Count", [&] { return uiMap->Count(nullptr); }},
        {"DBName at 0", [&] { return uiMap->DBName(0, nullptr); }},
        {"UIName at 0", [&] { return uiMap->UIName(0, nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // Set again for each case, so that a write by one call can't hide behind the value left by
        // the one before.
        ret = -1;
        EXPECT_EQ(call(), E_POINTER);
        EXPECT_EQ(ret, -1); // the other out argument is untouched
    }
    // Find was given this pointer but no place for its result, and must not have handed out a
    // collection.
    EXPECT_EQ(collection, nullptr);
    EXPECT_EQ(ReadFile(log), "") << "nothing was searched";
    // The control for the empty log: the same search with both pointers present does run. Its
    // failure shows in the result 0, the null collection and the log, while the HRESULT stays
    // S_OK.
    ASSERT_EQ(m_book->Find(nullptr, ftCONTAINS, bad, &collection, &ret), S_OK);
    EXPECT_EQ(collection, nullptr);
    EXPECT_EQ(ret, 0);
    EXPECT_NE(ReadFile(log), "") << "the same search with its out arguments runs and fails";
}

// Covers the index range of the three list types, then the enumerator made from one of them. The
// expected IDs rely on Find returning the two entries in the order they were added, which is also
// their alphabetical order.
TEST_F(AbeServer, ListsAreOneBasedAndOwnTheirValues) {
    const std::int32_t first = AddPerson("Adams");
    const std::int32_t second = AddPerson("Baker");
    com_Ref<IIDCollection> ids;
    com_Ref<IStaticMap> staticMap;
    com_Ref<IUIFieldMap> uiMap;
    std::int32_t ret = -1;
    ASSERT_EQ(m_book->Find(Text("").get(), ftALL, ffLASTNAME, ids.Out(), &ret), S_OK);
    ASSERT_EQ(ret, 1);
    ASSERT_EQ(m_book->GetStaticMap(Text("TelephoneDescription").get(),
                                   Text("TelephoneDescriptionText").get(), staticMap.Out(), &ret),
              S_OK);
    ASSERT_EQ(ret, 1);
    ASSERT_EQ(m_book->GetUIFieldMap(uiMap.Out(), &ret), S_OK);
    ASSERT_EQ(ret, 1);

    std::int32_t idCount = 0, staticCount = 0, uiCount = 0;
    ASSERT_EQ(ids->Count(&idCount), S_OK);
    ASSERT_EQ(staticMap->Count(&staticCount), S_OK);
    ASSERT_EQ(uiMap->Count(&uiCount), S_OK);
    // Exactly the two entries added above, which also shows that a newly created database holds no
    // entries of its own.
    EXPECT_EQ(idCount, 2);
    EXPECT_EQ(staticCount, 6);
    EXPECT_GT(uiCount, 0);

    com_Variant value;
    // Gives five accessors with different out types one shape, so the same bounds can be tried on
    // each. The values go into ret or value and aren't looked at here.
    struct IndexCase {
        const char* name;
        std::function<HRESULT(std::int32_t)> call;
        std::int32_t count;
    };
    const IndexCase cases[] = {
        {"Item", [&](std::int32_t i) { return ids->Item(i, &ret); }, idCount},
        {"ID", [&](std::int32_t i) { return staticMap->ID(i, &ret); }, staticCount},
        {"Field", [&](std::int32_t i) { return staticMap->Field(i, &value.Get()); }, staticCount},
        {"DBName", [&](std::int32_t i) { return uiMap->DBName(i, &value.Get()); }, uiCount},
        {"UIName", [&](std::int32_t i) { return uiMap->UIName(i, &value.Get()); }, uiCount},
    };
    // With two IDs, indexes 0, 3 and -1 are refused while 1 and 2 are answered. An index outside
    // the range is an error HRESULT, unlike a missing row, which comes back as S_OK.
    for (const auto& [name, call, count] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(0), E_INVALIDARG);
        EXPECT_EQ(call(count + 1), E_INVALIDARG);
        EXPECT_EQ(call(-1), E_INVALIDARG);
        EXPECT_EQ(call(1), S_OK);
        EXPECT_EQ(call(count), S_OK);
    }
    std::int32_t id = 0;
    ASSERT_EQ(ids->Item(1, &id), S_OK);
    EXPECT_EQ(id, first);
    ASSERT_EQ(ids->Item(2, &id), S_OK);
    EXPECT_EQ(id, second);
    ASSERT_EQ(staticMap->ID(3, &id), S_OK);
    ASSERT_EQ(staticMap->Field(3, &value.Get()), S_OK);
    // The index and the stored ID happen to agree here: item 3 has the ID 3. Joining both into one
    // string checks the pair in a single comparison.
    EXPECT_EQ(std::to_string(id) + " " + Describe(value.Get()), "3 Mobile");
    ASSERT_EQ(uiMap->DBName(1, &value.Get()), S_OK);
    EXPECT_EQ(value.Type(), VT_BSTR);

    // The enumerator walks copies: the collection may go first.
    com_Ref<IUnknown> unknown;
    com_Ref<IEnumVARIANT> walker;
    // _NewEnum hands out a plain IUnknown, so the enumerator interface has to be asked for
    // separately.
    ASSERT_EQ(ids->_NewEnum(unknown.Out()), S_OK);
    ASSERT_EQ(unknown->QueryInterface(IID_IEnumVARIANT, walker.VoidOut()), S_OK);
    // Drops the test's only reference to the collection while the enumerator is still held. The
    // values read below must therefore not depend on it.
    ids.Reset();
    VARIANT got[3];
    std::uint32_t fetched = 0;
    // Asking for three when two are left delivers the two and answers S_FALSE. The fetched count,
    // not the HRESULT, tells how many slots were filled.
    EXPECT_EQ(walker->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(Describe(got[0]) + " " + Describe(got[1]),
              std::to_string(first) + " " + std::to_string(second));
    // At the end of the list the answer is again S_FALSE, now with a count of 0, so a caller's
    // loop ends here.
    EXPECT_EQ(walker->Next(1, got + 2, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(walker->Reset(), S_OK);
    // Skipping past the end is also S_FALSE: three steps are asked for and only two exist. The
    // Reset that follows is needed to get back to the first value.
    EXPECT_EQ(walker->Skip(3), S_FALSE);
    com_Ref<IEnumVARIANT> clone;
    EXPECT_EQ(walker->Reset(), S_OK);
    EXPECT_EQ(walker->Skip(1), S_OK);
    // The clone takes over the current position. After Skip(1) its first value is the second
    // entry, not the first.
    ASSERT_EQ(walker->Clone(clone.Out()), S_OK);
    EXPECT_EQ(clone->Next(1, got + 2, &fetched), S_OK);
    EXPECT_EQ(Describe(got[2]), std::to_string(second));
    // By now each slot has been filled: the first two by the walker, the third by the clone. The
    // caller owns what Next wrote and clears it.
    for (auto& item : got)
        com_VariantClear(&item);
}

// A lookup that finds no row still answers 1, so callers must look at the value itself.
// GetStaticMap differs: for an unknown table it answers 0 and gives no map.
TEST_F(AbeServer, LookupsAnswerTrueWithoutARow) {
    std::int32_t ret = -1;
    BSTR name = nullptr;
    ASSERT_EQ(m_book->GetUIField(Text("NoSuchField").get(), &name, &ret), S_OK);
    EXPECT_EQ(ret, 1);
    ASSERT_NE(name, nullptr) << "an empty string, not none";
    EXPECT_EQ(com_SysStringLen(name), 0u);
    // Even the empty string is an allocation that the caller owns. It is freed before name is used
    // for the next call.
    com_SysFreeString(name);
    ASSERT_EQ(m_book->GetUIField(Text("Lastname").get(), &name, &ret), S_OK);
    EXPECT_EQ(com_BstrToUtf8(name), "Last Name");
    com_SysFreeString(name);

    com_Variant value;
    // A known number goes in first, so that an untouched variant can be told from one that was
    // emptied. ID 99 has no row and leaves 77 in place, while ID 2 replaces it with text.
    value.Get().vt = VT_I4;
    value.Get().lVal = 77;
    ASSERT_EQ(m_book->GetStaticField(Text("TelephoneDescription").get(),
                                     Text("TelephoneDescriptionText").get(), 99, &value.Get(),
                                     &ret),
              S_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(Describe(value.Get()), "77") << "left as it was";
    ASSERT_EQ(m_book->GetStaticField(Text("TelephoneDescription").get(),
                                     Text("TelephoneDescriptionText").get(), 2, &value.Get(), &ret),
              S_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(Describe(value.Get()), "Work");

    com_Ref<IStaticMap> map;
    ASSERT_EQ(m_book->GetStaticMap(Text("NoSuchTable").get(), Text("X").get(), map.Out(), &ret),
              S_OK);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(map.Get(), nullptr);

    // Logging is turned on, then given an empty path, then null. Both calls are accepted, and the
    // state after them is the one tested below.
    EXPECT_EQ(m_book->SetLogFile(Text(m_folder.File("errors.log")).get()), S_OK);
    EXPECT_EQ(m_book->SetLogFile(Text("").get()), S_OK);
    EXPECT_EQ(m_book->SetLogFile(nullptr), S_OK);
    com_Ref<IIDCollection> ids;
    // The search with the invalid field writes to the log when one is set, as the first test
    // shows, so an empty file here means that logging really stopped.
    ASSERT_EQ(m_book->Find(nullptr, ftCONTAINS, static_cast<FIND_FIELD>(7), ids.Out(), &ret), S_OK);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(ReadFile(m_folder.File("errors.log")), "") << "logging is off";
}

// The name mixes Latin, Chinese and Greek letters, so a conversion through a single-byte code page
// anywhere between the interface and the database would lose some of them. Both the search and the
// reading back depend on it.
TEST_F(AbeServer, EntriesRoundTripTextOutsideWindows1252) {
    const std::string name = "Zhāng 张 Ωmega";
    const std::int32_t id = AddPerson(name, "555-0199");
    com_Ref<IIDCollection> found;
    std::int32_t ret = -1;
    ASSERT_EQ(m_book->Find(Text(name).get(), ftEXACT, ffLASTNAME, found.Out(), &ret), S_OK);
    std::int32_t count = 0;
    ASSERT_EQ(found->Count(&count), S_OK);
    EXPECT_EQ(count, 1);

    com_Ref<IAddressEntry> entry;
    com_Ref<IPropertySet> values;
    ASSERT_EQ(m_book->GetEntry(id, entry.Out()), S_OK);
    ASSERT_NE(entry.Get(), nullptr);
    ASSERT_EQ(entry->GetProperties(values.Out()), S_OK);
    EXPECT_EQ(Property(values.Get(), "Lastname"), name);
    EXPECT_EQ(Property(values.Get(), "lastname"), "<none>") << "names match case and all";

    // The note is set to empty text first, and its lines are then filled in by number from 1. The
    // two lines are later read back as one value joined by a carriage return and line feed.
    ASSERT_EQ(values->SetProperty(Text("NoteText").get(), TextValue("").Get(), &ret), S_OK);
    ASSERT_EQ(values->SetLine(1, Text("NoteText").get(), Text("first").get(), &ret), S_OK);
    ASSERT_EQ(values->SetLine(2, Text("NoteText").get(), Text("ünd zweite").get(), &ret), S_OK);
    EXPECT_EQ(ret, 1);
    // The refusal shows in the result, not in the HRESULT. The note read back later has two lines,
    // so the refused call added nothing.
    ASSERT_EQ(values->SetLine(3, Text("NoteText").get(), nullptr, &ret), S_OK);
    EXPECT_EQ(ret, 0) << "a null line is refused";
    BSTR line = nullptr;
    ASSERT_EQ(values->GetLine(2, Text("NoteText").get(), &line, &ret), S_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(com_BstrToUtf8(line), "ünd zweite");
    com_SysFreeString(line);
    // Needed before the entry is fetched again below, since the lines so far exist only in this
    // entry's set.
    ASSERT_EQ(entry->Save(&ret), S_OK);
    EXPECT_EQ(ret, 1);

    const std::vector<std::int32_t> phones = MultiIDs(entry.Get(), "Telephone");
    ASSERT_EQ(phones.size(), 1u);
    com_Ref<IMultiProperty> phone;
    com_Ref<IPropertySet> phoneValues;
    ASSERT_EQ(entry->GetMultiProperty(Text("Telephone").get(), phones[0], phone.Out()), S_OK);
    ASSERT_EQ(phone->GetProperties(phoneValues.Out()), S_OK);
    EXPECT_EQ(Property(phoneValues.Get(), "TelephoneNumber"), "555-0199");

    // A second entry object is fetched by key, so the note checked here has been through the save
    // and isn't read from the set that was edited.
    com_Ref<IAddressEntry> again;
    ASSERT_EQ(m_book->GetEntry(id, again.Out()), S_OK);
    ASSERT_EQ(again->GetProperties(values.Out()), S_OK);
    EXPECT_EQ(Property(values.Get(), "NoteText"), "first\r\nünd zweite");

    // IDs without a row: no entry, no multi-property, nothing removed.
    com_Ref<IAddressEntry> none;
    // Only one entry was added, so a key 100 higher has no row. Getting it is not an error: the
    // answer is S_OK with a null entry, and callers must test the pointer.
    ASSERT_EQ(m_book->GetEntry(id + 100, none.Out()), S_OK);
    EXPECT_EQ(none.Get(), nullptr);
    ASSERT_EQ(again->GetMultiProperty(Text("Telephone").get(), phones[0] + 100, phone.Out()), S_OK);
    EXPECT_EQ(phone.Get(), nullptr);
    ASSERT_EQ(again->RemoveMultiProperty(Text("Telephone").get(), phones[0] + 100, &ret), S_OK);
    EXPECT_EQ(ret, 0);
    ASSERT_EQ(m_book->RemoveEntry(id + 100, &ret), S_OK);
    EXPECT_EQ(ret, 0);
    ASSERT_EQ(m_book->RemoveEntry(id, &ret), S_OK);
    EXPECT_EQ(ret, 1);
    ASSERT_EQ(m_book->GetEntry(id, none.Out()), S_OK);
    EXPECT_EQ(none.Get(), nullptr);
}

// Shows how long a multi-property object stays usable: the same object is handed out until Save or
// Reset, after which old references answer S_FALSE. Code that keeps such a reference must fetch it
// again after either call.
TEST_F(AbeServer, MultiPropertiesAreCachedUntilTheEntrySavesOrResets) {
    const std::int32_t id = AddPerson("Adams", "555-0100");
    com_Ref<IAddressEntry> entry;
    ASSERT_EQ(m_book->GetEntry(id, entry.Out()), S_OK);
    const std::int32_t phoneId = MultiIDs(entry.Get(), "Telephone").at(0);
    com_Ref<IMultiProperty> phone, same;
    com_Ref<IPropertySet> phoneValues;
    ASSERT_EQ(entry->GetMultiProperty(Text("Telephone").get(), phoneId, phone.Out()), S_OK);
    ASSERT_EQ(entry->GetMultiProperty(Text("Telephone").get(), phoneId, same.Out()), S_OK);
    // Compares the interface pointers: asking twice for the same ID gives one shared object, so
    // edits through either reference reach the same values.
    EXPECT_EQ(phone.Get(), same.Get());
    ASSERT_EQ(phone->GetProperties(phoneValues.Out()), S_OK);

    std::int32_t ret = -1;
    ASSERT_EQ(entry->Save(&ret), S_OK);
    ASSERT_EQ(ret, 1);
    com_Ref<IPropertySet> none;
    com_Variant value;
    // The object still exists because the test holds it, but it no longer has anything to act on.
    // The property set taken from it earlier is cut off as well, for reading and for writing.
    EXPECT_EQ(phone->Remove(&ret), S_FALSE);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(phone->GetProperties(none.Out()), S_FALSE);
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_EQ(phoneValues->GetProperty(Text("TelephoneNumber").get(), &value.Get(), &ret), S_FALSE);
    EXPECT_EQ(phoneValues->SetProperty(Text("TelephoneNumber").get(), value.Get(), &ret), S_FALSE);

    ASSERT_EQ(entry->GetMultiProperty(Text("Telephone").get(), phoneId, same.Out()), S_OK);
    // The old object is still referenced by phone, so its address can't have been reused and
    // different pointers do mean different objects.
    EXPECT_NE(same.Get(), phone.Get()) << "a new object after the save";
    ASSERT_EQ(entry->Reset(&ret), S_OK);
    EXPECT_EQ(ret, 1);
    // Reset disconnects just as Save does, here tried on the object fetched after the save.
    EXPECT_EQ(same->GetProperties(none.Out()), S_FALSE);

    // The entry's own set stays connected through both.
    com_Ref<IPropertySet> values;
    ASSERT_EQ(entry->GetProperties(values.Out()), S_OK);
    EXPECT_EQ(Property(values.Get(), "Lastname"), "Adams");
}

// Traces one telephone through a refused and an accepted save: 555-0123 is set, the save is
// refused, the number becomes 555-0124, and the second save stores that one.
TEST_F(AbeServer, AFailedSaveKeepsMultiPropertiesConnectedUntilALaterSave) {
    com_Ref<IAddressEntry> entry;
    com_Ref<IMultiProperty> phone;
    com_Ref<IPropertySet> phoneValues, values;
    std::int32_t ret = -1;
    // The entry is left without a name on purpose, which is what makes the first Save answer 0.
    ASSERT_EQ(m_book->NewEntry(entry.Out()), S_OK);
    ASSERT_EQ(entry->NewMultiProperty(Text("Telephone").get(), phone.Out()), S_OK);
    ASSERT_EQ(phone->GetProperties(phoneValues.Out()), S_OK);
    ASSERT_EQ(
        phoneValues->SetProperty(Text("TelephoneNumber").get(), TextValue("555-0123").Get(), &ret),
        S_OK);
    ASSERT_EQ(entry->Save(&ret), S_OK);
    EXPECT_EQ(ret, 0) << "an entry without any name is not saved";

    // The object must still be usable after the refused save, so that the caller can correct the
    // entry and try again without losing what was typed.
    com_Ref<IPropertySet> again;
    ASSERT_EQ(phone->GetProperties(again.Out()), S_OK);
    EXPECT_EQ(Property(again.Get(), "TelephoneNumber"), "555-0123");
    ASSERT_EQ(
        phoneValues->SetProperty(Text("TelephoneNumber").get(), TextValue("555-0124").Get(), &ret),
        S_OK);
    EXPECT_EQ(ret, 1);

    ASSERT_EQ(entry->GetProperties(values.Out()), S_OK);
    ASSERT_EQ(values->SetProperty(Text("Lastname").get(), TextValue("Baker").Get(), &ret), S_OK);
    ASSERT_EQ(entry->Save(&ret), S_OK);
    EXPECT_EQ(ret, 1);
    // Out of the cache since the failed save, yet disconnected with its engine object.
    EXPECT_EQ(phone->Remove(&ret), S_FALSE);
    com_Variant value;
    EXPECT_EQ(phoneValues->GetProperty(Text("TelephoneNumber").get(), &value.Get(), &ret), S_FALSE);
    // Two calls to Save led to one telephone, so the refused attempt left no second row behind.
    EXPECT_EQ(MultiIDs(entry.Get(), "Telephone").size(), 1u);
    com_Ref<IIDCollection> found;
    ASSERT_EQ(m_book->Find(Text("Baker").get(), ftEXACT, ffLASTNAME, found.Out(), &ret), S_OK);
    std::int32_t id = 0;
    ASSERT_EQ(found->Item(1, &id), S_OK);
    com_Ref<IAddressEntry> saved;
    com_Ref<IMultiProperty> savedPhone;
    // Fetched again by key, so the number checked at the end comes from the saved entry and not
    // from the disconnected objects.
    ASSERT_EQ(m_book->GetEntry(id, saved.Out()), S_OK);
    ASSERT_EQ(saved->GetMultiProperty(Text("Telephone").get(),
                                      MultiIDs(saved.Get(), "Telephone").at(0), savedPhone.Out()),
              S_OK);
    ASSERT_EQ(savedPhone->GetProperties(values.Out()), S_OK);
    EXPECT_EQ(Property(values.Get(), "TelephoneNumber"), "555-0124");
}

// Releasing the book takes the database from its entries but not their values. Reading and setting
// properties go on working, while whatever needs the database reports nothing done.
TEST_F(AbeServer, AnEntryOutlivesItsBookWithoutTheDatabase) {
    const std::int32_t id = AddPerson("Adams", "555-0100");
    com_Ref<IAddressEntry> entry;
    com_Ref<IPropertySet> values;
    ASSERT_EQ(m_book->GetEntry(id, entry.Out()), S_OK);
    ASSERT_EQ(entry->GetProperties(values.Out()), S_OK);
    // The fixture holds the only reference to the book, so this ends it while the entry and its
    // set are still in use.
    m_book.Reset();

    std::int32_t ret = -1;
    EXPECT_EQ(Property(values.Get(), "Lastname"), "Adams");
    ASSERT_EQ(values->SetProperty(Text("Lastname").get(), TextValue("Moss").Get(), &ret), S_OK);
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(Property(values.Get(), "Lastname"), "Moss");
    // Answers S_OK with 0, unlike an entry that was never connected, which answers S_FALSE. The
    // changed name stays in the set and isn't stored.
    EXPECT_EQ(entry->Save(&ret), S_OK);
    EXPECT_EQ(ret, 0);
    com_Ref<IIDCollection> ids;
    EXPECT_EQ(entry->GetMultiIDs(Text("Telephone").get(), ids.Out(), &ret), S_OK);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(ids.Get(), nullptr);
    com_Ref<IMultiProperty> phone;
    // NewMultiProperty has no result argument, so a null object behind S_OK is the only sign that
    // it failed.
    EXPECT_EQ(entry->NewMultiProperty(Text("Telephone").get(), phone.Out()), S_OK);
    EXPECT_EQ(phone.Get(), nullptr);
}

// Each class made by its identifier: it answers for its interface and error information, offers
// no type information, and the three that wrap engine objects have none.
TEST_F(AbeServer, ClassesMadeByIdentifier) {
    for (const auto& description : kAddressBookClasses) {
        SCOPED_TRACE(std::string(description.name));
        com_Ref<IDispatch> object;
        com_Ref<ISupportErrorInfo> errorInfo;
        // The default interface is stored in an IDispatch reference, which is valid only as long
        // as each class's default interface derives from IDispatch.
        ASSERT_EQ(com_CoCreateInstance(description.clsid, nullptr, CLSCTX_INPROC_SERVER,
                                       description.defaultInterface, object.VoidOut()),
                  S_OK);
        ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, errorInfo.VoidOut()), S_OK);
        EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(description.defaultInterface), S_OK);
        EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
        // Starts at 7 so that the 0 checked below must have been written by the call.
        std::uint32_t count = 7;
        EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(count, 0u);
        DISPID dispid = 0;
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, nullptr, 0, 1033, &dispid), E_NOTIMPL);
        com_Ref<IUnknown> other;
        EXPECT_EQ(object->QueryInterface(IID_IClassFactory, other.VoidOut()), E_NOINTERFACE);
    }

    com_Ref<IAddressEntry> entry;
    com_Ref<IMultiProperty> multi;
    com_Ref<IPropertySet> set;
    com_Ref<IIDCollection> ids;
    ASSERT_EQ(com_CoCreateInstance(CLSID_AddressEntry, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAddressEntry, entry.VoidOut()),
              S_OK);
    ASSERT_EQ(com_CoCreateInstance(CLSID_MultiProperty, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IMultiProperty, multi.VoidOut()),
              S_OK);
    ASSERT_EQ(com_CoCreateInstance(CLSID_PropertySet, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IPropertySet, set.VoidOut()),
              S_OK);
    std::int32_t ret = -1;
    // An entry created directly has no engine object behind it, so its methods answer S_FALSE and
    // set the result to 0. Usable entries come from the book's NewEntry or GetEntry.
    EXPECT_EQ(entry->Save(&ret), S_FALSE);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(entry->GetProperties(set.Out()), S_FALSE);
    EXPECT_EQ(set.Get(), nullptr);
    EXPECT_EQ(entry->GetMultiIDs(Text("Telephone").get(), ids.Out(), &ret), S_FALSE);
    EXPECT_EQ(multi->Remove(&ret), S_FALSE);
    // The failed GetProperties above left set null, so a fresh property set is made for the last
    // check.
    ASSERT_EQ(com_CoCreateInstance(CLSID_PropertySet, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IPropertySet, set.VoidOut()),
              S_OK);
    com_Variant value = TextValue("kept");
    // The variant goes in holding text and must come out unchanged: an unconnected set doesn't
    // clear the caller's value.
    EXPECT_EQ(set->GetProperty(Text("Lastname").get(), &value.Get(), &ret), S_FALSE);
    EXPECT_EQ(Describe(value.Get()), "kept");
}

// Checks one by one what keeps the library loaded: a live object, a held factory and a server
// lock. Each is tried alone, so an answer of S_FALSE points to a single cause.
TEST_F(AbeServer, ServesFactoriesAndUnloadsOnlyWhenNothingIsLeft) {
    // Gets a handle to the copy that the runtime has already loaded, so the counts asked about are
    // those of the fixture's own objects. The handle also keeps the code mapped until dlclose.
    void* library = dlopen(kServer.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "loaded by the runtime";
    auto* getClassObject =
        ServerExport<HRESULT(const CLSID&, const IID&, void**)>(library, "DllGetClassObject");
    auto* canUnloadNow = ServerExport<HRESULT()>(library, "DllCanUnloadNow");
    ASSERT_NE(getClassObject, nullptr);
    ASSERT_NE(canUnloadNow, nullptr);

    for (const auto& description : kAddressBookClasses) {
        SCOPED_TRACE(std::string(description.name));
        com_Ref<IClassFactory> factory;
        EXPECT_EQ(getClassObject(description.clsid, IID_IClassFactory, factory.VoidOut()), S_OK);
        EXPECT_NE(factory.Get(), nullptr);
    }
    com_Ref<IClassFactory> factory;
    // A type library identifier is well formed but names no class, so the server has to refuse it.
    EXPECT_EQ(getClassObject(LIBID_ADDRESSBOOKDBLib, IID_IClassFactory, factory.VoidOut()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(getClassObject(CLSID_AddressBook, IID_IClassFactory, nullptr), E_POINTER);

    com_Ref<IAddressEntry> entry;
    ASSERT_EQ(m_book->NewEntry(entry.Out()), S_OK);
    // The book goes first, so that the entry is the only object left when the question is asked.
    m_book.Reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "an entry is left";
    entry.Reset();
    EXPECT_EQ(canUnloadNow(), S_OK);
    ASSERT_EQ(getClassObject(CLSID_AddressBook, IID_IClassFactory, factory.VoidOut()), S_OK);
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "a factory is held";
    EXPECT_EQ(factory->LockServer(1), S_OK);
    // The lock belongs to the server and not to the factory that set it, so releasing the factory
    // leaves it in force.
    factory.Reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE) << "the server is locked";
    // Unlocking needs a factory again, and any new one will do. It must be released too before the
    // server can answer S_OK.
    ASSERT_EQ(getClassObject(CLSID_AddressBook, IID_IClassFactory, factory.VoidOut()), S_OK);
    EXPECT_EQ(factory->LockServer(0), S_OK);
    factory.Reset();
    EXPECT_EQ(canUnloadNow(), S_OK);
    dlclose(library);
}

// Reads back the keys that COM uses to get from a program identifier to a class and from there to
// the library. It then registers a copy from another folder and unregisters through that copy.
TEST_F(AbeServer, RegistersEveryClassAndRemovesThemAgain) {
    const std::string typeLib = com_GuidToString(LIBID_ADDRESSBOOKDBLib);
    for (const auto& description : kAddressBookClasses) {
        SCOPED_TRACE(std::string(description.name));
        const std::string progId = "HalvornAddressBook." + std::string(description.name);
        const std::string classKey = "CLSID\\" + com_GuidToString(description.clsid);
        // One class is registered with a text other than the description in the table, so it needs
        // its own expected value.
        const std::string text = description.clsid == CLSID_IDCollection
                                     ? "AddressBook ID collection"
                                     : std::string(description.description);
        EXPECT_EQ(StringValue(progId + ".1"), text);
        EXPECT_EQ(StringValue(progId + ".1\\CLSID"), com_GuidToString(description.clsid));
        EXPECT_EQ(StringValue(progId), text);
        // The identifier without a version points to the current one through CurVer, and the class
        // key names both forms. For a class X these are the prefix plus "X" and the prefix plus
        // "X.1".
        EXPECT_EQ(StringValue(progId + "\\CurVer"), progId + ".1");
        EXPECT_EQ(StringValue(classKey), text);
        EXPECT_EQ(StringValue(classKey + "\\ProgID"), progId + ".1");
        EXPECT_EQ(StringValue(classKey + "\\VersionIndependentProgID"), progId);
        EXPECT_TRUE(KeyExists(classKey + "\\Programmable"));
        EXPECT_EQ(StringValue(classKey + "\\InprocServer32"), kServer);
        EXPECT_EQ(StringValue(classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
        EXPECT_EQ(StringValue(classKey + "\\TypeLib"), typeLib);
    }

    // A moved library registers its new place.
    const std::filesystem::path moved = m_folder.Path() / "moved" / "libHalvornAddressBookDB.so";
    std::filesystem::create_directories(moved.parent_path());
    // The canonical path follows links to the real library file, whose name ends in the version.
    // The copy gets the plain name.
    std::filesystem::copy_file(std::filesystem::canonical(kServer), moved);
    // Registers over the existing entries without removing them first, so the old path must be
    // replaced.
    Regsvr({moved.string()});
    EXPECT_EQ(StringValue("CLSID\\" + com_GuidToString(CLSID_UIFieldMap) + "\\InprocServer32"),
              moved.string());

    Regsvr({"-u", moved.string()});
    for (const auto& description : kAddressBookClasses) {
        SCOPED_TRACE(std::string(description.name));
        const std::string progId = "HalvornAddressBook." + std::string(description.name);
        EXPECT_FALSE(KeyExists(progId));
        EXPECT_FALSE(KeyExists(progId + ".1"));
        EXPECT_FALSE(KeyExists("CLSID\\" + com_GuidToString(description.clsid)));
    }
    // Only the server's own keys may go. The CLSID key above them is shared with other classes and
    // must survive.
    EXPECT_TRUE(KeyExists("CLSID"));
}

// The shell's test that the engine is installed: create, run, ask for the book's interface.
TEST_F(AbeServer, TheInstalledCheckFollowsTheRegistration) {
    auto installed = [] {
        com_Ref<IUnknown> object;
        com_Ref<IAddressBook> book;
        const HRESULT hr =
            com_CoCreateInstance(CLSID_AddressBook, nullptr,
                                 CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                 IID_IUnknown, object.VoidOut());
        // Stops at the first failing step and returns its code, so the caller can tell a missing
        // registration from an object that doesn't offer the interface.
        if (com_Failed(hr))
            return hr;
        if (const HRESULT run = com_OleRun(object.Get()); com_Failed(run))
            return run;
        return object->QueryInterface(IID_IAddressBook, book.VoidOut());
    };
    EXPECT_EQ(installed(), S_OK);
    // The library is still loaded and m_book still alive at this point. Creation fails all the
    // same, because it depends on the registration and not on what is in memory.
    Regsvr({"-u", kServer});
    EXPECT_EQ(installed(), REGDB_E_CLASSNOTREG);
}

// Needs no registration or database, so it doesn't use the fixture and examines the library file
// alone.
TEST(AbeServerLibrary, ExportsOnlyTheServerFunctionsAndCarriesItsVersion) {
    testdata::TempFolder folder;
    // The posix format puts the symbol's name first on each line, followed by a space, which lets
    // the loop below cut the line at its first space.
    const ProgramRun symbols =
        RunProgram(folder, {QN_NM, "--dynamic", "--defined-only", "--format=posix", kServer});
    ASSERT_EQ(symbols.exitCode, 0) << symbols.output;
    std::set<std::string> names;
    std::istringstream lines(symbols.output);
    for (std::string line; std::getline(lines, line);)
        names.insert(line.substr(0, line.find(' ')));
    // Compares whole sets, so an additional exported symbol fails the test just as a missing one
    // does.
    EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                            "DllRegisterServer", "DllUnregisterServer"}));

    const std::string bytes = ReadFile(kServer);
    // The terminating zero is part of the search, so the text must end there: "3, 0, 0, 12"
    // wouldn't match "3, 0, 0, 1".
    for (const char* text : {"Halvorn Address Book Engine", "3, 0, 0, 1"})
        EXPECT_NE(bytes.find(std::string(text) + '\0'), std::string::npos) << text;
    // The configured path may be a link, so it is resolved before the file name's version is
    // checked.
    EXPECT_TRUE(std::filesystem::canonical(kServer).string().ends_with(".so.3.0.0.1"));
}

} // namespace
