// The packed flat form of a compound file: every stream of the root storage with its bytes, one
// after another in one plain file, which the document save and the content repository use.
//
// Layout, little-endian: magic 0x4859 (2 bytes), reserved 0 (2), number of entries (4), then per
// entry the stream's name in UTF-16 with its terminating zero in a zero-filled 66-byte field,
// reserved 0 (2), the number of data bytes S (4) and the S bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "core/typ/string.h"

class storage_File;

// Packs and unpacks through one copy buffer of 65535 bytes; streams are never held whole. No
// operation throws: every failure is an answer of false, and a failed pack or unpack leaves the
// target as it was (results are written beside it and renamed over it only when complete).
class flt_StorageConverter {
public:
    static constexpr std::uint16_t kMagic = 0x4859;
    static constexpr std::size_t kBufferSize = 65535;

    // Without memory for the buffer every pack and unpack answers false.
    flt_StorageConverter();
    ~flt_StorageConverter();
    flt_StorageConverter(const flt_StorageConverter&) = delete;
    flt_StorageConverter& operator=(const flt_StorageConverter&) = delete;

    static bool IsPackedHeader(std::span<const std::uint8_t> header);
    // The file's first 8 bytes can be read and begin with the magic.
    static bool IsPackedFile(const typ_String& path);

    // Packs the compound file at compoundPath into a flat file at packedPath.
    bool PackFile(const typ_String& compoundPath, const typ_String& packedPath);
    // Makes a compound file at compoundPath from the flat file at packedPath.
    bool UnpackFile(const typ_String& packedPath, const typ_String& compoundPath);
    // A block in the packed form becomes a compound file at targetPath; any other block is
    // written there unchanged as a plain file. False for a null block.
    bool UnpackMemory(const void* block, std::size_t size, const typ_String& targetPath);

    // Writes the header and one entry per stream of storage, in its enumeration order, at the
    // file's position. False when an element is no stream or a read or write fails.
    bool PackStreams(storage_File& storage, std::FILE* file);
    // Creates one stream of storage per entry. False for a file with no entries, and at the first
    // entry that cannot be read whole or whose stream cannot be created or written. Names stop at
    // 32 units; names that the storage cannot hold are refused.
    bool UnpackStreams(std::FILE* file, storage_File& storage);

private:
    std::unique_ptr<std::uint8_t[]> m_buffer; // null when it could not be allocated
};
