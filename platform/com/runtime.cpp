/*
 * Creates objects from server libraries named in the registry and keeps those libraries loaded
 * while they are needed. A creation request checks its arguments and the thread's initialisation
 * count, reads the server path, loads the library or finds it in the process-wide list, and asks
 * its class factory for the object. The list is shared by all threads under one lock, while the
 * initialisation count belongs to each thread. When a thread's count returns to zero, idle servers
 * are unloaded.
 */
#include "platform/com/runtime.h"

#include "platform/com/interfaces.h"
#include "platform/registry/registry.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using GetClassObjectFunction = HRESULT (*)(const CLSID&, const IID&, void**);
using CanUnloadNowFunction = HRESULT (*)();

struct LoadedServer {
    std::string path;
    void* handle = nullptr;
    GetClassObjectFunction getClassObject = nullptr;
    CanUnloadNowFunction canUnloadNow = nullptr;
};

thread_local int t_initCount = 0;

// Servers stay loaded across threads; the lock is recursive because a server may create
// objects of other servers while it makes one.
std::recursive_mutex& ServersLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::vector<LoadedServer>& Servers() {
    static std::vector<LoadedServer> servers;
    return servers;
}

void WriteToStandardError(std::string_view message) {
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

// Not null at any time, since com_SetLogSink puts the default in place of null; Log can call it
// unchecked.
com_LogSink g_logSink = WriteToStandardError;

void Log(const std::string& message) {
    g_logSink(message);
}

std::string DlError() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

// The registered server path, or empty when the class has none.
std::string RegisteredPath(const CLSID& clsid) {
    registry_Key key;
    if (registry_Key::Open(registry_Root::ClassesRoot,
                           "CLSID\\" + com_GuidToString(clsid) + "\\InprocServer32",
                           registry_Access::Read, key) != registry_Status::Ok)
        return {};
    registry_Value value;
    if (key.QueryValue("", value) != registry_Status::Ok || value.type != kRegistryTypeString)
        return {};
    std::string path(value.data.begin(), value.data.end());
    // The value is stored with its terminator, so the path is cut at the first null character: the
    // bytes of "/a/b.so\0" give "/a/b.so".
    path.erase(std::find(path.begin(), path.end(), '\0'), path.end());
    return path;
}

HRESULT LoadServer(const std::string& path, const LoadedServer*& server) {
    auto& servers = Servers();
    // Paths are compared as text, so two spellings of one file get two entries.
    const auto found = std::ranges::find(servers, path, &LoadedServer::path);
    if (found != servers.end()) {
        server = &*found;
        return S_OK;
    }
    // Clears an older error, so that the text logged below belongs to this load.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        Log("The object server " + path + " could not be loaded: " + DlError());
        std::error_code error;
        // A file that is there but does not load counts as a bad server, a missing one as a class
        // that is not registered.
        return std::filesystem::exists(path, error) ? CLASS_E_CLASSNOTAVAILABLE
                                                    : REGDB_E_CLASSNOTREG;
    }
    LoadedServer loaded{path, handle, nullptr, nullptr};
    loaded.getClassObject =
        reinterpret_cast<GetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    // The second export is looked up only when the first was found, so one test of canUnloadNow
    // covers both and the logged error names the export that is missing.
    if (loaded.getClassObject != nullptr)
        loaded.canUnloadNow =
            reinterpret_cast<CanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    if (loaded.canUnloadNow == nullptr) {
        Log("The library " + path + " is no object server: " + DlError());
        dlclose(handle);
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    servers.push_back(loaded);
    // Points into the vector, so it holds only until an entry is added or erased. CreateInstance
    // uses it for a single call right after this.
    server = &servers.back();
    return S_OK;
}

HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** object) {
    const std::string path = RegisteredPath(clsid);
    if (path.empty())
        return REGDB_E_CLASSNOTREG;
    if (!std::filesystem::path(path).is_absolute()) {
        Log("The object server " + path + " of class " + com_GuidToString(clsid) +
            " is not registered by an absolute path");
        return REGDB_E_CLASSNOTREG;
    }
    // Held until the object exists. Otherwise another thread could unload the server between its
    // loading and the moment its counts show that it is in use.
    std::lock_guard guard(ServersLock());
    const LoadedServer* server = nullptr;
    if (const HRESULT hr = LoadServer(path, server); com_Failed(hr))
        return hr;
    IClassFactory* factory = nullptr;
    const HRESULT hr =
        server->getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (com_Failed(hr))
        return hr;
    if (factory == nullptr)
        return E_UNEXPECTED;
    const HRESULT created = factory->CreateInstance(nullptr, iid, object);
    // The created object has its own reference by now, so the factory is no longer needed, whether
    // creation succeeded or not.
    factory->Release();
    return created;
}

} // namespace

HRESULT com_CoInitialize() {
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void com_CoUninitialize() {
    // A surplus call is ignored; a negative count would make the next com_CoInitialize answer
    // S_FALSE.
    if (t_initCount == 0)
        return;
    if (--t_initCount == 0)
        com_CoFreeUnusedLibraries();
}

HRESULT com_CoCreateInstance(const CLSID& clsid, IUnknown* outer, std::uint32_t context,
                             const IID& iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (t_initCount == 0)
        return CO_E_NOTINITIALIZED;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    constexpr std::uint32_t kServed =
        CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
    // One served bit is enough and other bits are ignored: 5 passes, 8 is refused.
    if ((context & kServed) == 0)
        return E_INVALIDARG;
    return com_Guard([&] { return CreateInstance(clsid, iid, object); });
}

HRESULT com_OleRun(IUnknown* object) {
    return object != nullptr ? S_OK : E_INVALIDARG;
}

void com_CoFreeUnusedLibraries() {
    std::lock_guard guard(ServersLock());
    auto& servers = Servers();
    std::erase_if(servers, [](const LoadedServer& server) {
        if (server.canUnloadNow() != S_OK)
            return false;
        // The entry leaves the list together with its handle, so a later request for the path
        // loads the library again.
        dlclose(server.handle);
        return true;
    });
}

void com_SetLogSink(com_LogSink sink) {
    g_logSink = sink != nullptr ? sink : WriteToStandardError;
}
