// The compound file format inside platform/storage: a reader of the directory and streams of a
// file held in memory, and a writer of a complete version-3 file from a tree of elements.
#pragma once

#include "platform/storage/compoundfile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The first bytes of every compound file.
constexpr std::array<std::uint8_t, 8> kStorageSignature = {0xD0, 0xCF, 0x11, 0xE0,
                                                           0xA1, 0xB1, 0x1A, 0xE1};
// The longest element name a directory entry holds, in UTF-16 units.
constexpr std::size_t kStorageMaxNameUnits = 31;
// The directory index that stands for no entry.
constexpr std::uint32_t kStorageNoEntry = 0xFFFFFFFF;

enum class storage_EntryType : std::uint8_t { Unused = 0, Storage = 1, Stream = 2, Root = 5 };

// The key of a name under the compound-file name rule: the simple upper case of each unit
// (surrogates as they are). Keys order by length first, then unit by unit (storage_NameLess).
std::u16string storage_FoldName(std::u16string_view name);
// The same into out, which keeps its capacity from name to name.
void storage_FoldName(std::u16string_view name, std::u16string& out);

// The simple upper case of one unit beyond ASCII (surrogates as they are).
char16_t storage_FoldWideUnit(char16_t unit);
// One unit of storage_FoldName; ASCII, which most names are, needs no case table.
inline char16_t storage_FoldUnit(char16_t unit) {
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
    return storage_FoldWideUnit(unit);
}

struct storage_NameLess {
    bool operator()(std::u16string_view a, std::u16string_view b) const {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
};

// One element of a file read: a storage or stream reachable from the root.
struct storage_DirectoryEntry {
    std::u16string name;
    storage_EntryType type = storage_EntryType::Unused;
    std::array<std::uint8_t, 16> classId{};
    std::uint32_t stateBits = 0;
    std::array<std::uint8_t, 16> times{}; // creation and modification, as stored
    std::uint32_t start = 0;              // first sector, or mini sector for a small stream
    std::uint64_t size = 0;               // of a stream; of the root, its mini stream
    std::vector<std::uint32_t> children;  // of a storage: indexes into the reader's entries
};

// The offset of a stream that does not lie in one piece of the file.
constexpr std::uint64_t kStorageScattered = std::numeric_limits<std::uint64_t>::max();

// Where the bytes of one stream lie in the file: in one piece from whole, or else at the offset
// of each of its sectors, in order.
struct storage_StreamExtent {
    std::uint64_t whole = kStorageScattered;
    std::vector<std::uint64_t> offsets; // empty when whole is known
    std::uint32_t unitSize = 0; // bytes per sector: 64 in the mini stream, else the sector size
    std::uint64_t size = 0;
};

// A sector's place in its chain: the next sector, the count of sectors from this one to the
// chain's end (0 where the chain is broken), and the count of sectors from this one that follow
// each other in both the chain and the file. Following a chain reads them together.
struct storage_ChainLink {
    std::uint32_t next = 0;
    std::uint32_t length = 0;
    std::uint32_t straight = 1;
};

// A compound file over bytes that the caller keeps alive and unchanged while the reader lives.
// Reading checks every structure that reaching the directory needs; the chain of a stream is
// checked when the stream is located. Time and memory are linear in the size of the file.
class storage_CompoundReader {
public:
    // InvalidHeader for bytes that hold no whole compound file (any damage to the header, the
    // sector tables, the directory or the mini stream).
    static storage_Result<storage_CompoundReader> Read(std::span<const std::uint8_t> bytes);

    // Entry 0 is the root storage; only entries reachable from it are here.
    const std::vector<storage_DirectoryEntry>& GetEntries() const { return m_entries; }
    // The sectors of the stream entries[index]; ReadFault when its chain is broken or short.
    storage_Status Locate(std::uint32_t index, storage_StreamExtent& extent) const;
    // The same for a stream of size bytes from start, as its entry gives them.
    storage_Status Locate(std::uint32_t start, std::uint64_t size,
                          storage_StreamExtent& extent) const;
    // Where a stream of size bytes from start lies in one piece of the file (0 when it is empty);
    // kStorageScattered when it does not, or when its chain is broken (Locate tells which).
    std::uint64_t WholeAt(std::uint32_t start, std::uint64_t size) const;
    // Copies out.size() bytes from position, which must lie within the extent (Locate has made
    // sure that the file holds all of it).
    void Copy(const storage_StreamExtent& extent, std::uint64_t position,
              std::span<std::uint8_t> out) const;

private:
    explicit storage_CompoundReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    storage_Status Parse();
    storage_Status ReadSectorTables();
    storage_Status ReadDirectory();
    storage_Status ReadMiniStream();
    // The offsets of count sectors of the chain from start; false when it has fewer.
    bool Follow(std::uint32_t start, std::uint64_t count,
                std::vector<std::uint64_t>& offsets) const;
    std::uint64_t SectorOffset(std::uint32_t sector) const {
        return (static_cast<std::uint64_t>(sector) + 1) * m_sectorSize;
    }
    // Whether the file's sectors can hold size bytes.
    bool Holds(std::uint64_t size) const;
    bool IsWithinFile(const storage_StreamExtent& extent) const;
    // Bytes of the file from offset; zeros past its end, which marks the read as damaged.
    void CopyBytes(std::uint64_t offset, std::span<std::uint8_t> out) const;
    std::uint32_t Word(std::uint64_t offset) const;

    std::span<const std::uint8_t> m_bytes;
    std::uint32_t m_sectorSize = 512;
    std::uint64_t m_sectorCount = 0;          // sectors that the file and its FAT both hold
    std::vector<storage_ChainLink> m_fat;     // of each sector
    std::vector<storage_ChainLink> m_miniFat; // of each mini sector
    std::vector<std::uint64_t> m_miniSectors; // offsets of the mini stream's sectors
    std::vector<std::uint64_t> m_directory;   // offsets of the directory's sectors
    std::vector<storage_DirectoryEntry> m_entries;
    mutable bool m_readPastEnd = false; // a structure reached past the end of the file
};

// One element of a file to write. A storage lists its elements in any order; a stream has held
// bytes or names the reader's entry whose bytes it copies.
struct storage_OutputEntry {
    std::u16string_view name; // held by the caller until the write ends
    storage_EntryType type = storage_EntryType::Stream;
    std::array<std::uint8_t, 16> classId{};
    std::uint32_t stateBits = 0;
    std::span<const std::uint8_t> bytes;    // held by the caller until the write ends
    std::uint32_t source = kStorageNoEntry; // else the reader's entry of the stream
    std::vector<std::uint32_t> children;    // of a storage: indexes into the written entries
    std::array<std::uint8_t, 16> times{};   // creation and modification, written as they are
};

// The status of a failed system call's errno: MediumFull for a full disk, and so on.
storage_Status storage_StatusOfErrno(int error);

// Writes a version-3 compound file of entries (entries[0] the root; every other entry the child
// of exactly one storage) to file. ReadFault when a stream of reader cannot be read, WriteFault
// when the file cannot be written, MediumFull when the format cannot hold the data.
storage_Status storage_WriteCompoundFile(std::span<const storage_OutputEntry> entries,
                                         const storage_CompoundReader* reader, std::FILE* file);
