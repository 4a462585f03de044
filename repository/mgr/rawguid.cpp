/*
 * Converts identifiers between 16 raw bytes and hexadecimal text, the form through which typ_GUID
 * values pass in both directions. The bytes follow the order of the digits, so the machine's own
 * byte order plays no part.
 */
#include "repository/mgr/rawguid.h"

#include "core/typ/guid.h"

#include <cstdio>

void mgr_RawGuid::FromString(std::string_view text) {
    Clear();
    const typ_String terminated(text);
    unsigned long first = 0;
    unsigned int f[10] = {};
    // The result counts the fields converted, 11 for a full text; each group below is stored only
    // when the count reaches it.
    const int read =
        std::sscanf(terminated.c_str(), "%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", &first,
                    &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7], &f[8], &f[9]);
    if (read >= 1) {
        // The highest byte goes first: 12345678 becomes 12, 34, 56, 78.
        for (int i = 0; i < 4; ++i)
            m_bytes[i] = static_cast<std::uint8_t>(first >> (24 - 8 * i));
    }
    for (int field = 0; field < 2; ++field) {
        if (read >= 2 + field) {
            m_bytes[4 + 2 * field] = static_cast<std::uint8_t>(f[field] >> 8);
            m_bytes[5 + 2 * field] = static_cast<std::uint8_t>(f[field]);
        }
    }
    for (int i = 2; i < 10; ++i) {
        // f[2] goes to byte 8 and f[9], the eleventh conversion, to byte 15.
        if (read >= 2 + i)
            m_bytes[6 + i] = static_cast<std::uint8_t>(f[i]);
    }
}

typ_String mgr_RawGuid::ToString(bool braces) const {
    // The longest text takes 36 characters, 2 braces and the terminator, 39 in all.
    char text[40];
    const auto& b = m_bytes;
    std::snprintf(text, sizeof text,
                  braces ? "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}"
                         : "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12],
                  b[13], b[14], b[15]);
    return text;
}

mgr_ZStream& operator>>(mgr_ZStream& stream, mgr_RawGuid& guid) {
    return stream >> guid.Bytes();
}

mgr_RawGuid mgr_ToRawGuid(const typ_GUID& guid) {
    mgr_RawGuid raw;
    raw.FromString(guid.GetString());
    return raw;
}

typ_GUID mgr_ToGUID(const mgr_RawGuid& guid) {
    return typ_GUID(guid.ToString());
}
