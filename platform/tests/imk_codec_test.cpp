/*
 * Encodes small synthetic bitmaps in memory, reads them back and compares format, size, depth,
 * transparency, resolution, frames and pixels with what went in. Each row of the round-trip table
 * pairs a form with a pattern it can hold, and LargestDifference turns the pixel comparison into
 * one number that the row bounds with its tolerance. Other tests cover refusals: junk, an empty
 * bitmap, an unsupported depth, cut-off files and pictures over the size limit. That limit is
 * shared state, so the test that lowers it puts it back before it ends.
 */
#include "platform/imaging/codec.h"

#include "platform/imaging/error.h"
#include "platform/imaging/transform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Each pattern suits a kind of form: two colours for 1 bit, six for palettes of 4 or 8 bits,
// smooth channels for true colour and varying alpha for 32 bits. A richer pattern in a poorer form
// would lose colours and miss a tolerance of 0.
enum class Pattern { BlackWhite, FewColours, Gradient, Translucent };

// Width and height must both be at least 2, because the ramps below divide by width - 1 and height
// - 1.
imk_Bitmap MakeBitmap(Pattern pattern, std::int32_t width = 13, std::int32_t height = 7) {
    constexpr imk_Color kFew[] = {{255, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 255, 255}, {250, 250, 10, 255},
                                  {0, 0, 0, 255},   {255, 255, 255, 255}};
    imk_Bitmap bitmap(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Both ramps run from 0 at the first column or row to exactly 255 at the last: with
            // width 13, x = 1 gives 255 / 12 = 21 and x = 12 gives 255.
            const auto v = static_cast<std::uint8_t>((x * 255) / (width - 1));
            const auto w = static_cast<std::uint8_t>((y * 255) / (height - 1));
            switch (pattern) {
            case Pattern::BlackWhite:
                bitmap.SetPixel(x, y, (x + y) % 3 == 0 ? imk_Color{0, 0, 0, 255} : imk_Color{255, 255, 255, 255});
                break;
            case Pattern::FewColours:
                // Each row starts two colours further on, so row 1 begins with kFew[2]. Neighbours
                // differ in both directions, which leaves run-length forms no runs to shorten
                // within a row.
                bitmap.SetPixel(x, y, kFew[static_cast<std::size_t>(x + 2 * y) % std::size(kFew)]);
                break;
            case Pattern::Gradient:
                // Blue falls from 255 to 128 while red rises, since v = 255 gives 255 - 127.
                bitmap.SetPixel(x, y, {v, w, static_cast<std::uint8_t>(255 - v / 2), 255});
                break;
            case Pattern::Translucent:
                // Odd columns are opaque; even ones have alpha 40 in the top row and 100 in row 6.
                // Alpha never is 0 at the sizes used here, so no pixel's colour can be dropped as
                // invisible. From row 22 on, 40 + y * 10 would pass 255 and wrap.
                bitmap.SetPixel(x, y, {v, w, 90, static_cast<std::uint8_t>(x % 2 ? 255 : 40 + y * 10)});
                break;
            }
        }
    }
    return bitmap;
}

// Indexes b with the positions of a, so the caller must first make sure that the sizes agree. The
// subtraction is done in int, so 10 against 250 counts as 240 and does not wrap.
int LargestDifference(const imk_Bitmap& a, const imk_Bitmap& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.Pixels().size(); ++i)
        largest = std::max(largest, std::abs(a.Pixels()[i] - b.Pixels()[i]));
    return largest;
}

struct RoundTripCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold nothing but
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    imk_Format format;
    int bits;
    imk_Compression compression;
    imk_ColorModel model;
    Pattern pattern;
    int tolerance;      // largest channel difference allowed; 0 for lossless forms
    bool grey;          // the form keeps grey levels only
};

constexpr auto kNone = imk_Compression::Default;
constexpr auto kRgb = imk_ColorModel::Rgb;
// A tolerance above 0 stands only in rows with JPEG compression or with a CMYK or YCbCr model,
// where converting the channels rounds them. Any other row must return the exact pixels.
constexpr RoundTripCase kRoundTrips[] = {
    {"Bmp1", imk_Format::Bmp, 1, kNone, kRgb, Pattern::BlackWhite, 0, false},
    {"Bmp4", imk_Format::Bmp, 4, kNone, kRgb, Pattern::FewColours, 0, false},
    {"Bmp8", imk_Format::Bmp, 8, kNone, kRgb, Pattern::FewColours, 0, false},
    {"Bmp8Rle", imk_Format::Bmp, 8, imk_Compression::Rle, kRgb, Pattern::FewColours, 0, false},
    {"Bmp24", imk_Format::Bmp, 24, kNone, kRgb, Pattern::Gradient, 0, false},
    {"Jpeg24", imk_Format::Jpeg, 24, kNone, kRgb, Pattern::Gradient, 40, false},
    {"JpegGrey8", imk_Format::Jpeg, 8, kNone, kRgb, Pattern::Gradient, 12, true},
    {"Png1", imk_Format::Png, 1, kNone, kRgb, Pattern::BlackWhite, 0, false},
    {"Png8", imk_Format::Png, 8, kNone, kRgb, Pattern::FewColours, 0, false},
    {"Png24", imk_Format::Png, 24, kNone, kRgb, Pattern::Gradient, 0, false},
    {"Png32", imk_Format::Png, 32, kNone, kRgb, Pattern::Translucent, 0, false},
    {"Gif8", imk_Format::Gif, 8, kNone, kRgb, Pattern::FewColours, 0, false},
    {"Tiff8", imk_Format::Tiff, 8, kNone, kRgb, Pattern::FewColours, 0, false},
    {"Tiff8PackBits", imk_Format::Tiff, 8, imk_Compression::PackBits, kRgb, Pattern::FewColours, 0, false},
    {"Tiff8JpegGrey", imk_Format::Tiff, 8, imk_Compression::Jpeg, kRgb, Pattern::Gradient, 12, true},
    {"Tiff24", imk_Format::Tiff, 24, imk_Compression::None, kRgb, Pattern::Gradient, 0, false},
    {"Tiff24PackBits", imk_Format::Tiff, 24, imk_Compression::PackBits, kRgb, Pattern::Gradient, 0, false},
    {"Tiff24Lzw", imk_Format::Tiff, 24, imk_Compression::Lzw, kRgb, Pattern::Gradient, 0, false},
    {"Tiff24Jpeg", imk_Format::Tiff, 24, imk_Compression::Jpeg, kRgb, Pattern::Gradient, 40, false},
    {"Tiff24Cmyk", imk_Format::Tiff, 24, kNone, imk_ColorModel::Cmyk, Pattern::Gradient, 2, false},
    {"Tiff24CmykPackBits", imk_Format::Tiff, 24, imk_Compression::PackBits, imk_ColorModel::Cmyk, Pattern::Gradient, 2, false},
    {"Tiff24YCbCr", imk_Format::Tiff, 24, kNone, imk_ColorModel::YCbCr, Pattern::Gradient, 3, false},
    {"Tiff32", imk_Format::Tiff, 32, kNone, kRgb, Pattern::Translucent, 0, false},
    {"Pcx1", imk_Format::Pcx, 1, kNone, kRgb, Pattern::BlackWhite, 0, false},
    {"Pcx8", imk_Format::Pcx, 8, kNone, kRgb, Pattern::FewColours, 0, false},
    {"Pcx24", imk_Format::Pcx, 24, kNone, kRgb, Pattern::Gradient, 0, false},
    {"Tga8", imk_Format::Tga, 8, kNone, kRgb, Pattern::FewColours, 0, false},
    {"Tga24", imk_Format::Tga, 24, kNone, kRgb, Pattern::Gradient, 0, false},
    {"Tga24Rle", imk_Format::Tga, 24, imk_Compression::Rle, kRgb, Pattern::Gradient, 0, false},
    {"Tga32", imk_Format::Tga, 32, kNone, kRgb, Pattern::Translucent, 0, false},
    {"Pict24", imk_Format::Pict, 24, kNone, kRgb, Pattern::Gradient, 0, false},
};

class ImkCodecRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ImkCodecRoundTrip, DecodesWhatItEncoded) {
    const RoundTripCase& c = GetParam();
    const imk_Bitmap source = MakeBitmap(c.pattern);
    imk_EncodeOptions options;
    options.format = c.format;
    options.bitsPerPixel = c.bits;
    options.compression = c.compression;
    options.colorModel = c.model;
    // The tolerances of the JPEG rows go with this quality; a lower one quantises more coarsely
    // and gives larger differences.
    options.quality = 90;
    const std::vector<std::uint8_t> bytes = imk_Encode(source, options);

    EXPECT_EQ(imk_DetectFormat(bytes), c.format);
    const imk_FileInfo info = imk_ReadInfo(bytes);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.width, source.Width());
    EXPECT_EQ(info.height, source.Height());
    EXPECT_EQ(info.fileSize, bytes.size());
    EXPECT_EQ(info.frameCount, 1);

    const imk_Bitmap decoded = imk_Decode(bytes);
    // Has to be the fatal form: LargestDifference walks both bitmaps by one index and must not run
    // on different sizes.
    ASSERT_EQ(decoded.Size(), source.Size());
    imk_Bitmap expected = source;
    // A grey form cannot give colours back, so the expected picture goes through the grey
    // conversion first, and the tolerance is left to cover the compression loss.
    if (c.grey)
        imk_ConvertToGrey(expected);
    EXPECT_LE(LargestDifference(decoded, expected), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImkCodecRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImkCodec, ReportsTheSourceDepthOfPaletteAndTrueColourFiles) {
    struct DepthCase { int bits; Pattern pattern; };
    // Six colours do not fit in 1 bit, hence BlackWhite there; FewColours fits the 16 entries of a
    // 4-bit palette.
    constexpr DepthCase kDepths[] = {{1, Pattern::BlackWhite}, {4, Pattern::FewColours}, {8, Pattern::FewColours},
                                     {24, Pattern::Gradient}};
    for (const auto& c : kDepths) {
        SCOPED_TRACE(c.bits);
        imk_EncodeOptions options{imk_Format::Bmp, c.bits};
        const auto bytes = imk_Encode(MakeBitmap(c.pattern), options);
        EXPECT_EQ(imk_ReadInfo(bytes).bitsPerPixel, c.bits);
        const imk_Bitmap decoded = imk_Decode(bytes);
        EXPECT_EQ(decoded.BitsPerPixel(), c.bits);
        // Up to 8 bits the decoded bitmap must still carry its palette; at 24 bits it holds
        // colours directly.
        EXPECT_EQ(decoded.HasPalette(), c.bits <= 8);
    }
    for (const int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        // The source has alpha in both rounds, so the reported depth has to follow the 24 or 32
        // asked for and not the content.
        const auto png = imk_Encode(MakeBitmap(Pattern::Translucent), {imk_Format::Png, bits});
        EXPECT_EQ(imk_ReadInfo(png).bitsPerPixel, bits);
        EXPECT_EQ(imk_Decode(png).BitsPerPixel(), bits);
    }
}

TEST(ImkCodec, AlphaAndTransparentColourSurvive) {
    const auto png = imk_Encode(MakeBitmap(Pattern::Translucent), {imk_Format::Png, 32});
    EXPECT_TRUE(imk_ReadInfo(png).mayBeTransparent);
    EXPECT_TRUE(imk_Decode(png).HasAlpha());

    imk_Bitmap holed = MakeBitmap(Pattern::FewColours);
    // The hole shares its RGB with the opaque black in kFew, so alpha alone tells the two apart. A
    // GIF pixel is either transparent or opaque, with nothing between, so the blue neighbour at
    // (4, 2) must come back with alpha 255.
    holed.SetPixel(3, 2, {0, 0, 0, 0});
    const auto gif = imk_Encode(holed, {imk_Format::Gif, 8});
    EXPECT_TRUE(imk_ReadInfo(gif).mayBeTransparent);
    const imk_Bitmap decoded = imk_Decode(gif);
    EXPECT_TRUE(decoded.HasTransparentColor());
    EXPECT_EQ(decoded.GetPixel(3, 2).a, 0);
    EXPECT_EQ(decoded.GetPixel(4, 2).a, 255);

    const auto opaque = imk_Encode(MakeBitmap(Pattern::Gradient), {imk_Format::Png, 24});
    EXPECT_FALSE(imk_ReadInfo(opaque).mayBeTransparent);
    EXPECT_FALSE(imk_Decode(opaque).HasTransparentColor());
}

TEST(ImkCodec, ResolutionTravelsInDotsPerInch) {
    imk_Bitmap bitmap = MakeBitmap(Pattern::Gradient);
    // Different values for the two axes make a swap of x and y show up.
    bitmap.SetResolution(300, 150);
    for (const imk_Format format : {imk_Format::Png, imk_Format::Jpeg, imk_Format::Tiff, imk_Format::Bmp}) {
        SCOPED_TRACE(static_cast<int>(format));
        const imk_FileInfo info = imk_ReadInfo(imk_Encode(bitmap, {format, 24}));
        // PNG and BMP store whole pixels per metre, so the value goes through a conversion: 300
        // dpi becomes 11811, which is 299.9994 dpi on the way back. Truncating that gives 299,
        // which a margin of 1 still accepts.
        EXPECT_NEAR(info.xResolution, 300, 1);
        EXPECT_NEAR(info.yResolution, 150, 1);
    }
}

TEST(ImkCodec, AnimationKeepsItsFramesAndDelays) {
    std::vector<imk_Frame> frames;
    for (std::int32_t i = 0; i < 3; ++i) {
        // Red of 0, 80 and 160 and delays of 10, 20 and 30 make each frame recognisable, so lost,
        // repeated or reordered frames are noticed.
        imk_Bitmap bitmap(6, 4, {static_cast<std::uint8_t>(80 * i), 0, 255, 255});
        frames.push_back({std::move(bitmap), 10 * (i + 1)});
    }
    const auto gif = imk_EncodeAnimation(frames);
    EXPECT_EQ(imk_ReadInfo(gif).frameCount, 3);
    const std::vector<imk_Frame> decoded = imk_DecodeFrames(gif);
    // Fatal, because the loop below indexes three decoded frames.
    ASSERT_EQ(decoded.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(decoded[i].delay, frames[i].delay);
        EXPECT_EQ(decoded[i].bitmap.Size(), (imk_Size{6, 4}));
        EXPECT_EQ(decoded[i].bitmap.GetPixel(5, 3), frames[i].bitmap.GetPixel(5, 3));
    }
    // Decoding an animation as a single picture yields its first frame.
    EXPECT_EQ(imk_Decode(gif).GetPixel(0, 0), frames[0].bitmap.GetPixel(0, 0));
    EXPECT_THROW(imk_EncodeAnimation({}), imk_Error);
}

TEST(ImkCodec, EpsIsWrittenButNeverInterpreted) {
    const auto eps = imk_Encode(MakeBitmap(Pattern::Gradient), {imk_Format::Eps, 24});
    // Detecting and decoding answer separately: a format can be recognised by its bytes and still
    // be refused by the decoder.
    EXPECT_EQ(imk_DetectFormat(eps), imk_Format::Eps);
    EXPECT_THROW(imk_Decode(eps), imk_Error);
}

TEST(ImkCodec, RefusesJunkAndEmptyInput) {
    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_EQ(imk_DetectFormat(junk), imk_Format::Unknown);
    EXPECT_THROW(imk_ReadInfo(junk), imk_Error);
    EXPECT_THROW(imk_Decode(junk), imk_Error);
    EXPECT_THROW(imk_Decode({}), imk_Error);
    // Bad arguments to the encoder, an empty bitmap or a depth of 7, raise the same exception type
    // as bad bytes given to the decoder.
    EXPECT_THROW(imk_Encode(imk_Bitmap(), {imk_Format::Png}), imk_Error);
    EXPECT_THROW(imk_Encode(MakeBitmap(Pattern::Gradient), {imk_Format::Png, 7}), imk_Error);
}

TEST(ImkCodec, RefusesPicturesOverTheSizeLimit) {
    // Must be encoded before the limit drops, because constructing a 40 pixel wide bitmap is
    // itself refused afterwards.
    const auto png = imk_Encode(MakeBitmap(Pattern::Gradient, 40, 30), {imk_Format::Png, 24});
    // The width of 40 is one over the limit while the height of 30 is far inside it, so one side
    // alone has to be enough for a refusal.
    imk_SetSizeLimit({39, 1000});
    // Caught by hand because the message is checked too: it must name both the picture's size and
    // the limit.
    try {
        imk_Decode(png);
        ADD_FAILURE() << "decoded over the limit";
    } catch (const imk_Error& e) {
        EXPECT_NE(std::string(e.what()).find("40 x 30 pixels exceeds the limit of 39 x 1000"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW(imk_ReadInfo(png), imk_Error);
    EXPECT_THROW(imk_Bitmap(40, 1), imk_Error);
    // Later tests in the same process depend on this reset. The checks above are non-fatal so that
    // a failing one still gets here.
    imk_SetSizeLimit({20000, 20000});
    EXPECT_EQ(imk_Decode(png).Width(), 40);
}

TEST(ImkCodec, EveryTruncationOfAFileFailsCleanly) {
    for (const imk_Format format : {imk_Format::Png, imk_Format::Jpeg, imk_Format::Gif, imk_Format::Bmp,
                                    imk_Format::Tiff, imk_Format::Pcx, imk_Format::Tga}) {
        SCOPED_TRACE(static_cast<int>(format));
        // Kept to 5 x 4 pixels because the file is decoded once for every possible length.
        const auto bytes = imk_Encode(MakeBitmap(Pattern::Gradient, 5, 4), {format, 24});
        // Cuts are compared with the decoded whole file and not with the source, since JPEG does
        // not return the source exactly.
        const imk_Bitmap whole = imk_Decode(bytes);
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            const std::span<const std::uint8_t> part(bytes.data(), length);
            // Only a cut in the bytes after the pixel data may still decode, and then completely.
            try {
                // An imk_Error is an accepted outcome; an exception of another type escapes the
                // handler and fails the test.
                EXPECT_EQ(imk_Decode(part), whole) << "length " << length << " of " << bytes.size();
            } catch (const imk_Error&) {
            }
        }
    }
}

TEST(ImkCodec, FilesRoundTripThroughTheirPath) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("imk_codec_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "picture with space.png";
    const imk_Bitmap source = MakeBitmap(Pattern::Gradient);
    imk_EncodeFile(source, path, {imk_Format::Png, 24});
    EXPECT_EQ(imk_ReadFileInfo(path).fileSize, std::filesystem::file_size(path));
    EXPECT_EQ(LargestDifference(imk_DecodeFile(path), source), 0);
    EXPECT_THROW(imk_DecodeFile(dir / "missing.png"), imk_Error);
    // The folder "no" does not exist, so this also holds the writer to reporting a missing parent
    // directory.
    EXPECT_THROW(imk_EncodeFile(source, dir / "no" / "folder.png", {imk_Format::Png}), imk_Error);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(ImkCodec, LeastSizeLetsJpegDecodeSmallerButNeverBelowIt) {
    const imk_Bitmap source(400, 300, {30, 60, 90, 255});
    const auto jpeg = imk_Encode(source, {imk_Format::Jpeg, 24});
    // An eighth of 400 x 300 would be about 50 x 38, whose height is under the hint, so the
    // decoder must settle for a milder reduction.
    const imk_Bitmap reduced = imk_Decode(jpeg, {40, 40});
    EXPECT_LT(reduced.Width(), 400);
    EXPECT_GE(reduced.Width(), 40);
    EXPECT_GE(reduced.Height(), 40);
    // A hint larger than the picture never enlarges it.
    EXPECT_EQ(imk_Decode(jpeg, {1000, 1000}).Size(), source.Size());
    const auto png = imk_Encode(source, {imk_Format::Png, 24});
    // The hint is only a permission to scale while decoding; PNG comes back at full size.
    EXPECT_EQ(imk_Decode(png, {40, 40}).Size(), source.Size());
}

}  // namespace

namespace {

// Any format comes out averaged down by a whole factor that keeps both sides at least three
// times the hint (a JPEG's decoder may scale it down to the hint itself first); colours survive
// the averaging.
TEST(ImkCodec, ReducedDecodeAveragesEveryFormatDownToThreeTimesTheHint) {
    const imk_Bitmap source(400, 300, {30, 60, 90, 255});
    struct Case {
        imk_Format format;
        // Smallest side allowed in the result: three times the hint of 40, or the hint itself for
        // JPEG.
        std::int32_t least;
    };
    for (const Case c : {Case{imk_Format::Png, 120}, Case{imk_Format::Tiff, 120},
                         Case{imk_Format::Bmp, 120}, Case{imk_Format::Jpeg, 40}}) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const auto bytes = imk_Encode(source, {c.format, 24});
        // For the formats held to 120, halving gives 200 x 150, while a third would give a height
        // of 100, so 2 is the largest factor that fits.
        const imk_Bitmap reduced = imk_DecodeReduced(bytes, {40, 40});
        EXPECT_LT(reduced.Width(), 400);
        EXPECT_GE(reduced.Width(), c.least);
        EXPECT_GE(reduced.Height(), c.least);
        EXPECT_EQ(reduced.BitsPerPixel(), 24);
        // The expected bitmap is built at the reduced size because LargestDifference needs equal
        // sizes. Averaging a single colour must return that colour, up to rounding and JPEG loss.
        EXPECT_LE(LargestDifference(
                      reduced, imk_Bitmap(reduced.Width(), reduced.Height(), {30, 60, 90, 255})),
                  3);
        // Half of 300 is 150, already below the hint of 200, so no format may shrink here.
        EXPECT_EQ(imk_DecodeReduced(bytes, {200, 200}).Size(), source.Size());
    }
    // Three times the hint is 30, so the factor is 2. Sizes round up: 121 gives 61 and 61 gives
    // 31, with the last column and row averaged from boxes that are only partly filled.
    const auto odd = imk_Encode(MakeBitmap(Pattern::Gradient, 121, 61), {imk_Format::Png, 24});
    EXPECT_EQ(imk_DecodeReduced(odd, {10, 10}).Size(), (imk_Size{61, 31}))
        << "partial boxes at the edges";
}

} // namespace
