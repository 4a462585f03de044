/*
 * Holds one value whose type is chosen at run time and converts what is assigned into that type.
 * The first value set into an empty element fixes the type; later setters convert, throw
 * exc_Exception (-11 for text that is no number, -5 for a number out of range), or leave the
 * element alone where they have no conversion. Clear opens the type again, which the ReplaceWith
 * and SetTyped methods rely on. Integers and truth values share m_integer, reals and dates share
 * m_real. Copying uses the same setters, with date and empty sources handled apart.
 */
#include "core/pro/dataelement.h"

#include "core/exc/exception.h"
#include "core/typ/format.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {

constexpr const char* kNullText = "Null string cannot be converted to a number";
constexpr const char* kNotWhole = "String \"%s\" cannot be converted to a whole number";
constexpr const char* kOutsideShort = "Converison failed: value %ld is outside of DT_SHORT range";
constexpr const char* kOutsideLong = "Converison failed: value %s is outside of DT_LONG range";

[[noreturn]] void Throw(std::int32_t code, std::string_view pattern,
                        std::initializer_list<typ_FormatArg> args, const char* location) {
    exc_Exception error(code, nullptr, location);
    error.Format(code, pattern, args);
    throw error;
}

// An optional sign, then decimal digits (and points when allowed); an empty rest passes.
void CheckNumberText(const typ_String* text, bool allowPoint, const char* location) {
    // The conversions dereference text right after this check, so null has to throw here.
    if (!text)
        Throw(-11, kNullText, {}, location);
    std::size_t i = 0;
    if (!text->empty() && ((*text)[0] == '+' || (*text)[0] == '-'))
        i = 1;
    for (; i < text->size(); ++i) {
        const char c = (*text)[i];
        if ((c < '0' || c > '9') && !(allowPoint && c == '.'))
            Throw(-11, kNotWhole, {*text}, location);
    }
}

// A text that passed the whole-number check, as a long; -5 when it does not fit.
std::int32_t WholeNumber(const typ_String* text, const char* location) {
    CheckNumberText(text, false, location);
    const bool negative = !text->empty() && (*text)[0] == '-';
    std::int64_t value = 0;
    // The limit is a magnitude, 2147483648 for negative text and 2147483647 otherwise, so
    // "-2147483648" passes and "2147483648" throws.
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    for (const char c : *text) {
        if (c == '+' || c == '-')
            continue;
        value = value * 10 + (c - '0');
        // Tested at each digit, so value stays far inside the 64-bit range however long the text
        // is.
        if (value > limit)
            Throw(-5, kOutsideLong, {*text}, location);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Converts the sign and the magnitude apart, since from_chars takes no plus sign. The check before
// it refuses exponents, "inf" and "nan", which from_chars would accept. Parsing stops at a second
// point, so "1.2.3" gives 1.2.
double RealNumber(const typ_String* text, const char* location) {
    CheckNumberText(text, true, location);
    std::string_view rest(*text);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    double value = 0.0;
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // On this error from_chars leaves value alone and does not say whether the number was too
    // large or too small, so the text has to tell.
    if (result.ec == std::errc::result_out_of_range) {
        // Too many digits before the point overflow; digits after leading zeros underflow.
        const auto firstDigit = rest.find_first_not_of("0");
        const bool overflow = firstDigit != std::string_view::npos && rest[firstDigit] != '.';
        value = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0; // "", "." and the like
    }
    return negative ? -value : value;
}

void CheckShortRange(std::int32_t value, const char* location) {
    if (value < -32768 || value > 32767)
        Throw(-5, kOutsideShort, {value}, location);
}

// The byte range failure names DT_SHORT, as the framework's message always has.
void CheckByteRange(std::int32_t value, const char* location) {
    if (value < 0 || value > 255)
        Throw(-5, kOutsideShort, {value}, location);
}

std::int32_t Truncate(double value, const char* location) {
    // The negated test also refuses NaN, for which both comparisons are false. 2147483647.9 passes
    // and is cut to 2147483647, while -2147483648.5 is refused. Casting a double outside the range
    // would be undefined.
    if (!(value >= -2147483648.0 && value < 2147483648.0))
        Throw(-5, kOutsideLong, {typ_Format("%f", {value})}, location);
    return static_cast<std::int32_t>(value);
}

bool IsFalseText(std::string_view text) {
    // A single character counts by itself; longer text has to be a whole word, so "No" is false
    // text but "00" and "off" are not.
    if (text.size() == 1)
        return std::strchr("FNfn0", text[0]) != nullptr;
    auto equalsIgnoringCase = [&](std::string_view word) {
        if (text.size() != word.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c =
                text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
            if (c != word[i])
                return false;
        }
        return true;
    };
    return equalsIgnoringCase("false") || equalsIgnoringCase("no");
}

} // namespace

bool pro_TextToGuid(std::string_view text, GUID& out) {
    // A brace anywhere but in front makes the text no GUID; all eleven fields must be there.
    const bool strayBrace = text.find('{') != std::string_view::npos && text.front() != '{';
    if (strayBrace || typ_ParseGUIDFields(text, out) != kGUIDFieldCount) {
        out = GUID{};
        return false;
    }
    return true;
}

pro_DataElement::pro_DataElement(std::int16_t value) {
    SetShort(value);
}

pro_DataElement::pro_DataElement(std::int32_t value) {
    SetLong(value);
}

// Empty text leaves m_text unset, which ToLong refuses with -11, while SetText("") stores an empty
// text that ToLong reads as 0.
pro_DataElement::pro_DataElement(const typ_String& text) : m_type(pro_DataType::DT_STRING) {
    if (!text.empty())
        m_text = text;
}

pro_DataElement::pro_DataElement(const pro_DataElement& other) {
    *this = other;
}

// Takes over the value but, except from a date, not the type. A DT_SHORT target stores 12 for the
// text "12" and throws -5 for "40000". An empty target gets the type its setter chooses: a DT_BYTE
// or DT_INT source makes it DT_LONG, a DT_DOUBLE source DT_FLOAT.
pro_DataElement& pro_DataElement::operator=(const pro_DataElement& other) {
    if (&other == this)
        return *this;
    switch (other.m_type) {
    case pro_DataType::DT_STRING:
        SetTextValue(other.m_text ? &*other.m_text : nullptr);
        break;
    case pro_DataType::DT_BYTE:
    case pro_DataType::DT_LONG:
    case pro_DataType::DT_INT:
        SetLong(other.m_integer);
        break;
    case pro_DataType::DT_SHORT:
        SetShort(static_cast<std::int16_t>(other.m_integer));
        break;
    case pro_DataType::DT_FLOAT:
    case pro_DataType::DT_DOUBLE:
        SetDouble(other.m_real);
        break;
    case pro_DataType::DT_DATE:
        // SetDouble would make an empty target DT_FLOAT, so a date is stored directly, and the
        // target loses its former type.
        Clear();
        m_real = other.m_real;
        m_type = pro_DataType::DT_DATE;
        break;
    case pro_DataType::DT_BOOL:
        SetBool(other.m_integer != 0);
        break;
    case pro_DataType::DT_GUID:
        SetGuid(other.m_guid);
        break;
    case pro_DataType::DT_EMPTY: {
        // An empty source wipes the value but leaves the target its type, so later assignments
        // still convert into it.
        const pro_DataType type = m_type;
        Clear();
        m_type = type;
        break;
    }
    }
    return *this;
}

void pro_DataElement::SetText(std::string_view text) {
    // The copy is complete before the element changes, so text may even be a view into m_text.
    const typ_String copy(text);
    SetTextValue(&copy);
}

// Null means a string without text: it unsets m_text in a DT_STRING and throws -11 for the number
// types. Parsing and checks run before the store, so a throw leaves the old value.
void pro_DataElement::SetTextValue(const typ_String* text) {
    constexpr const char* location = "pro_DataElement::SetText";
    switch (m_type) {
    case pro_DataType::DT_EMPTY:
    case pro_DataType::DT_STRING:
        m_type = pro_DataType::DT_STRING;
        m_text = text ? std::optional<typ_String>(*text) : std::nullopt;
        break;
    case pro_DataType::DT_BYTE: {
        const std::int32_t value = WholeNumber(text, location);
        CheckByteRange(value, location);
        m_integer = value;
        break;
    }
    case pro_DataType::DT_SHORT: {
        const std::int32_t value = WholeNumber(text, location);
        CheckShortRange(value, location);
        m_integer = value;
        break;
    }
    case pro_DataType::DT_LONG:
    case pro_DataType::DT_INT:
        m_integer = WholeNumber(text, location);
        break;
    case pro_DataType::DT_FLOAT:
    case pro_DataType::DT_DOUBLE:
        m_real = RealNumber(text, location);
        break;
    case pro_DataType::DT_DATE:
        break;
    case pro_DataType::DT_BOOL:
        // Null and "" give 1 here, like other text that is not a false word; ToBool on a DT_STRING
        // answers false for both.
        m_integer = text && IsFalseText(*text) ? 0 : 1;
        break;
    case pro_DataType::DT_GUID:
        // Text that is no GUID gives an all-zero GUID without an exception.
        pro_TextToGuid(text ? std::string_view(*text) : std::string_view(), m_guid);
        break;
    }
}

void pro_DataElement::SetShort(std::int16_t value) {
    switch (m_type) {
    case pro_DataType::DT_EMPTY:
        m_type = pro_DataType::DT_SHORT;
        m_integer = value;
        break;
    case pro_DataType::DT_STRING:
        m_text = std::to_string(value);
        break;
    case pro_DataType::DT_BYTE:
        // Keeps the low eight bits, so 300 becomes 44 and -1 becomes 255; SetLong throws -5 for
        // both.
        m_integer = static_cast<std::uint8_t>(value);
        break;
    case pro_DataType::DT_SHORT:
    case pro_DataType::DT_LONG:
    case pro_DataType::DT_INT:
        m_integer = value;
        break;
    case pro_DataType::DT_FLOAT:
        m_real = value;
        break;
    case pro_DataType::DT_BOOL:
        m_integer = value != 0;
        break;
    case pro_DataType::DT_DOUBLE:
    case pro_DataType::DT_DATE:
    case pro_DataType::DT_GUID:
        break;
    }
}

void pro_DataElement::SetLong(std::int32_t value) {
    constexpr const char* location = "pro_DataElement::SetLong";
    switch (m_type) {
    case pro_DataType::DT_EMPTY:
        m_type = pro_DataType::DT_LONG;
        m_integer = value;
        break;
    case pro_DataType::DT_STRING:
        m_text = std::to_string(value);
        break;
    case pro_DataType::DT_BYTE:
        CheckByteRange(value, location);
        m_integer = value;
        break;
    case pro_DataType::DT_SHORT:
        CheckShortRange(value, location);
        m_integer = value;
        break;
    case pro_DataType::DT_LONG:
    case pro_DataType::DT_INT:
        m_integer = value;
        break;
    case pro_DataType::DT_FLOAT:
        m_real = value;
        break;
    case pro_DataType::DT_BOOL:
        m_integer = value != 0;
        break;
    case pro_DataType::DT_DOUBLE:
    case pro_DataType::DT_DATE:
    case pro_DataType::DT_GUID:
        break;
    }
}

void pro_DataElement::SetBool(bool value) {
    switch (m_type) {
    case pro_DataType::DT_EMPTY:
        m_type = pro_DataType::DT_BOOL;
        m_integer = value;
        break;
    case pro_DataType::DT_STRING:
        // The text form here is a digit, not the "True" or "False" that Describe gives for a
        // DT_BOOL.
        m_text = value ? "1" : "0";
        break;
    case pro_DataType::DT_BYTE:
    case pro_DataType::DT_SHORT:
    case pro_DataType::DT_LONG:
    case pro_DataType::DT_INT:
    case pro_DataType::DT_BOOL:
        m_integer = value;
        break;
    case pro_DataType::DT_FLOAT:
    case pro_DataType::DT_DOUBLE:
        m_real = value;
        break;
    case pro_DataType::DT_DATE:
    case pro_DataType::DT_GUID:
        break;
    }
}

void pro_DataElement::SetDouble(double value) {
    constexpr const char* location = "pro_DataElement::SetDouble";
    switch (m_type) {
    case pro_DataType::DT_EMPTY:
        // An empty element becomes DT_FLOAT, not DT_DOUBLE; SetTypedDouble can give it another
        // type.
        m_type = pro_DataType::DT_FLOAT;
        m_real = value;
        break;
    case pro_DataType::DT_STRING:
        m_text = typ_Format("%f", {value});
        break;
    case pro_DataType::DT_BYTE: {
        // Cut toward zero first and checked after, so 255.9 is stored as 255 and -0.5 as 0, while
        // 256.0 throws.
        const std::int32_t truncated = Truncate(value, location);
        CheckByteRange(truncated, location);
        m_integer = truncated;
        break;
    }
    case pro_DataType::DT_SHORT: {
        const std::int32_t truncated = Truncate(value, location);
        CheckShortRange(truncated, location);
        m_integer = truncated;
        break;
    }
    case pro_DataType::DT_LONG:
    case pro_DataType::DT_INT:
        m_integer = Truncate(value, location);
        break;
    case pro_DataType::DT_FLOAT:
    case pro_DataType::DT_DATE:
        m_real = value;
        break;
    case pro_DataType::DT_BOOL:
        m_integer = value != 0.0;
        break;
    case pro_DataType::DT_DOUBLE:
    case pro_DataType::DT_GUID:
        break;
    }
}

void pro_DataElement::SetGuid(const GUID& value) {
    if (m_type == pro_DataType::DT_EMPTY)
        m_type = pro_DataType::DT_GUID;
    if (m_type == pro_DataType::DT_GUID)
        m_guid = value;
}

// Clearing first lets SetLong choose the type, so the result is DT_LONG whatever the element was,
// and no conversion can throw.
void pro_DataElement::ReplaceWithLong(std::int32_t value) {
    Clear();
    SetLong(value);
}

void pro_DataElement::ReplaceWithShort(std::int16_t value) {
    Clear();
    SetShort(value);
}

void pro_DataElement::ReplaceWithText(std::string_view text) {
    // Clear destroys m_text, so text must not be a view into this element.
    Clear();
    SetText(text);
}

// The value is set while the element is empty and relabelled afterwards, so no range check for
// type is made. The caller has to give a value that fits and a type that is read from m_integer.
void pro_DataElement::SetTypedLong(pro_DataType type, std::int32_t value) {
    Clear();
    SetLong(value);
    m_type = type;
}

void pro_DataElement::SetTypedDouble(pro_DataType type, double value) {
    Clear();
    SetDouble(value);
    // Set last, since SetDouble stores nothing into an element that is already DT_DOUBLE.
    m_type = type;
}

void pro_DataElement::Clear() {
    m_type = pro_DataType::DT_EMPTY;
    m_integer = 0;
    m_real = 0.0;
    m_text.reset();
    m_guid = GUID{};
}

std::int32_t pro_DataElement::ToLong() const {
    switch (m_type) {
    case pro_DataType::DT_STRING:
        return WholeNumber(m_text ? &*m_text : nullptr, "pro_DataElement::ToLong");
    case pro_DataType::DT_BYTE:
    case pro_DataType::DT_BOOL:
    case pro_DataType::DT_SHORT:
    case pro_DataType::DT_LONG:
    case pro_DataType::DT_INT:
        return m_integer;
    default:
        // Real numbers are not truncated here: DT_FLOAT and DT_DOUBLE answer 0, as do dates, GUIDs
        // and empty elements.
        return 0;
    }
}

bool pro_DataElement::ToBool() const {
    // Text is judged by its wording and not parsed as a number, so "abc" and "00" are true and do
    // not throw, while "no" and "" are false.
    if (m_type == pro_DataType::DT_STRING)
        return m_text && !m_text->empty() && !IsFalseText(*m_text);
    return ToLong() != 0;
}

typ_String pro_DataElement::GetText() const {
    return m_type == pro_DataType::DT_STRING && m_text ? *m_text : typ_String();
}

typ_String pro_DataElement::ToString() const {
    // Room for 1023 characters and the terminator; longer text is cut, which also bounds the keys
    // of per_PersistentSet.
    char buffer[1024];
    ToCString(buffer, sizeof buffer);
    return buffer;
}

void pro_DataElement::ToCString(char* buffer, std::size_t length) const {
    if (length == 0)
        return;
    buffer[0] = '\0';
    if (length == 1)
        return;
    const typ_String text = Describe();
    // Counts up to the first zero byte, so a DT_BYTE of 0 gives "". One place is kept for the
    // terminator: with length 4, "False" becomes "Fal".
    const std::size_t count = std::min(length - 1, std::strlen(text.c_str()));
    std::memcpy(buffer, text.c_str(), count);
    buffer[count] = '\0';
}

typ_String pro_DataElement::Describe() const {
    switch (m_type) {
    case pro_DataType::DT_STRING:
        return GetText();
    case pro_DataType::DT_BYTE:
        // The byte is given as a character and not as digits, so 65 gives "A".
        return typ_String(1, static_cast<char>(m_integer));
    case pro_DataType::DT_SHORT:
    case pro_DataType::DT_LONG:
        return std::to_string(m_integer);
    case pro_DataType::DT_FLOAT:
    case pro_DataType::DT_DOUBLE:
        return typ_Format("%f", {m_real});
    case pro_DataType::DT_BOOL:
        return m_integer ? "True" : "False";
    case pro_DataType::DT_GUID:
        return typ_GUID(m_guid).GetBracedString();
    case pro_DataType::DT_EMPTY:
    case pro_DataType::DT_DATE:
    case pro_DataType::DT_INT:
        return {};
    }
    return {};
}
