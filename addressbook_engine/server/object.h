// What every object class of the engine's server shares: identity and reference counting, its
// place in the server's count of live objects, the dispatch slots (no type information is
// offered: no client calls through them) and the answer on error information.
#pragma once

#include "addressbook_engine/interfaces.h"
#include "platform/com/server.h"

#include <atomic>
#include <cstdint>
#include <string>

// One object of the server reached through Interface, whose identifier is kIid. It starts
// without a reference and deletes itself at its last Release.
template <class Interface, IID kIid>
class abe_ServerObject : public Interface, public ISupportErrorInfo {
public:
    abe_ServerObject() = default;
    abe_ServerObject(const abe_ServerObject&) = delete;
    abe_ServerObject& operator=(const abe_ServerObject&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        if (iid == kIid || iid == IID_IDispatch || iid == IID_IUnknown) {
            *object = static_cast<Interface*>(this);
        } else if (iid == IID_ISupportErrorInfo) {
            *object = static_cast<ISupportErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override {
        const std::uint32_t refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

    HRESULT GetTypeInfoCount(std::uint32_t* count) override {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, char16_t**, std::uint32_t, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, const IID&, LCID, std::uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                   std::uint32_t*) override {
        return E_NOTIMPL;
    }

    // The methods of this server never set error information.
    HRESULT InterfaceSupportsErrorInfo(const IID& iid) override {
        return iid == kIid ? S_OK : S_FALSE;
    }

protected:
    virtual ~abe_ServerObject() = default;

private:
    com_ServerObjectCount m_count;
    std::atomic<std::uint32_t> m_refs{0};
};

constexpr std::int32_t kAbeTrue = 1;
constexpr std::int32_t kAbeFalse = 0;

inline std::int32_t abe_Bool(bool value) {
    return value ? kAbeTrue : kAbeFalse;
}

// The engine's 8-bit text of a string argument: UTF-8, so no character is lost; a null string
// reads as empty. Throws std::bad_alloc.
inline std::string abe_Text(BSTR text) {
    return com_BstrToUtf8(text);
}

// Runs the body of a method so that nothing it throws leaves the method: the results already set
// (FALSE, null) stand, with S_OK.
template <class Body>
HRESULT abe_Run(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return S_OK;
    }
}

// Answers a method whose result is the boolean answered by body: tests and clears pbRet, and
// answers S_FALSE for an object without its engine object (attached false).
template <class Body>
HRESULT abe_ReturnBool(std::int32_t* pbRet, Body&& body, bool attached = true) {
    if (pbRet == nullptr)
        return E_POINTER;
    *pbRet = kAbeFalse;
    if (!attached)
        return S_FALSE;
    return abe_Run([&] {
        *pbRet = abe_Bool(body());
        return S_OK;
    });
}

// Hands a text out as a new string with TRUE; FALSE when memory runs out.
inline void abe_ReturnText(const std::string& text, BSTR* out, std::int32_t* pbRet) {
    *out = com_BstrFromUtf8(text);
    *pbRet = abe_Bool(*out != nullptr);
}

// Hands object out through out as Interface, and gives up the reference the caller held while
// making it, which destroys the object when QueryInterface failed.
template <class Interface, class Object>
HRESULT abe_HandOut(Object* object, const IID& iid, Interface** out) {
    const HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(out));
    object->Release();
    return hr;
}
