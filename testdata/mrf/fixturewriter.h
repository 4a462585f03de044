// Writes typed resource files of version 1 and 2 from a description, so that tests and fuzz
// seeds have real files to read. The program itself writes none. Independent of the reader: it
// shares no code with core/mrf.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testdata {

using Bytes = std::vector<std::uint8_t>;

struct MrfResource {
    std::string id;                       // GUID text, braced or plain, either case
    Bytes data;                           // none: DataSize 0 and DataOffset -1
    Bytes fields;                         // the type's own fields from record offset 24
    std::optional<std::int32_t> dataSize; // written instead of the data's size
};

struct MrfType {
    std::string id;
    std::string description;
    std::int16_t recordSize = 24;
    std::vector<MrfResource> resources;
    bool keepOrder = false;                  // records as given instead of by ResourceID
    std::optional<std::int32_t> recordCount; // written instead of the number of records
};

struct MrfFile {
    std::vector<MrfType> types;            // written in order of TypeID
    std::optional<std::int16_t> typeCount; // written instead of the number of types
};

struct MrfBlocks {
    std::int16_t blockSize = 37;
    std::optional<std::int16_t> writtenBlockSize;  // written instead of blockSize
    std::optional<std::int32_t> writtenBlockCount; // written instead of the number of blocks
};

// The logical image is the same in both versions: header, type table at 4, the resource tables
// in type order, then the data runs in record order.
Bytes WriteMrfVersion1(const MrfFile& file);
// Everything after the 4-byte header in zlib blocks of blockSize logical bytes.
Bytes WriteMrfVersion2(const MrfFile& file, const MrfBlocks& blocks = {});

// Width and Height of a graphic object (records of 28 bytes).
Bytes MrfGraphicFields(std::int16_t width, std::int16_t height);
// A grob's name and its zero byte.
Bytes MrfGrobFields(std::string_view name);

// The 16 bytes of a GUID text in the file's order (the order of its hexadecimal digits).
Bytes MrfGuidBytes(std::string_view text);

// Throws std::runtime_error when the file cannot be written.
void WriteBytes(const std::string& path, const Bytes& bytes);

} // namespace testdata
