// The store over one typed resource file: reads at logical positions, translated into the
// zlib-compressed blocks of a version-2 file.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <vector>

#include "core/mrf/store.h"
#include "core/per/server.h"

// Logical positions of the format are signed 32-bit numbers.
constexpr std::int64_t kMrfMaxLogicalSize = 0x7FFFFFFF;

// Owned by its mrf_ResourceFile, which opens it, gives it the block table of a version-2 file
// and closes it. Opens the file for reading only and never creates a file.
class mrf_ResourceFileStore : public per_PersistentStore, public mrf_PersistentStore {
public:
    // Opens nothing; name and path are both the file's path.
    mrf_ResourceFileStore(per_PersistentServer* owner, const typ_String& name,
                          const typ_String& path);
    ~mrf_ResourceFileStore() override;

    // False when the path is not a readable regular file; every read then fails.
    bool Open() override;
    bool Close() override;

    // Below the logical start (or without a block table) the position is physical; from it on
    // the block that holds it is loaded when it is not the loaded one. False when that block
    // cannot be read or decompressed; a later seek tries again.
    bool Seek(std::int64_t position) override;
    bool ReadBytes(std::span<std::uint8_t> out) override;

    // Reads the block table at the physical position (always 4). A table that cannot hold its
    // block count of (offset, length) pairs is dropped and the file is read without translation.
    // True when a table is in force.
    bool LoadBlockTable(std::int64_t position);
    bool HasBlockTable() const { return m_blocks != nullptr; }

    // The physical size, or with a block table the logical start plus room for every block;
    // at most kMrfMaxLogicalSize.
    std::int64_t GetLogicalSize() const;
    // True when the run of length bytes at start lies inside the logical size.
    bool Holds(std::int64_t start, std::int64_t length) const;

private:
    struct BlockTable;

    bool LoadBlock(std::int64_t index);
    // Makes the current position one the loaded block holds, loading as needed.
    bool EnsureLoaded();
    // A failed stream is reset to a good state at offset 0, and the check answers false.
    bool CheckStream();

    std::ifstream m_file;
    std::int64_t m_fileSize = 0;          // physical bytes; 0 while closed
    std::unique_ptr<BlockTable> m_blocks; // present only for a version-2 file
};
