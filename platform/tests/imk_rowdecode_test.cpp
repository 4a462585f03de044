/*
 * Checks that pictures decoded row by row and reduced on the way equal the library's full decode
 * averaged in the same boxes, and that other forms or damaged data give an empty optional. The
 * builders write PNG, TIFF and JPEG files in memory from one pixel formula, with switches for the
 * form and the damage. The matching tests send the same bytes down both paths and compare sizes
 * before pixels, because the pixel comparison relies on equal sizes.
 */
#include "platform/imaging/rowdecode.h"

#include "platform/imaging/boxaverage.h"
#include "platform/imaging/codec.h"
#include "platform/imaging/header.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Neither side is a multiple of 4, so the last boxes are partial: 37 = 9 * 4 + 1 leaves a tenth
// column of boxes one pixel wide, and 23 = 5 * 4 + 3 a sixth row three pixels high.
constexpr std::int32_t kWidth = 37, kHeight = 23, kFactor = 4;
// RowsReduced passes only this hint while LibraryReduced averages by kFactor, so the hint and the
// constants have to change together.
constexpr imk_Size kHint{3, 1}; // boxes of kFactor for kWidth x kHeight

// Colours that change in every pixel, with an alpha channel that does too.
imk_Color PixelAt(std::int32_t x, std::int32_t y) {
    // The casts wrap modulo 256: at x = 52 the blue is 255 - 260 = -5, stored as 251. Alpha stays
    // within 40 to 255, so no pixel is fully transparent.
    return {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 11 + x * 3),
            static_cast<std::uint8_t>(255 - x * 5), static_cast<std::uint8_t>(40 + (x * y) % 216)};
}

// The bitmap averaged in boxes of factor x factor.
imk_Bitmap Averaged(const imk_Bitmap& full, std::int32_t factor) {
    imk_BoxAverage boxes(full.Size(), factor, factor);
    imk_Bitmap out(boxes.Size().width, boxes.Size().height, {0, 0, 0, 0});
    // Rows go in from top to bottom as packed four-byte pixels; row 2 of a 37-pixel picture starts
    // at byte 2 * 37 * 4 = 296.
    for (std::int32_t y = 0; y < full.Height(); ++y)
        boxes.AddRow(full.Pixels().data() + static_cast<std::size_t>(y) * full.Width() * 4, out);
    return out;
}

// The library's decode of the whole picture, averaged in the same boxes.
imk_Bitmap LibraryReduced(const std::vector<std::uint8_t>& bytes) {
    return Averaged(imk_Decode(bytes), kFactor);
}

std::optional<imk_Bitmap> RowsReduced(const std::vector<std::uint8_t>& bytes) {
    const imk_Header header = imk_ReadHeader(bytes, imk_DetectFormat(bytes));
    return imk_DecodeRowsReduced(bytes, header, kHint);
}

// Indexes b with positions taken from a, so both need the same size; callers assert that first.
// The bytes are promoted to int before the subtraction, so 130 - 200 gives -70 and counts as 70.
int LargestDifference(const imk_Bitmap& a, const imk_Bitmap& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.Pixels().size(); ++i)
        largest = std::max(largest, std::abs(a.Pixels()[i] - b.Pixels()[i]));
    return largest;
}

struct PngForm {
    int colourType;
    int depth;
    bool interlaced = false;
    bool transparentColour = false;
    double gamma = 0; // a gAMA chunk when not 0; decoders leave the samples as stored
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

std::vector<std::uint8_t> MakePng(const PngForm& form) {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value; aborting ends the test
    // program instead of going on with a half-written file.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_write_fn(png, &bytes, AppendBytes, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, form.depth, form.colourType,
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette picture has one channel, so the red byte of PixelAt serves as the index. It can
    // take any value from 0 to 255, which needs all 256 entries.
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                      static_cast<png_byte>(i / 2)};
    if (form.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, 256);
    png_color_16 transparent{0, 10, 20, 30, 0};
    if (form.gamma != 0)
        png_set_gAMA(png, info, form.gamma);
    if (form.transparentColour)
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    // Writes the chunks that precede the image data, so palette, gamma and transparent colour have
    // to be set in info by now.
    png_write_info(png, info);
    png_set_interlace_handling(png);
    const int channels = png_get_channels(png, info);
    const int bytesPerSample = form.depth / 8;
    std::vector<std::vector<std::uint8_t>> rows(kHeight);
    std::vector<png_bytep> pointers;
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const imk_Color c = PixelAt(x, y);
            const std::uint8_t rgba[] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < channels; ++k) {
                const std::uint8_t v = rgba[k == 1 && channels == 2 ? 3 : k];
                rows[y].push_back(v);
                // PNG stores 16-bit samples high byte first. The low byte varies with x, so
                // rounding to 8 bits matters: red at (1, 0) is 7, its low byte 7 ^ 13 = 10 and the
                // sample 7 * 256 + 10 = 1802.
                if (bytesPerSample == 2)
                    rows[y].push_back(static_cast<std::uint8_t>(v ^ (x * 13))); // low byte
            }
        }
        // Taken once the row is complete, since push_back may move its buffer; rows itself was
        // sized up front and does not grow.
        pointers.push_back(rows[y].data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A single-directory TIFF of 8-bit chunky samples, in strips of `rowsPerStrip` rows.
struct TiffForm {
    bool bigEndian = false;
    std::uint16_t samples = 3;
    std::uint16_t extraSample = 0; // 0: none; otherwise the ExtraSamples value
    // Changes the tag only: MakeTiff writes raw samples whatever the value, so a decoder has to
    // decline by the tag.
    std::uint16_t compression = 1;
    std::uint32_t rowsPerStrip = kHeight;
    // Alters the recorded byte count and the file length together, so a negative value gives a
    // strip that lies within the file but is too short for its rows.
    std::int64_t lastStripChange = 0;    // bytes added to (or cut from) the last strip
    std::uint32_t firstOffsetChange = 0; // added to the first strip's offset
};

// Lays out header, directory, bit depths, strip offsets, strip byte counts and pixels, in that
// order. The positions are computed before the directory is written, so the put calls have to
// match that arithmetic. In the default form ten entries end at 8 + 2 + 120 + 4 = 134, the depths
// take 6 bytes and the two one-entry arrays 4 each, which puts the pixels at 148.
std::vector<std::uint8_t> MakeTiff(const TiffForm& form) {
    std::vector<std::uint8_t> bytes;
    const auto put = [&](std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (form.bigEndian ? size - 1 - i : i);
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    bytes.push_back(form.bigEndian ? 'M' : 'I');
    bytes.push_back(form.bigEndian ? 'M' : 'I');
    put(42, 2);
    put(8, 4);
    // Rounded up so that a short last strip counts: 23 rows in strips of 5 give 27 / 5 = 5 strips,
    // the last with 3 rows.
    const std::uint32_t strips = (kHeight + form.rowsPerStrip - 1) / form.rowsPerStrip;
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    // TIFF wants ascending tags. Entries 2, 5 and 8 are filled in below by position, so an entry
    // inserted before them would shift those indices; the optional 338 is the highest tag and goes
    // last.
    std::vector<Entry> entries = {{256, 3, 1, kWidth},
                                  {257, 3, 1, kHeight},
                                  {258, 3, form.samples, 0},
                                  {259, 3, 1, form.compression},
                                  {262, 3, 1, 2},
                                  {273, 4, strips, 0},
                                  {277, 3, 1, form.samples},
                                  {278, 4, 1, form.rowsPerStrip},
                                  {279, 4, strips, 0},
                                  {284, 3, 1, 1}};
    if (form.extraSample != 0)
        entries.push_back({338, 3, 1, form.extraSample});
    const std::uint32_t directoryEnd = 8 + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
    const std::uint32_t depths = directoryEnd;
    const std::uint32_t offsetsAt = depths + 2 * form.samples;
    const std::uint32_t countsAt = offsetsAt + 4 * strips;
    const std::uint32_t pixelsAt = countsAt + 4 * strips;
    const std::uint32_t rowBytes = kWidth * form.samples;
    // Up to two 16-bit depths fit into the entry's own four bytes. With 8 in both halves the value
    // reads the same in either byte order; more depths need an offset instead.
    entries[2].value = form.samples <= 2 ? 0x00080008u : depths;
    entries[5].value = strips == 1 ? pixelsAt + form.firstOffsetChange : offsetsAt;
    // A row of three samples is 111 bytes, so the last of the 5-row strips holds 3 * 111 = 333
    // bytes, or 332 with a lastStripChange of -1.
    const auto stripBytes = [&](std::uint32_t s) {
        const std::uint32_t rows = std::min(form.rowsPerStrip, kHeight - s * form.rowsPerStrip);
        return static_cast<std::uint32_t>(rows * rowBytes +
                                          (s + 1 == strips ? form.lastStripChange : 0));
    };
    entries[8].value = strips == 1 ? stripBytes(0) : countsAt;
    put(entries.size(), 2);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        // A single 16-bit value sits in the first two bytes of the four-byte field. Written as
        // four big-endian bytes, 37 would put zeros there and read as 0.
        if (e.type == 3 && e.count == 1) {
            put(e.value, 2);
            put(0, 2);
        } else {
            put(e.value, 4);
        }
    }
    put(0, 4);
    for (int k = 0; k < form.samples; ++k)
        put(8, 2);
    for (std::uint32_t s = 0; s < strips; ++s)
        put(pixelsAt + s * form.rowsPerStrip * rowBytes + (s == 0 ? form.firstOffsetChange : 0), 4);
    for (std::uint32_t s = 0; s < strips; ++s)
        put(stripBytes(s), 4);
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const imk_Color c = PixelAt(x, y);
            const std::uint8_t rgba[] = {c.r, c.g, c.b, c.a};
            bytes.insert(bytes.end(), rgba, rgba + form.samples);
        }
    }
    bytes.resize(bytes.size() + form.lastStripChange); // padding, or a cut
    return bytes;
}

struct ReadCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int tolerance; // 16-bit samples may round the other way than the library
};

// A JPEG of width x height, the pattern of PixelAt without its alpha.
struct JpegForm {
    // Neither side is a multiple of the 16-pixel blocks of 4:2:0, so the right and bottom blocks
    // are only partly covered: 301 = 18 * 16 + 13 and 203 = 12 * 16 + 11.
    std::int32_t width = 301;
    std::int32_t height = 203;
    int components = 3;   // 1 grey, 3 YCbCr, 4 CMYK
    int lumaSampling = 2; // horizontal and vertical: 2 is 4:2:0, 1 is 4:4:4
    bool progressive = false;
    bool oneScanPerComponent = false;
    bool arithmetic = false;
    unsigned restartRows = 0;
    bool exif = false;
    std::size_t cut = 0; // bytes taken off the end
};

std::vector<std::uint8_t> MakeJpeg(const JpegForm& form) {
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the program on a fatal error.
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, the library allocates the output itself. The pointer and size are final
    // only after jpeg_finish_compress, and std::free releases the memory.
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = static_cast<JDIMENSION>(form.width);
    jpeg.image_height = static_cast<JDIMENSION>(form.height);
    jpeg.input_components = form.components;
    jpeg.in_color_space = form.components == 1   ? JCS_GRAYSCALE
                          : form.components == 3 ? JCS_RGB
                                                 : JCS_CMYK;
    // Chooses defaults from the input colour space, which therefore has to be set first. Sampling,
    // scans, coding and restarts come later because this call would reset them.
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 90, TRUE);
    if (form.components == 3)
        jpeg.comp_info[0].h_samp_factor = jpeg.comp_info[0].v_samp_factor = form.lumaSampling;
    if (form.progressive)
        jpeg_simple_progression(&jpeg);
    // Declared outside the branch because the compressor keeps a pointer to it while it works.
    jpeg_scan_info scans[3];
    if (form.oneScanPerComponent) {
        for (int c = 0; c < 3; ++c)
            scans[c] = {1, {c}, 0, 63, 0, 0};
        jpeg.scan_info = scans;
        jpeg.num_scans = 3;
    }
    jpeg.arith_code = form.arithmetic ? TRUE : FALSE;
    jpeg.restart_in_rows = static_cast<int>(form.restartRows);
    jpeg_start_compress(&jpeg, TRUE);
    // Extra markers belong between jpeg_start_compress and the first scanline. The length is given
    // explicitly because the two zero bytes are part of the data.
    if (form.exif)
        jpeg_write_marker(&jpeg, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>("Exif\0\0"), 6);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(form.width) * form.components);
    for (std::int32_t y = 0; y < form.height; ++y) {
        for (std::int32_t x = 0; x < form.width; ++x) {
            const imk_Color c = PixelAt(x, y);
            const std::uint8_t samples[] = {c.r, c.g, c.b, c.a};
            std::memcpy(&row[static_cast<std::size_t>(x) * form.components], samples,
                        static_cast<std::size_t>(form.components));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    std::vector<std::uint8_t> bytes(buffer, buffer + size - form.cut);
    std::free(buffer);
    return bytes;
}

// The library's decode for the hint, scaled by the library's reader, averaged in the same boxes.
imk_Bitmap LibraryReducedFor(const std::vector<std::uint8_t>& bytes, imk_Size hint) {
    // The factor comes from the size the library has already scaled to, not from the file's own,
    // or the reduction would be applied twice.
    const imk_Bitmap scaled = imk_Decode(bytes, hint);
    return Averaged(scaled, imk_ReductionFactor(scaled.Size(), hint));
}

// Every DCT scale the hints ask for (8/8 down to 1/8, then boxes) comes out exactly as the
// library's reader decodes it, in each sampling and in grey.
TEST(ImkRowDecode, JpegMatchesTheLibraryAtEveryScale) {
    const struct {
        const char* name;
        JpegForm form;
    } forms[] = {
        {"4:2:0", {}},
        {"4:4:4", {.lumaSampling = 1}},
        {"grey", {.components = 1}},
        {"restart markers", {.restartRows = 1}},
        {"small and odd", {.width = 19, .height = 9}},
    };
    // The 19 x 9 picture also meets hints larger than itself, such as 300 x 202.
    const imk_Size hints[] = {{300, 202}, {150, 101}, {100, 67}, {75, 50},
                              {37, 25},   {120, 20},  {10, 10},  {1, 1}};
    for (const auto& f : forms) {
        const std::vector<std::uint8_t> bytes = MakeJpeg(f.form);
        const imk_Header header = imk_ReadHeader(bytes, imk_Format::Jpeg);
        for (const imk_Size hint : hints) {
            SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(hint.width) + " x " +
                         std::to_string(hint.height));
            const auto rows = imk_DecodeRowsReduced(bytes, header, hint);
            ASSERT_TRUE(rows.has_value());
            const imk_Bitmap library = LibraryReducedFor(bytes, hint);
            ASSERT_EQ(rows->Size(), library.Size());
            EXPECT_EQ(LargestDifference(*rows, library), 0);
            EXPECT_EQ(rows->BitsPerPixel(), imk_Decode(bytes).BitsPerPixel());
            EXPECT_EQ(rows->XResolution(), imk_ReadInfo(bytes).xResolution);
        }
    }
}

// The cut file keeps its header, so the missing 400 bytes show only in the picture data, and the
// rows decoded before that point must not come back as a result.
TEST(ImkRowDecode, OtherJpegFormsAndDamageAreLeftToTheLibrary) {
    const struct {
        const char* name;
        JpegForm form;
    } forms[] = {
        {"progressive", {.progressive = true}},
        {"a scan per component", {.oneScanPerComponent = true}},
        {"arithmetic coding", {.arithmetic = true}},
        {"CMYK", {.components = 4}},
        {"camera block", {.exif = true}},
        {"cut short", {.cut = 400}},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        const std::vector<std::uint8_t> bytes = MakeJpeg(f.form);
        const imk_Header header = imk_ReadHeader(bytes, imk_Format::Jpeg);
        EXPECT_FALSE(imk_DecodeRowsReduced(bytes, header, {40, 40}).has_value());
    }
}

// Each form the row decoders read comes out as the library's whole decode averaged in boxes,
// partial boxes at the right and bottom included.
TEST(ImkRowDecode, ReadFormsMatchTheLibraryDecodeAveraged) {
    const imk_Bitmap gradient = [] {
        imk_Bitmap b(kWidth, kHeight);
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x)
                b.SetPixel(x, y, PixelAt(x, y));
        return b;
    }();
    const ReadCase cases[] = {
        {"Png rgb 8", MakePng({PNG_COLOR_TYPE_RGB, 8}), 0},
        {"Png rgba 8", MakePng({PNG_COLOR_TYPE_RGBA, 8}), 0},
        {"Png rgb 16", MakePng({PNG_COLOR_TYPE_RGB, 16}), 1},
        {"Png rgba 16", MakePng({PNG_COLOR_TYPE_RGBA, 16}), 1},
        {"Png with a gamma", MakePng({PNG_COLOR_TYPE_RGB, 8, false, false, 0.7}), 0},
        {"Png written by the layer", imk_Encode(gradient, {imk_Format::Png, 32}), 0},
        {"Tiff rgb one strip", MakeTiff({}), 0},
        {"Tiff rgba big-endian in strips", MakeTiff({true, 4, 2, 1, 5}), 0},
        {"Tiff rgb strips longer than needed", MakeTiff({false, 3, 0, 1, 4, 9}), 0},
        {"Tiff written by the layer",
         imk_Encode(gradient, {imk_Format::Tiff, 24, 75, imk_Compression::None}), 0},
        {"Tiff rgba written by the layer",
         imk_Encode(gradient, {imk_Format::Tiff, 32, 75, imk_Compression::None}), 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = RowsReduced(c.bytes);
        ASSERT_TRUE(rows.has_value());
        const imk_Bitmap library = LibraryReduced(c.bytes);
        ASSERT_EQ(rows->Size(), library.Size());
        // Fixed numbers catch the case where both paths agree on a wrong size.
        EXPECT_EQ(rows->Size(), (imk_Size{10, 6}));
        EXPECT_LE(LargestDifference(*rows, library), c.tolerance);
        const imk_FileInfo info = imk_ReadInfo(c.bytes);
        EXPECT_EQ(rows->BitsPerPixel(), imk_Decode(c.bytes).BitsPerPixel());
        EXPECT_EQ(rows->XResolution(), info.xResolution);
    }
}

// Forms and damage the row decoders leave to the library answer nothing.
TEST(ImkRowDecode, OtherFormsAndDamagedDataAreLeftToTheLibrary) {
    std::vector<std::uint8_t> badCrc = MakePng({PNG_COLOR_TYPE_RGB, 8});
    // IEND takes the last 12 bytes and the data chunk's checksum 4 more, so size - 20 is the first
    // of the four bytes of zlib's own checksum. The compressed pixels stay intact, so only
    // verifying a checksum reveals the damage.
    badCrc[badCrc.size() - 20] ^= 0x55; // inside the last image data chunk
    std::vector<std::uint8_t> cut = MakePng({PNG_COLOR_TYPE_RGB, 8});
    // Takes off IEND, the data chunk's checksum and the last 14 bytes of compressed data.
    cut.resize(cut.size() - 30);
    // In the last case the strip starts at 149 instead of 148, and 149 + 23 * 111 = 2702 is one
    // more than the file's 2701 bytes.
    const ReadCase cases[] = {
        {"Png interlaced", MakePng({PNG_COLOR_TYPE_RGB, 8, true}), 0},
        {"Png grey", MakePng({PNG_COLOR_TYPE_GRAY, 8}), 0},
        {"Png palette", MakePng({PNG_COLOR_TYPE_PALETTE, 8}), 0},
        {"Png transparent colour", MakePng({PNG_COLOR_TYPE_RGB, 8, false, true}), 0},
        {"Png damaged", badCrc, 0},
        {"Png cut short", cut, 0},
        {"Tiff compressed", MakeTiff({false, 3, 0, 5}), 0},
        {"Tiff associated alpha", MakeTiff({false, 4, 1}), 0},
        {"Tiff last strip short", MakeTiff({false, 3, 0, 1, 5, -1}), 0},
        {"Tiff strip past the end", MakeTiff({false, 3, 0, 1, kHeight, 0, 1}), 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RowsReduced(c.bytes).has_value());
    }
}

} // namespace
