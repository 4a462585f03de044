// The fixed-size records of the identifier indexes and the records of the name indexes and of
// both kinds of super index. Each reads itself at the stream's current position; a stream error
// is caught and answers false, leaving the fields read so far.
#pragma once

#include <cstdint>

#include "core/typ/string.h"
#include "repository/mgr/rawguid.h"

class mgr_ZStream;

// What the six fields mean depends on the file (name position, data position, counts, ...).
struct mgr_IndexEntry {
    // Identifier and field 1: records of 20 bytes.
    bool ReadShort(mgr_ZStream& stream, bool form2);
    // Identifier, fields 1 and 2, then field 3 and 4 as unsigned 16-bit values with form 2, else
    // field 3 as 32 bits and field 4 = 0: records of 28 bytes (and any other size).
    bool Read(mgr_ZStream& stream, bool form2);
    // Identifier, fields 1, 2 and 5, then with form 2 fields 3, 4 and 6 as unsigned 16-bit
    // values: records of 34 bytes. Without form 2 reads field 3 as 32 bits and answers false.
    bool ReadLong(mgr_ZStream& stream, bool form2);

    mgr_RawGuid id;
    std::int32_t field1 = 0;
    std::int32_t field2 = 0;
    std::int32_t field3 = 0;
    std::int32_t field4 = 0;
    std::int32_t field5 = 0;
    std::int32_t field6 = 0;
};

struct mgr_StringIndexEntry {
    // A position and a name line, and a second line when twoLines (name files of form 3).
    bool Read(mgr_ZStream& stream, bool twoLines);

    std::int32_t position = 0; // of the object's record in the identifier index of its kind
    typ_String name;
    typ_String second;
};

// 24 bytes: identifier, block position, block count.
struct mgr_SuperIndexEntry {
    bool Read(mgr_ZStream& stream);

    mgr_RawGuid id;
    std::int32_t blockPosition = 0;
    std::int32_t blockCount = 0;
    std::int32_t blockStart = 0; // ordinal of the block's first record; computed on load
};

// Block position, block count, then the name as a line.
struct mgr_StringSuperIndexEntry {
    bool Read(mgr_ZStream& stream);

    typ_String name;
    std::int32_t blockPosition = 0;
    std::int32_t blockCount = 0;
    std::int32_t blockStart = 0; // computed on load
};
