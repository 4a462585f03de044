/*
 * Stores one typed value and answers reads, comparisons and text output for it. Scalars pass as
 * raw bytes through SetScalar into the shared 8-byte field and come back through Scalar, while
 * strings and lists sit in the heap member. The kind code set at construction decides how
 * operator==, ToString and GetData interpret those two places. The scalar reads other than GetRGBA
 * trust the caller to know the kind, and the string and list reads look only at what the member
 * holds.
 */
#include "core/xtp/quantity.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Runs vsnprintf twice, first without a buffer to learn the length, then into a string of that
// size. An empty result or a formatting error gives an empty string.
__attribute__((format(printf, 1, 2))) typ_String Format(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list measure;
    // The measuring call uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    typ_String text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        // The extra 1 makes room for the terminator; without it vsnprintf would cut off the last
        // character.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

// The four bytes in memory order red, green, blue, alpha.
void AppendColor(typ_String& out, std::uint32_t color) {
    // For example 0x80FF0010 gives "RGBA<16,0,255,128>". Alpha needs no mask because the unsigned
    // shift leaves only the top byte.
    out += Format("RGBA<%hd,%hd,%hd,%hd>", static_cast<short>(color & 0xFF),
                  static_cast<short>((color >> 8) & 0xFF), static_cast<short>((color >> 16) & 0xFF),
                  static_cast<short>(color >> 24));
}

// Codes outside 1 to 12 count as having a value here, so assignment copies their bytes too.
bool HasValue(xtp_QuantityType type) {
    return type != xtp_QuantityType::Invalid && type != xtp_QuantityType::Unknown;
}

} // namespace

template <class T>
void xtp_Quantity::SetScalar(T value) {
    static_assert(sizeof(T) <= sizeof(m_value));
    // Clears what lies beyond sizeof(T), because a wider read such as GetLong on a short sees
    // those bytes.
    m_value.fill(0);
    std::memcpy(m_value.data(), &value, sizeof(T));
}

// Reinterprets the leading bytes without checking m_type: a stored float 1.0 read as a 32-bit
// integer gives 1065353216 (0x3F800000).
template <class T>
T xtp_Quantity::Scalar() const {
    static_assert(sizeof(T) <= sizeof(m_value));
    T value;
    std::memcpy(&value, m_value.data(), sizeof(T));
    return value;
}

// As in the other scalar constructors, the private constructor sets kind and unit and leaves
// m_member null, so the body only has to store the bytes.
xtp_Quantity::xtp_Quantity(std::int16_t value, std::uint8_t unit)
    : xtp_Quantity(xtp_QuantityType::Short, unit) {
    SetScalar(value);
}

xtp_Quantity::xtp_Quantity(std::int32_t value, std::uint8_t unit)
    : xtp_Quantity(xtp_QuantityType::Long, unit) {
    SetScalar(value);
}

xtp_Quantity::xtp_Quantity(float value, std::uint8_t unit)
    : xtp_Quantity(xtp_QuantityType::Float, unit) {
    SetScalar(value);
}

xtp_Quantity::xtp_Quantity(bool value, std::uint8_t unit)
    : xtp_Quantity(xtp_QuantityType::Bool, unit) {
    SetScalar<std::uint8_t>(value ? 1 : 0);
}

xtp_Quantity::xtp_Quantity(typ_String value, std::uint8_t unit)
    : xtp_Quantity(xtp_QuantityType::String, unit) {
    m_member = std::make_unique<Member>(std::in_place_type<typ_String>, std::move(value));
}

// A null pointer is stored as an empty string, so the quantity still holds a string member.
xtp_Quantity::xtp_Quantity(const char* value, std::uint8_t unit)
    : xtp_Quantity(typ_String(value ? value : ""), unit) {}

xtp_Quantity::xtp_Quantity(std::vector<std::uint32_t> colors, std::uint8_t unit)
    : xtp_Quantity(xtp_QuantityType::ColorList, unit) {
    m_member =
        std::make_unique<Member>(std::in_place_type<std::vector<std::uint32_t>>, std::move(colors));
}

xtp_Quantity::xtp_Quantity(typ_ULongList values, std::uint8_t unit)
    : xtp_Quantity(xtp_QuantityType::ULongList, unit) {
    m_member = std::make_unique<Member>(std::in_place_type<typ_ULongList>, std::move(values));
}

xtp_Quantity xtp_Quantity::MakeInt(std::int32_t value, std::uint8_t unit) {
    xtp_Quantity quantity(xtp_QuantityType::Int, unit);
    quantity.SetScalar(value);
    return quantity;
}

xtp_Quantity xtp_Quantity::MakeRGBA(std::uint32_t color, std::uint8_t unit) {
    xtp_Quantity quantity(xtp_QuantityType::RGBA, unit);
    quantity.SetScalar(color);
    return quantity;
}

xtp_Quantity xtp_Quantity::MakeDouble(double value, std::uint8_t unit) {
    xtp_Quantity quantity(xtp_QuantityType::Double, unit);
    quantity.SetScalar(value);
    return quantity;
}

// Bytes 1 and 2 both read as true through GetBool, yet they compare unequal because operator==
// compares the stored byte.
xtp_Quantity xtp_Quantity::MakeBoolByte(std::uint8_t byte, std::uint8_t unit) {
    xtp_Quantity quantity(xtp_QuantityType::Bool, unit);
    quantity.SetScalar(byte);
    return quantity;
}

xtp_Quantity xtp_Quantity::MakeUnknown(std::uint8_t unit) {
    return xtp_Quantity(xtp_QuantityType::Unknown, unit);
}

xtp_Quantity::xtp_Quantity(const xtp_Quantity& other)
    : m_value(other.m_value), m_type(other.m_type), m_unit(other.m_unit),
      m_member(other.m_member ? std::make_unique<Member>(*other.m_member) : nullptr) {}

xtp_Quantity& xtp_Quantity::operator=(const xtp_Quantity& other) {
    m_type = other.m_type;
    m_unit = other.m_unit;
    // A source of kind 1 or 2 leaves the old bytes and member in place. A string quantity assigned
    // an invalid one reports the invalid kind, but GetString still returns its old text.
    if (!HasValue(other.m_type))
        return *this;
    m_value = other.m_value;
    if (!other.m_member)
        m_member.reset();
    else if (m_member)
        *m_member = *other.m_member; // reuses this string's or list's storage when the kinds agree
    else
        m_member = std::make_unique<Member>(*other.m_member);
    return *this;
}

// After a move that carries a value the source keeps its kind code but not its member, so a
// moved-from string quantity is still of kind String with no string held.
xtp_Quantity& xtp_Quantity::operator=(xtp_Quantity&& other) {
    m_type = other.m_type;
    m_unit = other.m_unit;
    if (!HasValue(other.m_type))
        return *this;
    m_value = other.m_value;
    m_member = std::move(other.m_member);
    return *this;
}

bool xtp_Quantity::operator==(const xtp_Quantity& other) const {
    // Kind and unit are compared before any value, so a long 5 and an int 5 differ, and so do
    // equal numbers with different units.
    if (m_type != other.m_type || m_unit != other.m_unit)
        return false;
    switch (m_type) {
    case xtp_QuantityType::Float:
        // Compared as numbers, not bytes: 0.0 equals -0.0, and a NaN is unequal even to itself.
        return Scalar<float>() == other.Scalar<float>();
    case xtp_QuantityType::Double:
        return Scalar<double>() == other.Scalar<double>();
    case xtp_QuantityType::Short:
        return Scalar<std::int16_t>() == other.Scalar<std::int16_t>();
    case xtp_QuantityType::Bool:
        return Scalar<std::uint8_t>() == other.Scalar<std::uint8_t>();
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Int:
    case xtp_QuantityType::RGBA:
        return Scalar<std::int32_t>() == other.Scalar<std::int32_t>();
    case xtp_QuantityType::String:
    case xtp_QuantityType::ColorList:
    case xtp_QuantityType::ULongList:
        return MembersEqual(other);
    default:
        return false;
    }
}

// Both sides hold the member of the current kind, with equal contents.
bool xtp_Quantity::MembersEqual(const xtp_Quantity& other) const {
    // A quantity whose member was moved away equals nothing, itself included.
    if (!m_member || !other.m_member)
        return false;
    return *m_member == *other.m_member; // a different alternative compares unequal
}

void xtp_Quantity::ToString(typ_String& out) const {
    switch (m_type) {
    case xtp_QuantityType::Invalid:
        out = "qtInvalid";
        return;
    case xtp_QuantityType::Unknown:
        out = "qtUnknown";
        return;
    case xtp_QuantityType::Float:
        // Always six decimals, so 0.5 becomes "0.500000".
        out = Format("%f", static_cast<double>(Scalar<float>()));
        return;
    case xtp_QuantityType::Double:
        out = Format("%f", Scalar<double>());
        return;
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Int: {
        const auto value = Scalar<std::int32_t>();
        // The hexadecimal part shows the two's complement bits: -1 gives "-1 (0xffffffff)". Zero
        // gives "0 (0)", since the # flag adds no prefix to zero.
        out = Format("%d (%#x)", value, static_cast<unsigned>(value));
        return;
    }
    case xtp_QuantityType::Short: {
        const auto value = Scalar<std::int16_t>();
        // The cast to unsigned short keeps a negative value to four digits, so -1 gives "-1
        // (0xffff)".
        out = Format("%hd (%#hx)", value, static_cast<unsigned short>(value));
        return;
    }
    case xtp_QuantityType::Bool:
        out = Scalar<std::uint8_t>() == 1 ? "true" : "false";
        return;
    case xtp_QuantityType::String:
        // GetString leaves out alone when no string is held, so the old text has to be cleared
        // first.
        out.clear();
        GetString(out);
        return;
    case xtp_QuantityType::ColorList:
        // An empty list still counts as held and adds nothing to out; the fallback text replaces
        // out only when there is no list at all.
        if (const auto* colors = MemberAs<std::vector<std::uint32_t>>()) {
            for (const auto color : *colors)
                AppendColor(out, color);
            return;
        }
        out = "Not Available";
        return;
    case xtp_QuantityType::RGBA:
        // AppendColor only appends, so a single colour must start from an empty string.
        out.clear();
        AppendColor(out, Scalar<std::uint32_t>());
        return;
    case xtp_QuantityType::ULongList:
        out = "Not Available";
        return;
    }
}

void xtp_Quantity::GetFloat(float& out) const {
    out = Scalar<float>();
}

void xtp_Quantity::GetLong(std::int32_t& out) const {
    out = Scalar<std::int32_t>();
}

void xtp_Quantity::GetShort(std::int16_t& out) const {
    out = Scalar<std::int16_t>();
}

void xtp_Quantity::GetBool(bool& out) const {
    out = Scalar<std::uint8_t>() != 0;
}

void xtp_Quantity::GetString(typ_String& out) const {
    if (const auto* text = MemberAs<typ_String>())
        out = *text;
}

void xtp_Quantity::GetColorList(std::vector<std::uint32_t>& out) const {
    if (const auto* colors = MemberAs<std::vector<std::uint32_t>>())
        out = *colors;
}

void xtp_Quantity::GetRGBA(std::uint32_t& out) const {
    if (m_type == xtp_QuantityType::RGBA)
        out = Scalar<std::uint32_t>();
}

void xtp_Quantity::GetULongList(typ_ULongList& out) const {
    if (const auto* values = MemberAs<typ_ULongList>()) {
        out = *values;
        return;
    }
    out.clear();
}

// Scalar bytes are handed out in the machine's own byte order, straight from m_value.
const void* xtp_Quantity::GetData(std::uint16_t& size) const {
    switch (m_type) {
    case xtp_QuantityType::Short:
        size = 2;
        return m_value.data();
    case xtp_QuantityType::Bool:
        size = 1;
        return m_value.data();
    case xtp_QuantityType::Double:
        size = 8;
        return m_value.data();
    case xtp_QuantityType::Float:
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Int:
        size = 4;
        return m_value.data();
    case xtp_QuantityType::String:
        if (const auto* text = MemberAs<typ_String>()) {
            constexpr std::size_t kMaxSize = std::numeric_limits<std::uint16_t>::max();
            // Capped before the narrowing cast, which would otherwise wrap: 65536 characters would
            // report size 0. A string of 70000 characters reports 65535, though the pointer leads
            // to the whole text.
            size = static_cast<std::uint16_t>(text->size() < kMaxSize ? text->size() : kMaxSize);
            return text->data();
        }
        break;
    default:
        break;
    }
    size = 0;
    return nullptr;
}

typ_GUID xtp_GetGUID(const xtp_Quantity& quantity) {
    // The kind is checked first because GetData also answers for scalars, and a long's four bytes
    // would otherwise be parsed as text.
    if (quantity.GetType() != xtp_QuantityType::String)
        return typ_GUID();
    std::uint16_t size = 0;
    const void* data = quantity.GetData(size);
    // The view borrows the quantity's own characters. If no string is held, data is null and size
    // 0, which makes a valid empty view.
    return typ_GUID(std::string_view(static_cast<const char*>(data), size));
}
