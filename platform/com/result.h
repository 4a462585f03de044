// Result codes of the object layer, with their documented values, and the message texts the
// system shows for them.
#pragma once

#include <cstdint>
#include <exception>
#include <new>
#include <string>

using HRESULT = std::int32_t;

constexpr HRESULT com_Code(std::uint32_t value) {
    return static_cast<HRESULT>(value);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = com_Code(0x80004001);
constexpr HRESULT E_NOINTERFACE = com_Code(0x80004002);
constexpr HRESULT E_POINTER = com_Code(0x80004003);
constexpr HRESULT E_FAIL = com_Code(0x80004005);
constexpr HRESULT E_UNEXPECTED = com_Code(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = com_Code(0x80070005);
constexpr HRESULT E_OUTOFMEMORY = com_Code(0x8007000E);
constexpr HRESULT E_INVALIDARG = com_Code(0x80070057);
constexpr HRESULT DISP_E_TYPEMISMATCH = com_Code(0x80020005);
constexpr HRESULT DISP_E_OVERFLOW = com_Code(0x8002000A);
constexpr HRESULT CLASS_E_NOAGGREGATION = com_Code(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = com_Code(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = com_Code(0x80040154);
constexpr HRESULT CO_E_NOTINITIALIZED = com_Code(0x800401F0);

constexpr bool com_Succeeded(HRESULT hr) {
    return hr >= 0;
}
constexpr bool com_Failed(HRESULT hr) {
    return hr < 0;
}

// The system's message text for a code, without a line end. False, with text untouched, for a
// code that has no text; callers then write their own fallback.
bool com_GetMessageText(HRESULT hr, std::string& text);

// Runs body, which returns an HRESULT, so that no exception leaves an export or a method:
// std::bad_alloc becomes E_OUTOFMEMORY, anything else E_UNEXPECTED.
template <class Body>
HRESULT com_Guard(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
