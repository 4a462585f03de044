// Positioned big-endian reads of the typed resource files, the interface of the file store and
// of the record windows.
#pragma once

#include <cstdint>
#include <span>

#include "core/typ/string.h"

// Every read answers false on failure; nothing is thrown or logged. The system writes no typed
// resource file, so the interface has no writes.
class mrf_PersistentStore {
public:
    mrf_PersistentStore() = default;
    mrf_PersistentStore(const mrf_PersistentStore&) = delete;
    mrf_PersistentStore& operator=(const mrf_PersistentStore&) = delete;
    virtual ~mrf_PersistentStore() = default;

    // Moves to a logical position counted from the start of the file.
    virtual bool Seek(std::int64_t position) = 0;
    // Four bytes, the first the most significant.
    virtual bool ReadLong(std::int32_t& out);
    virtual bool ReadShort(std::int16_t& out);
    // True only when every byte was read.
    virtual bool ReadBytes(std::span<std::uint8_t> out) = 0;
    // Bytes up to a zero byte, which is consumed. On failure out is empty.
    virtual bool ReadString(typ_String& out);
};
