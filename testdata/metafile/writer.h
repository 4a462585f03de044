// Writes Windows metafiles (with or without the placeable header) and enhanced metafiles from a
// list of records, with switches that damage their sizes and counts, so that tests and fuzz
// seeds have real files to read. Independent of the reader: it shares no code with
// interchange/wmf.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace testdata {

using Bytes = std::vector<std::uint8_t>;

struct MetaRecord {
    std::uint32_t type = 0;              // enhanced record type, or Windows function number
    Bytes params;                        // everything after the size and type fields
    std::optional<std::uint32_t> size;   // written instead of the size (bytes, or Windows words)
};

// A record whose parameters are 32-bit (enhanced) or 16-bit (Windows) values.
MetaRecord EmfRecord(std::uint32_t type, std::initializer_list<std::int32_t> values);
MetaRecord WmfRecord(std::uint16_t function, std::initializer_list<std::int16_t> values);

void Append32(Bytes& bytes, std::uint32_t value);
void Append16(Bytes& bytes, std::uint16_t value);
// 8-bit text as it stands; with wide, each byte as a 16-bit character.
void AppendText(Bytes& bytes, std::string_view text, bool wide);
// Zero bytes up to a multiple of 4 (or 2 with halfWord).
void Pad(Bytes& bytes, bool halfWord = false);

// An enhanced text-output record (type 83 or 84) at point x, y, without spacing array unless
// given; chars, when set, is written instead of the text's length.
MetaRecord EmfText(std::int32_t x, std::int32_t y, std::string_view text, bool wide,
                   std::optional<std::uint32_t> chars = {});

struct EmfOptions {
    std::array<std::int32_t, 4> bounds{0, 0, 100, 100}; // left, top, right, bottom
    std::uint16_t handles = 1;
    std::optional<std::uint32_t> totalSize = std::nullopt;   // written instead of the file's size
    std::optional<std::uint32_t> recordCount = std::nullopt; // written instead of the number of records
    std::uint32_t trailing = 0;               // zero bytes after the file
};

// Header, the records, an end record.
Bytes WriteEmf(const std::vector<MetaRecord>& records, const EmfOptions& options = {});

struct WmfOptions {
    bool placeable = false;
    std::array<std::int16_t, 4> placeableBox{0, 0, 1000, 1000};
    std::uint16_t objects = 0;
    std::optional<std::uint32_t> wordCount = std::nullopt;   // written instead of the file's size in words
    std::optional<std::uint16_t> headerWords = std::nullopt; // written instead of 9
};

// Placeable header when asked, the 18-byte header, the records, the end record.
Bytes WriteWmf(const std::vector<MetaRecord>& records, const WmfOptions& options = {});

} // namespace testdata
