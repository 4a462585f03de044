// Metafile writer for fixtures.
#include "testdata/metafile/writer.h"

#include <algorithm>

namespace testdata {

namespace {

// Must equal the number of bytes WriteEmf appends before the first record: 8 + 32 for the two
// boxes + 20 up to the handles and their filler + 28 for the last seven values.
constexpr std::uint32_t kEmfHeaderBytes = 88;

// Overwrites four bytes that must exist already; used for sizes known only once the records are
// written.
void Put32At(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

// Shifting puts the lowest byte first whatever the byte order of the machine: 0x0102 becomes 02 01
// 00 00.
void Append32(Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Append16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendText(Bytes& bytes, std::string_view text, bool wide) {
    for (char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        if (wide)
            bytes.push_back(0);
    }
}

// Counts from the start of the vector. That suits a record's params too, because the fields
// written before them take 8 bytes in an enhanced file and 6 in a Windows one, multiples of the
// unit used there.
void Pad(Bytes& bytes, bool halfWord) {
    const std::size_t unit = halfWord ? 2 : 4;
    while (bytes.size() % unit != 0)
        bytes.push_back(0);
}

MetaRecord EmfRecord(std::uint32_t type, std::initializer_list<std::int32_t> values) {
    MetaRecord record{type, {}, {}};
    for (std::int32_t value : values)
        Append32(record.params, static_cast<std::uint32_t>(value));
    return record;
}

// Negative values keep their two's complement bits: -12 is stored as F4 FF.
MetaRecord WmfRecord(std::uint16_t function, std::initializer_list<std::int16_t> values) {
    MetaRecord record{function, {}, {}};
    for (std::int16_t value : values)
        Append16(record.params, static_cast<std::uint16_t>(value));
    return record;
}

MetaRecord EmfText(std::int32_t x, std::int32_t y, std::string_view text, bool wide,
                   std::optional<std::uint32_t> chars) {
    MetaRecord record = EmfRecord(wide ? 84 : 83, {x, y, x + 10, y + 10, 1, 0, 0, x, y});
    // A count given by the caller changes this field alone; the text and the record's size stay as
    // they are.
    Append32(record.params, chars.value_or(static_cast<std::uint32_t>(text.size())));
    // 76 counts from the start of the record: 8 for type and size, 36 for the nine values, 8 for
    // the count and this offset, and 24 for the six zeros below.
    Append32(record.params, 76); // the text right after the fixed fields
    for (int i = 0; i < 6; ++i)
        Append32(record.params, 0); // options, clipping box, no spacing array
    AppendText(record.params, text, wide);
    Pad(record.params);
    return record;
}

Bytes WriteEmf(const std::vector<MetaRecord>& records, const EmfOptions& options) {
    Bytes bytes;
    Append32(bytes, 1);
    Append32(bytes, kEmfHeaderBytes);
    for (std::int32_t v : options.bounds)
        Append32(bytes, static_cast<std::uint32_t>(v));
    // Converts pixels at 96 to the inch into hundredths of a millimetre, rounding towards zero:
    // 100 gives 2645. The product must fit 32 bits, which limits a bound to about 845,000.
    for (std::int32_t v : options.bounds)
        Append32(bytes, static_cast<std::uint32_t>(v * 2540 / 96));
    Append32(bytes, 0x464D4520);
    Append32(bytes, 0x10000);
    Append32(bytes, 0); // total size, below
    // The 2 added are the header and the end record.
    Append32(bytes, options.recordCount.value_or(static_cast<std::uint32_t>(records.size() + 2)));
    Append16(bytes, options.handles);
    Append16(bytes, 0);
    for (std::uint32_t v : {0u, 0u, 0u, 1280u, 1024u, 339u, 271u})
        Append32(bytes, v);
    for (const MetaRecord& record : records) {
        Append32(bytes, record.type);
        // The 8 bytes are type and size. No padding is added here, so params must already be a
        // multiple of 4 long.
        Append32(bytes, record.size.value_or(static_cast<std::uint32_t>(record.params.size() + 8)));
        bytes.insert(bytes.end(), record.params.begin(), record.params.end());
    }
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u})
        Append32(bytes, v);
    // The size field lies behind 8 + 32 + 4 + 4 = 48 bytes. It is filled in before the trailing
    // zeros are added, so they are not counted.
    Put32At(bytes, 48, options.totalSize.value_or(static_cast<std::uint32_t>(bytes.size())));
    bytes.resize(bytes.size() + options.trailing, 0);
    return bytes;
}

Bytes WriteWmf(const std::vector<MetaRecord>& records, const WmfOptions& options) {
    Bytes body;
    Append16(body, 1);                             // in memory
    Append16(body, options.headerWords.value_or(9));
    Append16(body, 0x0300);
    Append32(body, 0);                             // size in words, below
    Append16(body, options.objects);
    // The end record takes 3 words, so no file has a smaller maximum.
    std::uint32_t largest = 3;
    std::size_t largestAt = body.size();
    Append32(body, 0);                             // largest record, below
    Append16(body, 0);
    for (const MetaRecord& record : records) {
        // Three words hold size and function, and an odd byte count is rounded up: 5 bytes of
        // params give 3 + 3 = 6 words. The Pad after the insert adds the byte counted here.
        const auto words = static_cast<std::uint32_t>(3 + (record.params.size() + 1) / 2);
        largest = std::max(largest, words);
        Append32(body, record.size.value_or(words));
        Append16(body, static_cast<std::uint16_t>(record.type));
        body.insert(body.end(), record.params.begin(), record.params.end());
        Pad(body, true);
    }
    Append32(body, 3);
    Append16(body, 0);
    // The size field follows three 16-bit values, hence 6. The placeable header is put in front
    // only later and so stays out of this count.
    Put32At(body, 6, options.wordCount.value_or(static_cast<std::uint32_t>(body.size() / 2)));
    Put32At(body, largestAt, largest);
    if (!options.placeable)
        return body;
    Bytes bytes;
    Append32(bytes, 0x9AC6CDD7);
    Append16(bytes, 0);
    for (std::int16_t v : options.placeableBox)
        Append16(bytes, static_cast<std::uint16_t>(v));
    Append16(bytes, 1440);
    Append32(bytes, 0);
    // Combines the ten 16-bit words written so far by exclusive or, so it must run before the
    // checksum and the body are appended.
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        checksum ^= static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8);
    Append16(bytes, checksum);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

} // namespace testdata
