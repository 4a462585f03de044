/*
 * Writes big-endian stream files in three forms and can put false values into them on purpose.
 * StreamBytes builds a logical stream, header first; WritePlainStream passes it on,
 * WriteChunkedStream compresses what follows the header piece by piece, and WriteContainer joins
 * finished files behind a table of offsets. The options replace written numbers but leave the data
 * as it is, so a damaged file differs from a sound one in just the chosen places.
 */
#include "testdata/catalogue/streamwriter.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace testdata {

namespace {

// One 32-bit word and two 16-bit words, as the StreamBytes constructor writes them.
constexpr std::size_t kHeaderSize = 8;

// The value goes through an unsigned type so that negative numbers shift as plain bit patterns; 28
// becomes 00 00 00 1C.
void Append32(Bytes& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void Append16(Bytes& out, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    out.push_back(static_cast<std::uint8_t>(bits >> 8));
    out.push_back(static_cast<std::uint8_t>(bits));
}

// Overwrites in place, so out must already hold four bytes from at onwards.
void Put32(Bytes& out, std::size_t at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
}

// compressBound gives the largest size the result can have; compress then sets length to the size
// used, and the buffer is cut to it.
Bytes Compress(const std::uint8_t* data, std::size_t size) {
    uLongf length = compressBound(static_cast<uLong>(size));
    Bytes out(length);
    if (compress(out.data(), &length, data, static_cast<uLong>(size)) != Z_OK)
        throw std::runtime_error("zlib could not compress a chunk");
    out.resize(length);
    return out;
}

} // namespace

StreamBytes::StreamBytes(std::int32_t count, std::int16_t second, std::int16_t form) {
    Append32(m_bytes, count);
    Append16(m_bytes, second);
    Append16(m_bytes, form);
}

StreamBytes& StreamBytes::Int32(std::int32_t value) {
    Append32(m_bytes, value);
    return *this;
}

StreamBytes& StreamBytes::Int16(std::int16_t value) {
    Append16(m_bytes, value);
    return *this;
}

StreamBytes& StreamBytes::Byte(std::uint8_t value) {
    m_bytes.push_back(value);
    return *this;
}

// Lowest byte first, the reverse of Int32: 1 becomes 01 00 00 00.
StreamBytes& StreamBytes::LittleInt32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    return *this;
}

StreamBytes& StreamBytes::Guid(std::string_view text) {
    return Raw(MrfGuidBytes(text));
}

StreamBytes& StreamBytes::Line(std::string_view text) {
    Text(text);
    m_bytes.push_back('\n');
    return *this;
}

StreamBytes& StreamBytes::Text(std::string_view text) {
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

StreamBytes& StreamBytes::Raw(const Bytes& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

// Lets a caller write the records first and fill in their number afterwards. The constructor has
// already put down the four bytes replaced here.
void StreamBytes::SetCount(std::int32_t count) {
    Put32(m_bytes, 0, count);
}

Bytes WritePlainStream(const Bytes& logical) {
    if (logical.size() < kHeaderSize)
        throw std::invalid_argument("a logical stream starts with its 8-byte header");
    return logical;
}

Bytes WriteChunkedStream(const Bytes& logical, const ChunkedOptions& options) {
    if (logical.size() < kHeaderSize || options.chunkSize <= 0)
        throw std::invalid_argument("a chunked stream needs its header and a positive chunk size");
    const auto size = static_cast<std::size_t>(options.chunkSize);
    const std::size_t body = logical.size() - kHeaderSize;
    // Rounds up: an 84-byte body in chunks of 16 gives (84 + 15) / 16 = 6 chunks, the last with 4
    // bytes. An empty body gives none.
    const std::size_t count = (body + size - 1) / size;

    Bytes chunks; // from the logical header on
    chunks.insert(chunks.end(), logical.begin(), logical.begin() + kHeaderSize);
    std::vector<std::int32_t> offsets;
    for (std::size_t k = 0; k < count; ++k) {
        // Offsets count from the logical header, not from the start of the file, so the first one
        // is 8.
        offsets.push_back(static_cast<std::int32_t>(chunks.size()));
        const std::size_t start = kHeaderSize + k * size;
        const Bytes packed =
            Compress(logical.data() + start, std::min(size, logical.size() - start));
        std::int32_t length = static_cast<std::int32_t>(packed.size());
        // Just the written length changes. The packed bytes stay whole, so the offsets of later
        // chunks remain true.
        if (options.compressedLength && options.compressedLength->index == k)
            length = options.compressedLength->value;
        Append32(chunks, length);
        chunks.insert(chunks.end(), packed.begin(), packed.end());
    }
    // An index beyond the last chunk is ignored.
    if (options.chunkOffset && options.chunkOffset->index < offsets.size())
        offsets[options.chunkOffset->index] = options.chunkOffset->value;

    // Order in the file: its own header, marked by -1 in the third word, then the offset table,
    // the uncompressed logical header and the chunks.
    Bytes out;
    Append32(out, options.writtenChunkCount.value_or(static_cast<std::int32_t>(count)));
    Append16(out, options.writtenChunkSize.value_or(options.chunkSize));
    Append16(out, -1);
    for (const std::int32_t offset : offsets)
        Append32(out, offset);
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

Bytes WriteContainer(const std::vector<Bytes>& entries, const ContainerOptions& options) {
    Bytes out;
    Append32(out, options.writtenEntryCount.value_or(static_cast<std::int32_t>(entries.size())));
    Append16(out, 0);
    Append16(out, -2);
    // Entry offsets count from the start of the file: with three entries the first lies at 8 + 4 *
    // 3 = 20.
    std::size_t at = kHeaderSize + 4 * entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::int32_t offset = static_cast<std::int32_t>(at);
        if (options.entryOffset && options.entryOffset->index == i)
            offset = options.entryOffset->value;
        Append32(out, offset);
        // Advances by the true size even after a patched offset, so the other entries can still be
        // found.
        at += entries[i].size();
    }
    for (const auto& entry : entries)
        out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

} // namespace testdata
