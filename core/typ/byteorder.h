// Little-endian byte images of integers, as the stores write them whatever the machine's order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

template <class T>
std::array<std::uint8_t, sizeof(T)> typ_ToLittleEndian(T value) {
    std::array<std::uint8_t, sizeof(T)> bytes{};
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

template <class T>
T typ_FromLittleEndian(const std::array<std::uint8_t, sizeof(T)>& bytes) {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
    return value;
}
