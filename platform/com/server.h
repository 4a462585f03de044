// What an in-process object server needs: its counts of live objects and locks, a class
// factory per class, the answer of its DllGetClassObject, and the registry entries of its
// classes. A server library links its own hidden copy of this layer, so these counts are the
// server's own.
#pragma once

#include "platform/com/interfaces.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Marks the four exports of a server: DllGetClassObject, DllCanUnloadNow, DllRegisterServer
// and DllUnregisterServer.
#define QN_COM_EXPORT extern "C" __attribute__((visibility("default")))

void com_ServerLock();
void com_ServerUnlock();
// S_OK when no object of the server lives and no lock is held, else S_FALSE.
HRESULT com_ServerCanUnloadNow();

// Counts one live object for as long as it exists: a member of every object class of a server.
class com_ServerObjectCount {
public:
    com_ServerObjectCount();
    ~com_ServerObjectCount();
    com_ServerObjectCount(const com_ServerObjectCount&) = delete;
    com_ServerObjectCount& operator=(const com_ServerObjectCount&) = delete;
};

// The factory of class T, which has a default constructor, starts with no reference and
// deletes itself at its last Release. One static factory per class lives as long as the
// server; while a client holds it the server stays loaded.
template <class T>
class com_ClassFactory final : public IClassFactory {
public:
    constexpr com_ClassFactory() = default;

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // The counts answered include the server's own reference, so they never reach zero.
    std::uint32_t AddRef() override {
        const std::uint32_t refs = m_refs.fetch_add(1) + 1;
        if (refs == 1)
            com_ServerLock();
        return refs + 1;
    }
    std::uint32_t Release() override {
        const std::uint32_t refs = m_refs.fetch_sub(1) - 1;
        if (refs == 0)
            com_ServerUnlock();
        return refs + 1;
    }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        return com_Guard([&] {
            T* created = new T();
            created->AddRef();
            const HRESULT hr = created->QueryInterface(iid, object);
            created->Release();
            return hr;
        });
    }
    HRESULT LockServer(std::int32_t lock) override {
        lock != 0 ? com_ServerLock() : com_ServerUnlock();
        return S_OK;
    }

private:
    std::atomic<std::uint32_t> m_refs{0}; // clients' references
};

struct com_ClassObject {
    CLSID clsid;
    IClassFactory* factory;
};

// The answer of DllGetClassObject: the factory of clsid asked for iid, E_POINTER for a null
// object, CLASS_E_CLASSNOTAVAILABLE for a class the server does not have.
HRESULT com_GetClassObject(std::span<const com_ClassObject> classes, const CLSID& clsid,
                           const IID& iid, void** object);

// The registry entries of one class: the ProgID progId with CurVer, progId + "." + version, and
// "CLSID\{clsid}" with the server's path.
struct com_ClassRegistration {
    CLSID clsid;
    std::string_view progId;  // version-independent, "HalvornAddressBook.AddressBook"
    std::string_view version; // "1"
    std::string_view description;
    std::string_view threadingModel = "Apartment";
    std::optional<GUID> typeLib;
};

// Writes the entries through the classes root (a user's registration lands in the per-user
// part): both ProgIDs, and the class key replaced whole with ProgID, VersionIndependentProgID,
// Programmable, InprocServer32 (this server's path and ThreadingModel) and TypeLib.
HRESULT com_RegisterClass(const com_ClassRegistration& registration);
// Deletes both ProgID keys and the class key; "CLSID" itself stays. Missing keys are no error.
HRESULT com_UnregisterClass(const com_ClassRegistration& registration);

// The absolute path of the library that holds this copy of the layer.
std::string com_ServerPath();
