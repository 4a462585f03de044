// The tagged scalar that carries query parameters and stored variant values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/typ/string.h"

// Holds one float, long, short, int, bool, double, string or byte array, told apart by a type
// code. Bytes of the scalar beyond the held type's width are zero, and the string is empty unless
// the type is string or byte array, so copying copies exactly the held value.
class typ_Variant {
public:
    static constexpr std::int32_t kEmpty = 1;
    static constexpr std::int32_t kFloat = 3;
    static constexpr std::int32_t kLong = 4;
    static constexpr std::int32_t kShort = 5;
    static constexpr std::int32_t kInt = 6;
    static constexpr std::int32_t kBool = 7;
    static constexpr std::int32_t kString = 8;
    static constexpr std::int32_t kDouble = 9;
    static constexpr std::int32_t kByteArray = 0x2011; // an array of unsigned bytes

    typ_Variant() = default;
    explicit typ_Variant(float value);
    explicit typ_Variant(std::int16_t value);
    explicit typ_Variant(int value);
    explicit typ_Variant(bool value);
    explicit typ_Variant(typ_String value);
    explicit typ_Variant(const char* value); // a string, never a bool
    // The 32-bit long and int are one type here, so the long variant has a name of its own.
    static typ_Variant FromLong(std::int32_t value);
    // A byte array (a thumbnail picture, for example).
    static typ_Variant FromBytes(std::span<const std::uint8_t> bytes);
    // Rebuilds a variant from the bytes GetData gave for that type (the bool byte is kept as it
    // is); bytes beyond the type's width are ignored.
    static typ_Variant FromData(std::int32_t type, std::span<const std::uint8_t> bytes);

    std::int32_t GetType() const { return m_type; }
    // The value as text: "%f" for float and double, "%d" for long, short and int, "true" when
    // the bool byte is 1 and "false" otherwise, the string itself. An empty or unknown variant
    // leaves out unchanged.
    void ToString(typ_String& out) const;
    // The value's bytes: 4 for float, long, int and bool, 2 for short, 8 for double, the
    // characters of a string; null and size 0 for any other type. Valid while the variant lives
    // unchanged.
    const void* GetData(std::size_t& size) const;

    // These read the value without checking the type.
    float GetFloat() const;
    std::int16_t GetShort() const;
    std::int32_t GetLong() const; // also for int
    bool GetBool() const { return m_value[0] != 0; }
    const typ_String& GetString() const { return m_string; }
    // The bytes of a byte array; empty for any other type.
    std::span<const std::uint8_t> GetBytes() const;

    // The tag the memory store writes ahead of a variant.
    static constexpr std::int16_t GetValueTag() { return 6; }

private:
    template <class T>
    void Store(std::int32_t type, T value);
    template <class T>
    T Load() const;

    std::int32_t m_type = kEmpty;
    std::array<std::uint8_t, 8> m_value{}; // the scalar in host byte order
    typ_String m_string;                   // the text, or the bytes of a byte array
};
