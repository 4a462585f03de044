// PNG rows through libpng and uncompressed TIFF strips read in place, each row averaged into
// boxes as it comes.
#include "platform/imaging/rowdecode.h"

#include "platform/imaging/boxaverage.h"
#include "platform/imaging/bytereader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

struct PngSource {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    bool warned = false;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->at)
        png_error(png, "the data ends early");
    std::memcpy(out, source->bytes.data() + source->at, length);
    source->at += length;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp png, png_const_charp) {
    static_cast<PngSource*>(png_get_error_ptr(png))->warned = true;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The part of the PNG decode that libpng may leave by a long jump: no object here needs its
// destructor run.
bool ReadPngRows(PngReader& reader, const imk_Size size, std::int32_t factor,
                 std::vector<std::uint8_t>& row, std::optional<imk_BoxAverage>& boxes,
                 imk_Bitmap& out) {
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    const bool truecolour = colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_RGBA;
    if (width != static_cast<png_uint_32>(size.width) ||
        height != static_cast<png_uint_32>(size.height) || !truecolour ||
        (depth != 8 && depth != 16) || interlace != PNG_INTERLACE_NONE ||
        png_get_valid(png, info, PNG_INFO_tRNS))
        return false;
    // Sixteen-bit samples to the nearest 8-bit level; the library may round some the other way.
    if (depth == 16)
        png_set_scale_16(png);
    png_read_update_info(png, info);
    const int channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(size.width) * channels)
        return false;
    // Made once the row form is known; they belong to the caller, so a jump out of libpng
    // skips no destructor.
    boxes.emplace(size, factor, factor, channels);
    row.resize(static_cast<std::size_t>(size.width) * channels);
    out = imk_Bitmap(boxes->Size().width, boxes->Size().height, {0, 0, 0, 0});
    for (std::int32_t y = 0; y < size.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        boxes->AddRow(row.data(), out);
    }
    png_read_end(png, nullptr);
    return true;
}

std::optional<imk_Bitmap> DecodePng(std::span<const std::uint8_t> bytes, const imk_Size size,
                                    std::int32_t factor) {
    PngSource source{bytes};
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
    if (!reader.png)
        throw std::bad_alloc();
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info)
        throw std::bad_alloc();
    png_set_read_fn(reader.png, &source, ReadPngBytes);
    png_set_user_limits(reader.png, static_cast<png_uint_32>(size.width),
                        static_cast<png_uint_32>(size.height));
    std::vector<std::uint8_t> row;
    std::optional<imk_BoxAverage> boxes;
    imk_Bitmap out;
    if (!ReadPngRows(reader, size, factor, row, boxes, out) || source.warned)
        return std::nullopt;
    return out;
}

// One field of a TIFF directory entry: SHORT and LONG values, inline when they fit.
class TiffEntry {
public:
    TiffEntry() = default;
    TiffEntry(const imk_ByteReader& in, std::size_t entry)
        : m_in(&in), m_type(in.U16(entry + 2)), m_count(in.U32(entry + 4)) {
        const std::size_t width = m_type == 3 ? 2 : m_type == 4 ? 4 : 0;
        const std::uint64_t total = std::uint64_t{m_count} * width;
        m_at = total <= 4 ? entry + 8 : in.U32(entry + 8);
        m_valid = width != 0 && m_count > 0 && in.Has(m_at, total);
    }

    bool Valid() const { return m_valid; }
    std::uint32_t Count() const { return m_count; }
    std::uint32_t operator[](std::uint32_t i) const {
        return m_type == 3 ? m_in->U16(m_at + 2 * std::size_t{i})
                           : m_in->U32(m_at + 4 * std::size_t{i});
    }

private:
    const imk_ByteReader* m_in = nullptr;
    std::uint16_t m_type = 0;
    std::uint32_t m_count = 0;
    std::size_t m_at = 0;
    bool m_valid = false;
};

std::optional<imk_Bitmap> DecodeTiff(std::span<const std::uint8_t> bytes, const imk_Size size,
                                     std::int32_t factor) {
    const imk_ByteReader in(bytes, !bytes.empty() && bytes[0] == 'M');
    const std::uint32_t directory = in.U32(4);
    const std::uint16_t entries = in.U16(directory);
    if (!in.Has(directory, 2 + 12 * std::size_t{entries}))
        return std::nullopt;
    std::uint32_t width = 0, height = 0, samples = 1, rowsPerStrip = 0xFFFFFFFF;
    std::uint32_t compression = 1, photometric = 0, planar = 1, predictor = 1;
    bool eightBits = false; // samples are of one bit unless the directory says otherwise
    TiffEntry offsets, counts, extra;
    for (std::uint16_t i = 0; i < entries; ++i) {
        const std::size_t at = directory + 2 + 12 * std::size_t{i};
        const std::uint16_t tag = in.U16(at);
        const TiffEntry entry(in, at);
        const bool one = entry.Valid() && entry.Count() == 1;
        switch (tag) {
        case 256:
            width = one ? entry[0] : 0;
            break;
        case 257:
            height = one ? entry[0] : 0;
            break;
        case 258: // every sample of 8 bits
            if (!entry.Valid())
                return std::nullopt;
            for (std::uint32_t k = 0; k < entry.Count(); ++k)
                if (entry[k] != 8)
                    return std::nullopt;
            eightBits = true;
            break;
        case 259:
            compression = one ? entry[0] : 0;
            break;
        case 262:
            photometric = one ? entry[0] : 0;
            break;
        case 273:
            offsets = entry;
            break;
        case 277:
            samples = one ? entry[0] : 0;
            break;
        case 278:
            rowsPerStrip = one ? entry[0] : 0;
            break;
        case 279:
            counts = entry;
            break;
        case 284:
            planar = one ? entry[0] : 0;
            break;
        case 317:
            predictor = one ? entry[0] : 0;
            break;
        case 338:
            extra = entry;
            break;
        case 322: // tiles
            return std::nullopt;
        case 339: // unsigned integers only
            if (!entry.Valid())
                return std::nullopt;
            for (std::uint32_t k = 0; k < entry.Count(); ++k)
                if (entry[k] != 1)
                    return std::nullopt;
            break;
        default:
            break;
        }
    }
    // RGB, or RGB with one alpha sample that is not premultiplied (unassociated, or unspecified
    // as the library writes it and reads it back).
    const bool rgb = samples == 3 && !extra.Valid();
    const bool rgba =
        samples == 4 && extra.Valid() && extra.Count() == 1 && (extra[0] == 0 || extra[0] == 2);
    if (width != static_cast<std::uint32_t>(size.width) ||
        height != static_cast<std::uint32_t>(size.height) || !eightBits || compression != 1 ||
        photometric != 2 || planar != 1 || predictor != 1 || rowsPerStrip == 0 || !(rgb || rgba))
        return std::nullopt;
    const std::uint64_t strips = (std::uint64_t{height} + rowsPerStrip - 1) / rowsPerStrip;
    if (!offsets.Valid() || !counts.Valid() || offsets.Count() != strips ||
        counts.Count() != strips)
        return std::nullopt;
    const std::size_t rowBytes = std::size_t{width} * samples;
    // Every strip must lie inside the bytes and hold all its rows before any is averaged.
    for (std::uint32_t s = 0; s < strips; ++s) {
        const std::uint64_t rows =
            std::min<std::uint64_t>(rowsPerStrip, height - std::uint64_t{s} * rowsPerStrip);
        if (counts[s] < rows * rowBytes || !in.Has(offsets[s], counts[s]))
            return std::nullopt;
    }
    imk_BoxAverage boxes(size, factor, factor, static_cast<int>(samples));
    imk_Bitmap out(boxes.Size().width, boxes.Size().height, {0, 0, 0, 0});
    for (std::uint32_t strip = 0, y = 0; strip < strips; ++strip) {
        const std::uint8_t* source = bytes.data() + offsets[strip];
        for (std::uint32_t r = 0; r < rowsPerStrip && y < height; ++r, ++y, source += rowBytes)
            boxes.AddRow(source, out);
    }
    return out;
}

} // namespace

std::optional<imk_Bitmap> imk_DecodeRowsReduced(std::span<const std::uint8_t> bytes,
                                                const imk_Header& header, std::int32_t factor) {
    if (!header.complete)
        return std::nullopt;
    const imk_Size size{header.info.width, header.info.height};
    std::optional<imk_Bitmap> bitmap;
    if (header.info.format == imk_Format::Png)
        bitmap = DecodePng(bytes, size, factor);
    else if (header.info.format == imk_Format::Tiff)
        bitmap = DecodeTiff(bytes, size, factor);
    if (bitmap) {
        bitmap->SetBitsPerPixel(header.info.bitsPerPixel);
        bitmap->SetResolution(header.info.xResolution, header.info.yResolution);
    }
    return bitmap;
}
