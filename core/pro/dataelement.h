// Typed values of the resource persistence framework: an element keeps the type it was given
// first and converts every later value into it, with range checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/typ/guid.h"
#include "core/typ/string.h"

// Type codes as the resource framework numbers them.
enum class pro_DataType : std::int16_t {
    DT_EMPTY = -1,
    DT_STRING = 1,
    DT_BYTE = 2,
    DT_SHORT = 3,
    DT_LONG = 4,
    DT_FLOAT = 5,
    DT_DOUBLE = 6,
    DT_DATE = 7,
    DT_INT = 8,
    DT_BOOL = 9,
    DT_GUID = 10,
};

// Reads "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}" when the text contains "{", else the same
// without braces; digits of either case. True only when all eleven fields were read; out is then
// the GUID, otherwise all zero.
bool pro_TextToGuid(std::string_view text, GUID& out);

// Conversions that fail throw exc_Exception: code -11 for a text that is no number, code -5 for
// a number outside the element's range. The element keeps its value when a conversion throws.
class pro_DataElement {
public:
    pro_DataElement() = default;
    explicit pro_DataElement(std::int16_t value);
    explicit pro_DataElement(std::int32_t value);
    // No text when the string is empty.
    explicit pro_DataElement(const typ_String& text);
    // Takes the other's type, except that a byte or int element gives a long one and a double
    // element a float one.
    pro_DataElement(const pro_DataElement& other);
    virtual ~pro_DataElement() = default;

    // Converts the other's value into this element's type (an empty element takes the other's
    // type); an empty other clears the value and keeps the type.
    pro_DataElement& operator=(const pro_DataElement& other);

    void SetText(std::string_view text);
    void SetShort(std::int16_t value);
    void SetLong(std::int32_t value);
    void SetBool(bool value);
    void SetDouble(double value);
    void SetGuid(const GUID& value);

    // Clear, then set: the element takes the new type.
    void ReplaceWithLong(std::int32_t value);
    void ReplaceWithShort(std::int16_t value);
    void ReplaceWithText(std::string_view text);
    // Forces the type code after setting the number; type must be an integer code (byte, short,
    // long, int, bool) for SetTypedLong and a real code (float, double, date) for SetTypedDouble.
    void SetTypedLong(pro_DataType type, std::int32_t value);
    void SetTypedDouble(pro_DataType type, double value);

    void Clear();

    pro_DataType GetType() const { return m_type; }
    bool IsEmpty() const { return m_type == pro_DataType::DT_EMPTY; }
    // A text element must hold a whole number in the long range (throws otherwise); real, date,
    // GUID and empty elements give 0.
    std::int32_t ToLong() const;
    bool ToBool() const;
    // The text of a text element; "" for every other type.
    typ_String GetText() const;
    // At most 1023 characters; see ToCString for the forms.
    virtual typ_String ToString() const;
    // Writes at most length - 1 characters and a terminator (nothing for length 0): the text,
    // the byte as a character, shorts and longs in decimal, reals with "%f", "True" or "False",
    // the GUID in braced upper case; nothing for empty, date and int elements.
    void ToCString(char* buffer, std::size_t length) const;

private:
    void SetTextValue(const typ_String* text); // null: no text
    typ_String Describe() const;

    pro_DataType m_type = pro_DataType::DT_EMPTY;
    std::int32_t m_integer = 0;       // byte, short, long, int and bool values
    double m_real = 0.0;              // float, double and date values
    std::optional<typ_String> m_text; // text values; none is distinct from ""
    GUID m_guid{};                    // GUID values
};
