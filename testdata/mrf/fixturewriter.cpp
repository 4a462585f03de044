/*
 * Lays out a typed resource file in memory, high byte first, and saves it. LogicalImage sizes the
 * header and tables first, then fills them while appending the data, so each offset is known when
 * it is written. Version 1 is that image as it stands; version 2 keeps its first four bytes and
 * compresses the rest in blocks behind an index. The optional counts and sizes of the description
 * replace only the numbers written, not the layout, so a file can contradict itself on purpose.
 */
#include "testdata/mrf/fixturewriter.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace testdata {

namespace {

constexpr std::size_t kTypeRecordSize = 50;

// Keeps the low 16 bits only, so -32768 becomes 80 00. Like the other Put functions it overwrites
// bytes that must already exist; it does not grow the buffer.
void PutShort(Bytes& out, std::size_t at, std::int32_t value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value);
}

void PutLong(Bytes& out, std::size_t at, std::int32_t value) {
    // Unsigned bits make the shifts plain: -1 comes out as FF FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
}

// Longer input is cut at limit, and shorter input leaves the zeros of the image behind it.
void PutBytes(Bytes& out, std::size_t at, const Bytes& bytes, std::size_t limit) {
    std::copy_n(bytes.begin(), std::min(bytes.size(), limit), out.begin() + at);
}

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The logical image of the file: what a version-1 file holds as it is.
Bytes LogicalImage(const MrfFile& file, std::int16_t version) {
    std::vector<MrfType> types = file.types;
    // Ids are compared as bytes, not as text, so braces and letter case do not affect the order.
    std::ranges::sort(types, {}, [](const MrfType& t) { return MrfGuidBytes(t.id); });
    for (auto& type : types) {
        if (!type.keepOrder)
            std::ranges::stable_sort(type.resources, {},
                                     [](const MrfResource& r) { return MrfGuidBytes(r.id); });
    }

    // In the sample catalogue six types end the type table at 4 + 6 * 50 = 304, and the resource
    // tables take 426 bytes more, so the first data run starts at 730.
    std::size_t end = 4 + kTypeRecordSize * types.size();
    std::vector<std::size_t> setOffsets;
    for (const auto& type : types) {
        setOffsets.push_back(end);
        end += static_cast<std::size_t>(type.recordSize) * type.resources.size();
        // Records shorter than 24 bytes overlap; the last one still needs its 24.
        if (!type.resources.empty() && type.recordSize < 24)
            end += static_cast<std::size_t>(24 - type.recordSize);
    }
    Bytes image(end, 0);
    PutShort(image, 0, version);
    PutShort(image, 2, file.typeCount.value_or(static_cast<std::int16_t>(types.size())));

    for (std::size_t t = 0; t < types.size(); ++t) {
        const MrfType& type = types[t];
        const std::size_t at = 4 + kTypeRecordSize * t;
        const auto count = static_cast<std::int32_t>(type.resources.size());
        PutBytes(image, at, MrfGuidBytes(type.id), 16);
        PutShort(image, at + 16, type.recordSize);
        PutLong(image, at + 18, type.recordCount.value_or(count));
        PutLong(image, at + 22, count > 0 ? static_cast<std::int32_t>(setOffsets[t]) : -1);
        // 23 characters at most, so the last byte of the 50-byte record stays zero and ends the
        // text.
        PutBytes(image, at + 26, Bytes(type.description.begin(), type.description.end()), 23);
        for (std::size_t r = 0; r < type.resources.size(); ++r) {
            const MrfResource& resource = type.resources[r];
            // With a record size of 20, two records start 20 bytes apart and the second overwrites
            // the last 4 bytes of the first. Writing in ascending order lets the later record win.
            const std::size_t record = setOffsets[t] + type.recordSize * r;
            const bool hasData = !resource.data.empty();
            PutBytes(image, record, MrfGuidBytes(resource.id), 16);
            PutLong(image, record + 16,
                    resource.dataSize.value_or(static_cast<std::int32_t>(resource.data.size())));
            // The current end of the image is where this resource's data will go, so the offset
            // must be written before the insert below.
            PutLong(image, record + 20, hasData ? static_cast<std::int32_t>(image.size()) : -1);
            PutBytes(image, record + 24, resource.fields,
                     static_cast<std::size_t>(std::max(type.recordSize - 24, 0)));
            image.insert(image.end(), resource.data.begin(), resource.data.end());
        }
    }
    return image;
}

} // namespace

// Two digits make one byte, and characters that are not hexadecimal are skipped: "{E31868C4-"
// gives E3 18 68 C4, with no swapping of the leading groups. Throws std::invalid_argument unless
// exactly 16 bytes result.
Bytes MrfGuidBytes(std::string_view text) {
    Bytes bytes;
    int high = -1;
    for (const char c : text) {
        const int digit = Hex(c);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (bytes.size() != 16)
        throw std::invalid_argument("not a GUID text: " + std::string(text));
    return bytes;
}

Bytes WriteMrfVersion1(const MrfFile& file) {
    return LogicalImage(file, 1);
}

Bytes WriteMrfVersion2(const MrfFile& file, const MrfBlocks& blocks) {
    const Bytes image = LogicalImage(file, 2);
    const std::size_t size = static_cast<std::size_t>(blocks.blockSize);
    std::vector<Bytes> packed;
    // blockSize must be positive, since the loop advances by it; a false size for the header goes
    // in writtenBlockSize. The sample catalogue has 1223 bytes, so 1219 are packed: 33 blocks of
    // 37, the last holding 35.
    for (std::size_t first = 4; first < image.size(); first += size) {
        const std::size_t length = std::min(size, image.size() - first);
        uLongf packedLength = compressBound(static_cast<uLong>(length));
        Bytes block(packedLength);
        if (compress(block.data(), &packedLength, image.data() + first,
                     static_cast<uLong>(length)) != Z_OK)
            throw std::runtime_error("zlib failed");
        // compress has set packedLength to the length really used, which replaces the worst case
        // from compressBound.
        block.resize(packedLength);
        packed.push_back(std::move(block));
    }

    Bytes out(12 + 8 * packed.size(), 0);
    std::copy_n(image.begin(), 4, out.begin());
    PutShort(out, 4, blocks.writtenBlockSize.value_or(blocks.blockSize));
    PutShort(out, 6, 4);
    PutLong(out, 8, blocks.writtenBlockCount.value_or(static_cast<std::int32_t>(packed.size())));
    for (std::size_t i = 0; i < packed.size(); ++i) {
        // Each index entry is the block's file offset and packed length. With 33 blocks the index
        // ends at 12 + 33 * 8 = 276, where the first block starts.
        PutLong(out, 12 + 8 * i, static_cast<std::int32_t>(out.size()));
        PutLong(out, 16 + 8 * i, static_cast<std::int32_t>(packed[i].size()));
        out.insert(out.end(), packed[i].begin(), packed[i].end());
    }
    return out;
}

Bytes MrfGraphicFields(std::int16_t width, std::int16_t height) {
    Bytes fields(4, 0);
    PutShort(fields, 0, width);
    PutShort(fields, 2, height);
    return fields;
}

Bytes MrfGrobFields(std::string_view name) {
    Bytes fields(name.begin(), name.end());
    fields.push_back(0);
    return fields;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this one check covers it too.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace testdata
