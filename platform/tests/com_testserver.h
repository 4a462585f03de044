// The interface of the test object server that the object runtime's tests load.
#pragma once

#include "platform/com/interfaces.h"
#include "platform/com/variant.h"

constexpr CLSID CLSID_TestObject = com_Guid("{5E1C0A10-7D2B-4C3E-9F40-1A2B3C4D5E6F}");
constexpr IID IID_ITestObject = com_Guid("{5E1C0A11-7D2B-4C3E-9F40-1A2B3C4D5E6F}");
constexpr GUID LIBID_TestServer = com_Guid("{5E1C0A12-7D2B-4C3E-9F40-1A2B3C4D5E6F}");

class ITestObject : public IUnknown {
public:
    // A new string and a string value, both "Grüße, €" and made by the server.
    virtual HRESULT MakeString(BSTR* text) = 0;
    virtual HRESULT MakeVariant(VARIANT* value) = 0;

protected:
    ~ITestObject() = default;
};
