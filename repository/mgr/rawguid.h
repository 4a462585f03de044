// The 16-byte identifier of catalogue objects, kept in the byte order of its text form, and its
// conversion to and from the program's typ_GUID.
#pragma once

#include <compare>
#include <string_view>

#include "core/typ/string.h"
#include "repository/mgr/zstream.h"

class typ_GUID;

class mgr_RawGuid {
public:
    mgr_RawGuid() = default;

    void Clear() { m_bytes.fill(0); }
    // Reads 8-4-4-4-12 hexadecimal digits in either case, without braces. A text that does not
    // fit keeps the bytes read so far and zeros after them (a braced text gives all zeros).
    void FromString(std::string_view text);
    // 36 characters in upper case, or 38 with braces.
    typ_String ToString(bool braces = false) const;

    mgr_Field16& Bytes() { return m_bytes; }
    const mgr_Field16& Bytes() const { return m_bytes; }

    // Byte-wise unsigned order of the 16 bytes.
    friend auto operator<=>(const mgr_RawGuid&, const mgr_RawGuid&) = default;

private:
    mgr_Field16 m_bytes{};
};

// Throws mgr_ZStreamException when fewer than 16 bytes arrive.
mgr_ZStream& operator>>(mgr_ZStream& stream, mgr_RawGuid& guid);

// Both conversions go through the text without braces, so the two compare as values.
mgr_RawGuid mgr_ToRawGuid(const typ_GUID& guid);
typ_GUID mgr_ToGUID(const mgr_RawGuid& guid);
