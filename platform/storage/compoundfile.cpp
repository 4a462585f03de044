#include "platform/storage/compoundfile.h"

#include "platform/os/codepage.h"

#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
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
#include <map>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kMaxNameUnits = 31;
// The directory entry of this file version holds a 32-bit stream size.
constexpr std::uint64_t kMaxStreamSize = std::numeric_limits<std::uint32_t>::max();
// A lock file removed by its last holder while we opened it is re-created; give up after this.
constexpr int kLockAttempts = 16;
constexpr std::size_t kCopyChunk = 65536;

struct GObjectDeleter {
    void operator()(void* object) const {
        if (object)
            g_object_unref(object);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

struct SortingKeyDeleter {
    void operator()(GsfMSOleSortingKey* key) const { gsf_msole_sorting_key_free(key); }
};
using SortingKeyPtr = std::unique_ptr<GsfMSOleSortingKey, SortingKeyDeleter>;

storage_Status FromErrno(int error) {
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

storage_AccessTest& AccessTest() {
    static storage_AccessTest test;
    return test;
}

// Compound files compare names by their simple upper case, unit by unit, shorter names first.
std::u16string FoldName(std::u16string_view name) {
    std::u16string folded(name);
    for (auto& unit : folded) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const gunichar upper = g_unichar_toupper(unit);
        if (upper <= 0xFFFF)
            unit = static_cast<char16_t>(upper);
    }
    return folded;
}

struct NameLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        if (a.size() != b.size())
            return a.size() < b.size();
        return a < b;
    }
};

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
    if (name.empty() || name.size() > kMaxNameUnits || HasUnpairedSurrogate(name))
        return false;
    return std::ranges::none_of(name, [](char16_t unit) {
        return unit == 0 || unit == u'/' || unit == u'\\' || unit == u':' || unit == u'!';
    });
}

mode_t NewFileMode() {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
            break;
        }
    }
    return 0666 & ~mask;
}

// The file a path names: symbolic links resolved, so that a commit replaces the link's target.
fs::path ResolveTarget(const fs::path& path, std::error_code& error) {
    if (fs::exists(path, error))
        return fs::canonical(path, error);
    return fs::weakly_canonical(fs::absolute(path, error), error);
}

// The deny-write sharing: a flock on "<file>.lock", which survives the rename of a commit. The
// last holder removes the file; an opener that finds its locked file gone locks the new one.
class SharingLock {
public:
    SharingLock() = default;
    SharingLock(const SharingLock&) = delete;
    SharingLock& operator=(const SharingLock&) = delete;
    ~SharingLock() { Release(); }

    storage_Status Acquire(const fs::path& file, storage_Access access) {
        m_path = file;
        m_path += ".lock";
        const int operation = (access == storage_Access::ReadWrite ? LOCK_EX : LOCK_SH) | LOCK_NB;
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
                return error == EWOULDBLOCK ? storage_Status::ShareViolation : FromErrno(error);
            }
            ::close(fd);
        }
        return storage_Status::LockViolation;
    }

    void Release() {
        if (m_fd < 0)
            return;
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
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
};

// One element of the root storage: on disk as opened, or held in memory once changed.
struct Entry {
    std::u16string name;
    int diskIndex = -1;                            // child of the opened file; -1: none
    std::optional<std::vector<std::uint8_t>> data; // the held stream; empty: as on disk
    bool open = false;
};

bool IsStorage(GsfInput* input) {
    return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
}

bool WriteAll(GsfOutput* output, const void* bytes, std::size_t size) {
    return size == 0 || gsf_output_write(output, size, static_cast<const guint8*>(bytes));
}

bool CopyInput(GsfInput* input, GsfOutput* output) {
    std::vector<guint8> buffer(kCopyChunk);
    if (gsf_input_seek(input, 0, G_SEEK_SET))
        return false;
    for (gsf_off_t left = gsf_input_size(input); left > 0;) {
        const auto size = static_cast<std::size_t>(std::min<gsf_off_t>(left, kCopyChunk));
        if (!gsf_input_read(input, size, buffer.data()) || !WriteAll(output, buffer.data(), size))
            return false;
        left -= static_cast<gsf_off_t>(size);
    }
    return true;
}

// Copies a storage of the opened file with everything below it.
bool CopyStorage(GsfInfile* source, GsfOutfile* target) {
    const int count = gsf_infile_num_children(source);
    for (int i = 0; i < count; ++i) {
        GPtr<GsfInput> child(gsf_infile_child_by_index(source, i));
        const char* name = gsf_infile_name_by_index(source, i);
        if (!child || !name)
            return false;
        const bool isStorage = IsStorage(child.get());
        GPtr<GsfOutput> copy(gsf_outfile_new_child(target, name, isStorage));
        if (!copy)
            return false;
        const bool copied = isStorage
                                ? CopyStorage(GSF_INFILE(child.get()), GSF_OUTFILE(copy.get()))
                                : CopyInput(child.get(), copy.get());
        if (!gsf_output_close(copy.get()) || !copied)
            return false;
    }
    return true;
}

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
    std::array<std::uint8_t, kSignature.size()> header{};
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
    return got == header.size() && header == kSignature ? storage_Status::Ok
                                                        : storage_Status::False;
}

// --- stream ---

struct storage_Stream::Impl {
    Entry* entry;         // owned by the file, which outlives the stream
    GPtr<GsfInput> input; // the stream on disk while it is unchanged
    bool writable = false;
    std::uint64_t position = 0;

    Impl(Entry& target, GPtr<GsfInput> disk, bool write)
        : entry(&target), input(std::move(disk)), writable(write) {
        entry->open = true;
    }
    ~Impl() { entry->open = false; }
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
    if (const auto& data = m_impl->entry->data) {
        std::memcpy(buffer, data->data() + m_impl->position, count);
    } else {
        GsfInput* input = m_impl->input.get();
        if (gsf_input_seek(input, static_cast<gsf_off_t>(m_impl->position), G_SEEK_SET) ||
            !gsf_input_read(input, count, static_cast<guint8*>(buffer)))
            return storage_Status::ReadFault;
    }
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
    auto& data = *m_impl->entry->data;
    const auto end = static_cast<std::size_t>(m_impl->position + size);
    try {
        if (data.size() < end)
            data.resize(end);
    } catch (const std::bad_alloc&) {
        return storage_Status::InsufficientMemory;
    }
    std::memcpy(data.data() + m_impl->position, bytes, size);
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
        m_impl->entry->data->resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return storage_Status::InsufficientMemory;
    }
    return storage_Status::Ok;
}

std::uint64_t storage_Stream::Tell() const {
    return m_impl->position;
}

std::uint64_t storage_Stream::GetSize() const {
    if (const auto& data = m_impl->entry->data)
        return data->size();
    return static_cast<std::uint64_t>(gsf_input_size(m_impl->input.get()));
}

// --- file ---

struct storage_File::Impl {
    fs::path path;
    bool writable = false;
    bool changed = false;
    SharingLock lock;
    GPtr<GsfInfile> disk; // the file as opened; null for a created file
    std::map<std::u16string, Entry, NameLess> entries; // by folded name

    storage_Status Load(GPtr<GsfInput> input);
    Entry* Find(std::u16string_view name);
    GPtr<GsfInput> DiskChild(const Entry& entry) const;
    storage_Status WriteTo(GsfOutfile* output);
};

storage_Status storage_File::Impl::Load(GPtr<GsfInput> input) {
    if (!input)
        return storage_Status::InvalidHeader;
    GError* error = nullptr;
    disk.reset(gsf_infile_msole_new(input.get(), &error));
    if (error)
        g_error_free(error);
    if (!disk)
        return storage_Status::InvalidHeader;
    const int count = gsf_infile_num_children(disk.get());
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(disk.get(), i);
        if (!name)
            continue;
        std::u16string wide = os_Utf8ToUtf16(name);
        std::u16string key = FoldName(wide);
        // Of two names that compare equal, the first stays reachable.
        entries.try_emplace(std::move(key), Entry{std::move(wide), i, std::nullopt, false});
    }
    return storage_Status::Ok;
}

Entry* storage_File::Impl::Find(std::u16string_view name) {
    const auto position = entries.find(FoldName(name));
    return position == entries.end() ? nullptr : &position->second;
}

GPtr<GsfInput> storage_File::Impl::DiskChild(const Entry& entry) const {
    if (!disk || entry.diskIndex < 0)
        return nullptr;
    return GPtr<GsfInput>(gsf_infile_child_by_index(disk.get(), entry.diskIndex));
}

storage_Status storage_File::Impl::WriteTo(GsfOutfile* output) {
    // The container keeps its children sorted and inserts each by walking from the smallest, so
    // adding them largest first keeps a save of thousands of streams linear.
    std::vector<std::pair<SortingKeyPtr, const Entry*>> order;
    order.reserve(entries.size());
    for (const auto& [key, entry] : entries) {
        const std::string name = os_Utf16ToUtf8(entry.name);
        order.emplace_back(SortingKeyPtr(gsf_msole_sorting_key_new(name.c_str())), &entry);
    }
    std::ranges::sort(order, [](const auto& a, const auto& b) {
        return gsf_msole_sorting_key_cmp(a.first.get(), b.first.get()) > 0;
    });
    for (const auto& [key, entry] : order) {
        GPtr<GsfInput> source = entry->data ? nullptr : DiskChild(*entry);
        if (!entry->data && !source)
            return storage_Status::ReadFault;
        const bool isStorage = source && IsStorage(source.get());
        const std::string name = os_Utf16ToUtf8(entry->name);
        GPtr<GsfOutput> child(gsf_outfile_new_child(output, name.c_str(), isStorage));
        if (!child)
            return storage_Status::WriteFault;
        bool copied = false;
        if (entry->data)
            copied = WriteAll(child.get(), entry->data->data(), entry->data->size());
        else if (isStorage)
            copied = CopyStorage(GSF_INFILE(source.get()), GSF_OUTFILE(child.get()));
        else
            copied = CopyInput(source.get(), child.get());
        if (!gsf_output_close(child.get()) || !copied)
            return storage_Status::WriteFault;
    }
    return storage_Status::Ok;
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
    auto impl = std::make_unique<Impl>();
    if (const auto status = impl->lock.Acquire(target, access); storage_Failed(status))
        return {nullptr, status};
    GError* failure = nullptr;
    GPtr<GsfInput> input(gsf_input_mmap_new(target.c_str(), &failure));
    if (failure) {
        g_error_free(failure);
        failure = nullptr;
    }
    if (!input)
        input.reset(gsf_input_stdio_new(target.c_str(), &failure));
    if (failure)
        g_error_free(failure);
    if (!input)
        return {nullptr, storage_Status::AccessDenied};
    if (const auto status = impl->Load(std::move(input)); storage_Failed(status))
        return {nullptr, status};
    impl->path = target;
    impl->writable = access == storage_Access::ReadWrite;
    return {std::make_unique<storage_File>(std::move(impl)), storage_Status::Ok};
}

storage_Result<storage_File> storage_File::OpenMemory(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
        return {nullptr, storage_Status::FileAlreadyExists};
    auto impl = std::make_unique<Impl>();
    GPtr<GsfInput> input(
        gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    if (const auto status = impl->Load(std::move(input)); storage_Failed(status))
        return {nullptr, status};
    return {std::make_unique<storage_File>(std::move(impl)), storage_Status::Ok};
}

std::vector<storage_Element> storage_File::Enumerate() const {
    std::vector<storage_Element> elements;
    elements.reserve(m_impl->entries.size());
    for (const auto& [key, entry] : m_impl->entries) {
        if (entry.data) {
            elements.push_back({entry.name, entry.data->size(), true});
            continue;
        }
        const auto child = m_impl->DiskChild(entry);
        if (!child)
            continue;
        const bool isStorage = IsStorage(child.get());
        const auto size = isStorage ? 0 : static_cast<std::uint64_t>(gsf_input_size(child.get()));
        elements.push_back({entry.name, size, !isStorage});
    }
    return elements;
}

bool storage_File::HasElement(std::u16string_view name) const {
    return m_impl->Find(name) != nullptr;
}

storage_Result<storage_Stream> storage_File::OpenStream(std::u16string_view name,
                                                        storage_Access access) {
    Entry* entry = m_impl->Find(name);
    if (!entry)
        return {nullptr, storage_Status::FileNotFound};
    if (entry->open)
        return {nullptr, storage_Status::AccessDenied};
    const bool write = access == storage_Access::ReadWrite;
    if (write && !m_impl->writable)
        return {nullptr, storage_Status::AccessDenied};
    GPtr<GsfInput> disk;
    if (!entry->data) {
        disk = m_impl->DiskChild(*entry);
        if (!disk)
            return {nullptr, storage_Status::ReadFault};
        if (IsStorage(disk.get()))
            return {nullptr, storage_Status::FileNotFound};
    }
    if (write && !entry->data) {
        // Copy on first write: the file as opened stays untouched until the commit.
        std::vector<std::uint8_t> bytes;
        try {
            bytes.resize(static_cast<std::size_t>(gsf_input_size(disk.get())));
        } catch (const std::bad_alloc&) {
            return {nullptr, storage_Status::InsufficientMemory};
        }
        if (!bytes.empty() && (gsf_input_seek(disk.get(), 0, G_SEEK_SET) ||
                               !gsf_input_read(disk.get(), bytes.size(), bytes.data())))
            return {nullptr, storage_Status::ReadFault};
        entry->data = std::move(bytes);
        disk.reset();
    }
    if (write)
        m_impl->changed = true;
    auto impl = std::make_unique<storage_Stream::Impl>(*entry, std::move(disk), write);
    return {std::make_unique<storage_Stream>(std::move(impl)), storage_Status::Ok};
}

storage_Result<storage_Stream> storage_File::CreateStream(std::u16string_view name) {
    if (!m_impl->writable)
        return {nullptr, storage_Status::AccessDenied};
    if (!IsValidName(name))
        return {nullptr, storage_Status::InvalidName};
    std::u16string key = FoldName(name);
    auto position = m_impl->entries.find(key);
    if (position != m_impl->entries.end() && position->second.open)
        return {nullptr, storage_Status::AccessDenied};
    Entry fresh{std::u16string(name), -1, std::vector<std::uint8_t>{}, false};
    if (position == m_impl->entries.end())
        position = m_impl->entries.emplace(std::move(key), std::move(fresh)).first;
    else
        position->second = std::move(fresh);
    m_impl->changed = true;
    auto impl = std::make_unique<storage_Stream::Impl>(position->second, nullptr, true);
    return {std::make_unique<storage_Stream>(std::move(impl)), storage_Status::Ok};
}

storage_Status storage_File::DestroyElement(std::u16string_view name) {
    if (!m_impl->writable)
        return storage_Status::AccessDenied;
    const auto position = m_impl->entries.find(FoldName(name));
    if (position == m_impl->entries.end())
        return storage_Status::FileNotFound;
    if (position->second.open)
        return storage_Status::AccessDenied;
    m_impl->entries.erase(position);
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
    {
        std::FILE* file = replacement.object->GetFile();
        GPtr<GsfOutput> sink(gsf_output_stdio_new_FILE(impl.path.c_str(), file, TRUE));
        GPtr<GsfOutfile> output(sink ? gsf_outfile_msole_new(sink.get()) : nullptr);
        status = output ? impl.WriteTo(output.get()) : storage_Status::WriteFault;
        if (output && !gsf_output_close(GSF_OUTPUT(output.get())) && !storage_Failed(status))
            status = storage_Status::WriteFault;
    }
    if (!storage_Failed(status))
        status = replacement.object->Finish();
    if (storage_Failed(status))
        return status;
    impl.changed = false;
    return storage_Status::Ok;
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
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {nullptr, FromErrno(errno)};
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root can give a file away; the permissions match all the same.
        }
    } else {
        ::fchmod(fd, NewFileMode());
    }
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
