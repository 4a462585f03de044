// Tagged values that cross object boundaries, their changes of type by the Automation rules,
// and the conversion of date values (days since 30 December 1899) to calendar dates and back.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/result.h"

#include <cstdint>

class IDispatch;
class IUnknown;

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
using DATE = double; // whole days since 30 December 1899; the time of day as a fraction

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_DATE = 7;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UNKNOWN = 13;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Owns what it holds: its string, or one reference to its object.
struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    std::uint16_t reserved[3] = {};
    union {
        std::int16_t iVal;
        std::int32_t lVal;
        double dblVal;
        DATE date;
        BSTR bstrVal;
        VARIANT_BOOL boolVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        std::int64_t raw = 0;
    };
};

void com_VariantInit(VARIANT* value);
// Frees the string or releases the object, then leaves VT_EMPTY.
HRESULT com_VariantClear(VARIANT* value);
// Clears dest, then copies: a new string, one more reference to an object.
HRESULT com_VariantCopy(VARIANT* dest, const VARIANT* source);
// Changes to VT_I4, VT_R8, VT_BSTR or VT_DATE (or the source's own type); dest may be source.
// Numbers round half to even; texts are parsed; a value outside the target's range gives
// DISP_E_OVERFLOW and a value that has no such form DISP_E_TYPEMISMATCH, dest then untouched.
// Dates read and write as "YYYY-MM-DD", with " HH:MM:SS" when the time is not midnight.
HRESULT com_VariantChangeType(VARIANT* dest, const VARIANT* source, VARTYPE type);

// Owns one VARIANT for a scope or in a container. Copying copies the value (std::bad_alloc when
// memory runs out); moving hands it over and leaves VT_EMPTY behind.
class com_Variant {
public:
    com_Variant() = default;
    // Takes over what value holds; value is left VT_EMPTY.
    static com_Variant Adopt(VARIANT& value);
    com_Variant(const com_Variant& other);
    com_Variant(com_Variant&& other) noexcept;
    com_Variant& operator=(const com_Variant& other);
    com_Variant& operator=(com_Variant&& other) noexcept;
    ~com_Variant() { com_VariantClear(&m_value); }

    void Clear() { com_VariantClear(&m_value); }
    VARIANT& Get() { return m_value; }
    const VARIANT& Get() const { return m_value; }
    VARTYPE Type() const { return m_value.vt; }

private:
    VARIANT m_value;
};

struct com_SystemTime {
    int year = 0;  // 100 to 9999
    int month = 0; // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const com_SystemTime&, const com_SystemTime&) = default;
};

// False for a day that does not exist or a year outside 100 to 9999.
bool com_SystemTimeToVariantTime(const com_SystemTime& time, DATE* date);
// The time is rounded to the second. False outside years 100 to 9999 and for NaN.
bool com_VariantTimeToSystemTime(DATE date, com_SystemTime* time);
