// The colour of the whole system: four bytes in memory order red, green, blue, alpha.
#pragma once

#include <cstdint>

// Alpha 0 is fully transparent and marks an entry that stands for no colour.
struct typ_RGBA {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    constexpr typ_RGBA() = default;
    constexpr typ_RGBA(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
        : red(r), green(g), blue(b), alpha(a) {}

    friend bool operator==(const typ_RGBA&, const typ_RGBA&) = default;
};
