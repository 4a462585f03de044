#include "platform/storage/compoundfile.h"

#include "platform/storage/compoundformat.h"

#include "platform/os/memory.h"
#include "platform/os/tempfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory_resource>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The directory entry of this file version holds a 32-bit stream size.
constexpr std::uint64_t kMaxStreamSize = std::numeric_limits<std::uint32_t>::max();
// A lock file removed by its last holder while we opened it is re-created; give up after this.
constexpr int kLockAttempts = 16;
constexpr std::size_t kCopyChunk = 65536;
// Room a held stream starts with on its first write.
constexpr std::size_t kFirstHeldCapacity = 256;
// Held streams up to this size come from the file's pools, bigger ones from the heap.
constexpr std::size_t kPooledStreamSize = 64 * 1024;

} // namespace

storage_Status storage_StatusOfErrno(int error) {
    switch (error) {
    case 0:
        return storage_Status::Ok;
    case ENOENT:
        return storage_Status::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return storage_Status::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return storage_Status::AccessDenied;
    case EMFILE:
    case ENFILE:
        return storage_Status::TooManyOpenFiles;
    case ENOMEM:
        return storage_Status::InsufficientMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return storage_Status::MediumFull;
    case EIO:
        return storage_Status::WriteFault;
    default:
        return storage_Status::Unknown;
    }
}

namespace {

storage_Status FromErrno(int error) {
    return storage_StatusOfErrno(error);
}

storage_AccessTest& AccessTest() {
    static storage_AccessTest test;
    return test;
}

bool HasUnpairedSurrogate(std::u16string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return true;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF)
                return true;
            ++i;
        }
    }
    return false;
}

bool IsValidName(std::u16string_view name) {
    if (name.empty() || name.size() > kStorageMaxNameUnits || HasUnpairedSurrogate(name))
        return false;
    return std::ranges::none_of(name, [](char16_t unit) {
        return unit == 0 || unit == u'/' || unit == u'\\' || unit == u':' || unit == u'!';
    });
}

// The file a path names: symbolic links resolved, so that a commit replaces the link's target.
fs::path ResolveTarget(const fs::path& path, std::error_code& error) {
    if (fs::exists(path, error))
        return fs::canonical(path, error);
    return fs::weakly_canonical(fs::absolute(path, error), error);
}

// The deny-write sharing: a flock on "<file>.lock", which survives the rename of a commit. The
// last holder removes the file as it lets go (it can take the lock exclusively), so nothing stays
// beside the user's file. An opener that finds its locked file gone locks a new one, and one that
// finds the lock busy looks again for a moment, since a last holder may be removing it.
class SharingLock {
public:
    SharingLock() = default;
    SharingLock(const SharingLock&) = delete;
    SharingLock& operator=(const SharingLock&) = delete;
    ~SharingLock() { Release(); }

    storage_Status Acquire(const fs::path& file, storage_Access access) {
        m_path = file;
        m_path += ".lock";
        m_exclusive = access == storage_Access::ReadWrite;
        const int operation = (m_exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
        for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
            const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) {
                const int error = errno;
                // Readers of read-only folders (discs, shared folders) go unlocked: nobody
                // can write there either.
                if (access == storage_Access::Read && (error == EROFS || error == EACCES))
                    return storage_Status::Ok;
                return FromErrno(error);
            }
            const bool locked = ::flock(fd, operation) == 0;
            const int error = errno;
            if (IsStillNamed(fd)) {
                if (locked) {
                    m_fd = fd;
                    return storage_Status::Ok;
                }
                ::close(fd);
                if (error != EWOULDBLOCK)
                    return FromErrno(error);
                if (attempt + 1 == kLockAttempts)
                    return storage_Status::ShareViolation;
                ::usleep(1000);
                continue;
            }
            ::close(fd);
        }
        return storage_Status::LockViolation;
    }

    // Takes the lock held for reading exclusively, as Acquire for writing would; a holder that
    // went unlocked (a read-only folder) acquires it afresh. ShareViolation while another holds it.
    storage_Status MakeExclusive(const fs::path& file) {
        if (m_fd < 0)
            return Acquire(file, storage_Access::ReadWrite);
        if (m_exclusive)
            return storage_Status::Ok;
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            // A refused conversion may have dropped the shared lock: take it back.
            if (::flock(m_fd, LOCK_SH | LOCK_NB) != 0) {
                ::close(m_fd);
                m_fd = -1;
            }
            return error == EWOULDBLOCK ? storage_Status::ShareViolation : FromErrno(error);
        }
        m_exclusive = true;
        return storage_Status::Ok;
    }

    // Back to a shared lock, keeping the lock file.
    void MakeShared() {
        if (m_fd < 0 || !m_exclusive)
            return;
        if (::flock(m_fd, LOCK_SH) != 0) {
            // Cannot fail while this holder is the only one; the exclusive lock stays.
            return;
        }
        m_exclusive = false;
    }

    void Release() {
        if (m_fd < 0)
            return;
        // Held alone and still the named file: nobody else holds it or can until it is gone.
        if ((m_exclusive || ::flock(m_fd, LOCK_EX | LOCK_NB) == 0) && IsStillNamed(m_fd))
            ::unlink(m_path.c_str());
        ::close(m_fd);
        m_fd = -1;
    }

private:
    bool IsStillNamed(int fd) const {
        struct stat held {};
        struct stat named {};
        return ::fstat(fd, &held) == 0 && ::stat(m_path.c_str(), &named) == 0 &&
               held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

    fs::path m_path;
    int m_fd = -1;
    bool m_exclusive = false;
};

// Which file a path named when it was read or written: another program that replaces or rewrites
// it changes at least one of these.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    static FileIdentity Of(const struct stat& status) {
        return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
    }
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// A private copy of a file opened for reading. Streams are read from it on demand, and another
// program may overwrite the file in place meanwhile (cp, a sync tool): a mapping would then
// fault, where the copy keeps the file as it was opened, so it can still be saved elsewhere.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes() { Free(); }

    storage_Status Load(const fs::path& path, FileIdentity& identity) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return storage_Status::AccessDenied;
        const storage_Status result = LoadFrom(fd, identity);
        ::close(fd);
        return result;
    }
    // Reads the file of fd from its start; identity tells which file it was.
    storage_Status LoadFrom(int fd, FileIdentity& identity) {
        try {
            struct stat status {};
            if (::fstat(fd, &status) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
                return storage_Status::ReadFault;
            identity = FileIdentity::Of(status);
            return ReadWhole(fd, status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0);
        } catch (const std::bad_alloc&) {
            return storage_Status::InsufficientMemory;
        }
    }
    std::span<const std::uint8_t> Get() const { return {m_copy, m_size}; }
    void Swap(FileBytes& other) {
        std::swap(m_copy, other.m_copy);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_size, other.m_size);
    }

private:
    // Reads straight into the copy, sized by the file with a byte to spare for seeing its end; a
    // file that grows meanwhile makes it grow. Streams are read from it at random.
    storage_Status ReadWhole(int fd, std::size_t expected) {
        m_size = 0;
        Grow(expected + 1);
        for (;;) {
            if (m_size == m_capacity)
                Grow(std::max(2 * m_capacity, kCopyChunk));
            const ssize_t n = ::read(fd, m_copy + m_size, m_capacity - m_size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return storage_Status::ReadFault;
            if (n == 0)
                return storage_Status::Ok;
            m_size += static_cast<std::size_t>(n);
        }
    }
    // Room for capacity bytes, keeping those read so far.
    void Grow(std::size_t capacity) {
        auto* larger = static_cast<std::uint8_t*>(os_LargeBufferResource()->allocate(capacity, 1));
        if (m_size > 0)
            std::memcpy(larger, m_copy, m_size);
        Free();
        m_copy = larger;
        m_capacity = capacity;
    }
    void Free() {
        if (m_copy)
            os_LargeBufferResource()->deallocate(m_copy, m_capacity, 1);
        m_copy = nullptr;
        m_capacity = 0;
    }

    std::uint8_t* m_copy = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
};

// One element of the root storage: on disk as opened, or held in memory once changed.
// The fields that finding a name reads come first; an entry takes two whole cache lines.
struct alignas(128) Entry {
    explicit Entry(std::pmr::memory_resource* bytes) : data(bytes) {}

    std::array<char16_t, kStorageMaxNameUnits> name;
    std::uint8_t nameSize = 0;
    bool held = false; // else as on disk
    bool open = false;
    bool live = true;        // false once destroyed
    // As on disk, kept here where opening a stream looks: whether it is a stream, where it lies
    // in one piece of the file (the reader's WholeAt), and its size.
    bool isStream = true;
    std::uint32_t diskIndex = kStorageNoEntry; // entry of the file as opened
    std::uint64_t wholeAt = kStorageScattered;
    std::uint64_t size = 0;
    std::uint32_t foldedAt = 0; // where the folded name lies in the table's pool, or kAsSpelt
    std::uint32_t hash = 0;     // of the folded name
    std::pmr::vector<std::uint8_t> data; // the held stream, when held
};
static_assert(sizeof(Entry) == 128);

// The folded name of an entry is its name.
constexpr std::uint32_t kAsSpelt = 0xFFFFFFFF;

// The elements of the root storage, flat: entries in one vector in the order of addition, which
// orders siblings of equal folded names (a destroyed one leaves a dead slot), each with its name,
// the folded names that differ from them in one pool, and an open-addressing index of folded-name
// hashes over the live ones.
// Files hold up to hundreds of thousands of streams, looked up one by one. Names that differ only
// in case compare equal, but files of other writers hold such siblings, and every one is kept.
class StreamTable {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // Room for count more entries without growing.
    void Reserve(std::size_t count) {
        m_entries.reserve(m_entries.size() + count);
        std::size_t size = std::max<std::size_t>(16, m_index.size());
        while (size < 2 * (m_live + count))
            size *= 2;
        if (size > m_index.size())
            Resize(size);
    }

    // A new live entry for a name of at most kStorageMaxNameUnits units; answers its slot.
    std::uint32_t Add(std::u16string_view name, std::uint32_t diskIndex) {
        Folded folded(name);
        if (2 * (m_live + 1) > m_index.size())
            Grow();
        const auto slot = static_cast<std::uint32_t>(m_entries.size());
        Entry& entry = m_entries.emplace_back(&m_bytes);
        entry.diskIndex = diskIndex;
        Spell(entry, name);
        entry.foldedAt = folded.View() == name ? kAsSpelt : Keep(folded.View());
        entry.hash = folded.hash;
        m_wide = m_wide || std::ranges::any_of(folded.View(), [](char16_t u) { return u >= 0x80; });
        Insert(slot);
        ++m_live;
        return slot;
    }

    // The live element of that name: the one spelt exactly so, else the earliest that compares
    // equal; kNone when there is none.
    std::uint32_t Find(std::u16string_view name) const {
        if (name.size() > kStorageMaxNameUnits || m_index.empty())
            return kNone; // no element holds a longer name
        const Folded folded(name);
        std::uint32_t earliest = kNone;
        for (std::size_t at = folded.hash & Mask(); m_index[at].slot != kNone;
             at = (at + 1) & Mask()) {
            const Bucket bucket = m_index[at];
            if (bucket.hash != folded.hash)
                continue;
            // The same spelling folds the same: most lookups end here without the folded name.
            const Entry& entry = m_entries[bucket.slot];
            if (NameOf(entry) == name)
                return bucket.slot;
            if (FoldedOf(entry) == folded.View())
                earliest = std::min(earliest, bucket.slot);
        }
        return earliest;
    }

    // Gives the entry of slot the spelling name, which folds as its old one.
    void Rename(std::uint32_t slot, std::u16string_view name) {
        Entry& entry = m_entries[slot];
        if (NameOf(entry) == name)
            return;
        if (entry.foldedAt == kAsSpelt)
            entry.foldedAt = Keep(NameOf(entry));
        Spell(entry, name);
    }

    void Remove(std::uint32_t slot) {
        Entry& entry = m_entries[slot];
        std::size_t at = entry.hash & Mask();
        while (m_index[at].slot != slot)
            at = (at + 1) & Mask();
        // Backward-shift deletion: pull later members of the probe run into the gap, so that
        // every lookup still meets its entries before an empty bucket.
        for (std::size_t next = (at + 1) & Mask(); m_index[next].slot != kNone;
             next = (next + 1) & Mask()) {
            const std::size_t home = m_index[next].hash & Mask();
            const bool movable =
                at <= next ? (home <= at || home > next) : (home <= at && home > next);
            if (movable) {
                m_index[at] = m_index[next];
                at = next;
            }
        }
        m_index[at] = Bucket{};
        entry.live = false;
        entry.held = false;
        entry.data.clear();
        entry.data.shrink_to_fit();
        --m_live;
    }

    Entry& At(std::uint32_t slot) { return m_entries[slot]; }
    const Entry& At(std::uint32_t slot) const { return m_entries[slot]; }
    static std::u16string_view NameOf(const Entry& entry) {
        return {entry.name.data(), entry.nameSize};
    }
    std::size_t Size() const { return m_live; }
    bool HasOpenStream() const {
        return std::ranges::any_of(m_entries, [](const Entry& entry) { return entry.open; });
    }
    // Forgets every element; no stream may be open.
    void Clear() {
        m_entries.clear();
        m_index.clear();
        m_pool.clear();
        m_bytes.release();
        m_live = 0;
        m_wide = false;
    }

    // The live slots by the name rule (storage_NameLess over folded names), equal names in the
    // order of addition. Each sort key packs the length and the first folded units into 128 bits,
    // 7 bits a unit while every name is ASCII, so most comparisons never reach the pool.
    std::vector<std::uint32_t> Ordered() const {
        struct Key {
            std::uint64_t high;
            std::uint64_t low;
            std::uint32_t slot;
        };
        const std::size_t bits = m_wide ? 16 : 7;
        const std::size_t inHigh = m_wide ? 3 : 8;   // after the length's 5 bits
        const std::size_t covered = m_wide ? 7 : 17; // units in the key
        std::vector<Key> keys;
        keys.reserve(m_live);
        for (std::uint32_t slot = 0; slot < m_entries.size(); ++slot) {
            const Entry& entry = m_entries[slot];
            if (!entry.live)
                continue;
            const std::u16string_view folded = FoldedOf(entry);
            const auto unit = [&](std::size_t i) -> std::uint64_t {
                return i < folded.size() ? folded[i] : 0;
            };
            Key key{folded.size(), 0, slot};
            for (std::size_t i = 0; i < inHigh; ++i)
                key.high = key.high << bits | unit(i);
            for (std::size_t i = inHigh; i < covered; ++i)
                key.low = key.low << bits | unit(i);
            keys.push_back(key);
        }
        std::ranges::sort(keys, [this, covered](const Key& a, const Key& b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            // Same length and first units: the rest of them, then the order of addition.
            const auto rest = [&](const Key& key) {
                const std::u16string_view folded = FoldedOf(m_entries[key.slot]);
                return folded.substr(std::min(covered, folded.size()));
            };
            const int order = rest(a).compare(rest(b));
            return order != 0 ? order < 0 : a.slot < b.slot;
        });
        std::vector<std::uint32_t> ordered;
        ordered.reserve(keys.size());
        for (const Key& key : keys)
            ordered.push_back(key.slot);
        return ordered;
    }

private:
    // A name folded into a buffer of its own, with its hash (FNV-1a over the units, its bits
    // mixed since the index takes the low ones).
    struct Folded {
        explicit Folded(std::u16string_view name) : size(name.size()) {
            for (std::size_t i = 0; i < size; ++i) {
                units[i] = storage_FoldUnit(name[i]);
                hash = (hash ^ units[i]) * 16777619u;
            }
            hash ^= hash >> 16;
            hash *= 0x85EBCA6Bu;
            hash ^= hash >> 13;
        }
        std::u16string_view View() const { return {units.data(), size}; }
        std::array<char16_t, kStorageMaxNameUnits> units;
        std::size_t size;
        std::uint32_t hash = 2166136261u;
    };

    struct Bucket {
        std::uint32_t hash = 0;
        std::uint32_t slot = kNone;
    };

    std::size_t Mask() const { return m_index.size() - 1; }
    static void Spell(Entry& entry, std::u16string_view name) {
        std::ranges::copy(name, entry.name.begin());
        entry.nameSize = static_cast<std::uint8_t>(name.size());
    }
    std::u16string_view FoldedOf(const Entry& entry) const {
        if (entry.foldedAt == kAsSpelt)
            return NameOf(entry);
        return std::u16string_view(m_pool).substr(entry.foldedAt, entry.nameSize);
    }
    std::uint32_t Keep(std::u16string_view units) {
        const auto at = static_cast<std::uint32_t>(m_pool.size());
        m_pool.append(units);
        return at;
    }
    void Insert(std::uint32_t slot) {
        const std::uint32_t hash = m_entries[slot].hash;
        std::size_t at = hash & Mask();
        while (m_index[at].slot != kNone)
            at = (at + 1) & Mask();
        m_index[at] = {hash, slot};
    }
    // Doubles the index: at most half full keeps probe runs short.
    void Grow() { Resize(std::max<std::size_t>(16, 2 * m_index.size())); }
    void Resize(std::size_t size) {
        m_index.assign(size, Bucket{});
        for (std::uint32_t slot = 0; slot < m_entries.size(); ++slot) {
            if (m_entries[slot].live)
                Insert(slot);
        }
    }

    // The held streams' bytes, pooled by size: most streams are small, and a file is freed as a
    // few large blocks instead of one allocation a stream.
    std::pmr::unsynchronized_pool_resource m_bytes{std::pmr::pool_options{0, kPooledStreamSize}};
    // The entries and the index are read at random, and big.
    std::pmr::vector<Entry> m_entries{os_LargeBufferResource()}; // by slot
    std::u16string m_pool;
    std::pmr::vector<Bucket> m_index{os_LargeBufferResource()}; // a power of two in size
    std::size_t m_live = 0;
    bool m_wide = false; // a folded name beyond ASCII was ever added
};

} // namespace

// --- access and file tests ---

bool storage_IsAccessible(const fs::path& path, storage_Access access) {
    if (const auto& test = AccessTest())
        return test(path, access);
    return ::access(path.c_str(), access == storage_Access::Read ? R_OK : R_OK | W_OK) == 0;
}

storage_AccessTest storage_SetAccessTest(storage_AccessTest test) {
    return std::exchange(AccessTest(), std::move(test));
}

storage_Status storage_IsStorageFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FromErrno(errno);
    std::array<std::uint8_t, kStorageSignature.size()> header{};
    std::size_t got = 0;
    while (got < header.size()) {
        const ssize_t n = ::read(fd, header.data() + got, header.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == header.size() && header == kStorageSignature ? storage_Status::Ok
                                                               : storage_Status::False;
}

// --- stream ---

struct storage_Stream::Impl {
    StreamTable* table;                 // owned by the file, which outlives the stream
    std::uint32_t slot;                 // of the stream's entry
    const storage_CompoundReader* disk; // owned by the file; reads the stream while unchanged
    storage_StreamExtent extent;        // where the unchanged stream lies on disk
    bool writable = false;
    bool held = false; // whether the entry holds the bytes; no other stream can change that
    std::uint64_t position = 0;

    Impl(StreamTable& entries, std::uint32_t target, const storage_CompoundReader* reader,
         storage_StreamExtent where, bool write)
        : table(&entries), slot(target), disk(reader), extent(std::move(where)), writable(write) {
        Target().open = true;
        held = Target().held;
    }
    ~Impl() { Target().open = false; }
    // Looked up each time: adding elements moves the file's entries.
    Entry& Target() const { return table->At(slot); }
};

storage_Stream::storage_Stream(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

storage_Stream::~storage_Stream() = default;

storage_Status storage_Stream::Read(void* buffer, std::size_t size, std::size_t& read) {
    read = 0;
    const std::uint64_t total = GetSize();
    if (m_impl->position >= total || size == 0)
        return storage_Status::Ok;
    if (!buffer)
        return storage_Status::InvalidPointer;
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, total - m_impl->position));
    if (m_impl->held)
        std::memcpy(buffer, m_impl->Target().data.data() + m_impl->position, count);
    else
        m_impl->disk->Copy(m_impl->extent, m_impl->position,
                           {static_cast<std::uint8_t*>(buffer), count});
    m_impl->position += count;
    read = count;
    return storage_Status::Ok;
}

storage_Status storage_Stream::Write(const void* bytes, std::size_t size) {
    if (!m_impl->writable)
        return storage_Status::AccessDenied;
    if (size == 0)
        return storage_Status::Ok;
    if (!bytes)
        return storage_Status::InvalidPointer;
    if (size > kMaxStreamSize || m_impl->position > kMaxStreamSize - size)
        return storage_Status::MediumFull;
    auto& data = m_impl->Target().data;
    const auto position = static_cast<std::size_t>(m_impl->position);
    const std::size_t end = position + size;
    try {
        // Streams are written in many small writes: start small streams with room for a few.
        if (data.capacity() < end)
            data.reserve(std::max({end, 2 * data.capacity(), kFirstHeldCapacity}));
        if (data.size() < position)
            data.resize(position); // a gap past the end reads as zeros
    } catch (const std::bad_alloc&) {
        return storage_Status::InsufficientMemory;
    }
    // Over what the stream holds, then appended within the room reserved.
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    const std::size_t over = std::min(size, data.size() - position);
    std::memcpy(data.data() + position, from, over);
    data.insert(data.end(), from + over, from + size);
    m_impl->position = end;
    return storage_Status::Ok;
}

storage_Status storage_Stream::Seek(std::uint64_t position) {
    if (position > kMaxStreamSize)
        return storage_Status::InvalidFunction;
    m_impl->position = position;
    return storage_Status::Ok;
}

storage_Status storage_Stream::SetSize(std::uint64_t size) {
    if (!m_impl->writable)
        return storage_Status::AccessDenied;
    if (size > kMaxStreamSize)
        return storage_Status::MediumFull;
    try {
        m_impl->Target().data.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return storage_Status::InsufficientMemory;
    }
    return storage_Status::Ok;
}

std::uint64_t storage_Stream::Tell() const {
    return m_impl->position;
}

std::uint64_t storage_Stream::GetSize() const {
    if (m_impl->held)
        return m_impl->Target().data.size();
    return m_impl->extent.size;
}

// --- file ---

struct storage_File::Impl {
    fs::path path;
    bool writable = false;
    bool changed = false;
    SharingLock lock;
    FileBytes bytes;                              // of the file opened from disk
    std::unique_ptr<storage_CompoundReader> disk; // the file as opened; null for a created file
    StreamTable entries;
    std::optional<FileIdentity> identity; // of the file read or last committed

    storage_Status Load(std::span<const std::uint8_t> file);
    // Forgets the file as read, for reading it afresh.
    void Unload();
    void Index();
    // The elements of the file as read or last committed, without the held changes.
    void Restart();
    const storage_DirectoryEntry* DiskEntry(const Entry& entry) const;
    std::vector<storage_OutputEntry> Tree() const;
};

storage_Status storage_File::Impl::Load(std::span<const std::uint8_t> file) {
    auto read = storage_CompoundReader::Read(file);
    if (!read.object)
        return read.status;
    disk = std::move(read.object);
    Index();
    return storage_Status::Ok;
}

void storage_File::Impl::Unload() {
    entries.Clear();
    disk.reset();
    identity.reset();
    FileBytes none;
    bytes.Swap(none);
}

void storage_File::Impl::Index() {
    const auto& stored = disk->GetEntries();
    entries.Reserve(stored[0].children.size());
    for (const auto index : stored[0].children) {
        Entry& entry = entries.At(entries.Add(stored[index].name, index));
        entry.isStream = stored[index].type == storage_EntryType::Stream;
        entry.size = stored[index].size;
        // Where each stream lies is found here, in one pass over the file's chains, rather than
        // one stream at a time as the streams are opened.
        if (entry.isStream)
            entry.wholeAt = disk->WholeAt(stored[index].start, entry.size);
    }
}

void storage_File::Impl::Restart() {
    entries.Clear();
    if (disk)
        Index();
    changed = !disk; // a created file still has its empty file to write
}

const storage_DirectoryEntry* storage_File::Impl::DiskEntry(const Entry& entry) const {
    if (!disk || entry.diskIndex >= disk->GetEntries().size())
        return nullptr;
    return &disk->GetEntries()[entry.diskIndex];
}

// The file to write: the held streams, and the unchanged elements copied from the file as
// opened, storages with everything below them.
std::vector<storage_OutputEntry> storage_File::Impl::Tree() const {
    std::vector<storage_OutputEntry> tree(1);
    tree[0].type = storage_EntryType::Root;
    if (disk) {
        tree[0].classId = disk->GetEntries()[0].classId;
        tree[0].stateBits = disk->GetEntries()[0].stateBits;
        tree[0].times = disk->GetEntries()[0].times;
    }
    // Stored storages still to copy: the reader's entry and its copy in the tree.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> storages;
    const auto add = [&](std::uint32_t parent, storage_OutputEntry element) {
        const auto index = static_cast<std::uint32_t>(tree.size());
        tree[parent].children.push_back(index);
        tree.push_back(std::move(element));
        return index;
    };
    const auto addStored = [&](std::uint32_t parent, std::uint32_t source) {
        const storage_DirectoryEntry& stored = disk->GetEntries()[source];
        const bool isStorage = stored.type == storage_EntryType::Storage;
        const auto index = add(parent, {stored.name,
                                        stored.type,
                                        stored.classId,
                                        stored.stateBits,
                                        {},
                                        isStorage ? kStorageNoEntry : source,
                                        {},
                                        stored.times});
        if (isStorage)
            storages.emplace_back(source, index);
    };
    const std::vector<std::uint32_t> ordered = entries.Ordered();
    tree.reserve(ordered.size() + 1);
    for (const auto slot : ordered) {
        const Entry& entry = entries.At(slot);
        if (!entry.held) {
            addStored(0, entry.diskIndex);
            continue;
        }
        storage_OutputEntry held{entries.NameOf(entry),
                                 storage_EntryType::Stream,
                                 {},
                                 0,
                                 entry.data,
                                 kStorageNoEntry,
                                 {},
                                 {}};
        // A stream changed in place keeps what its directory entry said of it.
        if (const storage_DirectoryEntry* stored = DiskEntry(entry)) {
            held.classId = stored->classId;
            held.stateBits = stored->stateBits;
            held.times = stored->times;
        }
        add(0, std::move(held));
    }
    while (!storages.empty()) {
        const auto [source, index] = storages.back();
        storages.pop_back();
        for (const auto child : disk->GetEntries()[source].children)
            addStored(index, child);
    }
    return tree;
}

storage_File::storage_File(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

storage_File::~storage_File() = default;

storage_Result<storage_File> storage_File::Create(const fs::path& path) {
    std::error_code error;
    const fs::path target = ResolveTarget(path, error);
    if (error)
        return {nullptr, FromErrno(error.value())};
    if (!fs::is_directory(target.parent_path(), error))
        return {nullptr, storage_Status::PathNotFound};
    if (fs::exists(target, error) && !storage_IsAccessible(target, storage_Access::ReadWrite))
        return {nullptr, storage_Status::AccessDenied};
    auto impl = std::make_unique<Impl>();
    if (const auto status = impl->lock.Acquire(target, storage_Access::ReadWrite);
        storage_Failed(status))
        return {nullptr, status};
    impl->path = target;
    impl->writable = true;
    impl->changed = true;
    return {std::make_unique<storage_File>(std::move(impl)), storage_Status::Ok};
}

namespace {

// The file that the last Park left, without its lock.
struct ParkedFile {
    std::mutex mutex;
    std::unique_ptr<storage_File::Impl> impl;
};

ParkedFile& Parked() {
    static ParkedFile parked;
    return parked;
}

} // namespace

void storage_File::Park(std::unique_ptr<storage_File> file) {
    if (!file)
        return;
    std::unique_ptr<Impl> impl = std::move(file->m_impl);
    file.reset();
    if (!impl->disk || !impl->identity || impl->writable || impl->changed)
        return;
    impl->lock.Release();
    ParkedFile& parked = Parked();
    const std::lock_guard guard(parked.mutex);
    std::swap(parked.impl, impl); // the file parked before goes once the guard is let go
}

storage_Result<storage_File> storage_File::Open(const fs::path& path, storage_Access access) {
    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    if (error)
        return {nullptr, FromErrno(error.value())};
    const storage_Status kind = storage_IsStorageFile(target);
    if (kind == storage_Status::False)
        return {nullptr, storage_Status::FileAlreadyExists};
    if (storage_Failed(kind))
        return {nullptr, kind};
    if (!storage_IsAccessible(target, access))
        return {nullptr, storage_Status::AccessDenied};
    std::unique_ptr<Impl> impl;
    {
        ParkedFile& parked = Parked();
        const std::lock_guard guard(parked.mutex);
        impl = std::move(parked.impl);
    }
    if (!impl || impl->path != target)
        impl = std::make_unique<Impl>();
    if (const auto status = impl->lock.Acquire(target, access); storage_Failed(status))
        return {nullptr, status};
    os_RemoveStaleTemporaries(target);
    // A parked file is taken over only while the disk still holds the file it read; the check
    // comes under the lock, so no cooperating writer can replace the file after it.
    if (impl->disk) {
        struct stat status {};
        if (::stat(target.c_str(), &status) != 0 || FileIdentity::Of(status) != *impl->identity)
            impl->Unload();
    }
    if (!impl->disk) {
        FileIdentity identity;
        if (const auto status = impl->bytes.Load(target, identity); storage_Failed(status))
            return {nullptr, status};
        impl->identity = identity;
        if (const auto status = impl->Load(impl->bytes.Get()); storage_Failed(status))
            return {nullptr, status};
    }
    impl->path = target;
    impl->writable = access == storage_Access::ReadWrite;
    return {std::make_unique<storage_File>(std::move(impl)), storage_Status::Ok};
}

storage_Result<storage_File> storage_File::OpenMemory(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kStorageSignature.size() ||
        !std::equal(kStorageSignature.begin(), kStorageSignature.end(), bytes.begin()))
        return {nullptr, storage_Status::FileAlreadyExists};
    auto impl = std::make_unique<Impl>();
    if (const auto status = impl->Load(bytes); storage_Failed(status))
        return {nullptr, status};
    return {std::make_unique<storage_File>(std::move(impl)), storage_Status::Ok};
}

std::vector<storage_Element> storage_File::Enumerate() const {
    std::vector<storage_Element> elements;
    elements.reserve(m_impl->entries.Size());
    for (const auto slot : m_impl->entries.Ordered()) {
        const Entry& entry = m_impl->entries.At(slot);
        const std::u16string name(m_impl->entries.NameOf(entry));
        if (entry.held) {
            elements.push_back({name, entry.data.size(), true});
            continue;
        }
        const storage_DirectoryEntry* stored = m_impl->DiskEntry(entry);
        if (!stored)
            continue;
        const bool isStream = stored->type == storage_EntryType::Stream;
        elements.push_back({name, isStream ? stored->size : 0, isStream});
    }
    return elements;
}

bool storage_File::HasElement(std::u16string_view name) const {
    return m_impl->entries.Find(name) != StreamTable::kNone;
}

storage_Result<storage_Stream> storage_File::OpenStream(std::u16string_view name,
                                                        storage_Access access) {
    const std::uint32_t slot = m_impl->entries.Find(name);
    if (slot == StreamTable::kNone)
        return {nullptr, storage_Status::FileNotFound};
    Entry* entry = &m_impl->entries.At(slot);
    if (entry->open)
        return {nullptr, storage_Status::AccessDenied};
    const bool write = access == storage_Access::ReadWrite;
    if (write && !m_impl->writable)
        return {nullptr, storage_Status::AccessDenied};
    storage_StreamExtent extent;
    if (!entry->held) {
        if (!m_impl->disk)
            return {nullptr, storage_Status::ReadFault};
        if (!entry->isStream)
            return {nullptr, storage_Status::FileNotFound};
        if (entry->wholeAt != kStorageScattered) {
            extent.whole = entry->wholeAt;
            extent.size = entry->size;
        } else if (const auto status = m_impl->disk->Locate(entry->diskIndex, extent);
                   storage_Failed(status)) {
            return {nullptr, status};
        }
    }
    if (write && !entry->held) {
        // Copy on first write: the file as opened stays untouched until the commit.
        try {
            entry->data.resize(static_cast<std::size_t>(extent.size));
        } catch (const std::bad_alloc&) {
            return {nullptr, storage_Status::InsufficientMemory};
        }
        m_impl->disk->Copy(extent, 0, entry->data);
        entry->held = true;
        extent = {};
    }
    if (write)
        m_impl->changed = true;
    auto impl = std::make_unique<storage_Stream::Impl>(m_impl->entries, slot, m_impl->disk.get(),
                                                       std::move(extent), write);
    return {std::make_unique<storage_Stream>(std::move(impl)), storage_Status::Ok};
}

storage_Result<storage_Stream> storage_File::CreateStream(std::u16string_view name) {
    if (!m_impl->writable)
        return {nullptr, storage_Status::AccessDenied};
    if (!IsValidName(name))
        return {nullptr, storage_Status::InvalidName};
    StreamTable& entries = m_impl->entries;
    std::uint32_t slot = entries.Find(name);
    if (slot != StreamTable::kNone && entries.At(slot).open)
        return {nullptr, storage_Status::AccessDenied};
    if (slot == StreamTable::kNone) {
        slot = entries.Add(name, kStorageNoEntry);
    } else {
        // Replaced in its place among siblings of the same folded name, spelt as now.
        entries.Rename(slot, name);
        Entry& entry = entries.At(slot);
        entry.diskIndex = kStorageNoEntry;
        entry.data.clear();
    }
    entries.At(slot).held = true;
    m_impl->changed = true;
    auto impl = std::make_unique<storage_Stream::Impl>(entries, slot, nullptr,
                                                       storage_StreamExtent{}, true);
    return {std::make_unique<storage_Stream>(std::move(impl)), storage_Status::Ok};
}

storage_Status storage_File::DestroyElement(std::u16string_view name) {
    if (!m_impl->writable)
        return storage_Status::AccessDenied;
    const std::uint32_t slot = m_impl->entries.Find(name);
    if (slot == StreamTable::kNone)
        return storage_Status::FileNotFound;
    if (m_impl->entries.At(slot).open)
        return storage_Status::AccessDenied;
    m_impl->entries.Remove(slot);
    m_impl->changed = true;
    return storage_Status::Ok;
}

storage_Status storage_File::Commit() {
    Impl& impl = *m_impl;
    if (!impl.writable)
        return storage_Status::AccessDenied;
    if (!impl.changed)
        return storage_Status::Ok;
    auto replacement = storage_ReplacementFile::Begin(impl.path);
    if (!replacement.object)
        return replacement.status;
    storage_Status status = storage_Status::Ok;
    // The file written is read back before it is put in place: from then on this object holds
    // it as committed, whatever another program does to the file on disk.
    FileBytes written;
    FileIdentity identity;
    std::unique_ptr<storage_CompoundReader> reader;
    try {
        const std::vector<storage_OutputEntry> tree = impl.Tree();
        status = storage_WriteCompoundFile(tree, impl.disk.get(), replacement.object->GetFile());
        std::FILE* file = replacement.object->GetFile();
        if (!storage_Failed(status) && std::fflush(file) != 0)
            status = FromErrno(errno);
        if (!storage_Failed(status))
            status = written.LoadFrom(::fileno(file), identity);
        if (!storage_Failed(status)) {
            auto read = storage_CompoundReader::Read(written.Get());
            status = read.status;
            reader = std::move(read.object);
        }
    } catch (const std::bad_alloc&) {
        status = storage_Status::InsufficientMemory;
    }
    if (!storage_Failed(status) && !reader)
        status = storage_Status::InvalidHeader;
    if (!storage_Failed(status))
        status = replacement.object->Finish();
    if (storage_Failed(status))
        return status;
    impl.identity = identity;
    impl.changed = false;
    // An open stream points into the table; the held changes then stay, which holds the same.
    if (!impl.entries.HasOpenStream()) {
        impl.entries.Clear();
        impl.disk = std::move(reader);
        impl.bytes.Swap(written);
        impl.Index();
    }
    return storage_Status::Ok;
}

bool storage_File::IsCurrent() const {
    if (!m_impl->identity)
        return true;
    struct stat status {};
    return ::stat(m_impl->path.c_str(), &status) == 0 &&
           FileIdentity::Of(status) == *m_impl->identity;
}

storage_Status storage_File::BeginWrite() {
    Impl& impl = *m_impl;
    if (impl.writable)
        return storage_Status::Ok;
    if (impl.path.empty())
        return storage_Status::AccessDenied; // over bytes in memory
    if (const auto status = impl.lock.MakeExclusive(impl.path); storage_Failed(status))
        return status;
    impl.writable = true;
    return storage_Status::Ok;
}

void storage_File::EndWrite() {
    Impl& impl = *m_impl;
    if (!impl.writable)
        return;
    if (impl.changed && !impl.entries.HasOpenStream())
        impl.Restart();
    impl.lock.MakeShared();
    impl.writable = false;
}

bool storage_File::IsWritable() const {
    return m_impl->writable;
}

const fs::path& storage_File::GetPath() const {
    return m_impl->path;
}

// --- replacement file ---

storage_ReplacementFile::storage_ReplacementFile(fs::path target, fs::path temporary,
                                                 std::FILE* file)
    : m_target(std::move(target)), m_temporary(std::move(temporary)), m_file(file) {}

storage_ReplacementFile::~storage_ReplacementFile() {
    if (m_finished)
        return;
    if (m_file)
        std::fclose(m_file);
    ::unlink(m_temporary.c_str());
}

storage_Result<storage_ReplacementFile> storage_ReplacementFile::Begin(const fs::path& path) {
    std::error_code error;
    const fs::path target = ResolveTarget(path, error);
    if (error)
        return {nullptr, FromErrno(error.value())};
    os_RemoveStaleTemporaries(target);
    std::string pattern;
    const int fd = os_CreateTemporaryBeside(target, pattern);
    if (fd < 0)
        return {nullptr, FromErrno(errno)};
    os_TakeTargetMode(fd, target);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int failure = errno;
        ::close(fd);
        ::unlink(pattern.c_str());
        return {nullptr, FromErrno(failure)};
    }
    return {std::unique_ptr<storage_ReplacementFile>(
                new storage_ReplacementFile(target, pattern, file)),
            storage_Status::Ok};
}

storage_Status storage_ReplacementFile::Finish() {
    if (m_finished || !m_file)
        return storage_Status::Reverted;
    std::FILE* file = std::exchange(m_file, nullptr);
    int failure = 0;
    if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0)
        failure = errno ? errno : EIO;
    if (std::fclose(file) != 0 && failure == 0)
        failure = errno ? errno : EIO;
    if (failure == 0 && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        failure = errno;
    if (failure != 0)
        return FromErrno(failure);
    m_finished = true;
    // Make the rename itself durable.
    const int folder = ::open(m_target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return storage_Status::Ok;
}
