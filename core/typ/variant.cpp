/*
 * Keeps one value whose kind is chosen at run time: a type tag beside either raw scalar bytes or a
 * string buffer that serves both text and byte arrays. Constructors and the From functions set tag
 * and storage together. GetData exposes the stored bytes with their width, and FromData rebuilds a
 * value from a tag and such bytes. The scalar getters ignore the tag, so callers must check it
 * first.
 */
#include "core/typ/variant.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Width of the scalar held by each type, as GetData reports it.
std::size_t DataWidth(std::int32_t type) {
    switch (type) {
    case typ_Variant::kFloat:
    case typ_Variant::kLong:
    case typ_Variant::kInt:
    case typ_Variant::kBool:
        return 4;
    case typ_Variant::kShort:
        return 2;
    case typ_Variant::kDouble:
        return 8;
    // An unknown tag yields 0, which makes GetData return null and FromData copy nothing.
    default:
        return 0;
    }
}

} // namespace

template <class T>
void typ_Variant::Store(std::int32_t type, T value) {
    static_assert(sizeof(T) <= sizeof(m_value));
    m_type = type;
    std::memcpy(m_value.data(), &value, sizeof value);
}

template <class T>
T typ_Variant::Load() const {
    T value;
    std::memcpy(&value, m_value.data(), sizeof value);
    return value;
}

typ_Variant::typ_Variant(float value) {
    Store(kFloat, value);
}

typ_Variant::typ_Variant(std::int16_t value) {
    Store(kShort, value);
}

typ_Variant::typ_Variant(int value) {
    Store(kInt, static_cast<std::int32_t>(value));
}

typ_Variant::typ_Variant(bool value) {
    m_type = kBool;
    m_value[0] = value ? 1 : 0;
}

typ_Variant::typ_Variant(typ_String value) : m_type(kString), m_string(std::move(value)) {}

// Without this overload a string literal would pick the bool constructor, since pointer to bool is
// a built-in conversion. Null becomes an empty string.
typ_Variant::typ_Variant(const char* value) : typ_Variant(typ_String(value ? value : "")) {}

// A named function, because the int constructor would tag the same 32 bits kInt.
typ_Variant typ_Variant::FromLong(std::int32_t value) {
    typ_Variant variant;
    variant.Store(kLong, value);
    return variant;
}

typ_Variant typ_Variant::FromBytes(std::span<const std::uint8_t> bytes) {
    typ_Variant variant;
    variant.m_type = kByteArray;
    variant.m_string.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return variant;
}

std::span<const std::uint8_t> typ_Variant::GetBytes() const {
    if (m_type != kByteArray)
        return {};
    return {reinterpret_cast<const std::uint8_t*>(m_string.data()), m_string.size()};
}

typ_Variant typ_Variant::FromData(std::int32_t type, std::span<const std::uint8_t> bytes) {
    typ_Variant variant;
    variant.m_type = type;
    if (type == kString || type == kByteArray) {
        variant.m_string.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return variant;
    }
    // A bool keeps only its one byte; the three above it read as zero.
    const std::size_t width = type == kBool ? 1 : DataWidth(type);
    // Surplus input is ignored and short input fills only the leading bytes: kShort given 4 bytes
    // takes 2, kDouble given 3 takes 3.
    std::copy_n(bytes.begin(), std::min(width, bytes.size()), variant.m_value.begin());
    return variant;
}

void typ_Variant::ToString(typ_String& out) const {
    char buffer[512]; // the largest double printed with "%f" needs 317 characters
    switch (m_type) {
    case kFloat:
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(GetFloat()));
        break;
    case kDouble:
        std::snprintf(buffer, sizeof buffer, "%f", Load<double>());
        break;
    case kLong:
    case kInt:
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(GetLong()));
        break;
    case kShort:
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(GetShort()));
        break;
    case kBool:
        out = m_value[0] == 1 ? "true" : "false";
        return;
    case kString:
        out = m_string;
        return;
    // Byte arrays and unknown tags leave out as it was.
    default:
        return;
    }
    out = buffer;
}

// The pointer leads into this variant, so it must not outlive it or a change to it. For text, size
// excludes the terminating zero.
const void* typ_Variant::GetData(std::size_t& size) const {
    if (m_type == kString || m_type == kByteArray) {
        size = m_string.size();
        return m_string.c_str();
    }
    size = DataWidth(m_type);
    return size == 0 ? nullptr : m_value.data();
}

// Reinterprets bits without converting: a stored long 1 reads as about 1.4e-45, not 1.0.
float typ_Variant::GetFloat() const {
    return Load<float>();
}

std::int16_t typ_Variant::GetShort() const {
    return Load<std::int16_t>();
}

std::int32_t typ_Variant::GetLong() const {
    return Load<std::int32_t>();
}
