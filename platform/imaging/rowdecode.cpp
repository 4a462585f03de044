// PNG rows through libpng, JPEG scanlines through libjpeg and uncompressed TIFF strips read in
// place, each row averaged into boxes as it comes.
#include "platform/imaging/rowdecode.h"

#include "platform/imaging/boxaverage.h"
#include "platform/imaging/bytereader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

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

// libjpeg's error manager first, so the library's pointer to it is a pointer to the whole.
struct JpegErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    bool warned = false;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Level -1 is a warning about the data (damage, a cut file); the others are traces.
void OnJpegMessage(j_common_ptr info, int level) {
    if (level < 0)
        reinterpret_cast<JpegErrors*>(info->err)->warned = true;
}

struct JpegReader {
    JpegErrors errors;
    jpeg_decompress_struct jpeg{};
    bool created = false;
    ~JpegReader() {
        if (created)
            jpeg_destroy_decompress(&jpeg);
    }
};

// The scale the library's own reader asks of libjpeg for a size hint: 1 / floor(the smaller
// ratio of the sides), which libjpeg rounds up to the next M/8; no scale unless both sides of
// the hint are smaller than the picture's.
unsigned JpegScaleDenominator(imk_Size size, imk_Size atLeast) {
    if (atLeast.width <= 0 || atLeast.height <= 0 || atLeast.width >= size.width ||
        atLeast.height >= size.height)
        return 1;
    return static_cast<unsigned>(
        std::min(size.width / atLeast.width, size.height / atLeast.height));
}

// The part of the JPEG decode that libjpeg may leave by a long jump: no object here needs its
// destructor run. Single-scan Huffman-coded YCbCr or grey of 8 bits only, whose decoding
// holds a few rows at a time whatever the picture's size.
bool ReadJpegRows(JpegReader& reader, std::span<const std::uint8_t> bytes, const imk_Size size,
                  imk_Size atLeast, std::vector<std::uint8_t>& row,
                  std::optional<imk_BoxAverage>& boxes, imk_Bitmap& out) {
    jpeg_decompress_struct& jpeg = reader.jpeg;
    if (setjmp(reader.errors.jump))
        return false;
    jpeg_create_decompress(&jpeg);
    reader.created = true;
    jpeg_mem_src(&jpeg, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&jpeg, TRUE) != JPEG_HEADER_OK)
        return false;
    const bool colour = jpeg.jpeg_color_space == JCS_YCbCr && jpeg.num_components == 3;
    const bool grey = jpeg.jpeg_color_space == JCS_GRAYSCALE && jpeg.num_components == 1;
    if (jpeg.image_width != static_cast<JDIMENSION>(size.width) ||
        jpeg.image_height != static_cast<JDIMENSION>(size.height) || !(colour || grey) ||
        jpeg.data_precision != 8 || jpeg.progressive_mode || jpeg.arith_code ||
        jpeg_has_multiple_scans(&jpeg))
        return false;
    jpeg.scale_num = 1;
    jpeg.scale_denom = JpegScaleDenominator(size, atLeast);
    jpeg.out_color_space = JCS_RGB;
    if (!jpeg_start_decompress(&jpeg) || jpeg.output_components != 3)
        return false;
    const imk_Size scaled{static_cast<std::int32_t>(jpeg.output_width),
                          static_cast<std::int32_t>(jpeg.output_height)};
    const std::int32_t factor = imk_ReductionFactor(scaled, atLeast);
    // Made once the row form is known; they belong to the caller, so a jump out of libjpeg
    // skips no destructor.
    boxes.emplace(scaled, factor, factor, 3);
    row.resize(static_cast<std::size_t>(scaled.width) * 3);
    out = imk_Bitmap(boxes->Size().width, boxes->Size().height, {0, 0, 0, 0});
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW rows[] = {row.data()};
        if (jpeg_read_scanlines(&jpeg, rows, 1) != 1)
            return false;
        boxes->AddRow(row.data(), out);
    }
    return jpeg_finish_decompress(&jpeg) != 0;
}

std::optional<imk_Bitmap> DecodeJpeg(std::span<const std::uint8_t> bytes, const imk_Size size,
                                     imk_Size atLeast) {
    JpegReader reader;
    reader.jpeg.err = jpeg_std_error(&reader.errors.manager);
    reader.errors.manager.error_exit = OnJpegError;
    reader.errors.manager.emit_message = OnJpegMessage;
    std::vector<std::uint8_t> row;
    std::optional<imk_BoxAverage> boxes;
    imk_Bitmap out;
    if (!ReadJpegRows(reader, bytes, size, atLeast, row, boxes, out) || reader.errors.warned)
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

std::int32_t imk_ReductionFactor(imk_Size size, imk_Size atLeast) {
    const auto across = std::int64_t{size.width} / (3 * std::int64_t{atLeast.width});
    const auto down = std::int64_t{size.height} / (3 * std::int64_t{atLeast.height});
    return static_cast<std::int32_t>(std::max<std::int64_t>(1, std::min(across, down)));
}

std::optional<imk_Bitmap> imk_DecodeRowsReduced(std::span<const std::uint8_t> bytes,
                                                const imk_Header& header, imk_Size atLeast) {
    if (!header.complete || atLeast.width <= 0 || atLeast.height <= 0)
        return std::nullopt;
    const imk_Size size{header.info.width, header.info.height};
    std::optional<imk_Bitmap> bitmap;
    if (header.info.format == imk_Format::Png)
        bitmap = DecodePng(bytes, size, imk_ReductionFactor(size, atLeast));
    else if (header.info.format == imk_Format::Tiff)
        bitmap = DecodeTiff(bytes, size, imk_ReductionFactor(size, atLeast));
    else if (header.info.format == imk_Format::Jpeg)
        bitmap = DecodeJpeg(bytes, size, atLeast);
    if (bitmap) {
        bitmap->SetBitsPerPixel(header.info.bitsPerPixel);
        bitmap->SetResolution(header.info.xResolution, header.info.yResolution);
    }
    return bitmap;
}
