// The writers of our own for the forms GraphicsMagick lacks, read back by GraphicsMagick where it
// reads them and by their layout where it does not (Photoshop, MS Paint).
#include "platform/imaging/codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Six colours in stripes, or black and white, of that size.
imk_Bitmap Picture(std::int32_t width, std::int32_t height, bool twoColours) {
    // The order matters: the two-colour picture uses entries 4 and 5, black and white. It starts
    // with white at (0, 0) and changes every three columns, so (3, 0) is black.
    constexpr imk_Color kColours[] = {{255, 0, 0, 255},   {0, 128, 0, 255}, {0, 0, 255, 255},
                                      {250, 250, 10, 255}, {0, 0, 0, 255},   {255, 255, 255, 255}};
    imk_Bitmap bitmap(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            bitmap.SetPixel(x, y,
                            twoColours ? kColours[(x / 3 + y) % 2 ? 4 : 5]
                                       : kColours[static_cast<std::size_t>(x / 2 + y) % 6]);
    return bitmap;
}

// Compares red, green and blue and leaves alpha out. Reading goes by the coordinates of a, so b
// must be at least as large.
int LargestDifference(const imk_Bitmap& a, const imk_Bitmap& b) {
    int largest = 0;
    for (std::int32_t y = 0; y < a.Height(); ++y)
        for (std::int32_t x = 0; x < a.Width(); ++x) {
            const imk_Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g),
                                std::abs(p.b - q.b)});
        }
    return largest;
}

// Reads size bytes, at most 4, with the least significant first: 0E 00 gives 14. It starts at the
// last byte so that each step can shift the value up by 8. The caller makes sure the bytes exist.
std::uint32_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

struct RoundTrip {
    const char* name;
    imk_Format format;
    int bits;
    imk_Compression compression;
    imk_ColorModel model;
    bool twoColours;
    // Five bits give steps of about 8, from 255 / 31, so the 8 allowed for Tga16 is one step.
    int tolerance; // 5-bit channels and YCbCr rounding
};

constexpr RoundTrip kRoundTrips[] = {
    {"BmpRle4", imk_Format::Bmp, 4, imk_Compression::Rle, imk_ColorModel::Rgb, false, 0},
    {"Tga16", imk_Format::Tga, 16, imk_Compression::None, imk_ColorModel::Rgb, false, 8},
    {"Pcx24", imk_Format::Pcx, 24, imk_Compression::Default, imk_ColorModel::Rgb, false, 0},
    {"Pcx8", imk_Format::Pcx, 8, imk_Compression::Default, imk_ColorModel::Rgb, false, 0},
    {"Pcx1", imk_Format::Pcx, 1, imk_Compression::Default, imk_ColorModel::Rgb, true, 0},
    {"TiffYCbCr", imk_Format::Tiff, 24, imk_Compression::None, imk_ColorModel::YCbCr, false, 3},
    {"TiffYCbCrPackBits", imk_Format::Tiff, 24, imk_Compression::PackBits, imk_ColorModel::YCbCr,
     false, 3},
    {"Pict4", imk_Format::Pict, 4, imk_Compression::None, imk_ColorModel::Rgb, false, 0},
    {"Pict1", imk_Format::Pict, 1, imk_Compression::None, imk_ColorModel::Rgb, true, 0},
};

class ImkOwnFormats : public ::testing::TestWithParam<RoundTrip> {};

// Odd widths leave half-filled bytes and odd line lengths; the wide one long packed rows.
TEST_P(ImkOwnFormats, ReadsBackThePicture) {
    const RoundTrip& c = GetParam();
    // At 1 bit a pixel, width 13 takes two bytes with three bits unused; at 4 bits it takes seven
    // with half of the last unused. Width 301 makes rows of 903 bytes at 24 bits, more than the
    // 128 a single PackBits run can cover.
    for (const std::int32_t width : {1, 13, 301}) {
        SCOPED_TRACE(width);
        const imk_Bitmap picture = Picture(width, 5, c.twoColours);
        imk_EncodeOptions options{c.format, c.bits};
        options.compression = c.compression;
        options.colorModel = c.model;
        const std::vector<std::uint8_t> bytes = imk_Encode(picture, options);
        const imk_FileInfo info = imk_ReadInfo(bytes);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.width, width);
        const imk_Bitmap back = imk_Decode(bytes);
        // Stops here on a mismatch, since the comparison below reads both pictures at the same
        // coordinates.
        ASSERT_EQ(back.Size(), picture.Size());
        EXPECT_LE(LargestDifference(back, picture), c.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, ImkOwnFormats, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImkOwnFormatsLayout, HeadersStateTheFormWritten) {
    const imk_Bitmap picture = Picture(13, 5, false);
    const auto rle4 = imk_Encode(picture, {imk_Format::Bmp, 4, 75, imk_Compression::Rle});
    EXPECT_EQ(Little(rle4, 28, 2), 4u);  // bits per pixel
    EXPECT_EQ(Little(rle4, 30, 4), 2u);  // run-length, 4 bits
    // The size stored in the header must be the compressed file's real length, which is known only
    // after the rows are packed.
    EXPECT_EQ(Little(rle4, 2, 4), rle4.size());
    const auto pcx = imk_Encode(picture, {imk_Format::Pcx, 24});
    EXPECT_EQ(Little(pcx, 66, 2), 14u);  // bytes per plane line, made even
    EXPECT_EQ(pcx[65], 3);               // planes
    const auto tga = imk_Encode(picture, {imk_Format::Tga, 16});
    // Byte 16 of a TGA header is the depth of a pixel.
    EXPECT_EQ(tga[16], 16);
}

TEST(ImkOwnFormatsLayout, PhotoshopFilesHoldPlanesOrIndexes) {
    const imk_Bitmap picture = Picture(13, 5, false);
    // The counterpart of Little for Photoshop files, which store the most significant byte first.
    const auto big = [](const std::vector<std::uint8_t>& b, std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | b[at + static_cast<std::size_t>(i)];
        return value;
    };
    const std::size_t pixels = 13 * 5;
    const auto rgb = imk_Encode(picture, {imk_Format::Psd, 24});
    // A 26-byte header, three empty sections of which only the 4-byte lengths remain, a 2-byte
    // compression field and three planes of 65 bytes: 235 in all. Fatal, because the loop below
    // indexes up to the last byte.
    ASSERT_EQ(rgb.size(), 26 + 4 + 4 + 4 + 2 + 3 * pixels);
    EXPECT_EQ(std::string(rgb.begin(), rgb.begin() + 4), "8BPS");
    EXPECT_EQ(big(rgb, 12, 2), 3u);  // channels
    EXPECT_EQ(big(rgb, 14, 4), 5u);  // height
    EXPECT_EQ(big(rgb, 18, 4), 13u); // width
    EXPECT_EQ(big(rgb, 24, 2), 3u);  // RGB
    const std::size_t planes = 40;
    for (std::size_t i = 0; i < pixels; ++i) {
        // Planes are stored row by row, so i = 14 is the pixel at (1, 1).
        const imk_Color c = picture.GetPixel(static_cast<std::int32_t>(i % 13),
                                             static_cast<std::int32_t>(i / 13));
        ASSERT_EQ(rgb[planes + i], c.r);
        ASSERT_EQ(rgb[planes + pixels + i], c.g);
        ASSERT_EQ(rgb[planes + 2 * pixels + i], c.b);
    }
    const auto indexed = imk_Encode(picture, {imk_Format::Psd, 8});
    // The indexed form differs by a colour table of 768 bytes behind its length field and a single
    // plane of indexes, which makes 873 bytes.
    ASSERT_EQ(indexed.size(), 26 + 4 + 768 + 4 + 4 + 2 + pixels);
    EXPECT_EQ(big(indexed, 12, 2), 1u);
    EXPECT_EQ(big(indexed, 24, 2), 2u); // indexed
    const std::size_t table = 30, data = 26 + 4 + 768 + 10;
    for (std::size_t i = 0; i < pixels; ++i) {
        const imk_Color c = picture.GetPixel(static_cast<std::int32_t>(i % 13),
                                             static_cast<std::int32_t>(i / 13));
        // The table holds 256 reds, then 256 greens, then 256 blues, so one index is looked up at
        // three places 256 bytes apart. Comparing colours and not indexes leaves the writer free
        // to order its palette.
        const std::size_t index = indexed[data + i];
        ASSERT_EQ(indexed[table + index], c.r);
        ASSERT_EQ(indexed[table + 256 + index], c.g);
        ASSERT_EQ(indexed[table + 512 + index], c.b);
    }
}

TEST(ImkOwnFormatsLayout, PaintFilesHaveACheckedHeaderAndWhiteBits) {
    const imk_Bitmap picture = Picture(13, 5, true);
    const auto msp = imk_Encode(picture, {imk_Format::Msp, 1});
    // Thirteen pixels at 1 bit round up to 2 bytes a row, for five rows after the 32-byte header.
    ASSERT_EQ(msp.size(), 32u + 2 * 5);
    // The header includes a checksum word that is the XOR of the other words, so XOR over all
    // sixteen must give 0.
    std::uint32_t check = 0;
    for (std::size_t i = 0; i < 32; i += 2)
        check ^= Little(msp, i, 2);
    EXPECT_EQ(check, 0u);
    EXPECT_EQ(std::string(msp.begin(), msp.begin() + 4), "DanM");
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 13; ++x) {
            // Red alone decides, because this picture holds nothing but black and white.
            const bool white = picture.GetPixel(x, y).r == 255;
            // The leftmost pixel is the highest bit: x = 12 is in the row's second byte at bit 7 -
            // 4 = 3. A set bit means white.
            const std::uint8_t byte = msp[32 + static_cast<std::size_t>(y) * 2 + x / 8];
            ASSERT_EQ(((byte >> (7 - x % 8)) & 1) == 1, white) << x << "," << y;
        }
}

} // namespace
