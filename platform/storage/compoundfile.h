// Compound files (structured storage): the root storage of one file, its streams, and the
// transaction that replaces the file on commit. Other programs read and write the same files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The standard structured-storage status values.
enum class [[nodiscard]] storage_Status : std::uint32_t{
    Ok = 0x00000000,
    False = 0x00000001, // not a compound file (the answer of the file test)
    InvalidFunction = 0x80030001,
    FileNotFound = 0x80030002,
    PathNotFound = 0x80030003,
    TooManyOpenFiles = 0x80030004,
    AccessDenied = 0x80030005,
    InsufficientMemory = 0x80030008,
    InvalidPointer = 0x80030009,
    WriteFault = 0x8003001D,
    ReadFault = 0x8003001E,
    ShareViolation = 0x80030020,
    LockViolation = 0x80030021,
    FileAlreadyExists = 0x80030050,
    MediumFull = 0x80030070,
    AbnormalApiExit = 0x800300FA,
    InvalidHeader = 0x800300FB,
    InvalidName = 0x800300FC,
    Unknown = 0x800300FD,
    UnimplementedFunction = 0x800300FE,
    InvalidFlag = 0x800300FF,
    InUse = 0x80030100,
    NotCurrent = 0x80030101,
    Reverted = 0x80030102,
    CantSave = 0x80030103,
    OldFormat = 0x80030104,
    OldDll = 0x80030105,
};

constexpr bool storage_Failed(storage_Status status) {
    return (static_cast<std::uint32_t>(status) & 0x80000000u) != 0;
}

enum class storage_Access { Read, ReadWrite };

// Whether the calling user may read (or read and write) path. Tests run as root, for whom the
// system's answer is always yes, so they replace it with storage_SetAccessTest.
using storage_AccessTest = std::function<bool(const std::filesystem::path&, storage_Access)>;
bool storage_IsAccessible(const std::filesystem::path& path, storage_Access access);
// Installs test (an empty one restores the system's answer) and returns the previous one.
storage_AccessTest storage_SetAccessTest(storage_AccessTest test);

// Ok for a compound file, False for a file that exists but is none, else why it cannot be read.
storage_Status storage_IsStorageFile(const std::filesystem::path& path);

// An element of the root storage, as enumeration reports it.
struct storage_Element {
    std::u16string name;
    std::uint64_t size = 0; // 0 for a storage
    bool isStream = true;
};

template <class T>
struct storage_Result {
    std::unique_ptr<T> object; // null on failure
    storage_Status status = storage_Status::Ok;
};

class storage_File;

// One open stream of a storage_File; it must be released (destroyed) before its file. A stream
// is open once at a time. Writes go to the file's held changes, reads see them.
class storage_Stream {
public:
    struct Impl;
    explicit storage_Stream(std::unique_ptr<Impl> impl);
    ~storage_Stream();
    storage_Stream(const storage_Stream&) = delete;
    storage_Stream& operator=(const storage_Stream&) = delete;

    // Reads up to size bytes from the position; read tells how many came (fewer at the end).
    storage_Status Read(void* buffer, std::size_t size, std::size_t& read);
    // Writes at the position, growing the stream; AccessDenied on a stream opened to read.
    storage_Status Write(const void* bytes, std::size_t size);
    storage_Status Seek(std::uint64_t position);
    // Cuts or zero-extends the stream; the position stays.
    storage_Status SetSize(std::uint64_t size);
    std::uint64_t Tell() const;
    std::uint64_t GetSize() const;

private:
    std::unique_ptr<Impl> m_impl;
};

// The root storage of one compound file, transacted: changed streams are held in memory over the
// file as it was opened, and Commit writes a complete new file beside it (same permissions; for
// a symbolic link, beside its target), syncs it and renames it over, so a crash or a failed
// commit always leaves a whole file. Destroying the object without Commit drops the changes.
//
// Deny-write sharing: every open holds a lock on "<file>.lock" beside the file, shared for
// reading and exclusive for writing, so while any program has the file open no other can open it
// for writing (ShareViolation), and while one writes no other can open it at all.
//
// Element names compare as compound files compare them: case-insensitively. Siblings whose
// names differ only in case (other writers make them) are all kept; a name finds the one spelt
// exactly so, else the first.
//
// A file opened from disk is read into memory whole, so it stays readable however another
// program changes it meanwhile. Temporaries that a killed commit left beside it are removed at
// the next open or commit.
class storage_File {
public:
    struct Impl;
    explicit storage_File(std::unique_ptr<Impl> impl);
    ~storage_File();
    storage_File(const storage_File&) = delete;
    storage_File& operator=(const storage_File&) = delete;

    // A new, empty file open for writing that replaces any file at path when first committed;
    // until then the disk is untouched.
    static storage_Result<storage_File> Create(const std::filesystem::path& path);
    // FileAlreadyExists for a file that is no compound file, InvalidHeader for a damaged one.
    static storage_Result<storage_File> Open(const std::filesystem::path& path,
                                             storage_Access access);
    // A read-only file over bytes the caller keeps alive while the file lives; no lock.
    static storage_Result<storage_File> OpenMemory(std::span<const std::uint8_t> bytes);
    // Keeps a file opened from disk for reading, its lock let go, for the next Open of the same
    // path: that Open takes it over instead of reading and parsing the file again when the file
    // on disk is still the one it read. One file is kept at a time, and the next Open of any path
    // lets it go; a file opened for writing or with changes is simply closed.
    static void Park(std::unique_ptr<storage_File> file);

    // The elements of the root storage in the storage's order (by name length, then by name).
    std::vector<storage_Element> Enumerate() const;
    bool HasElement(std::u16string_view name) const;
    // FileNotFound when there is no such stream, AccessDenied when it is open already.
    storage_Result<storage_Stream> OpenStream(std::u16string_view name, storage_Access access);
    // A new empty stream opened for writing, replacing an element of that name. InvalidName for
    // names that compound files cannot hold: empty, over 31 units, with '/', '\', ':', '!' or
    // an unpaired surrogate.
    storage_Result<storage_Stream> CreateStream(std::u16string_view name);
    storage_Status DestroyElement(std::u16string_view name);
    // Writes the held changes into a new file and puts it in place; on failure the file on disk
    // and the held changes stay as they were.
    storage_Status Commit();

    // Whether the file on disk is still the one this object read or last committed: the same
    // device, inode, size and modification time. True for a created file not committed yet.
    bool IsCurrent() const;
    // Opens a file opened for reading for writing, over what it holds as read or last committed,
    // whatever the disk holds now: a commit writes that whole, never mixing in another file.
    // ShareViolation while another holder has it open.
    storage_Status BeginWrite();
    // Drops the changes not committed and goes back to reading, keeping the file open.
    void EndWrite();

    bool IsWritable() const;
    const std::filesystem::path& GetPath() const; // the file written, symbolic links resolved

private:
    std::unique_ptr<Impl> m_impl;
};

// A file written under a unique temporary name beside its target (for a symbolic link, beside the
// link's target) and renamed over the target only by Finish, so that the target is either the
// whole new file or untouched. Destroying it unfinished removes the temporary file; one that a
// killed process left is recognised by its name and removed by the next Begin or Open.
class storage_ReplacementFile {
public:
    // The new file takes the target's permissions, or those of a new file when it has none.
    static storage_Result<storage_ReplacementFile> Begin(const std::filesystem::path& target);
    ~storage_ReplacementFile();
    storage_ReplacementFile(const storage_ReplacementFile&) = delete;
    storage_ReplacementFile& operator=(const storage_ReplacementFile&) = delete;

    // Open for writing until Finish; owned by this object.
    std::FILE* GetFile() const { return m_file; }
    // Flushes and syncs the file and renames it over the target.
    storage_Status Finish();

private:
    storage_ReplacementFile(std::filesystem::path target, std::filesystem::path temporary,
                            std::FILE* file);

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    std::FILE* m_file;
    bool m_finished = false;
};
