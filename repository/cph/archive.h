// The class library's archive layout for the content-pack files: little-endian integers and
// strings with a 1-, 3- or 7-byte length, read or written in one direction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/typ/string.h"

// A read that the bytes cannot satisfy; offset is where it began.
class cph_ArchiveError : public std::runtime_error {
public:
    cph_ArchiveError(const char* what, std::size_t offset)
        : std::runtime_error(what), m_offset(offset) {}
    std::size_t Offset() const { return m_offset; }

private:
    std::size_t m_offset;
};

// Loading archives read from bytes they do not own (which must outlive them); storing archives
// collect their bytes. Every length and count read is bounded by the bytes left.
class cph_Archive {
public:
    static cph_Archive ForLoading(std::span<const std::uint8_t> bytes);
    static cph_Archive ForStoring();

    bool IsLoading() const { return m_loading; }
    // The schema of the object being serialised (stored in its class header).
    std::uint16_t GetSchema() const { return m_schema; }
    void SetSchema(std::uint16_t schema) { m_schema = schema; }

    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    typ_String ReadString();
    // n bytes as they stand (the class name of a class header).
    typ_String ReadRaw(std::size_t n);
    // A count of items of at least minimumSize bytes each; throws when negative or more than
    // the bytes left can hold.
    std::int32_t ReadCount(std::size_t minimumSize);
    void WriteUInt16(std::uint16_t value);
    void WriteInt32(std::int32_t value);
    void WriteString(const typ_String& text);
    void WriteRaw(std::string_view bytes);

    std::size_t Offset() const { return m_offset; }
    std::size_t Remaining() const { return m_input.size() - m_offset; }
    const std::vector<std::uint8_t>& Bytes() const { return m_output; }

private:
    cph_Archive(bool loading, std::span<const std::uint8_t> input)
        : m_loading(loading), m_input(input) {}
    const std::uint8_t* Take(std::size_t n, const char* what);

    bool m_loading;
    std::uint16_t m_schema = 0;
    std::span<const std::uint8_t> m_input;
    std::size_t m_offset = 0;
    std::vector<std::uint8_t> m_output;
};
