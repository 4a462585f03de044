/*
 * Builds big-endian numbers and zero-terminated texts on top of ReadBytes, which a derived store
 * supplies.
 */
#include "core/mrf/store.h"

bool mrf_PersistentStore::ReadLong(std::int32_t& out) {
    std::uint8_t bytes[4];
    if (!ReadBytes(bytes))
        return false;
    // Widened to unsigned first, so a top byte of 0x80 or more shifts without overflow; FF FF FF
    // FE gives -2.
    out = static_cast<std::int32_t>((std::uint32_t{bytes[0]} << 24) |
                                    (std::uint32_t{bytes[1]} << 16) |
                                    (std::uint32_t{bytes[2]} << 8) | bytes[3]);
    return true;
}

bool mrf_PersistentStore::ReadShort(std::int16_t& out) {
    std::uint8_t bytes[2];
    if (!ReadBytes(bytes))
        return false;
    out = static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

bool mrf_PersistentStore::ReadString(typ_String& out) {
    out.clear();
    std::uint8_t byte = 0;
    while (ReadBytes(std::span(&byte, 1))) {
        if (byte == 0)
            return true;
        out.push_back(static_cast<char>(byte));
    }
    // The partial text is dropped when the bytes end before a zero byte.
    out.clear();
    return false;
}
