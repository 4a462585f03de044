/*
 * Reads a resource file either directly or through its compressed blocks, holding one decompressed
 * block at a time. Seek chooses the mode by comparing the position with the logical start, and the
 * table's current position records the choice for ReadBytes. In block mode EnsureLoaded calls Seek
 * again whenever a read runs past the loaded block, and LoadBlock then fetches and decompresses
 * the next. Open must come before LoadBlockTable, because the table is checked against the
 * physical file size.
 */
#include "core/mrf/filestore.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

// The entries of offsets and lengths with the same index describe one block: where its compressed
// bytes start in the file and how many there are.
struct mrf_ResourceFileStore::BlockTable {
    std::int16_t blockSize = 0;    // decompressed size of every block but the last
    std::int16_t logicalStart = 0; // first logical position that lies in the blocks
    std::vector<std::int32_t> offsets;
    std::vector<std::int32_t> lengths;
    std::int64_t loadedFirst = 0; // logical range held by buffer; both 0 while none is loaded
    std::int64_t loadedEnd = 0;
    std::int64_t current = -1; // next logical position read through the blocks; -1: physical
    std::vector<std::uint8_t> buffer;
};

mrf_ResourceFileStore::mrf_ResourceFileStore(per_PersistentServer* owner, const typ_String& name,
                                             const typ_String& path)
    : per_PersistentStore(owner, name, path, 2) {}

mrf_ResourceFileStore::~mrf_ResourceFileStore() {
    Close();
}

bool mrf_ResourceFileStore::Open() {
    // Closing first drops the block table and size of an earlier opening, so they cannot steer
    // reads of the newly opened file.
    Close();
    std::error_code error;
    const std::filesystem::path path(GetPath());
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    m_file.open(path, std::ios::in | std::ios::binary);
    if (!m_file.is_open())
        return false;
    m_fileSize = static_cast<std::int64_t>(size);
    return true;
}

bool mrf_ResourceFileStore::Close() {
    m_blocks.reset();
    m_fileSize = 0;
    if (m_file.is_open())
        m_file.close();
    m_file.clear();
    return true;
}

bool mrf_ResourceFileStore::Seek(std::int64_t position) {
    if (m_blocks && position >= m_blocks->logicalStart) {
        BlockTable& table = *m_blocks;
        const bool loaded =
            table.loadedEnd != 0 && position >= table.loadedFirst && position < table.loadedEnd;
        // With a logical start of 100 and blocks of 4096 bytes, position 5000 lies in block (5000
        // - 100) / 4096 = 1. The size test comes first because it guards the division.
        const bool ready = loaded || (table.blockSize > 0 &&
                                      LoadBlock((position - table.logicalStart) / table.blockSize));
        // Set even when the load failed, so that a following read stays in block mode and tries
        // the block again through EnsureLoaded.
        table.current = position;
        return ready;
    }
    // A position below the logical start ends block mode; otherwise ReadBytes would go on from the
    // old block position.
    if (m_blocks)
        m_blocks->current = -1;
    if (position < 0)
        return false;
    m_file.seekg(static_cast<std::streamoff>(position));
    return CheckStream();
}

bool mrf_ResourceFileStore::ReadBytes(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // Without a block position the whole remaining request goes to the stream in one read. A
        // short read sets the stream's fail state, so CheckStream answers false.
        if (!m_blocks || m_blocks->current == -1) {
            m_file.read(reinterpret_cast<char*>(out.data() + done),
                        static_cast<std::streamsize>(out.size() - done));
            return CheckStream();
        }
        if (!EnsureLoaded())
            return false;
        BlockTable& table = *m_blocks;
        const auto count = std::min<std::int64_t>(static_cast<std::int64_t>(out.size() - done),
                                                  table.loadedEnd - table.current);
        std::memcpy(out.data() + done, table.buffer.data() + (table.current - table.loadedFirst),
                    static_cast<std::size_t>(count));
        table.current += count;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool mrf_ResourceFileStore::EnsureLoaded() {
    BlockTable& table = *m_blocks;
    auto holdsCurrent = [&] {
        return table.current >= table.loadedFirst && table.current < table.loadedEnd;
    };
    if (holdsCurrent())
        return true;
    // A block that decompressed to fewer bytes than the block size holds nothing past its end.
    if (!Seek(table.current) || !holdsCurrent()) {
        table.current = -1;
        return false;
    }
    return true;
}

bool mrf_ResourceFileStore::LoadBlock(std::int64_t index) {
    BlockTable& table = *m_blocks;
    // The held range is cleared before anything can fail, since decompression overwrites the
    // buffer and a failed attempt may leave it partly changed.
    table.loadedFirst = 0;
    table.loadedEnd = 0;
    if (index < 0 || index >= static_cast<std::int64_t>(table.offsets.size()))
        return false;
    const std::int64_t offset = table.offsets[index];
    const std::int64_t length = table.lengths[index];
    // Offset and length are widened to 64 bits above, so their sum cannot overflow before it is
    // compared with the file size.
    if (offset < 0 || length <= 0 || offset + length > m_fileSize)
        return false;
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(length));
    m_file.seekg(static_cast<std::streamoff>(offset));
    m_file.read(reinterpret_cast<char*>(packed.data()), static_cast<std::streamsize>(length));
    if (!CheckStream())
        return false;
    // Goes in as the room in the buffer and comes out as the number of bytes written. A block that
    // unpacks to more than blockSize makes uncompress fail.
    uLongf unpacked = static_cast<uLongf>(table.blockSize);
    if (uncompress(table.buffer.data(), &unpacked, packed.data(), static_cast<uLong>(length)) !=
        Z_OK)
        return false;
    // Block 1 with a logical start of 100 and blocks of 4096 bytes begins at 4196. The end follows
    // the bytes really unpacked, so a short last block ends early.
    table.loadedFirst = index * table.blockSize + table.logicalStart;
    table.loadedEnd = table.loadedFirst + static_cast<std::int64_t>(unpacked);
    return true;
}

bool mrf_ResourceFileStore::LoadBlockTable(std::int64_t position) {
    // Any old table goes first, so that the seek below is physical.
    m_blocks.reset();
    auto table = std::make_unique<BlockTable>();
    std::int32_t count = 0;
    if (!Seek(position) || !ReadShort(table->blockSize) || !ReadShort(table->logicalStart) ||
        !ReadLong(count))
        return false;
    // Each pair takes 8 bytes; a count the file cannot hold can never be read in full.
    if (count < 0 || position + 8 + std::int64_t{count} * 8 > m_fileSize)
        return false;
    table->offsets.reserve(static_cast<std::size_t>(count));
    table->lengths.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t offset = 0;
        std::int32_t length = 0;
        // A pair is added only when both numbers were read, so any failure leaves the lists
        // shorter than count and the table is refused below.
        if (ReadLong(offset) && ReadLong(length)) {
            table->offsets.push_back(offset);
            table->lengths.push_back(length);
        }
    }
    if (table->offsets.size() != static_cast<std::size_t>(count))
        return false;
    // A negative block size gives an empty buffer; Seek loads no block unless the size is above 0.
    table->buffer.resize(static_cast<std::size_t>(std::max<std::int16_t>(table->blockSize, 0)));
    m_blocks = std::move(table);
    return true;
}

std::int64_t mrf_ResourceFileStore::GetLogicalSize() const {
    std::int64_t size = m_fileSize;
    if (m_blocks) {
        const std::int64_t blockSize = std::max<std::int64_t>(m_blocks->blockSize, 0);
        // The last block counts in full even if it unpacks to less: a start of 100 and three
        // blocks of 4096 bytes give 12388. A position inside this size can therefore still fail to
        // read.
        size = std::max<std::int64_t>(m_blocks->logicalStart, 0) +
               blockSize * static_cast<std::int64_t>(m_blocks->offsets.size());
    }
    return std::min(size, kMrfMaxLogicalSize);
}

bool mrf_ResourceFileStore::Holds(std::int64_t start, std::int64_t length) const {
    return start >= 0 && length >= 0 && start + length <= GetLogicalSize();
}

bool mrf_ResourceFileStore::CheckStream() {
    if (m_file.good())
        return true;
    // The flags are cleared before the seek because seekg does nothing on a stream in the fail
    // state.
    m_file.clear();
    m_file.seekg(0);
    if (!m_file.good())
        m_file.clear();
    return false;
}
