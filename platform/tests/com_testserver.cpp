// A minimal in-process object server with one class, for the object runtime's tests.
#include "platform/tests/com_testserver.h"

#include "platform/com/server.h"

#include <atomic>

namespace {

// The count starts at zero, so the first successful QueryInterface or a direct AddRef takes the
// first reference, and the Release that brings the count back to zero deletes the object.
class TestObject final : public ITestObject {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        // A refused interface also nulls the caller's pointer, so no stale address can be mistaken
        // for a reference.
        if (iid != IID_IUnknown && iid != IID_ITestObject) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<ITestObject*>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override {
        // The new count is kept in a local because the member is gone once the object has deleted
        // itself.
        const std::uint32_t refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }
    HRESULT MakeString(BSTR* text) override {
        if (text == nullptr)
            return E_POINTER;
        *text = com_BstrFromUtf8(kText);
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT MakeVariant(VARIANT* value) override {
        if (value == nullptr)
            return E_POINTER;
        // Releases what the value held before, so the caller must pass an initialised VARIANT. The
        // type is set only once the string exists; a failed allocation therefore leaves the value
        // without a string type over a null pointer.
        com_VariantClear(value);
        value->bstrVal = com_BstrFromUtf8(kText);
        if (value->bstrVal == nullptr)
            return E_OUTOFMEMORY;
        value->vt = VT_BSTR;
        return S_OK;
    }

private:
    static constexpr const char* kText = "Grüße, €";
    // Private, so the object can end only through Release and cannot live on the stack.
    ~TestObject() = default;
    com_ServerObjectCount m_count;
    std::atomic<std::uint32_t> m_refs{0};
};

com_ClassFactory<TestObject> g_factory;

constexpr com_ClassRegistration kRegistration{
    CLSID_TestObject, "QuillanTest.TestObject", "1", "Quillan Test Object",
    "Apartment",      LIBID_TestServer};

} // namespace

QN_COM_EXPORT HRESULT DllCanUnloadNow() {
    return com_ServerCanUnloadNow();
}

QN_COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    const com_ClassObject classes[] = {{CLSID_TestObject, &g_factory}};
    return com_GetClassObject(classes, clsid, iid, object);
}

QN_COM_EXPORT HRESULT DllRegisterServer() {
    return com_RegisterClass(kRegistration);
}

QN_COM_EXPORT HRESULT DllUnregisterServer() {
    return com_UnregisterClass(kRegistration);
}
