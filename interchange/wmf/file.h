// Windows metafiles and enhanced metafiles opened from a file or from memory, and the walk over
// their records in enhanced form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/typ/string.h"
#include "interchange/wmf/record.h"

class wmf_ParseTarget;

// An open metafile: opened once, enumerated any number of times, closed, reopenable.
class wmf_IFile {
public:
    virtual bool IsOpen() const = 0;
    // False when open already, without bytes, or when the bytes are not a readable metafile.
    virtual bool OpenMemory(const std::uint8_t* bytes, std::size_t size) = 0;
    virtual bool OpenFile(const typ_String& path) = 0;
    virtual void Close() = 0;
    // Hands every record to target while it asks to continue. True when all records were seen.
    virtual bool Enumerate(wmf_ParseTarget* target) = 0;
    virtual ~wmf_IFile() = default;
};

// Holds the bytes of the metafile it opened and the checked list of its records in enhanced
// form: a Windows metafile is translated into the enhanced records of the same meaning when it
// opens. A file is read whole, never mapped, so another program changing it cannot disturb the
// records held. Damaged data (sizes, counts or offsets that leave their record or the file)
// fails the open.
class wmf_File : public wmf_IFile {
public:
    wmf_File() = default;
    ~wmf_File() override;
    wmf_File(const wmf_File&) = delete;
    wmf_File& operator=(const wmf_File&) = delete;

    bool IsOpen() const override { return !m_records.empty(); }
    bool OpenMemory(const std::uint8_t* bytes, std::size_t size) override;
    bool OpenFile(const typ_String& path) override;
    void Close() override;
    bool Enumerate(wmf_ParseTarget* target) override;

    // The enhanced form of the open metafile (empty when closed).
    std::span<const std::uint8_t> GetEnhancedBits() const { return m_enhanced; }
    const std::vector<wmf_Record>& GetRecords() const { return m_records; }
    // Size in bytes of what was opened (0 when closed).
    std::uint32_t GetFileSize() const { return m_fileSize; }
    const typ_String& GetPath() const { return m_path; }

private:
    bool MakeHandle(std::span<const std::uint8_t> bytes);

    std::vector<std::uint8_t> m_enhanced; // the records in enhanced form
    std::vector<wmf_Record> m_records;    // views into m_enhanced; empty when closed
    std::uint32_t m_fileSize = 0;
    typ_String m_path;
};

// The records of an enhanced metafile, each checked against its own size and the arrays its type
// holds, from the header up to the end record or the header's total size; none when damaged.
// The records view bytes.
std::vector<wmf_Record> wmf_SplitEnhanced(std::span<const std::uint8_t> bytes);
