// One typed value of a property: twelve kinds, a unit byte, deep-copied owned members.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "core/typ/ulonglist.h"

// The stored kind codes of a quantity.
enum class xtp_QuantityType : std::int32_t {
    Invalid = 1,
    Unknown = 2,
    Float = 3,
    Long = 4,
    Short = 5,
    Int = 6,
    Bool = 7,
    String = 8,
    Double = 9,
    ColorList = 10,
    RGBA = 11,
    ULongList = 12,
};

// A typed value with its unit byte. Colours are 32-bit values whose bytes, from the lowest, are
// red, green, blue and alpha: the memory order of the stored colour on a little-endian machine.
// Quantities are values: copies are deep, and every quantity owns what it holds.
//
// The scalar kinds share one 8-byte field, so copying a scalar quantity never allocates. The string,
// colour list and unsigned-long list share one member held on the heap, which keeps a quantity
// small: a repaint walks every member of every object's property group.
class xtp_Quantity {
public:
    xtp_Quantity() = default;                                         // kind 1 (invalid), unit 1
    explicit xtp_Quantity(std::int16_t value, std::uint8_t unit = 1); // kind 5
    explicit xtp_Quantity(std::int32_t value, std::uint8_t unit = 1); // kind 4 (long)
    explicit xtp_Quantity(float value, std::uint8_t unit = 1);        // kind 3
    explicit xtp_Quantity(bool value, std::uint8_t unit = 1);         // kind 7
    explicit xtp_Quantity(typ_String value, std::uint8_t unit = 1);   // kind 8
    // Kind 8; without it a literal would convert to bool.
    explicit xtp_Quantity(const char* value, std::uint8_t unit = 1);
    explicit xtp_Quantity(std::vector<std::uint32_t> colors, std::uint8_t unit = 1); // kind 10
    explicit xtp_Quantity(typ_ULongList values, std::uint8_t unit = 1);              // kind 12
    // A double would silently pick one of the narrower kinds; use MakeDouble.
    xtp_Quantity(double, std::uint8_t = 1) = delete;

    // The kinds whose value type another kind already takes.
    static xtp_Quantity MakeInt(std::int32_t value, std::uint8_t unit = 1);   // kind 6
    static xtp_Quantity MakeRGBA(std::uint32_t color, std::uint8_t unit = 1); // kind 11
    // Kind 9. Neither store writes it, so no saved project holds one.
    static xtp_Quantity MakeDouble(double value, std::uint8_t unit = 1);
    // Kind 7 with the byte exactly as a store read it; only 1 reads as "true" in ToString.
    static xtp_Quantity MakeBoolByte(std::uint8_t byte, std::uint8_t unit = 1);
    // Kind 2, which has no value; stores read it back so.
    static xtp_Quantity MakeUnknown(std::uint8_t unit = 1);

    xtp_Quantity(const xtp_Quantity& other);
    xtp_Quantity(xtp_Quantity&&) = default;
    // Copies type and unit; for kinds 1 and 2 nothing else changes, for the others the value too.
    xtp_Quantity& operator=(const xtp_Quantity& other);
    xtp_Quantity& operator=(xtp_Quantity&& other);
    virtual ~xtp_Quantity() = default;

    // Same type and unit and, for kinds 3 to 12, the same value. Kinds 1 and 2 (and codes outside
    // 1 to 12) never compare equal, not even to themselves.
    virtual bool operator==(const xtp_Quantity& other) const;
    virtual bool operator!=(const xtp_Quantity& other) const { return !(*this == other); }

    // Sets out to the text form of the value. A colour list appends one "RGBA<r,g,b,a>" per colour
    // to out instead; an unknown code leaves out unchanged.
    void ToString(typ_String& out) const;

    // The typed reads copy the value out whatever the kind. The scalar reads see the shared 8-byte
    // field, whose bytes beyond the current kind's value are zero (a short -1 reads as long 65535).
    void GetFloat(float& out) const;
    void GetLong(std::int32_t& out) const; // long and int
    void GetShort(std::int16_t& out) const;
    void GetBool(bool& out) const;                            // true for any non-zero byte
    void GetString(typ_String& out) const;                    // unchanged when no string is held
    void GetColorList(std::vector<std::uint32_t>& out) const; // unchanged when no list is held
    void GetRGBA(std::uint32_t& out) const;                   // unchanged when the kind is not 11
    void GetULongList(typ_ULongList& out) const;              // cleared when no list is held

    // The value's bytes and their count: 2 short, 1 bool, 8 double, 4 float, long and int; a
    // string's characters (at most 65535 counted); null and 0 for the other kinds. The pointer
    // lives as long as this quantity is not changed.
    const void* GetData(std::uint16_t& size) const;

    xtp_QuantityType GetType() const { return m_type; }
    std::uint8_t GetUnit() const { return m_unit; }
    // The tag that the memory store writes ahead of every quantity.
    std::int16_t GetValueTag() const { return 2; }

private:
    using Member = std::variant<typ_String, std::vector<std::uint32_t>, typ_ULongList>;

    xtp_Quantity(xtp_QuantityType type, std::uint8_t unit) : m_type(type), m_unit(unit) {}
    template <class T>
    void SetScalar(T value);
    template <class T>
    T Scalar() const;
    bool MembersEqual(const xtp_Quantity& other) const;
    // The member when it holds a T, or null.
    template <class T>
    const T* MemberAs() const {
        return m_member ? std::get_if<T>(m_member.get()) : nullptr;
    }

    std::array<unsigned char, 8> m_value{}; // the scalar value; unused bytes stay zero
    xtp_QuantityType m_type = xtp_QuantityType::Invalid;
    std::uint8_t m_unit = 1;
    std::unique_ptr<Member> m_member; // the string or list of kinds 8, 10 and 12, or null
};

// The GUID a string quantity holds as text, parsed where it is stored (a GUID's text is too long
// to be copied without an allocation); null for the other kinds.
typ_GUID xtp_GetGUID(const xtp_Quantity& quantity);
