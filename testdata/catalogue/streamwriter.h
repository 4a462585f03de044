// Writes catalogue stream files (plain, chunked and container forms) so that tests, fuzz seeds
// and the catalogue builder have real files to read. The program writes none. Independent of the
// reader: it shares no code with repository/mgr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "testdata/mrf/fixturewriter.h"

namespace testdata {

// Builds the bytes of a logical stream, big-endian unless a method says otherwise.
class StreamBytes {
public:
    // Starts with the 8-byte logical header.
    StreamBytes(std::int32_t count, std::int16_t second, std::int16_t form);

    StreamBytes& Int32(std::int32_t value);
    StreamBytes& Int16(std::int16_t value);
    StreamBytes& Byte(std::uint8_t value);
    StreamBytes& LittleInt32(std::int32_t value);
    // 16 bytes in the order of the text's hexadecimal digits.
    StreamBytes& Guid(std::string_view text);
    // The text and a line feed.
    StreamBytes& Line(std::string_view text);
    StreamBytes& Raw(const Bytes& bytes);
    StreamBytes& Text(std::string_view text); // without a line feed
    // Overwrites the first word of the logical header.
    void SetCount(std::int32_t count);

    // The logical position of the next byte.
    std::int32_t Position() const { return static_cast<std::int32_t>(m_bytes.size()); }
    const Bytes& Data() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// A value written instead of the true one at one place (damaged files).
struct StreamPatch {
    std::size_t index = 0;
    std::int32_t value = 0;
};

struct ChunkedOptions {
    std::int16_t chunkSize = 4096;
    std::optional<std::int32_t> writtenChunkCount;
    std::optional<std::int16_t> writtenChunkSize;
    std::optional<StreamPatch> compressedLength; // of chunk index; the true bytes follow
    std::optional<StreamPatch> chunkOffset;      // of chunk index
};

struct ContainerOptions {
    std::optional<std::int32_t> writtenEntryCount;
    std::optional<StreamPatch> entryOffset;
};

// The plain form is the logical stream itself; its header's third word must not be -1 or -2.
Bytes WritePlainStream(const Bytes& logical);
// The logical stream after its 8-byte header, in zlib chunks of chunkSize bytes.
Bytes WriteChunkedStream(const Bytes& logical, const ChunkedOptions& options = {});
// Each entry is a whole plain or chunked file.
Bytes WriteContainer(const std::vector<Bytes>& entries, const ContainerOptions& options = {});

} // namespace testdata
