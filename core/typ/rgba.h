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

    // The 32-bit form that quantities hold: red in the lowest byte, alpha in the highest.
    constexpr std::uint32_t ToPacked() const {
        return std::uint32_t{red} | std::uint32_t{green} << 8 | std::uint32_t{blue} << 16 |
               std::uint32_t{alpha} << 24;
    }
    static constexpr typ_RGBA FromPacked(std::uint32_t packed) {
        return typ_RGBA(static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                        static_cast<std::uint8_t>(packed >> 16),
                        static_cast<std::uint8_t>(packed >> 24));
    }

    friend bool operator==(const typ_RGBA&, const typ_RGBA&) = default;
};
