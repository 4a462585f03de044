/*
 * Runs the COM runtime end to end against a real test server library. The qn-regsvr tool, started
 * as a separate process, writes the registration; the tests then read it back through the
 * registry, create objects from it and watch when the library is loaded and unloaded. Other tests
 * write broken or competing registrations by hand and check the resulting code and log line. Each
 * test works in its own temporary folder with COM initialised by the fixture, and a test that
 * uninitialises COM must initialise it again before it ends.
 */
#include "platform/com/interfaces.h"
#include "platform/com/runtime.h"
#include "platform/com/variant.h"
#include "platform/registry/registry.h"
#include "platform/tests/com_testserver.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Shared between RecordLog, which as a plain function can carry no state of its own, and the tests
// that count the lines.
std::vector<std::string>& LoggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

void RecordLog(std::string_view message) {
    LoggedLines().emplace_back(message);
}

struct ToolRun {
    // Stays -1 when the tool could not be started or did not exit normally, so neither case passes
    // for a success.
    int exitCode = -1;
    std::string errors;
};

// Runs qn-regsvr with arguments, its standard error in a file of folder.
ToolRun RunRegsvr(const testdata::TempFolder& folder, std::vector<std::string> arguments) {
    // The program's own path goes first, as argv[0]. It must be inserted before the pointers below
    // are collected, since inserting moves the strings they point into.
    arguments.insert(arguments.begin(), QN_REGSVR);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string errorFile = folder.File("regsvr.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is the child's standard error. O_TRUNC empties the file, so a second run in the
    // same folder does not show the errors of the first.
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    ToolRun run;
    if (posix_spawn(&pid, QN_REGSVR, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // WEXITSTATUS has a meaning only for a process that exited by itself, not for one ended by
        // a signal.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream file(errorFile);
    std::ostringstream text;
    text << file.rdbuf();
    run.errors = text.str();
    return run;
}

bool IsLoaded(const char* path) {
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so asking does not load
    // it. The handle still counts as a reference: without the dlclose below, the library would
    // stay loaded and later unload checks would fail.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

// DllCanUnloadNow of the loaded test server.
HRESULT ServerCanUnload() {
    void* handle = dlopen(QN_COM_TESTSERVER, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return E_UNEXPECTED;
    auto* canUnload = reinterpret_cast<HRESULT (*)()>(dlsym(handle, "DllCanUnloadNow"));
    const HRESULT hr = canUnload != nullptr ? canUnload() : E_UNEXPECTED;
    // Closed only after the call, so the library cannot be unmapped while its function runs.
    dlclose(handle);
    return hr;
}

std::string StringValue(registry_Root root, const std::string& path, std::string_view name = "") {
    registry_Key key;
    registry_Value value;
    if (registry_Key::Open(root, path, registry_Access::Read, key) != registry_Status::Ok ||
        key.QueryValue(name, value) != registry_Status::Ok)
        return "<missing>";
    return std::string(value.data.begin(), value.data.end() - 1);
}

bool KeyExists(registry_Root root, const std::string& path) {
    registry_Key key;
    return registry_Key::Open(root, path, registry_Access::Read, key) == registry_Status::Ok;
}

void SetString(registry_Root root, const std::string& path, std::string_view text) {
    registry_Key key;
    ASSERT_EQ(registry_Key::Create(root, path, key), registry_Status::Ok);
    std::string data(text);
    // The terminating zero is part of the stored data, and StringValue takes it off again: "abc"
    // is stored as 4 bytes and read back as 3.
    data.push_back('\0');
    ASSERT_EQ(key.SetValue("", kRegistryTypeString,
                           {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}),
              registry_Status::Ok);
}

// Relative to ClassesRoot; the tests put "Software\\Classes\\" in front to reach the same key
// under CurrentUser or LocalMachine.
const std::string kClassKey = "CLSID\\" + com_GuidToString(CLSID_TestObject);

// Sets up the folder and the log sink before COM is initialised, and removes the sink only after
// COM is uninitialised, so messages from both steps are recorded.
class ComRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.UseAsHome();
        LoggedLines().clear();
        com_SetLogSink(RecordLog);
        ASSERT_EQ(com_CoInitialize(), S_OK);
    }
    void TearDown() override {
        com_CoUninitialize();
        com_SetLogSink(nullptr);
    }

    HRESULT Create(void** object, const CLSID& clsid = CLSID_TestObject) {
        return com_CoCreateInstance(
            clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
            IID_IUnknown, object);
    }
    void Register() {
        const ToolRun run = RunRegsvr(m_folder, {QN_COM_TESTSERVER});
        // A failed ASSERT leaves only this helper; the calling test runs on and fails at its next
        // step.
        ASSERT_EQ(run.exitCode, 0) << run.errors;
    }

    testdata::TempFolder m_folder;
};

TEST_F(ComRuntime, CreatesRegisteredServerObjectsAndUnloadsTheIdleServer) {
    Register();
    EXPECT_EQ(StringValue(registry_Root::ClassesRoot, kClassKey + "\\InprocServer32"),
              QN_COM_TESTSERVER);
    EXPECT_EQ(
        StringValue(registry_Root::ClassesRoot, kClassKey + "\\InprocServer32", "ThreadingModel"),
        "Apartment");
    // Read through CurrentUser rather than ClassesRoot, which shows that the tool registers for
    // the user and not for the machine.
    EXPECT_TRUE(KeyExists(registry_Root::CurrentUser,
                          "Software\\Classes\\" + kClassKey + "\\Programmable"));
    EXPECT_EQ(StringValue(registry_Root::ClassesRoot, kClassKey + "\\TypeLib"),
              com_GuidToString(LIBID_TestServer));
    EXPECT_EQ(StringValue(registry_Root::ClassesRoot, "QuillanTest.TestObject\\CurVer"),
              "QuillanTest.TestObject.1");
    EXPECT_EQ(StringValue(registry_Root::ClassesRoot, "QuillanTest.TestObject.1\\CLSID"),
              com_GuidToString(CLSID_TestObject));

    // The second round shows that the server can be loaded and used again after it was unloaded.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        IUnknown* unknown = nullptr;
        ASSERT_EQ(Create(reinterpret_cast<void**>(&unknown)), S_OK);
        EXPECT_EQ(com_OleRun(unknown), S_OK);
        ITestObject* object = nullptr;
        ASSERT_EQ(unknown->QueryInterface(IID_ITestObject, reinterpret_cast<void**>(&object)),
                  S_OK);
        // The reference held in object still keeps the server busy, so the request to free unused
        // libraries must leave it loaded. Only after the last Release does the server agree to go,
        // and even then it stays until the next such request.
        unknown->Release();
        com_CoFreeUnusedLibraries();
        EXPECT_EQ(ServerCanUnload(), S_FALSE);
        EXPECT_TRUE(IsLoaded(QN_COM_TESTSERVER));
        object->Release();
        EXPECT_EQ(ServerCanUnload(), S_OK);
        com_CoFreeUnusedLibraries();
        EXPECT_FALSE(IsLoaded(QN_COM_TESTSERVER));
    }
}

TEST_F(ComRuntime, ClientFreesStringsAndValuesMadeByTheServer) {
    Register();
    ITestObject* object = nullptr;
    ASSERT_EQ(com_CoCreateInstance(CLSID_TestObject, nullptr, CLSCTX_INPROC_SERVER, IID_ITestObject,
                                   reinterpret_cast<void**>(&object)),
              S_OK);
    BSTR text = nullptr;
    // The string is made inside the server library and freed by the client, which works only if
    // both sides use the same allocator.
    ASSERT_EQ(object->MakeString(&text), S_OK);
    EXPECT_EQ(com_BstrToUtf8(text), "Grüße, €");
    com_SysFreeString(text);
    VARIANT value;
    ASSERT_EQ(object->MakeVariant(&value), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // "\xDFe" would be read as one oversized character.
    EXPECT_EQ(com_BstrToCp1252(value.bstrVal), "Gr\xFC\xDF"
                                               "e, \x80");
    com_VariantClear(&value);
    object->Release();
    // The last uninitialisation of the thread unloads the idle server.
    com_CoUninitialize();
    EXPECT_FALSE(IsLoaded(QN_COM_TESTSERVER));
    // Balances the extra uninitialisation, so that the one in TearDown has its match.
    ASSERT_EQ(com_CoInitialize(), S_OK);
}

TEST_F(ComRuntime, BrokenRegistrationsGiveTheirCodes) {
    std::ofstream(m_folder.File("server.so")) << "not a library\n";
    struct Case {
        const char* name;
        std::string path; // "" leaves the class unregistered
        HRESULT result;
        bool logged;
    };
    // A path that is relative or names no file counts as not registered, while a file that exists
    // but cannot act as a server gives CLASS_E_CLASSNOTAVAILABLE. A class with no entry at all is
    // an ordinary answer and is not logged; each broken entry logs one line that contains its
    // path.
    const Case kCases[] = {
        {"Unregistered", "", REGDB_E_CLASSNOTREG, false},
        {"RelativePath", "lib/server.so", REGDB_E_CLASSNOTREG, true},
        {"MissingFile", m_folder.File("missing.so"), REGDB_E_CLASSNOTREG, true},
        {"TextFile", m_folder.File("server.so"), CLASS_E_CLASSNOTAVAILABLE, true},
        {"NoExports", QN_COM_NOEXPORTS, CLASS_E_CLASSNOTAVAILABLE, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        (void)registry_DeleteKey(registry_Root::ClassesRoot,
                                 kClassKey); // absent on the first round
        if (!c.path.empty())
            SetString(registry_Root::ClassesRoot, kClassKey + "\\InprocServer32", c.path);
        LoggedLines().clear();
        // A non-null value that is never used as an object; it shows that a failed creation sets
        // the caller's pointer to null.
        IUnknown* object = reinterpret_cast<IUnknown*>(&LoggedLines());
        EXPECT_EQ(Create(reinterpret_cast<void**>(&object)), c.result);
        EXPECT_EQ(object, nullptr);
        ASSERT_EQ(LoggedLines().size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(LoggedLines()[0].find(c.path), std::string::npos) << LoggedLines()[0];
        }
    }
    // A library that turns out to have no server exports must not stay loaded after the failed
    // attempt.
    EXPECT_FALSE(IsLoaded(QN_COM_NOEXPORTS));
}

TEST_F(ComRuntime, RefusesCallsOutsideTheRules) {
    Register();
    IUnknown* object = nullptr;
    // Any non-null pointer asks for aggregation. This one points at no real object, so the refusal
    // has to come without a call through it.
    IUnknown* outer = reinterpret_cast<IUnknown*>(&object);
    EXPECT_EQ(com_CoCreateInstance(CLSID_TestObject, outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   reinterpret_cast<void**>(&object)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(com_CoCreateInstance(CLSID_TestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&object)),
              E_NOINTERFACE);
    EXPECT_EQ(Create(nullptr), E_POINTER);
    com_CoUninitialize();
    EXPECT_EQ(Create(reinterpret_cast<void**>(&object)), CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(com_CoInitialize(), S_OK);
    // S_FALSE reports that the thread was already initialised, yet the call still counts and needs
    // its own uninitialisation, which follows.
    EXPECT_EQ(com_CoInitialize(), S_FALSE);
    com_CoUninitialize();
}

TEST_F(ComRuntime, PerUserRegistrationShadowsMachineWideAndUnregisterKeepsClsid) {
    // The machine-wide entry names a file that was never made, so the creation below can succeed
    // only through the per-user entry.
    SetString(registry_Root::LocalMachine, "Software\\Classes\\" + kClassKey + "\\InprocServer32",
              m_folder.File("machine.so"));
    Register();
    IUnknown* object = nullptr;
    ASSERT_EQ(Create(reinterpret_cast<void**>(&object)), S_OK);
    object->Release();

    const ToolRun run = RunRegsvr(m_folder, {"-u", QN_COM_TESTSERVER});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(KeyExists(registry_Root::CurrentUser, "Software\\Classes\\" + kClassKey));
    EXPECT_FALSE(KeyExists(registry_Root::ClassesRoot, "QuillanTest.TestObject"));
    EXPECT_FALSE(KeyExists(registry_Root::ClassesRoot, "QuillanTest.TestObject.1"));
    // Unregistering removes the class's own key but must leave the parent CLSID key, under which
    // other classes are registered too.
    EXPECT_TRUE(KeyExists(registry_Root::CurrentUser, "Software\\Classes\\CLSID"));
    // The machine-wide entry shows again, and names a missing file.
    EXPECT_EQ(Create(reinterpret_cast<void**>(&object)), REGDB_E_CLASSNOTREG);
}

TEST_F(ComRuntime, RegsvrReportsLibrariesItCannotRun) {
    std::ofstream(m_folder.File("text.so")) << "text\n";
    // The first library loads but lacks the registration export; the second is plain text and
    // cannot be loaded at all. The message must name the library in both cases.
    for (const std::string& library : {std::string(QN_COM_NOEXPORTS), m_folder.File("text.so")}) {
        SCOPED_TRACE(library);
        const ToolRun run = RunRegsvr(m_folder, {library});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.errors.find(library), std::string::npos) << run.errors;
    }
    // A call without any library is a usage error with its own exit code, 2.
    EXPECT_EQ(RunRegsvr(m_folder, {}).exitCode, 2);
}

} // namespace
