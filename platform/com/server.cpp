/*
 * Keeps the counts that decide whether a server library may be unloaded, finds class factories for
 * clients, and writes or deletes the registry entries of a class. Live objects and locks are
 * counted in two atomics, which any thread may change. Registration runs as a chain of registry
 * steps that share one status: the first failure skips the rest and is turned into a result code
 * at the end. The path it registers is that of the library this code is linked into.
 */
#include "platform/com/server.h"

#include "platform/registry/registry.h"

#include <dlfcn.h>

#include <filesystem>

namespace {

std::atomic<std::int32_t> g_objects{0};
// Counts LockServer calls and also each factory that clients hold, as com_ClassFactory takes one
// lock with its first reference and gives it back with its last.
std::atomic<std::int32_t> g_locks{0};

HRESULT Result(registry_Status status) {
    switch (status) {
    case registry_Status::Ok:
        return S_OK;
    case registry_Status::AccessDenied:
        return E_ACCESSDENIED;
    // Any other status, NotFound included, becomes the general failure.
    default:
        return E_FAIL;
    }
}

registry_Status SetString(registry_Key& key, std::string_view name, std::string_view text) {
    // The copy adds the terminator that stored strings carry, so the size passed on is one more
    // than the text: "1" is stored as two bytes.
    std::string data(text);
    data.push_back('\0');
    return key.SetValue(name, kRegistryTypeString,
                        {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
}

// Creates path under the classes root with the default value text (when given), and the named
// string values.
struct NamedText {
    std::string_view name;
    std::string_view text;
};
registry_Status WriteKey(const std::string& path, std::optional<std::string_view> text,
                         std::initializer_list<NamedText> values = {}) {
    registry_Key key;
    registry_Status status = registry_Key::Create(registry_Root::ClassesRoot, path, key);
    // The empty name addresses the key's default value. Without text the key is created but that
    // value is not written.
    if (status == registry_Status::Ok && text)
        status = SetString(key, "", *text);
    for (const auto& value : values) {
        if (status != registry_Status::Ok)
            break;
        status = SetString(key, value.name, value.text);
    }
    return status;
}

registry_Status DeleteIfThere(const std::string& path) {
    const registry_Status status = registry_DeleteKey(registry_Root::ClassesRoot, path);
    // A key that is already gone counts as deleted, so a first registration and a repeated removal
    // both succeed.
    return status == registry_Status::NotFound ? registry_Status::Ok : status;
}

} // namespace

void com_ServerLock() {
    ++g_locks;
}

void com_ServerUnlock() {
    --g_locks;
}

HRESULT com_ServerCanUnloadNow() {
    // Both counts must be zero: a client may hold a factory before it has made any object.
    return g_objects.load() == 0 && g_locks.load() == 0 ? S_OK : S_FALSE;
}

com_ServerObjectCount::com_ServerObjectCount() {
    ++g_objects;
}

com_ServerObjectCount::~com_ServerObjectCount() {
    --g_objects;
}

HRESULT com_GetClassObject(std::span<const com_ClassObject> classes, const CLSID& clsid,
                           const IID& iid, void** object) {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    for (const auto& entry : classes) {
        if (entry.clsid == clsid)
            return entry.factory->QueryInterface(iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT com_RegisterClass(const com_ClassRegistration& registration) {
    return com_Guard([&] {
        const std::string clsid = com_GuidToString(registration.clsid);
        const std::string progId(registration.progId);
        // ProgID "A.B" with version "1" gives the versioned key "A.B.1".
        const std::string versioned = progId + "." + std::string(registration.version);
        const std::string classKey = "CLSID\\" + clsid;
        const std::string path = com_ServerPath();
        const std::string_view description = registration.description;
        registry_Status status = WriteKey(versioned, description);
        if (status == registry_Status::Ok)
            status = WriteKey(versioned + "\\CLSID", clsid);
        if (status == registry_Status::Ok)
            status = WriteKey(progId, description);
        if (status == registry_Status::Ok)
            status = WriteKey(progId + "\\CLSID", clsid);
        if (status == registry_Status::Ok)
            status = WriteKey(progId + "\\CurVer", versioned);
        // The class key is removed before it is written anew, so that a TypeLib entry of an
        // earlier registration does not outlast one that has none.
        if (status == registry_Status::Ok)
            status = DeleteIfThere(classKey);
        if (status == registry_Status::Ok)
            status = WriteKey(classKey, description);
        if (status == registry_Status::Ok)
            status = WriteKey(classKey + "\\ProgID", versioned);
        if (status == registry_Status::Ok)
            status = WriteKey(classKey + "\\VersionIndependentProgID", progId);
        // The key's presence is the whole entry, so it gets no default value.
        if (status == registry_Status::Ok)
            status = WriteKey(classKey + "\\Programmable", std::nullopt);
        if (status == registry_Status::Ok)
            status = WriteKey(classKey + "\\InprocServer32", path,
                              {{"ThreadingModel", registration.threadingModel}});
        if (status == registry_Status::Ok && registration.typeLib)
            status = WriteKey(classKey + "\\TypeLib", com_GuidToString(*registration.typeLib));
        return Result(status);
    });
}

HRESULT com_UnregisterClass(const com_ClassRegistration& registration) {
    return com_Guard([&] {
        const std::string progId(registration.progId);
        // Missing keys pass, so a removal that stopped halfway can be run again and goes on with
        // what is left.
        registry_Status status = DeleteIfThere(progId + "." + std::string(registration.version));
        if (status == registry_Status::Ok)
            status = DeleteIfThere(progId);
        if (status == registry_Status::Ok)
            status = DeleteIfThere("CLSID\\" + com_GuidToString(registration.clsid));
        return Result(status);
    });
}

std::string com_ServerPath() {
    Dl_info info{};
    // The function looks up its own address, which yields the library that contains this copy and
    // not the program that loaded it.
    if (dladdr(reinterpret_cast<const void*>(&com_ServerPath), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    std::error_code error;
    const auto path = std::filesystem::absolute(info.dli_fname, error);
    // If the path cannot be made absolute, the name the loader recorded is returned as it is.
    return error ? std::string(info.dli_fname) : path.lexically_normal().string();
}
