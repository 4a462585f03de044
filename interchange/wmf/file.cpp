// Opening metafiles, checking their records, and the walk over them.
#include "interchange/wmf/file.h"

#include "interchange/wmf/parsetarget.h"
#include "interchange/wmf/winmetafile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// Opens a metafile from memory or disk and turns it into a checked list of enhanced records that
// Enumerate feeds to a target. Both open methods go through MakeHandle, which keeps the enhanced
// bytes, translating a Windows metafile first, and has wmf_SplitEnhanced cut them up. The split
// accepts all records or none, so a target sees only records that passed IsWellFormed. A failed
// open ends in Close, which clears the shared members.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::uint32_t kTextPdy = 0x2000; // spacing array holds x and y offsets

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return wmf_Record(bytes).U32(offset);
}

// count elements of elementSize bytes fit between offset and the record's end.
bool Fits(const wmf_Record& record, std::uint64_t offset, std::uint64_t count, std::uint64_t elementSize) {
    const std::uint64_t size = record.GetSize();
    // The offset is tested first because size - offset is unsigned and would wrap. Dividing the
    // room avoids multiplying a count taken from the file: 60 bytes with offset 28 leave 32,
    // enough for four 8-byte points.
    return offset <= size && count <= (size - offset) / elementSize;
}

bool IsPointList(const wmf_Record& record, std::uint64_t pointSize) {
    return Fits(record, 28, record.U32(24), pointSize);
}

// The poly-counts array and the points it counts, which must add up to the point count.
bool IsPolyPointList(const wmf_Record& record, std::uint64_t pointSize) {
    const std::uint32_t polys = record.U32(24);
    const std::uint32_t points = record.U32(28);
    // The counts array must be known to fit before the loop reads it. 4ull keeps the offset in 64
    // bits, where a large polygon count cannot wrap to a small one.
    if (!Fits(record, 32, polys, 4) || !Fits(record, 32 + 4ull * polys, points, pointSize))
        return false;
    // Summed in 64 bits, so that counts such as 0xFFFFFFFF and 2 do not wrap round to a matching
    // total of 1.
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < polys; ++i)
        total += record.U32(32 + 4ull * i);
    return total == points;
}

bool IsPolyDraw(const wmf_Record& record, std::uint64_t pointSize) {
    // The extra byte is the drawing type stored for each point, in an array after the points.
    return Fits(record, 28, record.U32(24), pointSize + 1);
}

// A text block: its characters and, when given, its spacing array lie inside the record.
bool IsTextBlock(const wmf_Record& record, std::size_t block, std::uint64_t charSize) {
    if (!Fits(record, block, 1, kWmfTextBlockSize))
        return false;
    const std::uint32_t chars = record.U32(block + 8);
    const std::uint32_t offString = record.U32(block + 12);
    const std::uint32_t options = record.U32(block + 16);
    const std::uint32_t offDx = record.U32(block + 36);
    // Without characters neither offset is looked at, so an empty text passes whatever they hold.
    if (chars == 0)
        return true;
    // An offset below 8 would point into the record's own type and size fields. Ten wide
    // characters need 20 bytes here, and 40 for the spacing array, or 80 when it has y offsets.
    if (offString < 8 || !Fits(record, offString, chars, charSize))
        return false;
    const std::uint64_t dxSize = (options & kTextPdy) ? 8 : 4;
    return offDx == 0 || (offDx >= 8 && Fits(record, offDx, chars, dxSize));
}

bool IsPolyText(const wmf_Record& record, std::uint64_t charSize) {
    const std::uint32_t strings = record.U32(36);
    if (!Fits(record, 40, strings, kWmfTextBlockSize))
        return false;
    for (std::uint32_t i = 0; i < strings; ++i)
        if (!IsTextBlock(record, 40 + std::size_t{i} * kWmfTextBlockSize, charSize))
            return false;
    return true;
}

// An optional block given by offset and size fields inside the record.
bool IsBlock(const wmf_Record& record, std::size_t offsetField, std::size_t sizeField) {
    const std::uint32_t size = record.U32(sizeField);
    // A size of 0 means the block is absent, and its offset is then ignored.
    return size == 0 || (record.U32(offsetField) >= 8 && Fits(record, record.U32(offsetField), size, 1));
}

bool IsHeader(const wmf_Record& record) {
    if (record.GetSize() < kWmfHeaderSize || record.U32(40) != kWmfEnhancedSignature)
        return false;
    const std::uint32_t descriptionChars = record.U32(60);
    // The description is counted in 16-bit characters and may not overlap the fixed header fields.
    return descriptionChars == 0 ||
           (record.U32(64) >= kWmfHeaderSize && Fits(record, record.U32(64), descriptionChars, 2));
}

// The least size of each type whose fields the readers take, and the arrays it holds.
bool IsWellFormed(const wmf_Record& record) {
    const std::uint32_t size = record.GetSize();
    // The size test stands first where a case has one, so the counts and offsets after it are read
    // from inside the record. A reader that takes further fields of a type needs the least size
    // here raised to match.
    switch (record.GetType()) {
    case 1: return IsHeader(record);
    case 2: case 3: case 4: case 5: case 6: return IsPointList(record, 8);
    case 85: case 86: case 87: case 88: case 89: return IsPointList(record, 4);
    case 7: case 8: return IsPolyPointList(record, 8);
    case 90: case 91: return IsPolyPointList(record, 4);
    case 56: return IsPolyDraw(record, 8);
    case 92: return IsPolyDraw(record, 4);
    case 14: return size >= 20 && (record.U32(8) == 0 || Fits(record, record.U32(12), record.U32(8), 4));
    case 9: case 10: case 11: case 12: case 13: case 27: case 54: return size >= 16;
    case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 24: case 25:
    case 34: case 37: case 40: case 57: case 58: return size >= 12;
    case 15: return size >= 20;
    case 29: case 30: case 42: case 43: return size >= 24;
    case 41: return size >= 28;
    case 44: return size >= 32;
    case 45: case 46: case 47: case 55: return size >= 40;
    case 38: return size >= 28;
    case 39: return size >= 24;
    case 82: return size >= 104;
    case 95:
        return size >= 52 && Fits(record, 52, record.U32(48), 4) && IsBlock(record, 12, 16) &&
               IsBlock(record, 20, 24);
    case 26: return size >= 16;
    case 31: case 32: return size >= 24;
    case 48: return size >= 12;
    case 49: return size >= 16 && Fits(record, 16, record.U16(14), 4);
    case 50: return size >= 20 && Fits(record, 20, record.U32(16), 4);
    case 51: return size >= 16;
    case 70: return size >= 12 && Fits(record, 12, record.U32(8), 1);
    case 76: return size >= 100 && IsBlock(record, 84, 88) && IsBlock(record, 92, 96);
    case 77: return size >= 108 && IsBlock(record, 84, 88) && IsBlock(record, 92, 96);
    case 80: return size >= 76 && IsBlock(record, 48, 52) && IsBlock(record, 56, 60);
    case 81: return size >= 80 && IsBlock(record, 48, 52) && IsBlock(record, 56, 60);
    case 93: case 94: return size >= 32 && IsBlock(record, 16, 20) && IsBlock(record, 24, 28);
    case 83: return size >= 76 && IsTextBlock(record, kWmfTextOffset, 1);
    case 84: return size >= 76 && IsTextBlock(record, kWmfTextOffset, 2);
    case 96: return IsPolyText(record, 1);
    case 97: return IsPolyText(record, 2);
    // Types not listed pass on the general size rules of wmf_SplitEnhanced alone.
    default: return true;
    }
}

// Refuses files whose size the 32-bit size fields of a metafile cannot describe before reading.
bool ReadWhole(const typ_String& path, std::vector<std::uint8_t>& bytes) {
    std::error_code error;
    // The error code form reports a missing file as a plain failure instead of throwing.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > std::numeric_limits<std::uint32_t>::max())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

std::vector<wmf_Record> wmf_SplitEnhanced(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kWmfHeaderSize || ReadU32(bytes, 0) != wmf_ToType(wmf_Emr::Header))
        return {};
    const std::uint32_t total = ReadU32(bytes, 48);
    // The header's own total decides where the metafile ends; bytes after it are ignored, but a
    // total beyond the data is refused.
    if (total > bytes.size() || total < kWmfHeaderSize)
        return {};
    const auto data = bytes.first(total);
    std::vector<wmf_Record> records;
    std::size_t offset = 0;
    while (offset < data.size()) {
        const std::size_t left = data.size() - offset;
        if (left < 8)
            return {};
        const std::uint32_t size = ReadU32(data, offset + 4);
        // The least size of 8 also makes each step move forward, so the loop ends.
        if (size < 8 || size % 4 != 0 || size > left)
            return {};
        const wmf_Record record(data.subspan(offset, size));
        // A header must come first and may not come again: the two conditions have to agree for
        // each record.
        if (!IsWellFormed(record) || (offset == 0) != (record.GetType() == wmf_ToType(wmf_Emr::Header)))
            return {};
        records.push_back(record);
        offset += size;
        // The walk ends at the end record even if the total leaves bytes after it.
        if (record.GetType() == wmf_ToType(wmf_Emr::Eof))
            break;
    }
    return records;
}

wmf_File::~wmf_File() {
    Close();
}

bool wmf_File::OpenMemory(const std::uint8_t* bytes, std::size_t size) {
    // An object already open refuses and keeps its present file; Close must come first.
    if (IsOpen() || !bytes || size == 0)
        return false;
    if (!MakeHandle(std::span(bytes, size))) {
        Close();
        return false;
    }
    return true;
}

bool wmf_File::OpenFile(const typ_String& path) {
    if (IsOpen() || path.empty())
        return false;
    std::vector<std::uint8_t> bytes;
    if (!ReadWhole(path, bytes) || bytes.empty() || !MakeHandle(bytes)) {
        // MakeHandle may have set the size and bytes before it failed, so they are cleared again.
        Close();
        return false;
    }
    m_path = path;
    return true;
}

void wmf_File::Close() {
    // The records were made over the bytes of m_enhanced, so they go before the bytes do.
    m_records.clear();
    m_enhanced.clear();
    m_enhanced.shrink_to_fit();
    m_fileSize = 0;
    m_path.clear();
}

bool wmf_File::Enumerate(wmf_ParseTarget* target) {
    if (!IsOpen() || !target)
        return false;
    for (const wmf_Record& record : m_records) {
        target->HandleRecord(record);
        // The target is asked after each record, so one that stops has still handled the current
        // record, and false is returned even if it was the last.
        if (!target->ContinueParsing())
            return false;
    }
    return true;
}

// An enhanced metafile when its header carries the signature, else a Windows metafile, read
// from its own header on (a placeable header before it is skipped unread).
bool wmf_File::MakeHandle(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    // This is the size of the whole input, including a placeable header and any bytes after the
    // metafile.
    m_fileSize = static_cast<std::uint32_t>(bytes.size());
    // 52 bytes are enough to read both the signature at 40 and the total at 48.
    if (bytes.size() >= 52 && ReadU32(bytes, 40) == kWmfEnhancedSignature) {
        const std::uint32_t total = ReadU32(bytes, 48);
        if (total > bytes.size())
            return false;
        m_enhanced.assign(bytes.begin(), bytes.begin() + total);
    } else {
        if (bytes.size() >= 4 && ReadU32(bytes, 0) == kPlaceableKey) {
            if (bytes.size() < kPlaceableSize)
                return false;
            bytes = bytes.subspan(kPlaceableSize);
        }
        auto translated = wmf_TranslateWinMetaFile(bytes);
        if (!translated)
            return false;
        m_enhanced = std::move(*translated);
    }
    // The split works on the object's own bytes, not on the argument, so the caller may release
    // its buffer after opening.
    m_records = wmf_SplitEnhanced(m_enhanced);
    return !m_records.empty();
}
