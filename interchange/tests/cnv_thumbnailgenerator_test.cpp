// Thumbnails of raster files and metafiles: scaled to fit 80 by 80, centred on white, as PNG
// bytes; failures logged and the variant left alone.
#include "interchange/cnv/thumbnailgenerator.h"

#include "core/dia/capturelog.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "testdata/metafile/writer.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <span>

namespace {

// Writes small pictures to a temporary folder, passes their paths to GenerateThumbnail and decodes
// the bytes it puts in the variant to check single pixels. Plain red input makes every white pixel
// recognisable as padding or as unpainted metafile. The failure test listens through the
// process-wide diagnostic logger, which it resets before and after each case.
constexpr imk_Color kRed{255, 0, 0, 255};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The span only
// borrows the variant's bytes, so the variant must outlive the decoding.
imk_Bitmap Decode(const typ_Variant& variant) {
    EXPECT_EQ(variant.GetType(), typ_Variant::kByteArray);
    std::size_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(variant.GetData(size));
    return imk_Decode(std::span(data, size));
}

void Save(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Writes to the same name each time, so a second call in one folder replaces the first picture.
std::string RedPng(const testdata::TempFolder& folder, std::int32_t w, std::int32_t h) {
    const std::string path = folder.File("red.png");
    imk_EncodeFile(imk_Bitmap(w, h, kRed), path, {});
    return path;
}

TEST(CnvThumbnailGenerator, PicturesAreScaledToFitAndCentredOnWhite) {
    struct Case {
        std::int32_t w, h;
        imk_Rect red; // where the picture lies in the thumbnail
    };
    // The scale is 80 over the longer side: 160 x 80 halves to 80 x 40, leaving (80 - 40) / 2 = 20
    // white rows above and below. Small pictures grow too: 20 x 10 is enlarged four times to the
    // same 80 x 40.
    for (const Case& test : {Case{160, 80, {0, 20, 80, 60}}, Case{40, 80, {20, 0, 60, 80}},
                             Case{300, 300, {0, 0, 80, 80}}, Case{20, 10, {0, 20, 80, 60}}}) {
        SCOPED_TRACE(std::to_string(test.w) + " x " + std::to_string(test.h));
        testdata::TempFolder folder;
        typ_Variant thumbnail;
        ASSERT_TRUE(cnv_ThumbnailGenerator::GenerateThumbnail(RedPng(folder, test.w, test.h),
                                                              thumbnail));
        const imk_Bitmap picture = Decode(thumbnail);
        ASSERT_EQ(picture.Size(), (imk_Size{80, 80}));
        // Two opposite corners and the middle of each edge. The rectangle's right and bottom are
        // exclusive, so a picture filling the thumbnail makes all six red.
        for (const auto& [x, y] : {std::pair{0, 0}, {79, 79}, {40, 0}, {0, 40}, {40, 79}, {79, 40}}) {
            const bool inside = x >= test.red.left && x < test.red.right && y >= test.red.top &&
                                y < test.red.bottom;
            EXPECT_EQ(picture.GetPixel(x, y), inside ? kRed : imk_Bitmap::kWhite) << x << "," << y;
        }
        // The first and last pixel of the picture must be pure red, not blended with the white
        // around it.
        EXPECT_EQ(picture.GetPixel(test.red.left, test.red.top), kRed);
        EXPECT_EQ(picture.GetPixel(test.red.right - 1, test.red.bottom - 1), kRed);
    }
}

TEST(CnvThumbnailGenerator, MetafilesArePlayedWhateverTheCaseOfTheirExtension) {
    testdata::TempFolder folder;
    // A red rectangle over the left half of a 2:1 picture, without an outline.
    const auto bytes = testdata::WriteEmf(
        {testdata::EmfRecord(39, {1, 0, 0x0000FF, 0}), testdata::EmfRecord(37, {1}),
         testdata::EmfRecord(37, {static_cast<std::int32_t>(0x80000008u)}),
         testdata::EmfRecord(43, {0, 0, 100, 100})},
        {.bounds = {0, 0, 200, 100}, .handles = 2});
    const std::string path = folder.File("Logo.EMF");
    Save(path, bytes);
    typ_Variant thumbnail;
    ASSERT_TRUE(cnv_ThumbnailGenerator::GenerateThumbnail(path, thumbnail));
    const imk_Bitmap picture = Decode(thumbnail);
    ASSERT_EQ(picture.Size(), (imk_Size{80, 80}));
    // The 200 x 100 picture shrinks to 80 x 40 and lies in rows 20 to 59. Its red half, 0 to 100,
    // covers columns 0 to 39, so column 10 is red and column 70 white.
    EXPECT_EQ(picture.GetPixel(10, 40), kRed);
    EXPECT_EQ(picture.GetPixel(70, 40), imk_Bitmap::kWhite);
    EXPECT_EQ(picture.GetPixel(10, 10), imk_Bitmap::kWhite); // above the 80 x 40 picture
    // Read as a PNG of 80 by 80 by the system's own image tool too.
    const std::string png = folder.File("thumb.png");
    std::size_t size = 0;
    const auto* data = static_cast<const std::uint8_t*>(thumbnail.GetData(size));
    Save(png, std::span(data, size));
    std::FILE* pipe = ::popen(("identify -format '%m %w %h' '" + png + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Zeroed so that a missing tool, which prints nothing, fails the comparison with an empty
    // string.
    char line[64] = {};
    std::fgets(line, sizeof line, pipe);
    ::pclose(pipe);
    EXPECT_STREQ(line, "PNG 80 80");
}

TEST(CnvThumbnailGenerator, FailuresAreLoggedAndLeaveTheVariant) {
    testdata::TempFolder folder;
    Save(folder.File("broken.wmf"), std::vector<std::uint8_t>{1, 2, 3});
    Save(folder.File("noextension"), std::vector<std::uint8_t>{1, 2, 3});
    for (const std::string& name : {folder.File("missing.png"), folder.File("broken.wmf"),
                                    folder.File("noextension")}) {
        SCOPED_TRACE(name);
        dia_DiagnosticLogger::Instance().Reset();
        // The logger owns the sink; this pointer is borrowed and must not be used after the Reset
        // that ends the pass.
        auto* log = static_cast<dia_CaptureLog*>(
            dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
        // A known value put in beforehand, so that any write by a failing call would show.
        typ_Variant thumbnail = typ_Variant::FromLong(7);
        EXPECT_FALSE(cnv_ThumbnailGenerator::GenerateThumbnail(name, thumbnail));
        EXPECT_EQ(thumbnail.GetLong(), 7);
        // The imaging layer may log its own reason first.
        ASSERT_FALSE(log->GetLines().empty());
        EXPECT_EQ(log->GetLines().back().text, "L_LoadBitmap failed : " + name + "\n");
        EXPECT_EQ(log->GetLines().back().level, 9);
        dia_DiagnosticLogger::Instance().Reset();
    }
}

} // namespace
