// The object interfaces of the layer, as abstract classes. An object is reached only through
// QueryInterface by identifier, never by a C++ cast, since client and server are separate
// libraries. No method lets an exception out.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/result.h"

#include <cstdint>

struct VARIANT;
class ITypeInfo; // no type information is offered: GetTypeInfo answers E_NOTIMPL

using DISPID = std::int32_t;
using LCID = std::uint32_t;

struct DISPPARAMS {
    VARIANT* rgvarg = nullptr; // in reverse order
    DISPID* rgdispidNamedArgs = nullptr;
    std::uint32_t cArgs = 0;
    std::uint32_t cNamedArgs = 0;
};
struct EXCEPINFO; // filled by no object of the system

constexpr DISPID DISPID_NEWENUM = -4;

class IUnknown {
public:
    // Fills *object with a counted reference, or null and E_NOINTERFACE.
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    // Answers the remaining count; the object is gone at zero.
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default; // an object is destroyed only through Release
};

class IDispatch : public IUnknown {
public:
    virtual HRESULT GetTypeInfoCount(std::uint32_t* count) = 0;
    virtual HRESULT GetTypeInfo(std::uint32_t index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(const IID& iid, char16_t** names, std::uint32_t count,
                                  LCID locale, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, const IID& iid, LCID locale, std::uint16_t flags,
                           DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                           std::uint32_t* argumentError) = 0;

protected:
    ~IDispatch() = default;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
    // A locked server stays loaded while no object of it lives.
    virtual HRESULT LockServer(std::int32_t lock) = 0;

protected:
    ~IClassFactory() = default;
};

class IEnumVARIANT : public IUnknown {
public:
    // Copies up to count values into values; S_FALSE when fewer were left.
    virtual HRESULT Next(std::uint32_t count, VARIANT* values, std::uint32_t* fetched) = 0;
    virtual HRESULT Skip(std::uint32_t count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT** copy) = 0;

protected:
    ~IEnumVARIANT() = default;
};

class ISupportErrorInfo : public IUnknown {
public:
    // S_OK when the object's methods of that interface may leave error information.
    virtual HRESULT InterfaceSupportsErrorInfo(const IID& iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

class IErrorInfo : public IUnknown {
public:
    virtual HRESULT GetGUID(GUID* iid) = 0;
    // Strings come as new BSTRs that the caller frees.
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(std::uint32_t* context) = 0;

protected:
    ~IErrorInfo() = default;
};

constexpr IID IID_IUnknown = com_Guid("{00000000-0000-0000-C000-000000000046}");
constexpr IID IID_IClassFactory = com_Guid("{00000001-0000-0000-C000-000000000046}");
constexpr IID IID_IDispatch = com_Guid("{00020400-0000-0000-C000-000000000046}");
constexpr IID IID_IEnumVARIANT = com_Guid("{00020404-0000-0000-C000-000000000046}");
constexpr IID IID_ISupportErrorInfo = com_Guid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
constexpr IID IID_IErrorInfo = com_Guid("{1CF2B120-547D-101B-8E65-08002B2BD119}");
constexpr IID IID_NULL = {};
