// One typed value of a property: twelve kinds, a unit byte, deep-copied owned members.
#pragma once

#include <cstdint>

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
