/*
 * Parses a compound file held in memory into a list of entries and writes a new compound file from
 * a list of output entries. Parsing runs in a fixed order, because the sector table is needed to
 * follow the directory's chain and the root entry is needed to find the mini stream. Chain lengths
 * and straight runs are worked out once, so that locating a stream costs a few comparisons when it
 * lies in one piece and a walk of its chain when it does not. Writing fixes the size and place of
 * each stream first, then emits the regions strictly in layout order, since sector numbers come
 * from position alone. The writer can pull stream bytes from a reader through the same extents
 * that the reader hands to its callers.
 */
#include "platform/storage/compoundformat.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

namespace {

// These markers are larger than any sector number, so a single test against the sector count
// rejects them along with numbers past the end of the file. Only the end-of-chain marker needs a
// test of its own.
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kMaxSectorCount = 0xFFFFFFFB; // sector numbers run up to 0xFFFFFFFA
constexpr std::size_t kHeaderSize = 512;
// The list starts at byte 76 and fills the rest of the header: 76 + 109 * 4 = 512.
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kEntrySize = 128;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint64_t kMiniStreamCutoff = 4096; // smaller streams live in the mini stream
// The writer produces 512-byte sectors only, while the reader accepts 4096-byte ones too. Code
// that reads must therefore use m_sectorSize and not this constant.
constexpr std::uint32_t kWriteSectorSize = 512;
constexpr std::size_t kCopyChunk = 65536;
// WriteDirectory gives the root this name whatever name its output entry carries.
constexpr std::u16string_view kRootName = u"Root Entry";

// Header fields, by offset.
constexpr std::size_t kMajorVersionAt = 26;
constexpr std::size_t kByteOrderAt = 28;
constexpr std::size_t kSectorShiftAt = 30;
constexpr std::size_t kMiniSectorShiftAt = 32;
constexpr std::size_t kFatSectorCountAt = 44;
constexpr std::size_t kFirstDirectorySectorAt = 48;
constexpr std::size_t kMiniStreamCutoffAt = 56;
constexpr std::size_t kFirstMiniFatSectorAt = 60;
constexpr std::size_t kMiniFatSectorCountAt = 64;
constexpr std::size_t kFirstDifatSectorAt = 68;
constexpr std::size_t kDifatSectorCountAt = 72;
constexpr std::size_t kHeaderDifatAt = 76;

// Directory entry fields, by offset.
constexpr std::size_t kNameLengthAt = 64;
constexpr std::size_t kTypeAt = 66;
constexpr std::size_t kColorAt = 67;
constexpr std::size_t kLeftAt = 68;
constexpr std::size_t kRightAt = 72;
constexpr std::size_t kChildAt = 76;
constexpr std::size_t kClassIdAt = 80;
constexpr std::size_t kStateBitsAt = 96;
constexpr std::size_t kTimesAt = 100;
constexpr std::size_t kStartAt = 116;
constexpr std::size_t kSizeAt = 120;

// Values are stored low byte first and put together byte by byte, so neither the host's byte order
// nor alignment matters: the bytes FE FF give 0xFFFE. Nothing checks the range here, so the caller
// must make sure that at + 1 is inside the span.
std::uint16_t Get16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The upper half is widened to 32 unsigned bits before the shift. A 16-bit value would
    // otherwise be promoted to a signed int, which a shift by 16 can overflow.
    return static_cast<std::uint32_t>(Get16(bytes, at)) |
           static_cast<std::uint32_t>(Get16(bytes, at + 2)) << 16;
}
std::uint64_t Get64(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint64_t>(Get32(bytes, at)) |
           static_cast<std::uint64_t>(Get32(bytes, at + 4)) << 32;
}
void Put16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void Put32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    Put16(bytes, at, static_cast<std::uint16_t>(value));
    Put16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}
void Put64(std::span<std::uint8_t> bytes, std::size_t at, std::uint64_t value) {
    Put32(bytes, at, static_cast<std::uint32_t>(value));
    Put32(bytes, at + 4, static_cast<std::uint32_t>(value >> 32));
}

// Whole units that hold size bytes; sizes near 2^64 do not wrap.
std::uint64_t Units(std::uint64_t size, std::uint64_t unit) {
    // The usual size + unit - 1 would wrap for a huge size read from a damaged file and make it
    // look small. For example, 513 bytes in units of 512 give 1 + 1 = 2.
    return size / unit + (size % unit != 0 ? 1 : 0);
}

// Sets the length of each link of a table whose next sectors are read: the number of sectors from
// it to the end of its chain, or 0 where the chain meets a free sector, a number out of range or a
// cycle. Each sector is walked once, so the whole table takes linear time.
void ChainLengths(std::vector<storage_ChainLink>& links) {
    // Both marks lie above any length that a table capped at kMaxSectorCount can produce, so a
    // finished length is never taken for a mark.
    constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
    constexpr std::uint32_t kOnPath = 0xFFFFFFFE;
    const std::size_t count = links.size();
    for (auto& link : links)
        link.length = kUnknown;
    const auto length = [&](std::uint32_t at) -> std::uint32_t& { return links[at].length; };
    std::vector<std::uint32_t> path;
    for (std::size_t first = 0; first < count; ++first) {
        // This link was settled as part of a chain walked from an earlier start.
        if (links[first].length != kUnknown)
            continue;
        path.clear();
        auto at = static_cast<std::uint32_t>(first);
        // Walking on from a link that is already settled takes over its result: a length of 0
        // there means broken, and the whole path leading to it becomes broken too.
        std::uint32_t tail = 0; // length of the chain after the path; 0 with !sound: broken
        bool sound = true;
        for (;;) {
            if (at == kEndOfChain)
                break;
            // Free sectors and the other markers fail the range test. A link that is still marked
            // as on the path means that the chain has come back to itself.
            if (at >= count || length(at) == kOnPath) {
                sound = false;
                break;
            }
            if (length(at) != kUnknown) {
                tail = length(at);
                sound = tail != 0;
                break;
            }
            length(at) = kOnPath;
            path.push_back(at);
            at = links[at].next;
        }
        // Lengths are filled in from the end of the path backwards. With next values 1, 2 and end
        // of chain, sector 2 gets 1, sector 1 gets 2 and sector 0 gets 3. In a broken chain all
        // links on the path get 0.
        for (auto position = path.rbegin(); position != path.rend(); ++position) {
            tail = sound ? tail + 1 : 0;
            length(*position) = tail;
        }
    }
}

// Sets the straight count of each link: how many units from it are each the next of the one
// before and lie right after it in the file, as follows(unit) tells of the unit after unit.
template <class Follows>
void StraightRuns(std::vector<storage_ChainLink>& links, Follows follows) {
    // Going from the last link to the first means that the count of at + 1 is ready when at needs
    // it. Next values 1, 2, 9 give the counts 3, 2, 1 for the first three links. The bounds test
    // comes before follows, so follows may assume that unit at + 1 exists.
    for (std::size_t at = links.size(); at-- > 0;) {
        const bool onward = at + 1 < links.size() && links[at].next == at + 1 &&
                            follows(static_cast<std::uint32_t>(at));
        links[at].straight = onward ? links[at + 1].straight + 1 : 1;
    }
}

// Appends the offsets of count units of the chain from start: offsetOf(unit) gives each one.
template <class OffsetOf>
bool FollowChain(const std::vector<storage_ChainLink>& links, std::uint32_t start,
                 std::uint64_t count, OffsetOf offsetOf, std::vector<std::uint64_t>& offsets) {
    // An empty stream has no chain, so its start is not looked at and may hold any value.
    if (count == 0)
        return true;
    // A broken chain has length 0 and fails here for any count above 0. The test also comes before
    // the reserve, so a false size in the file cannot ask for more memory than the table's own
    // links justify, and the loop below needs no checks. A chain longer than count is accepted and
    // its rest ignored.
    if (start >= links.size() || links[start].length < count)
        return false;
    offsets.reserve(offsets.size() + count);
    for (std::uint64_t i = 0; i < count; ++i, start = links[start].next)
        offsets.push_back(offsetOf(start));
    return true;
}

} // namespace

char16_t storage_FoldWideUnit(char16_t unit) {
    // Half of a surrogate pair is not a character by itself, so it stays as it is.
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return unit;
    const UChar32 upper = u_toupper(unit);
    // The result has to fit in one unit, because folding must keep the length of the name. A
    // capital outside the 16-bit range leaves the unit unchanged.
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

// Folds unit by unit into a buffer that the caller can reuse, which spares IsInNameOrder an
// allocation for each name.
void storage_FoldName(std::u16string_view name, std::u16string& out) {
    out.resize(name.size());
    for (std::size_t i = 0; i < name.size(); ++i)
        out[i] = storage_FoldUnit(name[i]);
}

std::u16string storage_FoldName(std::u16string_view name) {
    std::u16string folded;
    storage_FoldName(name, folded);
    return folded;
}

// --- reader ---

storage_Result<storage_CompoundReader>
storage_CompoundReader::Read(std::span<const std::uint8_t> bytes) {
    std::unique_ptr<storage_CompoundReader> reader(new storage_CompoundReader(bytes));
    storage_Status status = storage_Status::Ok;
    try {
        // Tables sized from the file's contents are allocated in here, so running out of memory
        // becomes a status. On failure the half-filled reader is dropped and the caller gets a
        // null pointer with the status.
        status = reader->Parse();
    } catch (const std::bad_alloc&) {
        status = storage_Status::InsufficientMemory;
    }
    if (storage_Failed(status))
        return {nullptr, status};
    return {std::move(reader), storage_Status::Ok};
}

storage_Status storage_CompoundReader::Parse() {
    if (m_bytes.size() < kHeaderSize ||
        !std::equal(kStorageSignature.begin(), kStorageSignature.end(), m_bytes.begin()))
        return storage_Status::InvalidHeader;
    const std::uint16_t major = Get16(m_bytes, kMajorVersionAt);
    const std::uint16_t shift = Get16(m_bytes, kSectorShiftAt);
    // Only two pairings are accepted: version 3 with 1 << 9 = 512-byte sectors and version 4 with
    // 1 << 12 = 4096-byte sectors.
    if (Get16(m_bytes, kByteOrderAt) != 0xFFFE ||
        !((major == 3 && shift == 9) || (major == 4 && shift == 12)))
        return storage_Status::InvalidHeader;
    // The code works with fixed 64-byte mini sectors (1 << 6) and a fixed limit of 4096, so a file
    // that states other values cannot be read correctly and is refused.
    if (Get16(m_bytes, kMiniSectorShiftAt) != 6 ||
        Get32(m_bytes, kMiniStreamCutoffAt) != kMiniStreamCutoff)
        return storage_Status::InvalidHeader;
    m_sectorSize = 1u << shift;
    // The header takes up the room of one whole sector, and a last sector that is cut short still
    // counts. A file of 1500 bytes with 512-byte sectors has 988 bytes after the header, hence 2
    // sectors. Reading the missing part is caught later, by m_readPastEnd or by the bounds checks
    // on streams.
    m_sectorCount =
        m_bytes.size() > m_sectorSize ? Units(m_bytes.size() - m_sectorSize, m_sectorSize) : 0;
    m_sectorCount = std::min<std::uint64_t>(m_sectorCount, kMaxSectorCount);
    // Table or directory bytes that lie past the end of the file are damage, not zeros.
    for (const auto step :
         {&storage_CompoundReader::ReadSectorTables, &storage_CompoundReader::ReadDirectory,
          &storage_CompoundReader::ReadMiniStream}) {
        // The order matters: the directory is reached through m_fat, and the mini stream through
        // the root in m_entries[0].
        if (const auto status = (this->*step)(); storage_Failed(status))
            return status;
        // CopyBytes replaces missing bytes by zeros and only notes the fact, so this test has to
        // follow each step before the next one builds on its tables.
        if (m_readPastEnd)
            return storage_Status::InvalidHeader;
    }
    return storage_Status::Ok;
}

// Reads one table entry; past the end of the file the missing bytes count as zero and
// m_readPastEnd is set.
std::uint32_t storage_CompoundReader::Word(std::uint64_t offset) const {
    std::array<std::uint8_t, 4> word{};
    CopyBytes(offset, word);
    return Get32(word, 0);
}

// The FAT, from the sectors that the header's DIFAT and the DIFAT chain list.
storage_Status storage_CompoundReader::ReadSectorTables() {
    const std::uint32_t fatSectorCount = Get32(m_bytes, kFatSectorCountAt);
    // The count must fit in the file, which also bounds the memory reserved below.
    if (fatSectorCount == 0 || fatSectorCount > m_sectorCount)
        return storage_Status::InvalidHeader;
    const std::uint32_t perSector = m_sectorSize / 4;
    std::vector<std::uint32_t> fatSectors;
    fatSectors.reserve(fatSectorCount);
    // Collects a FAT sector number and tells whether it lies in the file. A free marker among the
    // first fatSectorCount numbers fails as well, since it is out of range.
    const auto take = [&](std::uint32_t sector) {
        fatSectors.push_back(sector);
        return sector < m_sectorCount;
    };
    for (std::size_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < fatSectorCount; ++i) {
        if (!take(Get32(m_bytes, kHeaderDifatAt + 4 * i)))
            return storage_Status::InvalidHeader;
    }
    std::vector<bool> visited(static_cast<std::size_t>(m_sectorCount));
    for (std::uint32_t difat = Get32(m_bytes, kFirstDifatSectorAt);
         fatSectors.size() < fatSectorCount;) {
        // Meeting a DIFAT sector twice means that the chain is a cycle, which would list the same
        // FAT sectors again.
        if (difat >= m_sectorCount || visited[difat])
            return storage_Status::InvalidHeader;
        visited[difat] = true;
        const std::uint64_t offset = SectorOffset(difat);
        for (std::uint32_t i = 0; i + 1 < perSector && fatSectors.size() < fatSectorCount; ++i) {
            if (!take(Word(offset + 4 * i)))
                return storage_Status::InvalidHeader;
        }
        // The last word of a DIFAT sector is the number of the next one, which is why the loop
        // above stops one short of perSector. After the final sector this value is not checked,
        // because the outer loop ends on the number of FAT sectors found.
        difat = Word(offset + 4 * (perSector - 1));
    }
    // Sectors past the end of the FAT cannot be reached.
    m_sectorCount = std::min<std::uint64_t>(m_sectorCount,
                                            static_cast<std::uint64_t>(fatSectorCount) * perSector);
    m_fat.resize(static_cast<std::size_t>(m_sectorCount));
    for (std::size_t i = 0; i < m_fat.size(); ++i)
        m_fat[i].next = Word(SectorOffset(fatSectors[i / perSector]) + 4 * (i % perSector));
    ChainLengths(m_fat);
    StraightRuns(m_fat, [](std::uint32_t) { return true; }); // sector n + 1 lies after sector n
    return storage_Status::Ok;
}

// Walks the trees of siblings from the root without recursion; every index is checked and an
// entry met twice (a cycle, or one shared by two storages) makes the directory damaged.
storage_Status storage_CompoundReader::ReadDirectory() {
    const std::uint32_t first = Get32(m_bytes, kFirstDirectorySectorAt);
    // The directory has no stated size that this code relies on, so its whole chain is taken; an
    // empty or broken chain has length 0.
    if (first >= m_fat.size() || m_fat[first].length == 0 ||
        !FollowChain(
            m_fat, first, m_fat[first].length,
            [this](std::uint32_t sector) { return SectorOffset(sector); }, m_directory))
        return storage_Status::InvalidHeader;
    const std::size_t perSector = m_sectorSize / kEntrySize;
    const std::size_t count = m_directory.size() * perSector;
    const bool wideSizes = m_sectorSize != 512; // version 3 keeps only the low 32 bits
    std::array<std::uint8_t, kEntrySize> raw{};
    struct Links {
        std::uint32_t left, right, child;
    };
    const auto readEntry = [&](std::uint32_t index, storage_DirectoryEntry& entry) {
        CopyBytes(m_directory[index / perSector] + (index % perSector) * kEntrySize, raw);
        // The length is in bytes and includes the closing zero: a two-letter name has length 6,
        // giving 3 units, of which the last is zero and ends the loop. The cap keeps a false
        // length from running into the fields after the name.
        const std::size_t units =
            std::min<std::size_t>(Get16(raw, kNameLengthAt) / 2, kStorageMaxNameUnits);
        entry.name.reserve(units);
        for (std::size_t i = 0; i < units; ++i) {
            const char16_t unit = Get16(raw, 2 * i);
            if (unit == 0)
                break;
            entry.name.push_back(unit);
        }
        entry.type = static_cast<storage_EntryType>(raw[kTypeAt]);
        std::copy_n(raw.begin() + kClassIdAt, entry.classId.size(), entry.classId.begin());
        entry.stateBits = Get32(raw, kStateBitsAt);
        std::copy_n(raw.begin() + kTimesAt, entry.times.size(), entry.times.begin());
        entry.start = Get32(raw, kStartAt);
        entry.size = wideSizes ? Get64(raw, kSizeAt) : Get32(raw, kSizeAt);
        // The links are returned apart from the entry because they are numbers in the file's
        // directory, while m_entries has its own numbering.
        return Links{Get32(raw, kLeftAt), Get32(raw, kRightAt), Get32(raw, kChildAt)};
    };

    std::vector<bool> visited(count);
    visited[0] = true;
    m_entries.emplace_back();
    // The root must land at index 0 of m_entries, where ReadMiniStream looks for it. Its own
    // sibling links are ignored and only its child is followed.
    const Links root = readEntry(0, m_entries[0]);
    if (m_entries[0].type != storage_EntryType::Root)
        return storage_Status::InvalidHeader;
    // Each pending entry with the index (in m_entries) of the storage it belongs to.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending = {{root.child, 0}};
    while (!pending.empty()) {
        const auto [index, parent] = pending.back();
        pending.pop_back();
        if (index == kStorageNoEntry)
            continue;
        // The check for repeats also guarantees that the walk ends, as each directory entry is
        // taken at most once.
        if (index >= count || visited[index])
            return storage_Status::InvalidHeader;
        visited[index] = true;
        storage_DirectoryEntry entry;
        const Links links = readEntry(index, entry);
        if (entry.type != storage_EntryType::Storage && entry.type != storage_EntryType::Stream)
            return storage_Status::InvalidHeader;
        // This is the index that the entry gets when it is pushed at the end of this pass. Nothing
        // may be added to m_entries in between, or the parent's list and the pending children
        // would point to the wrong entry.
        const auto local = static_cast<std::uint32_t>(m_entries.size());
        m_entries[parent].children.push_back(local);
        // Siblings belong to the same parent, while the child link starts the tree of the new
        // storage. The last pair pushed is handled first, so children are gathered in the order of
        // this walk and not by name.
        pending.emplace_back(links.left, parent);
        pending.emplace_back(links.right, parent);
        if (entry.type == storage_EntryType::Storage) {
            pending.emplace_back(links.child, local);
            entry.size = 0;
        } else if (entry.size >= kMiniStreamCutoff && !Holds(entry.size)) {
            return storage_Status::InvalidHeader;
        }
        m_entries.push_back(std::move(entry));
    }
    return storage_Status::Ok;
}

// The mini stream (the root's stream) and the mini FAT that chains its 64-byte sectors.
storage_Status storage_CompoundReader::ReadMiniStream() {
    const storage_DirectoryEntry& root = m_entries[0];
    if (!Holds(root.size))
        return storage_Status::InvalidHeader;
    const auto sectorOffset = [this](std::uint32_t sector) { return SectorOffset(sector); };
    if (!FollowChain(m_fat, root.start, Units(root.size, m_sectorSize), sectorOffset,
                     m_miniSectors))
        return storage_Status::InvalidHeader;
    const std::uint32_t first = Get32(m_bytes, kFirstMiniFatSectorAt);
    // Without a mini FAT m_miniFat stays empty, and Locate then fails for any stream of 1 to 4095
    // bytes.
    if (first == kEndOfChain || first == kFreeSector)
        return storage_Status::Ok;
    std::vector<std::uint64_t> sectors;
    if (first >= m_fat.size() || m_fat[first].length == 0 ||
        !FollowChain(m_fat, first, m_fat[first].length, sectorOffset, sectors))
        return storage_Status::InvalidHeader;
    const std::uint32_t perSector = m_sectorSize / 4;
    // The table is cut to the mini sectors that the mini stream really has: a root of 192 bytes
    // gives 3, though one 512-byte table sector has room for 128. Any index into m_miniFat
    // therefore has its sector in m_miniSectors, which the offset calculations rely on.
    const std::uint64_t count =
        std::min<std::uint64_t>(sectors.size() * perSector, Units(root.size, kMiniSectorSize));
    m_miniFat.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < m_miniFat.size(); ++i)
        m_miniFat[i].next = Word(sectors[i / perSector] + 4 * (i % perSector));
    ChainLengths(m_miniFat);
    // Mini sectors follow each other within a sector of the mini stream, and across two of its
    // sectors that lie side by side.
    const std::uint32_t miniPerSector = m_sectorSize / kMiniSectorSize;
    StraightRuns(m_miniFat, [&](std::uint32_t mini) {
        // With 512-byte sectors there are 8 mini sectors in each, so mini sector 6 is always
        // followed directly by 7. From 7 to 8 the run goes on only if the next sector of the mini
        // stream starts 512 bytes after this one.
        const std::uint32_t sector = mini / miniPerSector;
        return (mini + 1) % miniPerSector != 0 ||
               m_miniSectors[sector + 1] == m_miniSectors[sector] + m_sectorSize;
    });
    return storage_Status::Ok;
}

storage_Status storage_CompoundReader::Locate(std::uint32_t index,
                                              storage_StreamExtent& extent) const {
    // The index is a position in m_entries, not in the file's directory. Storages and the root are
    // refused, and the extent is cleared so that no earlier result is left in it.
    if (index >= m_entries.size() || m_entries[index].type != storage_EntryType::Stream) {
        extent = {};
        return storage_Status::ReadFault;
    }
    return Locate(m_entries[index].start, m_entries[index].size, extent);
}

// Returns the file offset of a stream that lies in one piece, or kStorageScattered when it does
// not or when something is wrong with it. The caller tells these two cases apart by walking the
// chain.
std::uint64_t storage_CompoundReader::WholeAt(std::uint32_t start, std::uint64_t size) const {
    // An empty stream counts as whole at offset 0, which is harmless because there is nothing to
    // copy from it.
    if (size == 0)
        return 0;
    const bool mini = size < kMiniStreamCutoff;
    const std::vector<storage_ChainLink>& links = mini ? m_miniFat : m_fat;
    const std::uint64_t count = Units(size, mini ? kMiniSectorSize : m_sectorSize);
    // Both counts are needed: a straight run can belong to a chain that is broken further on, and
    // a sound chain can jump about in the file.
    if (start >= links.size() || links[start].length < count || links[start].straight < count)
        return kStorageScattered;
    const std::uint32_t perSector = m_sectorSize / kMiniSectorSize;
    // In a mini stream with 512-byte sectors, mini sector 10 is in the sector at index 10 / 8 = 1,
    // at 2 * 64 = 128 bytes from its start.
    const std::uint64_t at =
        mini ? m_miniSectors[start / perSector] + (start % perSector) * kMiniSectorSize
             : SectorOffset(start);
    // Comparing size with what is left after at avoids the sum at + size, which could wrap.
    return at <= m_bytes.size() && size <= m_bytes.size() - at ? at : kStorageScattered;
}

storage_Status storage_CompoundReader::Locate(std::uint32_t start, std::uint64_t size,
                                              storage_StreamExtent& extent) const {
    extent = {};
    extent.size = size;
    extent.whole = WholeAt(start, size);
    // A stream in one piece needs no list of offsets, so this path neither walks the chain nor
    // allocates.
    if (extent.whole != kStorageScattered)
        return storage_Status::Ok;
    if (size < kMiniStreamCutoff) {
        const std::uint32_t perSector = m_sectorSize / kMiniSectorSize;
        extent.unitSize = kMiniSectorSize;
        const auto offsetOf = [&](std::uint32_t mini) {
            return m_miniSectors[mini / perSector] + (mini % perSector) * kMiniSectorSize;
        };
        if (!FollowChain(m_miniFat, start, Units(size, kMiniSectorSize), offsetOf, extent.offsets))
            return storage_Status::ReadFault;
        return IsWithinFile(extent) ? storage_Status::Ok : storage_Status::ReadFault;
    }
    extent.unitSize = m_sectorSize;
    if (!FollowChain(
            m_fat, start, Units(size, m_sectorSize),
            [this](std::uint32_t sector) { return SectorOffset(sector); }, extent.offsets))
        return storage_Status::ReadFault;
    return IsWithinFile(extent) ? storage_Status::Ok : storage_Status::ReadFault;
}

// Tells whether the sector table could hold that many bytes at all. It says nothing about the
// chain, which FollowChain checks.
bool storage_CompoundReader::Holds(std::uint64_t size) const {
    return Units(size, m_sectorSize) <= m_sectorCount;
}

// Every byte of the stream lies in the file: a file cut inside a stream's sectors loses bytes.
bool storage_CompoundReader::IsWithinFile(const storage_StreamExtent& extent) const {
    for (std::size_t i = 0; i < extent.offsets.size(); ++i) {
        // Only the used part of the last unit has to exist. For 5000 bytes in 512-byte units, the
        // tenth unit needs 5000 - 9 * 512 = 392 bytes, so a file may end right after them.
        const std::uint64_t used =
            std::min<std::uint64_t>(extent.unitSize, extent.size - i * extent.unitSize);
        if (extent.offsets[i] > m_bytes.size() || used > m_bytes.size() - extent.offsets[i])
            return false;
    }
    return true;
}

void storage_CompoundReader::Copy(const storage_StreamExtent& extent, std::uint64_t position,
                                  std::span<std::uint8_t> out) const {
    assert(position + out.size() <= extent.size && "copy within the stream");
    if (extent.whole != kStorageScattered) {
        CopyBytes(extent.whole + position, out);
        return;
    }
    // Each pass copies up to the end of one unit. With 512-byte units, 1000 bytes from position
    // 700 are copied as 324, 512 and 164 bytes; only the first piece can start inside a unit.
    while (!out.empty()) {
        const std::uint64_t within = position % extent.unitSize;
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(extent.unitSize - within, out.size()));
        CopyBytes(extent.offsets[static_cast<std::size_t>(position / extent.unitSize)] + within,
                  out.first(count));
        out = out.subspan(count);
        position += count;
    }
}

// The single place where bytes are copied out of the file. Whatever lies past its end is filled
// with zeros and recorded in m_readPastEnd, so out is fully set in each case and a caller that
// cares can look at the flag afterwards.
void storage_CompoundReader::CopyBytes(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (out.empty())
        return; // an empty span may have no storage at all
    std::size_t count = 0;
    if (offset < m_bytes.size()) {
        count =
            static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), m_bytes.size() - offset));
        std::memcpy(out.data(), m_bytes.data() + offset, count);
    }
    if (count < out.size())
        m_readPastEnd = true;
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), 0);
}

// --- writer ---

namespace {

// Buffers the file's bytes and writes them in large pieces.
class Output {
public:
    explicit Output(std::FILE* file) : m_file(file) {}

    void Append(std::span<const std::uint8_t> bytes) {
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
        // The result is not looked at here because the first error is kept in m_error and shows up
        // in the last Flush.
        if (m_buffer.size() >= kFlushSize)
            Flush();
    }
    void AppendZeros(std::size_t count) { m_buffer.resize(m_buffer.size() + count); }
    // Zeros up to the next multiple of unit bytes since the start of the file.
    void Pad(std::uint64_t unit) {
        // Positions count from the first byte appended, both flushed and still buffered. With 700
        // bytes written and a unit of 512, this adds 1024 - 700 = 324 zeros.
        const std::uint64_t written = m_flushed + m_buffer.size();
        AppendZeros(static_cast<std::size_t>(Units(written, unit) * unit - written));
    }
    bool Flush() {
        // A short write need not set errno, so it is cleared first and EIO stands in when it is
        // still 0.
        errno = 0;
        if (!m_buffer.empty() && m_error == 0 &&
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            m_error = errno != 0 ? errno : EIO;
        // The buffer is emptied and counted even after a failure. Later writes are then skipped
        // without the buffer growing, and Pad still works from the right position.
        m_flushed += m_buffer.size();
        m_buffer.clear();
        return m_error == 0;
    }
    // The errno of the first failed write, 0 when none failed.
    int GetError() const { return m_error; }

private:
    static constexpr std::size_t kFlushSize = 1 << 20;
    std::FILE* m_file;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_flushed = 0;
    int m_error = 0;
};

// Lays out and writes one file. Sectors come in this order: FAT, DIFAT, directory, mini FAT,
// mini stream, then the streams of 4096 bytes or more, each chain in consecutive sectors.
class CompoundWriter {
public:
    CompoundWriter(std::span<const storage_OutputEntry> entries,
                   const storage_CompoundReader* reader, std::FILE* file)
        : m_entries(entries), m_reader(reader), m_output(file), m_placed(entries.size()) {}

    // Sizes, trees and layout are all settled before the first byte goes out, so a missing source
    // or a file that would be too large leaves the output untouched. The calls from WriteHeader to
    // WriteStreams must keep the order of the regions that LayOut numbered.
    storage_Status Write() {
        assert(!m_entries.empty() && m_entries[0].type == storage_EntryType::Root);
        if (const auto status = SizeStreams(); storage_Failed(status))
            return status;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].type != storage_EntryType::Stream)
                m_placed[i].child = LinkSiblings(m_entries[i].children);
        }
        if (const auto status = LayOut(); storage_Failed(status))
            return status;
        WriteHeader();
        WriteFat();
        WriteDifat();
        WriteDirectory();
        WriteMiniFat();
        WriteStreams();
        return m_output.Flush() ? storage_Status::Ok : storage_StatusOfErrno(m_output.GetError());
    }

private:
    struct Placed {
        // The defaults describe an empty stream and an entry without relatives: no sectors, no
        // links, and black.
        std::uint64_t size = 0;
        std::uint32_t start = kEndOfChain; // first sector, or first mini sector when small
        std::uint32_t left = kStorageNoEntry;
        std::uint32_t right = kStorageNoEntry;
        std::uint32_t child = kStorageNoEntry;
        bool black = true;
        storage_StreamExtent extent; // of a stream copied from the reader
    };

    // Empty streams are neither small nor big: they take no sectors, and their start stays at the
    // end-of-chain marker.
    static bool IsSmall(const Placed& placed) {
        return placed.size > 0 && placed.size < kMiniStreamCutoff;
    }
    static bool IsBig(const Placed& placed) { return placed.size >= kMiniStreamCutoff; }

    storage_Status SizeStreams() {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const storage_OutputEntry& entry = m_entries[i];
            Placed& placed = m_placed[i];
            if (entry.type != storage_EntryType::Stream)
                continue;
            if (entry.source == kStorageNoEntry) {
                placed.size = entry.bytes.size();
            } else {
                // The extent found here is kept for WriteBytes, so a damaged source is noticed
                // before any output and its chain is followed only once.
                if (!m_reader || storage_Failed(m_reader->Locate(entry.source, placed.extent)))
                    return storage_Status::ReadFault;
                placed.size = placed.extent.size;
            }
            // The version-3 directory holds 32-bit stream sizes.
            if (placed.size > 0xFFFFFFFFu)
                return storage_Status::MediumFull;
        }
        return storage_Status::Ok;
    }

    // Links the elements of one storage into a balanced binary tree ordered by the name rule and
    // returns its root. The deepest level is red, the rest black: every path from the root to a
    // leaf then has the same number of black entries, as a red-black tree must.
    std::uint32_t LinkSiblings(const std::vector<std::uint32_t>& children) {
        if (children.empty())
            return kStorageNoEntry;
        if (IsInNameOrder(children)) {
            // The deepest level is bit_width(n) - 1: 5 children give depth 2, where the halving
            // leaves two red entries below three black ones. A single child would be at depth 0,
            // and since the root must be black, -1 then means that no level is red.
            const int height = std::bit_width(children.size()) - 1;
            return Link(children, 0, height > 0 ? height : -1);
        }
        std::vector<std::pair<std::u16string, std::uint32_t>> keyed;
        keyed.reserve(children.size());
        // Names are folded once up front, so the sort does not fold them again for each
        // comparison.
        for (const auto child : children)
            keyed.emplace_back(storage_FoldName(m_entries[child].name), child);
        std::ranges::sort(keyed, [](const auto& a, const auto& b) {
            if (storage_NameLess()(a.first, b.first))
                return true;
            // Names that fold to the same text are ordered by index, which makes the result the
            // same each time and matches the test in IsInNameOrder.
            return !storage_NameLess()(b.first, a.first) && a.second < b.second;
        });
        std::vector<std::uint32_t> sorted;
        sorted.reserve(keyed.size());
        for (const auto& [key, child] : keyed)
            sorted.push_back(child);
        const int height = std::bit_width(sorted.size()) - 1;
        return Link(sorted, 0, height > 0 ? height : -1);
    }

    // Whether children already come in the order that LinkSiblings sorts them into (a file's own
    // root lists its streams so), which one pass over the names tells.
    bool IsInNameOrder(const std::vector<std::uint32_t>& children) const {
        std::u16string previous;
        std::u16string current;
        for (std::size_t i = 0; i < children.size(); ++i) {
            storage_FoldName(m_entries[children[i]].name, current);
            if (i > 0) {
                const bool less =
                    storage_NameLess()(previous, current) ||
                    (!storage_NameLess()(current, previous) && children[i - 1] < children[i]);
                if (!less)
                    return false;
            }
            // The two buffers change roles, so the name just folded becomes the previous one
            // without being folded or copied again.
            std::swap(previous, current);
        }
        return true;
    }

    // Recursion halves the range each time, so its depth is the logarithm of the count.
    std::uint32_t Link(std::span<const std::uint32_t> sorted, int depth, int redDepth) {
        if (sorted.empty())
            return kStorageNoEntry;
        // The middle element becomes the parent, so the two halves differ by at most one element
        // and all levels but the deepest are full. That is what allows the colour to depend on
        // depth alone.
        const std::size_t middle = sorted.size() / 2;
        const std::uint32_t index = sorted[middle];
        m_placed[index].black = depth != redDepth;
        m_placed[index].left = Link(sorted.first(middle), depth + 1, redDepth);
        m_placed[index].right = Link(sorted.subspan(middle + 1), depth + 1, redDepth);
        return index;
    }

    storage_Status LayOut() {
        std::uint64_t miniSectors = 0;
        std::uint64_t bigSectors = 0;
        for (auto& placed : m_placed) {
            if (IsSmall(placed)) {
                // Starts are counted from the beginning of the mini stream or of the big streams,
                // in entry order. WriteStreams has to go through the entries in the same order for
                // these numbers to be true.
                placed.start = static_cast<std::uint32_t>(miniSectors);
                miniSectors += Units(placed.size, kMiniSectorSize);
            } else if (IsBig(placed)) {
                placed.start = static_cast<std::uint32_t>(bigSectors); // moved past the rest below
                bigSectors += Units(placed.size, kWriteSectorSize);
            }
        }
        const std::uint64_t perSector = kWriteSectorSize / 4;
        m_miniSectorCount = miniSectors;
        m_directorySectors = Units(m_entries.size(), kWriteSectorSize / kEntrySize);
        m_miniFatSectors = Units(miniSectors, perSector);
        m_miniStreamSectors = Units(miniSectors * kMiniSectorSize, kWriteSectorSize);
        const std::uint64_t content =
            m_directorySectors + m_miniFatSectors + m_miniStreamSectors + bigSectors;
        // The FAT covers itself and the DIFAT sectors that list it beyond the header's entries.
        for (;;) {
            m_difatSectors = m_fatSectors > kHeaderDifatEntries
                                 ? Units(m_fatSectors - kHeaderDifatEntries, perSector - 1)
                                 : 0;
            // The tables take sectors that need table entries themselves, so the count is raised
            // until it covers everything. For 1017 content sectors the first pass asks for 8, the
            // second for Units(1025, 128) = 9, and the third finds that 1026 still fit in 9.
            const std::uint64_t needed = Units(content + m_fatSectors + m_difatSectors, perSector);
            if (needed <= m_fatSectors)
                break;
            m_fatSectors = needed;
        }
        m_sectorCount = m_fatSectors + m_difatSectors + content;
        // Big stream starts were cut to 32 bits above, before their total was known. If any of
        // them did not fit, the total is too large as well and this return comes before they are
        // used.
        if (m_sectorCount >= kMaxSectorCount)
            return storage_Status::MediumFull;
        m_directoryStart = m_fatSectors + m_difatSectors;
        m_miniFatStart = m_directoryStart + m_directorySectors;
        m_miniStreamStart = m_miniFatStart + m_miniFatSectors;
        const std::uint64_t bigStart = m_miniStreamStart + m_miniStreamSectors;
        for (auto& placed : m_placed) {
            if (IsBig(placed))
                placed.start = static_cast<std::uint32_t>(placed.start + bigStart);
        }
        return storage_Status::Ok;
    }

    // An empty region must be given as end of chain; its computed start would be the first sector
    // of whatever region comes next.
    static std::uint32_t StartOrEnd(std::uint64_t start, std::uint64_t count) {
        return count > 0 ? static_cast<std::uint32_t>(start) : kEndOfChain;
    }

    void WriteHeader() {
        std::array<std::uint8_t, kHeaderSize> header{};
        std::copy(kStorageSignature.begin(), kStorageSignature.end(), header.begin());
        Put16(header, 24, 0x003E); // minor version
        // These values are one of the two combinations that Parse accepts, and the sector shift
        // has to agree with kWriteSectorSize. The header is exactly one such sector, so sector 0
        // follows it directly.
        Put16(header, kMajorVersionAt, 3);
        Put16(header, kByteOrderAt, 0xFFFE);
        Put16(header, kSectorShiftAt, 9);
        Put16(header, kMiniSectorShiftAt, 6);
        Put32(header, kFatSectorCountAt, static_cast<std::uint32_t>(m_fatSectors));
        Put32(header, kFirstDirectorySectorAt, static_cast<std::uint32_t>(m_directoryStart));
        Put32(header, kMiniStreamCutoffAt, static_cast<std::uint32_t>(kMiniStreamCutoff));
        Put32(header, kFirstMiniFatSectorAt, StartOrEnd(m_miniFatStart, m_miniFatSectors));
        Put32(header, kMiniFatSectorCountAt, static_cast<std::uint32_t>(m_miniFatSectors));
        Put32(header, kFirstDifatSectorAt, StartOrEnd(m_fatSectors, m_difatSectors));
        Put32(header, kDifatSectorCountAt, static_cast<std::uint32_t>(m_difatSectors));
        for (std::size_t i = 0; i < kHeaderDifatEntries; ++i)
            Put32(header, kHeaderDifatAt + 4 * i,
                  i < m_fatSectors ? static_cast<std::uint32_t>(i) : kFreeSector);
        m_output.Append(header);
    }

    // Writes a table of 32-bit entries as whole sectors, the rest free.
    void WriteTable(const std::vector<std::uint32_t>& table, std::uint64_t sectors) {
        std::array<std::uint8_t, kWriteSectorSize> sector{};
        const std::size_t perSector = kWriteSectorSize / 4;
        for (std::uint64_t s = 0; s < sectors; ++s) {
            for (std::size_t i = 0; i < perSector; ++i) {
                const auto at = static_cast<std::size_t>(s * perSector + i);
                Put32(sector, 4 * i, at < table.size() ? table[at] : kFreeSector);
            }
            m_output.Append(sector);
        }
    }

    // Links count sectors in a row from start: start 5 and count 3 set entry 5 to 6, entry 6 to 7
    // and entry 7 to end of chain. A count of 0 changes nothing.
    static void Chain(std::vector<std::uint32_t>& table, std::uint64_t start, std::uint64_t count) {
        for (std::uint64_t i = 0; i < count; ++i)
            table[static_cast<std::size_t>(start + i)] =
                i + 1 < count ? static_cast<std::uint32_t>(start + i + 1) : kEndOfChain;
    }

    void WriteFat() {
        std::vector<std::uint32_t> fat(static_cast<std::size_t>(m_sectorCount), kFreeSector);
        // FAT and DIFAT sectors belong to no chain, so they are marked by kind, which also keeps
        // them from looking free.
        std::fill_n(fat.begin(), m_fatSectors, kFatSector);
        std::fill_n(fat.begin() + static_cast<std::ptrdiff_t>(m_fatSectors), m_difatSectors,
                    kDifatSector);
        Chain(fat, m_directoryStart, m_directorySectors);
        Chain(fat, m_miniFatStart, m_miniFatSectors);
        Chain(fat, m_miniStreamStart, m_miniStreamSectors);
        for (const auto& placed : m_placed) {
            if (IsBig(placed))
                Chain(fat, placed.start, Units(placed.size, kWriteSectorSize));
        }
        WriteTable(fat, m_fatSectors);
    }

    // The FAT sectors past the header's 109, 127 to a DIFAT sector, each ending with the next.
    void WriteDifat() {
        const std::uint64_t perSector = kWriteSectorSize / 4 - 1;
        std::vector<std::uint32_t> difat;
        for (std::uint64_t d = 0; d < m_difatSectors; ++d) {
            for (std::uint64_t i = 0; i < perSector; ++i) {
                // With 300 FAT sectors, 191 are left after the header's 109. The first DIFAT
                // sector lists 109 to 235 and names sector 301 as the next; the second lists 236
                // to 299 and fills its other 63 places with the free marker.
                const std::uint64_t fatSector = kHeaderDifatEntries + d * perSector + i;
                difat.push_back(fatSector < m_fatSectors ? static_cast<std::uint32_t>(fatSector)
                                                         : kFreeSector);
            }
            difat.push_back(d + 1 < m_difatSectors
                                ? static_cast<std::uint32_t>(m_fatSectors + d + 1)
                                : kEndOfChain);
        }
        WriteTable(difat, m_difatSectors);
    }

    void WriteDirectory() {
        std::array<std::uint8_t, kEntrySize> raw{};
        // Entry i of the list becomes directory entry i, so the indices that Link stored serve
        // unchanged as links in the file.
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const storage_OutputEntry& entry = m_entries[i];
            const Placed& placed = m_placed[i];
            // Clearing the buffer leaves the zero that closes the name and removes what a longer
            // name before it left behind. It also gives storages a start and size of 0.
            raw.fill(0);
            const std::u16string_view name =
                entry.type == storage_EntryType::Root
                    ? kRootName
                    : std::u16string_view(entry.name).substr(0, kStorageMaxNameUnits);
            for (std::size_t u = 0; u < name.size(); ++u)
                Put16(raw, 2 * u, name[u]);
            // The length is in bytes and counts the closing zero: the root's 10 letters give 2 *
            // 11 = 22.
            Put16(raw, kNameLengthAt, static_cast<std::uint16_t>(2 * (name.size() + 1)));
            raw[kTypeAt] = static_cast<std::uint8_t>(entry.type);
            raw[kColorAt] = placed.black ? 1 : 0;
            Put32(raw, kLeftAt, placed.left);
            Put32(raw, kRightAt, placed.right);
            Put32(raw, kChildAt, placed.child);
            std::copy(entry.classId.begin(), entry.classId.end(), raw.begin() + kClassIdAt);
            Put32(raw, kStateBitsAt, entry.stateBits);
            std::copy(entry.times.begin(), entry.times.end(), raw.begin() + kTimesAt);
            if (entry.type == storage_EntryType::Root) {
                Put32(raw, kStartAt, StartOrEnd(m_miniStreamStart, m_miniStreamSectors));
                // The root's stream is the mini stream, measured in whole mini sectors; the
                // padding up to the end of its last sector is not counted.
                Put64(raw, kSizeAt, m_miniSectorCount * kMiniSectorSize);
            } else if (entry.type == storage_EntryType::Stream) {
                Put32(raw, kStartAt, placed.start);
                Put64(raw, kSizeAt, placed.size);
            }
            m_output.Append(raw);
        }
        raw.fill(0);
        Put32(raw, kLeftAt, kStorageNoEntry);
        Put32(raw, kRightAt, kStorageNoEntry);
        Put32(raw, kChildAt, kStorageNoEntry);
        const std::size_t perSector = kWriteSectorSize / kEntrySize;
        // The unused places of the last directory sector get entries of type 0 without links. Five
        // entries need two sectors of four, so three such entries follow.
        for (std::size_t i = m_entries.size(); i < m_directorySectors * perSector; ++i)
            m_output.Append(raw);
    }

    void WriteMiniFat() {
        // No free marker is needed here, because the small streams fill the mini sectors without
        // gaps and Chain sets each place. WriteTable marks the rest of the last sector as free.
        std::vector<std::uint32_t> miniFat(static_cast<std::size_t>(m_miniSectorCount));
        for (const auto& placed : m_placed) {
            if (IsSmall(placed))
                Chain(miniFat, placed.start, Units(placed.size, kMiniSectorSize));
        }
        WriteTable(miniFat, m_miniFatSectors);
    }

    // The small streams into the mini stream, then the big ones, in the order LayOut placed them.
    void WriteStreams() {
        for (const auto small : {true, false}) {
            for (std::size_t i = 0; i < m_entries.size(); ++i) {
                // Streams that are in neither group are empty and have nothing to write.
                if (small ? !IsSmall(m_placed[i]) : !IsBig(m_placed[i]))
                    continue;
                WriteBytes(i);
                // Everything before the streams is written in whole sectors, so padding by
                // position in the file also aligns within the mini stream. Small streams of 100
                // and 10 bytes take 128 and 64 bytes.
                m_output.Pad(small ? kMiniSectorSize : kWriteSectorSize);
            }
            // Fills up the last sector of the mini stream, so that the big streams begin at the
            // sector LayOut gave them. In the example of 192 bytes this adds 320; after the big
            // streams it adds nothing.
            m_output.Pad(kWriteSectorSize);
        }
    }

    void WriteBytes(std::size_t index) {
        const storage_OutputEntry& entry = m_entries[index];
        const Placed& placed = m_placed[index];
        if (entry.source == kStorageNoEntry) {
            m_output.Append(entry.bytes);
        } else {
            // A stream from the reader goes through a buffer of at most 64 KiB, so its size does
            // not decide how much memory the copy takes.
            std::vector<std::uint8_t> chunk(
                static_cast<std::size_t>(std::min<std::uint64_t>(placed.size, kCopyChunk)));
            for (std::uint64_t done = 0; done < placed.size;) {
                const auto count = static_cast<std::size_t>(
                    std::min<std::uint64_t>(chunk.size(), placed.size - done));
                // The extent was found in SizeStreams and placed.size was taken from it, so done +
                // count stays within the range that Copy requires.
                m_reader->Copy(placed.extent, done, std::span(chunk).first(count));
                m_output.Append(std::span(chunk).first(count));
                done += count;
            }
        }
    }

    std::span<const storage_OutputEntry> m_entries;
    const storage_CompoundReader* m_reader; // may be null when no entry has a source
    Output m_output;
    std::vector<Placed> m_placed; // by entry
    std::uint64_t m_miniSectorCount = 0;
    std::uint64_t m_fatSectors = 0;
    std::uint64_t m_difatSectors = 0;
    std::uint64_t m_directorySectors = 0;
    std::uint64_t m_miniFatSectors = 0;
    std::uint64_t m_miniStreamSectors = 0;
    std::uint64_t m_sectorCount = 0;
    std::uint64_t m_directoryStart = 0;
    std::uint64_t m_miniFatStart = 0;
    std::uint64_t m_miniStreamStart = 0;
};

} // namespace

// The first entry must be the root, which only an assertion checks, and children refer to other
// entries by their index in the list. The caller keeps the FILE: it is neither closed nor flushed
// here, so the last bytes may still be in the library's own buffer on return.
storage_Status storage_WriteCompoundFile(std::span<const storage_OutputEntry> entries,
                                         const storage_CompoundReader* reader, std::FILE* file) {
    try {
        return CompoundWriter(entries, reader, file).Write();
    } catch (const std::bad_alloc&) {
        // Memory can also run out after some bytes were written, so after a failure the file may
        // hold an incomplete result.
        return storage_Status::InsufficientMemory;
    }
}
