/*
 * Converts GUIDs by way of the GUID structure, so text, key bytes and canonical text all pass
 * through the same parser and formatter. The two byte conversions mirror each other and must
 * change together.
 */
#include "core/mrf/guidtext.h"

#include "core/pro/dataelement.h"

#include <cstring>

bool mrf_TextToGuid(std::string_view text, GUID& out) {
    return pro_TextToGuid(text, out);
}

typ_String mrf_GuidToText(const GUID& guid) {
    return typ_GUID(guid).GetBracedString();
}

bool mrf_TextToGuidBytes(std::string_view text, mrf_GuidBytes& out) {
    GUID guid{};
    const bool read = mrf_TextToGuid(text, guid);
    // Most significant byte first, whatever the machine's byte order: a Data1 of 0x12345678
    // becomes 12 34 56 78. A bytewise comparison of keys thus follows the order of the hexadecimal
    // digits.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(guid.Data1 >> (24 - 8 * i));
    out[4] = static_cast<std::uint8_t>(guid.Data2 >> 8);
    out[5] = static_cast<std::uint8_t>(guid.Data2);
    out[6] = static_cast<std::uint8_t>(guid.Data3 >> 8);
    out[7] = static_cast<std::uint8_t>(guid.Data3);
    // Data4 is already a byte array in text order and needs no shifting.
    std::memcpy(out.data() + 8, guid.Data4, 8);
    return read;
}

typ_String mrf_GuidBytesToText(const mrf_GuidBytes& bytes) {
    GUID guid{};
    guid.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                 (std::uint32_t{bytes[2]} << 8) | bytes[3];
    guid.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(guid.Data4, bytes.data() + 8, 8);
    return mrf_GuidToText(guid);
}

typ_String mrf_CanonicalGuidText(std::string_view text) {
    GUID guid{};
    return mrf_TextToGuid(text, guid) ? mrf_GuidToText(guid) : typ_String();
}
