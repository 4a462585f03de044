/*
 * Turns a compound file into one flat run of entries and back, copying all stream bytes through
 * the shared m_buffer. The path-based calls open or create both ends, hand them to PackStreams or
 * UnpackStreams, and finish or commit the target as the last step, reached when the copy
 * succeeded. Packing has to seek, because the entry count goes into the header after the streams
 * are written. Unpacking checks the counts and sizes it reads against the bytes left in the file
 * before it acts on them.
 */
#include "core/flt/storageconverter.h"

#include "platform/storage/compoundfile.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <string>

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kNameFieldSize = 66;
// Name field, two reserved bytes and the four-byte data size: 66 + 2 + 4 = 72, which puts the size
// at offset 68.
constexpr std::size_t kEntryHeaderSize = 72;
constexpr std::size_t kMaxNameUnits = 32;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Writes the lowest byte first whatever the host's byte order: 0x4859 in two bytes becomes 59 48.
// Higher bits that do not fit are dropped, so the range has to be checked beforehand.
void PutLE(std::uint8_t* out, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLE(const std::uint8_t* in, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

bool WriteHeader(std::FILE* file, std::uint32_t count) {
    std::array<std::uint8_t, kHeaderSize> header{};
    PutLE(header.data(), flt_StorageConverter::kMagic, 2);
    PutLE(header.data() + 4, count, 4);
    return std::fwrite(header.data(), 1, header.size(), file) == header.size();
}

bool ReadWhole(std::FILE* file, void* buffer, std::size_t size) {
    return std::fread(buffer, 1, size, file) == size;
}

// The bytes from the position to the end of file; -1 when it cannot be told.
long BytesLeft(std::FILE* file) {
    const long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, start, SEEK_SET) != 0 || end < start)
        return -1;
    return end - start;
}

} // namespace

flt_StorageConverter::flt_StorageConverter()
    : m_buffer(new (std::nothrow) std::uint8_t[kBufferSize]) {}

flt_StorageConverter::~flt_StorageConverter() = default;

bool flt_StorageConverter::IsPackedHeader(std::span<const std::uint8_t> header) {
    // The size test must come before GetLE, which would read two bytes from a shorter span.
    return header.data() && header.size() >= 2 && GetLE(header.data(), 2) == kMagic;
}

bool flt_StorageConverter::IsPackedFile(const typ_String& path) {
    const FilePtr file(std::fopen(path.c_str(), "rb"));
    std::array<std::uint8_t, kHeaderSize> header{};
    return file && ReadWhole(file.get(), header.data(), header.size()) && IsPackedHeader(header);
}

bool flt_StorageConverter::PackFile(const typ_String& compoundPath, const typ_String& packedPath) {
    if (!m_buffer)
        return false;
    auto storage = storage_File::Open(compoundPath, storage_Access::Read);
    if (!storage.object)
        return false;
    auto packed = storage_ReplacementFile::Begin(packedPath);
    // Finish runs when all streams were packed; an earlier failure short-circuits past it.
    return packed.object && PackStreams(*storage.object, packed.object->GetFile()) &&
           !storage_Failed(packed.object->Finish());
}

bool flt_StorageConverter::UnpackFile(const typ_String& packedPath,
                                      const typ_String& compoundPath) {
    // Tested before Create, so a file without the magic never starts a new compound file.
    if (!m_buffer || !IsPackedFile(packedPath))
        return false;
    const FilePtr packed(std::fopen(packedPath.c_str(), "rb"));
    if (!packed)
        return false;
    auto storage = storage_File::Create(compoundPath);
    return storage.object && UnpackStreams(packed.get(), *storage.object) &&
           !storage_Failed(storage.object->Commit());
}

bool flt_StorageConverter::UnpackMemory(const void* block, std::size_t size,
                                        const typ_String& targetPath) {
    if (!m_buffer || !block)
        return false;
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(block), size);
    if (!IsPackedHeader(bytes)) {
        auto plain = storage_ReplacementFile::Begin(targetPath);
        // An empty block passes as well: zero bytes written equals a size of zero, and the target
        // becomes an empty file.
        return plain.object && std::fwrite(block, 1, size, plain.object->GetFile()) == size &&
               !storage_Failed(plain.object->Finish());
    }
    // fmemopen wants a non-const pointer, but mode rb just reads, so the block is not changed. The
    // size is at least 2 here, since the magic was found.
    const FilePtr packed(::fmemopen(const_cast<void*>(block), size, "rb"));
    if (!packed)
        return false;
    auto storage = storage_File::Create(targetPath);
    return storage.object && UnpackStreams(packed.get(), *storage.object) &&
           !storage_Failed(storage.object->Commit());
}

bool flt_StorageConverter::PackStreams(storage_File& storage, std::FILE* file) {
    if (!m_buffer || !file)
        return false;
    const long headerPosition = std::ftell(file);
    // A provisional header reserves the eight bytes until the count is known. Its position is
    // remembered because the packed form need not start at offset 0.
    if (headerPosition < 0 || !WriteHeader(file, 0))
        return false;
    std::uint32_t count = 0;
    for (const auto& element : storage.Enumerate()) {
        // The field has room for 66 / 2 = 33 units and one must stay zero as terminator, so 32
        // units pass and 33 are refused.
        if (!element.isStream || element.name.size() >= kNameFieldSize / 2 ||
            count == std::numeric_limits<std::uint32_t>::max())
            return false;
        auto stream = storage.OpenStream(element.name, storage_Access::Read);
        if (!stream.object)
            return false;
        // The entry holds 32 bits of size; a larger stream cannot be packed.
        const std::uint64_t size = stream.object->GetSize();
        if (size > std::numeric_limits<std::uint32_t>::max())
            return false;
        std::array<std::uint8_t, kEntryHeaderSize> entry{};
        for (std::size_t i = 0; i < element.name.size(); ++i)
            PutLE(entry.data() + 2 * i, element.name[i], 2);
        PutLE(entry.data() + kNameFieldSize + 2, size, 4);
        if (std::fwrite(entry.data(), 1, entry.size(), file) != entry.size())
            return false;
        for (std::uint64_t left = size; left > 0;) {
            // A stream of 70000 bytes goes in chunks of 65535 and 4465; an empty stream skips the
            // loop and leaves just its entry header.
            const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, kBufferSize));
            std::size_t read = 0;
            if (storage_Failed(stream.object->Read(m_buffer.get(), chunk, read)) || read != chunk ||
                std::fwrite(m_buffer.get(), 1, chunk, file) != chunk)
                return false;
            left -= chunk;
        }
        ++count;
    }
    // Puts the real count into the header and returns to the end, so a caller may go on writing
    // behind the last entry.
    return std::fseek(file, headerPosition, SEEK_SET) == 0 && WriteHeader(file, count) &&
           std::fseek(file, 0, SEEK_END) == 0;
}

bool flt_StorageConverter::UnpackStreams(std::FILE* file, storage_File& storage) {
    if (!m_buffer || !file)
        return false;
    long left = BytesLeft(file);
    std::array<std::uint8_t, kHeaderSize> header{};
    if (left < static_cast<long>(kHeaderSize) || !ReadWhole(file, header.data(), header.size()) ||
        !IsPackedHeader(header))
        return false;
    left -= kHeaderSize;
    const std::uint32_t count = GetLE(header.data() + 4, 4);
    // Dividing avoids an overflow in count * 72. With 100 bytes after the header, 100 / 72 = 1, so
    // a count of 2 is refused before any stream is created.
    if (count == 0 || count > static_cast<unsigned long>(left) / kEntryHeaderSize)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::array<std::uint8_t, kEntryHeaderSize> entry{};
        // The count check covers the entry headers alone. Data of earlier entries may have used
        // the bytes up; this read then fails before left is reduced, so left does not drop below
        // zero.
        if (!ReadWhole(file, entry.data(), entry.size()))
            return false;
        left -= kEntryHeaderSize;
        std::u16string name;
        for (std::size_t unit = 0; unit < kMaxNameUnits; ++unit) {
            const auto value = static_cast<char16_t>(GetLE(entry.data() + 2 * unit, 2));
            if (value == 0)
                break;
            name += value;
        }
        const std::uint32_t size = GetLE(entry.data() + kNameFieldSize + 2, 4);
        // Names compare without case in a compound file: a second entry of the same name would
        // replace the first, losing it.
        if (size > static_cast<unsigned long>(left) || storage.HasElement(name))
            return false;
        auto stream = storage.CreateStream(name);
        if (!stream.object)
            return false;
        for (std::uint32_t rest = size; rest > 0;) {
            const auto chunk = static_cast<std::size_t>(std::min<std::uint32_t>(rest, kBufferSize));
            if (!ReadWhole(file, m_buffer.get(), chunk) ||
                storage_Failed(stream.object->Write(m_buffer.get(), chunk)))
                return false;
            rest -= static_cast<std::uint32_t>(chunk);
        }
        left -= size;
    }
    return true;
}
