// The 16-byte identifier of object types, objects, add-ins, filters, templates and presets,
// with its text forms.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/typ/string.h"
#include "platform/com/guid.h" // the standard GUID layout, as stored files and interfaces carry it

class typ_GUID {
public:
    typ_GUID() : m_guid{} {} // all zero
    typ_GUID(const typ_GUID&) = default;
    constexpr typ_GUID(const GUID& guid)
        : m_guid(guid) {} // NOLINT: converts like the platform type
    explicit typ_GUID(std::string_view text) { Parse(text); }
    explicit typ_GUID(const char* text) : typ_GUID(std::string_view(text ? text : "")) {}
    virtual ~typ_GUID() = default;

    typ_GUID& operator=(const typ_GUID&) = default;
    typ_GUID& operator=(const GUID& guid);
    typ_GUID& operator=(std::string_view text);

    // Plain form: 8CDB4951-4772-11d2-A9E0-00104B369074 (upper case but the third group).
    void GetString(typ_String& out) const;
    typ_String GetString() const;
    // Braced upper-case form of the typed resource files: {8CDB4951-4772-11D2-A9E0-00104B369074}.
    typ_String GetBracedString() const;
    void GetGUID(GUID& out) const { out = m_guid; }
    const GUID& GetGUID() const { return m_guid; }

    // Fills a new random identifier; returns the generator's status (0 on success).
    int Generate();
    // Reads the plain or braced form in either case; stops silently at the first character that
    // does not fit, keeping the fields read so far and zero in the rest.
    void Parse(std::string_view text);

    bool IsNull() const;

    // Orders by the 16 bytes as they lie in memory on the original platform: Data1, Data2 and
    // Data3 little-endian, then Data4. This is not the order of the text forms.
    // Both are inline: caches and maps keyed by GUIDs compare them all the time.
    friend bool operator<(const typ_GUID& a, const typ_GUID& b) {
        const std::uint64_t high = a.MemoryWord(0), otherHigh = b.MemoryWord(0);
        return high != otherHigh ? high < otherHigh : a.MemoryWord(1) < b.MemoryWord(1);
    }
    friend bool operator==(const typ_GUID& a, const typ_GUID& b) {
        return std::memcmp(&a.m_guid, &b.m_guid, sizeof(GUID)) == 0;
    }
    friend bool operator!=(const typ_GUID& a, const typ_GUID& b) { return !(a == b); }

private:
    // On a little-endian host the struct's bytes are the memory bytes of the original platform;
    // half 0 or 1 of them read as a big-endian word compares as those bytes do.
    static_assert(std::endian::native == std::endian::little && sizeof(GUID) == 16);
    std::uint64_t MemoryWord(int half) const {
        std::uint64_t word;
        std::memcpy(&word, reinterpret_cast<const unsigned char*>(&m_guid) + 8 * half, 8);
        return __builtin_bswap64(word);
    }

    // The 36 characters of the plain form; the third group in upper case when upperThird.
    void WriteText(char* out, bool upperThird) const;

    GUID m_guid;
};

constexpr int kGUIDFieldCount = 11; // Data1, Data2, Data3 and the eight bytes of Data4

// Reads the plain or braced form in either case into out, stopping silently at the first
// character that does not fit; answers how many of the eleven fields were read (the rest are
// zero).
int typ_ParseGUIDFields(std::string_view text, GUID& out);

// True when text equals the plain form of guid byte for byte (so "11D2" never matches "11d2").
bool typ_EqualsGUIDText(std::string_view text, const typ_GUID& guid);

// Hash for unordered containers keyed by GUID.
struct typ_GUIDHash {
    std::size_t operator()(const typ_GUID& guid) const;
};
