/*
 * Decodes index records one field at a time, in the order the file stores them. Each reader
 * refuses a closed stream and turns a mgr_ZStreamException into false. Fields are assigned as they
 * arrive, so a failed read can leave a record that mixes new values with old ones.
 */
#include "repository/mgr/indexentry.h"

#include "repository/mgr/zstream.h"

namespace {

// The cast to the unsigned type comes before the widening, so a stored value above 32767 stays
// positive: the bits of -1 come out as 65535.
std::int32_t ReadUnsigned16(mgr_ZStream& stream) {
    std::int16_t value = 0;
    stream.ReadInt16(value);
    return static_cast<std::uint16_t>(value);
}

std::int32_t ReadInt32(mgr_ZStream& stream) {
    std::int32_t value = 0;
    stream.ReadInt32(value);
    return value;
}

} // namespace

bool mgr_IndexEntry::ReadShort(mgr_ZStream& stream, bool /*form2*/) {
    if (!stream.IsOpen())
        return false;
    try {
        stream >> id;
        field1 = ReadInt32(stream);
        return true;
    } catch (const mgr_ZStreamException&) {
        return false;
    }
}

bool mgr_IndexEntry::Read(mgr_ZStream& stream, bool form2) {
    if (!stream.IsOpen())
        return false;
    try {
        stream >> id;
        field1 = ReadInt32(stream);
        field2 = ReadInt32(stream);
        // Both branches take 4 bytes, so a record is 16 + 4 + 4 + 4 = 28 bytes either way and the
        // next one starts at the same place.
        if (form2) {
            field3 = ReadUnsigned16(stream);
            field4 = ReadUnsigned16(stream);
        } else {
            field3 = ReadInt32(stream);
            field4 = 0;
        }
        return true;
    } catch (const mgr_ZStreamException&) {
        return false;
    }
}

bool mgr_IndexEntry::ReadLong(mgr_ZStream& stream, bool form2) {
    if (!stream.IsOpen())
        return false;
    try {
        stream >> id;
        field1 = ReadInt32(stream);
        field2 = ReadInt32(stream);
        // Field 5 stands before fields 3 and 4 in these records, so this order of reads must stay.
        field5 = ReadInt32(stream);
        if (!form2) {
            field3 = ReadInt32(stream);
            field4 = 0;
            return false;
        }
        field3 = ReadUnsigned16(stream);
        field4 = ReadUnsigned16(stream);
        field6 = ReadUnsigned16(stream);
        return true;
    } catch (const mgr_ZStreamException&) {
        return false;
    }
}

bool mgr_StringIndexEntry::Read(mgr_ZStream& stream, bool twoLines) {
    if (!stream.IsOpen())
        return false;
    try {
        position = ReadInt32(stream);
        stream.ReadLine(name);
        // twoLines must match the file: a second line left unread would be taken for the start of
        // the next record.
        if (twoLines)
            stream.ReadLine(second);
        return true;
    } catch (const mgr_ZStreamException&) {
        return false;
    }
}

bool mgr_SuperIndexEntry::Read(mgr_ZStream& stream) {
    if (!stream.IsOpen())
        return false;
    try {
        stream >> id;
        blockPosition = ReadInt32(stream);
        blockCount = ReadInt32(stream);
        return true;
    } catch (const mgr_ZStreamException&) {
        return false;
    }
}

bool mgr_StringSuperIndexEntry::Read(mgr_ZStream& stream) {
    if (!stream.IsOpen())
        return false;
    try {
        blockPosition = ReadInt32(stream);
        blockCount = ReadInt32(stream);
        stream.ReadLine(name);
        return true;
    } catch (const mgr_ZStreamException&) {
        return false;
    }
}
