// A typed store over a growable block of memory: the stored form of clipboard data, of the colour
// tables of embedded graphics and of the catalogue graphics, so its encoding is a file format.
//
// Encoding, little-endian throughout:
//   float 4, double 8, long 4, short 2, bool 1, binary of n bytes: the n bytes;
//   string: long length, then the characters without terminator;
//   unit: short tag 5, then the unit as a long;
//   quantity: short tag 2, long kind, the value by kind (2 nothing; 3 float; 4 long; 5 short;
//     6 long; 7 bool; 8 string; 10 colour table; 11 colour; 12 unsigned-long list), then the
//     quantity's unit written as a unit;
//   variant: short tag 6, long kind, the value by kind (3 float; 4 long; 5 short; 6 long; 7 bool;
//     8 string; 9 double; other kinds nothing);
//   colour: 4 bytes red, green, blue, alpha; colour table: long count, then 4 bytes per colour;
//   unsigned-long list: long count, then the values as longs;
//   object list: short count, then per handle two strings, the object GUID's text and the text of
//     the type GUID its broker is registered under.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/prs/store.h"
#include "core/typ/ulonglist.h"

// Owns its block, which grows in whole blocks of 2048 bytes and always keeps 4 bytes spare after
// a write. Reads never pass the written length, and every count read is checked against the
// bytes left before anything is allocated. Every failure is an answer of false (the target keeps
// its value); the store throws nothing of its own.
class prs_MemoryStore : public prs_PersistentStore {
public:
    prs_MemoryStore() = default;

    bool WriteFloat(float value) override;
    bool WriteDouble(double value) override;
    bool WriteLong(std::int32_t value) override;
    bool WriteShort(std::int16_t value) override;
    bool WriteBinary(const void* bytes, std::size_t size) override;
    bool WriteBool(bool value) override;
    bool WriteString(const typ_String& value) override;
    // False, writing nothing, for kinds 1, 9 and unknown ones.
    bool WriteQuantity(const xtp_Quantity& value) override;
    bool WriteUnit(std::uint8_t unit) override;
    bool WriteVariant(const typ_Variant& value) override;
    // A memory store holds no objects: false, and nothing is written.
    bool WriteObject(prs_PersistentObject& object, prs_Broker& broker) override;
    bool WriteObjectList(const prs_PersistentObjectIterator& list) override;

    bool ReadFloat(float& out) override;
    bool ReadDouble(double& out) override;
    bool ReadLong(std::int32_t& out) override;
    bool ReadShort(std::int16_t& out) override;
    bool ReadBinary(void* buffer, std::size_t size) override;
    bool ReadBool(bool& out) override; // true for any non-zero byte
    // The characters up to the first zero byte; a stored length of 0 reads as "".
    bool ReadString(typ_String& out) override;
    // The kind, value and unit as stored. Unknown kinds answer false.
    bool ReadQuantity(xtp_Quantity& out) override;
    bool ReadUnit(std::uint8_t& out) override;
    bool ReadVariant(typ_Variant& out) override;
    std::shared_ptr<prs_PersistentObject> ReadObject(std::string_view guidText,
                                                     prs_Broker& broker) override; // null
    // Each handle gets the broker that the server of broker registered for the stored type GUID,
    // or else the registered broker whose own id it is (the form older writers used).
    bool ReadObjectList(prs_PersistentObjectIterator& list, prs_Broker* broker) override;

    bool WriteULongList(const typ_ULongList& values);
    bool WriteColorTable(const std::vector<std::uint32_t>& colors);
    bool WriteColor(std::uint32_t color); // the colour's bytes from the lowest: red, green, ...
    bool ReadULongList(typ_ULongList& out);
    // Replaces out's contents; out is unchanged on failure.
    bool ReadColorTable(std::vector<std::uint32_t>& out);
    bool ReadColor(std::uint32_t& out);

    std::size_t GetLength() const { return m_length; }
    // A copy of the written bytes.
    std::vector<std::uint8_t> GetBuffer() const;
    // The store's own block (null before the first write); valid until the next write or load.
    const std::uint8_t* GetData() const { return m_block.empty() ? nullptr : m_block.data(); }
    // Replaces the written bytes by a copy of size bytes; the read position stays where it was.
    bool LoadBuffer(const void* bytes, std::size_t size);
    // Appends size bytes; answers size, or 0 when there is no room or nothing to write.
    std::size_t WriteRaw(const void* bytes, std::size_t size);
    // Consumes size bytes; answers size, or 0 when fewer remain.
    std::size_t ReadRaw(void* buffer, std::size_t size);
    // Makes room for size more bytes after the written length.
    bool Reserve(std::size_t size);

    std::size_t GetCapacity() const { return m_block.size(); }
    std::size_t GetReadPosition() const { return m_readPosition; }
    std::size_t GetWriteCount() const { return m_writeCount; }

private:
    std::size_t Remaining() const { return m_length - std::min(m_readPosition, m_length); }
    bool WriteAll(const void* bytes, std::size_t size);
    bool ReadAll(void* buffer, std::size_t size);
    // Reads a count and checks that count items of itemSize bytes can follow.
    bool ReadCount(std::int32_t& count, std::size_t itemSize);
    using QuantityMaker = std::function<xtp_Quantity(std::uint8_t unit)>;
    bool WriteQuantityValue(const xtp_Quantity& value);
    // Reads the value of a quantity of that kind; make then builds it with its unit.
    bool ReadQuantityValue(std::int32_t kind, QuantityMaker& make);

    std::vector<std::uint8_t> m_block; // its size is the capacity
    std::size_t m_length = 0;          // bytes written
    std::size_t m_readPosition = 0;
    std::size_t m_writeCount = 0; // WriteRaw calls
};
