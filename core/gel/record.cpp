/*
 * Stores graphic elements in a persistent store and reads them back. An element is a
 * length-prefixed record block, a list letter, an entry count, then the entries, each opening with
 * a kind byte and a short. The writer walks the list twice, first to count entries and then to
 * write them, and both walks must agree on splitting and skipping. The reader feeds the entries to
 * a gel_pcBuilder, which joins neighbouring entries of one kind again, and changes the element
 * only after the last entry is read.
 */
#include "core/gel/record.h"

#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/img/imagefile.h"
#include "core/prs/store.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <span>

namespace {

// Block length, entry count and point count are stored as signed shorts, so none may exceed 32767.
constexpr std::size_t kMaxShort = std::numeric_limits<std::int16_t>::max();
constexpr std::size_t kRecordHeader = 5; // width, flags, pair count
constexpr std::size_t kPairSize = 4;
constexpr std::size_t kPackedPointSize = 3;
constexpr std::size_t kImageChunk = 64 * 1024; // image bytes are read this many at a time
constexpr std::uint8_t kFillFlag = 1;
constexpr std::uint8_t kStrokeFlag = 2;

// Points of one stored entry of a kind: as many as a short counts, whole segments only.
std::size_t MaxEntryPoints(std::size_t perSegment) {
    // For curves, 32767 / 3 * 3 gives 32766, so no curve is divided between two entries; with one
    // point per segment the limit stays 32767.
    return kMaxShort / perSegment * perSegment;
}

// Stored entries of a primitive of count points: at least one, even for no points.
std::size_t EntriesFor(std::size_t count, std::size_t perSegment) {
    const std::size_t most = MaxEntryPoints(perSegment);
    // Rounds up: 40000 line points need (40000 + 32766) / 32767 = 2 entries. The minimum of one
    // matches WriteVector, which writes an entry even for an empty primitive.
    return std::max<std::size_t>(1, (count + most - 1) / most);
}

// The image bytes a bitmap stores, or none when it stores nothing.
std::optional<std::span<const std::uint8_t>> StoredImage(const gel_pcBitBlt& primitive) {
    const img_ImageFile& image = primitive.GetImageFile();
    imk_FileInfo info;
    // Both the counter and the writer ask this function, so an image left out of the data is also
    // left out of the count.
    if (image.IsEmpty() || !image.CopyInfo(info))
        return std::nullopt;
    const std::span<const std::uint8_t> bytes = image.GetBytes();
    // The size is stored as a signed long.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return bytes;
}

// Counts the entries the writer stores, so that the stored count always matches them.
class EntryCounter : public gel_Visitor {
public:
    // The segment sizes given here must equal the PointsPerSegment values the writer uses, or the
    // stored count would differ from the entries that follow.
    void VisitBezierTo(gel_pcBezierTo& p) override {
        m_entries += EntriesFor(p.GetPoints().size(), 3);
    }
    void VisitLineTo(gel_pcLineTo& p) override { m_entries += EntriesFor(p.GetPoints().size(), 1); }
    void VisitMoveTo(gel_pcMoveTo& p) override { m_entries += EntriesFor(p.GetPoints().size(), 1); }
    void VisitBitBlt(gel_pcBitBlt& p) override { m_entries += StoredImage(p) ? 1 : 0; }
    void VisitPolyFillMode(gel_pcPolyFillMode&) override { ++m_entries; }
    std::size_t GetEntries() const { return m_entries; }

private:
    std::size_t m_entries = 0;
};

void PutLE16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint16_t GetLE16(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The caller must make sure that at + 1 lies inside the span.
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::vector<std::uint8_t> RecordBlock(const gel_ElementRecord& record) {
    std::vector<std::uint8_t> block;
    // Bytes 0 and 1 hold the width, byte 2 the flags, bytes 3 and 4 the pair count, and the pairs
    // start at byte 5. Two pairs make 5 + 4 * 2 = 13 bytes.
    block.reserve(kRecordHeader + kPairSize * record.colors.size());
    PutLE16(block, static_cast<std::uint16_t>(record.penWidth));
    // Any non-zero fill or stroke becomes a single bit, so a value such as 7 reads back as 1.
    block.push_back(static_cast<std::uint8_t>((record.fill ? kFillFlag : 0) |
                                              (record.stroke ? kStrokeFlag : 0)));
    PutLE16(block, static_cast<std::uint16_t>(record.colors.size()));
    for (const gel_ColorPair& pair : record.colors) {
        PutLE16(block, pair.fillIndex);
        PutLE16(block, pair.penIndex);
    }
    return block;
}

// None when the block is shorter than its own counts say.
std::optional<gel_ElementRecord> ParseRecord(std::span<const std::uint8_t> block) {
    if (block.size() < kRecordHeader)
        return std::nullopt;
    const std::size_t pairs = GetLE16(block, 3);
    // A count of 2 needs 13 bytes; a block of 12 is refused, while bytes beyond the last pair are
    // ignored.
    if (kRecordHeader + kPairSize * pairs > block.size())
        return std::nullopt;
    gel_ElementRecord record;
    record.penWidth = static_cast<std::int16_t>(GetLE16(block, 0));
    record.fill = (block[2] & kFillFlag) ? 1 : 0;
    record.stroke = (block[2] & kStrokeFlag) ? 1 : 0;
    // Replaces the default pair of a new record, so a stored count of 0 gives an empty colour
    // list.
    record.colors.resize(pairs);
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::size_t at = kRecordHeader + kPairSize * i;
        record.colors[i] = {GetLE16(block, at), GetLE16(block, at + 2)};
    }
    return record;
}

// Reads size bytes a chunk at a time, so that a size taken from a damaged file cannot make
// the reader allocate more than the store actually holds.
std::optional<std::vector<std::uint8_t>> ReadBytes(prs_PersistentStore& store, std::size_t size) {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < size) {
        // A size of 150000 is read as 65536, 65536 and 18928 bytes. A size of 0 reads nothing and
        // answers an empty vector, which differs from the nullopt of a failed read.
        const std::size_t chunk = std::min(kImageChunk, size - bytes.size());
        const std::size_t at = bytes.size();
        bytes.resize(at + chunk);
        if (!store.ReadBinary(bytes.data() + at, chunk))
            return std::nullopt;
    }
    return bytes;
}

} // namespace

void gel_PackPoint(const Point2<float>& point, std::uint8_t (&bytes)[3]) {
    // Each coordinate keeps the low 12 bits of its converted integer, so 0 to 4095 survive and
    // 4096 is stored as 0. The middle byte is shared: x = 0x123 and y = 0x456 become 0x23, 0x61,
    // 0x45.
    const auto x = static_cast<std::uint32_t>(mat_ToCoordinate<std::int32_t>(point.x)) & 0xFFF;
    const auto y = static_cast<std::uint32_t>(mat_ToCoordinate<std::int32_t>(point.y)) & 0xFFF;
    bytes[0] = static_cast<std::uint8_t>(x & 0xFF);
    bytes[1] = static_cast<std::uint8_t>((x >> 8) | ((y & 0xF) << 4));
    bytes[2] = static_cast<std::uint8_t>(y >> 4);
}

Point2<float> gel_UnpackPoint(const std::uint8_t (&bytes)[3]) {
    // Reverses the packing: 0x23, 0x61, 0x45 give x = 0x23 + 256 * 1 = 0x123 and y = 6 + 16 * 0x45
    // = 0x456. The results are whole numbers from 0 to 4095.
    return {static_cast<float>(bytes[0] + 256 * (bytes[1] & 0xF)),
            static_cast<float>((bytes[1] >> 4) + 16 * bytes[2])};
}

// ---------------------------------------------------------------------------------------------
// gel_visWriter

void gel_visWriter::WriteShort(std::int32_t value) {
    // The first failed write clears m_ok, and the three write helpers then do nothing until the
    // next element, so callers need not test each step.
    if (m_ok)
        m_ok = m_store.WriteShort(static_cast<std::int16_t>(value));
}

void gel_visWriter::WriteLong(std::int32_t value) {
    if (m_ok)
        m_ok = m_store.WriteLong(value);
}

void gel_visWriter::WriteBytes(const void* bytes, std::size_t size) {
    if (m_ok)
        m_ok = m_store.WriteBinary(bytes, size);
}

void gel_visWriter::VisitElement(gel_GraphicElement& element) {
    m_ok = true;
    const gel_ElementRecord* record = element.GetRecord();
    // An element without a record gets an empty block; its length of 0 tells the reader that there
    // is none.
    const std::vector<std::uint8_t> block =
        record ? RecordBlock(*record) : std::vector<std::uint8_t>{};
    // The count precedes the entries in the store, so it has to be known before the first entry is
    // written.
    EntryCounter counter;
    if (gel_PrimitiveCommand* list = element.GetPrimitives())
        list->Accept(counter);
    // Checked before the first write, so a refused element leaves nothing in the store. The block
    // limit is the tighter one for colours: 8190 pairs take 32765 bytes, and one more would not
    // fit.
    if (block.size() > kMaxShort || counter.GetEntries() > kMaxShort ||
        (record && record->colors.size() > std::numeric_limits<std::uint16_t>::max())) {
        m_ok = false;
        return;
    }

    // The visit methods write only while this is set. After VisitElement returns,
    // gel_GraphicElement::Accept passes the same visitor to the list again, and the cleared flag
    // keeps the entries from being written twice.
    m_active = true;
    WriteShort(static_cast<std::int32_t>(block.size()));
    if (!block.empty())
        WriteBytes(block.data(), block.size());
    const std::uint8_t header = gel_KindList;
    WriteBytes(&header, 1);
    WriteShort(static_cast<std::int32_t>(counter.GetEntries()));
    if (gel_PrimitiveCommand* list = element.GetPrimitives())
        list->Accept(*this);
    m_active = false;
}

void gel_visWriter::WriteVector(std::uint8_t kind, const std::vector<Point2<float>>& points,
                                std::size_t perSegment) {
    const std::size_t most = MaxEntryPoints(perSegment);
    std::size_t start = 0;
    // Runs once even without points, as EntriesFor assumes. A curve primitive of 40002 points is
    // written as entries of 32766 and 7236 points, both multiples of 3.
    do {
        const std::size_t count = std::min(most, points.size() - start);
        WriteBytes(&kind, 1);
        WriteShort(static_cast<std::int32_t>(count));
        for (std::size_t i = start; i < start + count; ++i) {
            std::uint8_t packed[3];
            gel_PackPoint(points[i], packed);
            WriteBytes(packed, sizeof packed);
        }
        start += count;
    } while (start < points.size());
}

void gel_visWriter::VisitBezierTo(gel_pcBezierTo& primitive) {
    if (m_active)
        WriteVector(gel_KindBezierTo, primitive.GetPoints(), primitive.PointsPerSegment());
}

void gel_visWriter::VisitLineTo(gel_pcLineTo& primitive) {
    if (m_active)
        WriteVector(gel_KindLineTo, primitive.GetPoints(), primitive.PointsPerSegment());
}

void gel_visWriter::VisitMoveTo(gel_pcMoveTo& primitive) {
    if (m_active)
        WriteVector(gel_KindMoveTo, primitive.GetPoints(), primitive.PointsPerSegment());
}

void gel_visWriter::VisitBitBlt(gel_pcBitBlt& primitive) {
    if (!m_active)
        return;
    const std::optional<std::span<const std::uint8_t>> bytes = StoredImage(primitive);
    if (!bytes)
        return;
    const std::uint8_t kind = gel_KindBitBlt;
    WriteBytes(&kind, 1);
    // The short holds only the low 16 bits of the size and the long after it the full size: 70000
    // bytes store 4464, then 70000. The reader takes the size from the long.
    WriteShort(static_cast<std::int32_t>(bytes->size() & 0xFFFF));
    WriteLong(static_cast<std::int32_t>(bytes->size()));
    WriteBytes(bytes->data(), bytes->size());
}

void gel_visWriter::VisitPolyFillMode(gel_pcPolyFillMode& primitive) {
    if (!m_active)
        return;
    const std::uint8_t kind = gel_KindPolyFillMode;
    WriteBytes(&kind, 1);
    // The mode takes the place of the point count, so this entry ends here.
    WriteShort(primitive.GetMode());
}

// ---------------------------------------------------------------------------------------------
// gel_visReader

void gel_visReader::VisitElement(gel_GraphicElement& element) {
    // Memory failures in the reading code end up in m_ok like a failed store read, instead of
    // leaving as an exception.
    try {
        m_ok = ReadElement(element);
    } catch (const std::bad_alloc&) {
        m_ok = false;
    }
}

bool gel_visReader::ReadElement(gel_GraphicElement& element) {
    std::int16_t recordLength = 0;
    if (!m_store.ReadShort(recordLength))
        return false;
    std::unique_ptr<gel_ElementRecord> record;
    // A length of zero or below means no record, and the element's previous one will be removed.
    if (recordLength > 0) {
        const std::optional<std::vector<std::uint8_t>> block =
            ReadBytes(m_store, static_cast<std::size_t>(recordLength));
        if (!block)
            return false;
        const std::optional<gel_ElementRecord> parsed = ParseRecord(*block);
        if (!parsed)
            return false;
        record = std::make_unique<gel_ElementRecord>(*parsed);
    }

    std::uint8_t header = 0;
    std::int16_t entries = 0;
    if (!m_store.ReadBinary(&header, 1) || !m_store.ReadShort(entries) || entries < 0)
        return false;

    gel_pcBuilder builder;
    std::vector<Point2<float>> points;
    for (std::int16_t e = 0; e < entries; ++e) {
        std::uint8_t kind = 0;
        std::int16_t n = 0;
        if (!m_store.ReadBinary(&kind, 1) || !m_store.ReadShort(n))
            return false;
        // Begin of the kind already open continues that primitive, which rejoins entries the
        // writer had split. An unknown kind answers BadArgument and reading goes on, because its
        // points must still be consumed.
        if (builder.Begin(kind) == gel_BuildResult::OutOfMemory)
            return false;
        if (kind == gel_KindBitBlt) {
            std::int32_t size = 0;
            if (!m_store.ReadLong(size) || size < 0)
                return false;
            // No image bytes follow, so the next entry starts right here.
            if (size == 0)
                continue;
            const std::optional<std::vector<std::uint8_t>> bytes =
                ReadBytes(m_store, static_cast<std::size_t>(size));
            if (!bytes)
                return false;
            // The bytes are already consumed, so an image that gives no object is dropped without
            // disturbing the entries after it.
            if (std::unique_ptr<img_ImageFile> image = img_ImageFile::FromMemory(*bytes))
                (void)builder.AddBitmap(std::move(image));
            continue;
        }
        // Here n is the mode and not a count, so this case must come before the test for negative
        // counts.
        if (kind == gel_KindPolyFillMode) {
            (void)builder.AddPolyFillMode(n);
            continue;
        }
        // Every other kind carries points; kinds the builder does not take drop them.
        if (n < 0)
            return false;
        // Read even when the builder will refuse the points, since the next entry begins after
        // them. The largest count, 32767, takes 98301 bytes.
        const std::optional<std::vector<std::uint8_t>> packed =
            ReadBytes(m_store, kPackedPointSize * static_cast<std::size_t>(n));
        if (!packed)
            return false;
        points.clear();
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            const std::uint8_t bytes[3] = {(*packed)[3 * i], (*packed)[3 * i + 1],
                                           (*packed)[3 * i + 2]};
            points.push_back(gel_UnpackPoint(bytes));
        }
        (void)builder.AddPoints(points);
    }

    // Reached only when every entry was read, so a damaged store leaves the element's old record
    // and list in place. The previous values returned by both setters are destroyed at once.
    element.SetRecord(std::move(record));
    // Finish also closes the last open primitive. With nothing built it answers null, and the
    // element then has no list.
    element.SetPrimitives(builder.Finish());
    return true;
}
