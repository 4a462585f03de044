// An image file held in memory: its bytes and what the imaging kit says about them.
#pragma once

#include "core/typ/string.h"
#include "platform/imaging/kit.h"
#include "platform/os/memory.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <vector>

// Owned by its caller. Empty after construction and Reset; holds bytes after a successful
// LoadFile, SetFromMemory or Assign. Failures answer codes and leave the object empty.
class img_ImageFile {
public:
    // The kit must outlive the object; tests pass their own.
    explicit img_ImageFile(imk_Kit& kit = imk_DefaultKit());
    img_ImageFile(const img_ImageFile& other);
    img_ImageFile& operator=(const img_ImageFile& other);
    ~img_ImageFile() = default;

    // Null when SetFromMemory fails.
    static std::unique_ptr<img_ImageFile> FromMemory(std::span<const std::uint8_t> bytes,
                                                     imk_Kit& kit = imk_DefaultKit());

    void Assign(const img_ImageFile& other);
    // 0 when the whole file was read and recognised, 1 otherwise. The path holds the file
    // system's own bytes.
    int LoadFile(const typ_String& path);
    // 0 when the bytes are a recognised image, 1 otherwise.
    int SetFromMemory(std::span<const std::uint8_t> bytes);
    void Reset();

    // 3 when every held byte reached the file, 4 when the file could not be opened or written.
    // The file is created or truncated.
    int WriteToFile(const typ_String& path) const;
    // These answer 0 while no bytes are held.
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    int GetBitsPerPixel() const;
    std::int32_t GetResolution() const;   // dots per inch, horizontal
    std::uint64_t GetFileSize() const;
    // Copies the information into `info`; answers whether bytes are held.
    bool CopyInfo(imk_FileInfo& info) const;
    // Decodes the bytes on first use only, and only when the file may carry transparency.
    bool HasTransparency() const;
    // The same answer taken from a bitmap the caller decoded from these bytes, so they are not
    // decoded twice.
    bool HasTransparency(const imk_Bitmap& decoded) const;
    bool IsEmpty() const { return m_bytes.empty(); }
    std::span<const std::uint8_t> GetBytes() const { return m_bytes; }
    imk_Kit& GetKit() const { return *m_kit; }

private:
    imk_Kit* m_kit;   // not owned; the process-wide kit or a test's
    imk_FileInfo m_info;
    // A file of megabytes on huge pages: reading it takes a few page faults instead of hundreds.
    std::pmr::vector<std::uint8_t> m_bytes{os_LargeBufferResource()};
    mutable bool m_transparencyKnown = false;   // cache of HasTransparency, cleared with the bytes
    mutable bool m_transparency = false;
};
