// An image file's bytes and information, read from disk or memory and written back unchanged.
#include "core/img/imagefile.h"

#include "core/img/kitcall.h"
#include "platform/imaging/error.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>

namespace {

struct FileCloser {
    // unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
    // fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

img_ImageFile::img_ImageFile(imk_Kit& kit) : m_kit(&kit) {}

img_ImageFile::img_ImageFile(const img_ImageFile& other) : m_kit(other.m_kit) {
    Assign(other);
}

img_ImageFile& img_ImageFile::operator=(const img_ImageFile& other) {
    // Assignment keeps this object's own kit; only the copy constructor takes over the other's.
    Assign(other);
    return *this;
}

std::unique_ptr<img_ImageFile> img_ImageFile::FromMemory(std::span<const std::uint8_t> bytes, imk_Kit& kit) {
    auto file = std::make_unique<img_ImageFile>(kit);
    if (file->SetFromMemory(bytes) != 0)
        return nullptr;
    return file;
}

void img_ImageFile::Assign(const img_ImageFile& other) {
    if (&other == this)
        return;
    m_info = other.m_info;
    m_bytes = other.m_bytes;   // the bytes held, whatever size the information claims
    m_transparencyKnown = other.m_transparencyKnown;
    m_transparency = other.m_transparency;
}

int img_ImageFile::LoadFile(const typ_String& path) {
    Reset();
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return 1;
    // Problems with the file itself are thrown as imk_Error inside the call, so they take the same
    // way out as a kit failure or exhausted memory: a false answer, then Reset to drop whatever
    // was read.
    const bool read = img_KitCall([&] {
        struct stat status {};
        // Only for a regular file is st_size the length of the content, and the buffer is sized
        // from it.
        if (::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
            throw imk_Error("not a regular file");
        m_bytes.resize(static_cast<std::size_t>(status.st_size));
        if (std::fread(m_bytes.data(), 1, m_bytes.size(), file.get()) != m_bytes.size())
            throw imk_Error("short read");
        m_info = m_kit->ReadInfo(m_bytes);
    });
    if (!read) {
        Reset();
        return 1;
    }
    return 0;
}

int img_ImageFile::SetFromMemory(std::span<const std::uint8_t> bytes) {
    // The old bytes are released before the new ones are copied, so `bytes` must not be a view of
    // this object's own GetBytes().
    Reset();
    const bool read = img_KitCall([&] {
        m_bytes.assign(bytes.begin(), bytes.end());
        m_info = m_kit->ReadInfo(m_bytes);
    });
    if (!read) {
        Reset();
        return 1;
    }
    return 0;
}

void img_ImageFile::Reset() {
    m_bytes.clear();
    // clear() alone keeps the capacity, which can be megabytes.
    m_bytes.shrink_to_fit();
    m_info = {};
    m_transparencyKnown = false;
    m_transparency = false;
}

int img_ImageFile::WriteToFile(const typ_String& path) const {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return 4;
    const std::size_t written = std::fwrite(m_bytes.data(), 1, m_bytes.size(), file.get());
    // fwrite may only have filled the stream's buffer; flushing brings out errors such as a full
    // disk.
    if (written != m_bytes.size() || std::fflush(file.get()) != 0 || std::ftell(file.get()) < 0)
        return 4;
    // Closing can fail too, and FileCloser would discard that result. release() hands over the
    // stream so that it is not closed twice.
    return std::fclose(file.release()) == 0 ? 3 : 4;
}

std::int32_t img_ImageFile::GetWidth() const {
    return IsEmpty() ? 0 : m_info.width;
}

std::int32_t img_ImageFile::GetHeight() const {
    return IsEmpty() ? 0 : m_info.height;
}

int img_ImageFile::GetBitsPerPixel() const {
    return IsEmpty() ? 0 : m_info.bitsPerPixel;
}

std::int32_t img_ImageFile::GetResolution() const {
    return IsEmpty() ? 0 : m_info.xResolution;
}

std::uint64_t img_ImageFile::GetFileSize() const {
    return IsEmpty() ? 0 : m_info.fileSize;
}

bool img_ImageFile::CopyInfo(imk_FileInfo& info) const {
    // `info` is overwritten even when no bytes are held.
    info = m_info;
    return !IsEmpty();
}

bool img_ImageFile::HasTransparency() const {
    // With no cached answer this returns false for a file that cannot be transparent, without
    // decoding it.
    if (m_transparencyKnown || !m_info.mayBeTransparent)
        return m_transparencyKnown && m_transparency;
    imk_Bitmap bitmap;
    if (!img_KitCall([&] { bitmap = m_kit->Decode(m_bytes, {}); })) {
        // A failed decode is cached as "not transparent", so later calls do not try again.
        m_transparencyKnown = true;
        m_transparency = false;
        return false;
    }
    return HasTransparency(bitmap);
}

bool img_ImageFile::HasTransparency(const imk_Bitmap& decoded) const {
    if (m_transparencyKnown)
        return m_transparency;
    m_transparencyKnown = true;
    m_transparency = false;
    // A file whose header rules transparency out needs no look at its pixels.
    if (!m_info.mayBeTransparent)
        return false;
    std::array<std::uint32_t, 256> counts{};
    if (!img_KitCall([&] { counts = m_kit->PixelCounts(decoded, imk_Channel::Alpha); }))
        return false;
    const auto pixels =
        static_cast<std::uint64_t>(decoded.Width()) * static_cast<std::uint64_t>(decoded.Height());
    // Bin 255 counts the fully opaque pixels. If a 10 by 10 picture has 99 of them, one pixel is
    // at least partly see-through and the answer is true. The product is formed in 64 bits because
    // 65536 by 65536 pixels would overflow 32.
    m_transparency = counts[255] != pixels;
    return m_transparency;
}
