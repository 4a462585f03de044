/*
 * Exercises a bitmap wrapper from loading an encoded picture through turning, mirroring,
 * filtering, resizing and cloning to freeing. Pictures are built in memory, then either encoded
 * and loaded through an image file object or handed to the wrapper directly. Where arguments or
 * call counts matter, a fake kit is passed in and its records are read afterwards; where filtered
 * pixels matter, the default kit does the work. Failures are expected as false or a null handle,
 * even when the kit throws. The fake kit is declared before the objects that use it, so it is
 * destroyed after them.
 */
#include "core/img/bitmap.h"

#include "core/img/imagefile.h"
#include "img_fakekit.h"
#include "testdata/photo.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <string>

namespace {

constexpr imk_Color kRed{255, 0, 0, 255};
constexpr imk_Color kBlue{0, 0, 255, 255};
constexpr float kPi = std::numbers::pi_v<float>;

// Two pixels of different colours in one row are the smallest picture in which a mirror or a
// quarter turn shows up in both position and size.
imk_Bitmap RedBlue() {
    imk_Bitmap bitmap(2, 1);
    bitmap.SetPixel(0, 0, kRed);
    bitmap.SetPixel(1, 0, kBlue);
    return bitmap;
}

TEST(ImgBitmap, LoadsAnImageFileAndFreesIt) {
    imk_Bitmap holed(6, 4, kBlue);
    // A single pixel with alpha 0 is enough to make the whole picture count as transparent.
    holed.SetPixel(1, 1, {0, 0, 0, 0});
    const auto file = img_ImageFile::FromMemory(imk_Encode(holed, {imk_Format::Gif, 8}));
    ASSERT_NE(file, nullptr);
    img_Bitmap bitmap(*file);
    EXPECT_EQ(bitmap.GetSize(), (imk_Size{6, 4}));
    EXPECT_TRUE(bitmap.IsTransparent());
    EXPECT_TRUE(bitmap.HasTransparentColor());
    EXPECT_TRUE(bitmap.HasPalette());
    EXPECT_EQ(bitmap.GetDisplayRect(), (imk_Rect{0, 0, 6, 4}));
    ASSERT_NE(bitmap.GetHandle(), nullptr);

    // After Free the object stays usable: getters answer with empty values, and each operation
    // tried below reports failure instead of touching the missing handle.
    bitmap.Free();
    EXPECT_EQ(bitmap.GetHandle(), nullptr);
    EXPECT_FALSE(bitmap.IsTransparent());
    EXPECT_EQ(bitmap.GetSize(), (imk_Size{0, 0}));
    EXPECT_FALSE(bitmap.Resize(2, 2));
    EXPECT_FALSE(bitmap.Rotate(1));
    EXPECT_FALSE(bitmap.Mirror(1));
    EXPECT_FALSE(bitmap.Brightness(0.5f));
    EXPECT_EQ(bitmap.Clone(), nullptr);
}

// Loading decodes once, takes the transparency from that decode and hands the size hint on.
TEST(ImgBitmap, LoadDecodesOnceWithTheHint) {
    imk_Bitmap holed(40, 30, kBlue);
    holed.SetPixel(1, 1, {0, 0, 0, 0});
    struct Case {
        const char* name;
        imk_Bitmap picture;
        imk_Size atLeast;
        bool transparent;
    };
    // The empty hint must arrive at the kit as given, just like the 10 by 8 one, so the third case
    // differs from the second in nothing but the hint.
    const Case cases[] = {{"opaque", imk_Bitmap(40, 30, kRed), {}, false},
                          {"holed", holed, {}, true},
                          {"hinted", holed, {10, 8}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh kit for each case starts the decode count at 0. File and bitmap share it, so
        // decodes by either of them add to the same count.
        ImgFakeKit kit;
        const auto file =
            img_ImageFile::FromMemory(imk_Encode(c.picture, {imk_Format::Png, 32}), kit);
        ASSERT_NE(file, nullptr);
        img_Bitmap bitmap(kit);
        ASSERT_TRUE(bitmap.Load(*file, c.atLeast));
        EXPECT_EQ(bitmap.IsTransparent(), c.transparent);
        // This question has to come before the count is checked. If the file decoded again to
        // answer it, the count would be 2.
        EXPECT_EQ(file->HasTransparency(), c.transparent);
        EXPECT_EQ(kit.decodes, 1);
        EXPECT_EQ(kit.lastAtLeast, c.atLeast);
    }
}

TEST(ImgBitmap, FailedDecodeLeavesItEmpty) {
    ImgFakeKit kit;
    img_ImageFile file(kit);
    ASSERT_EQ(file.SetFromMemory(imk_Encode(RedBlue(), {imk_Format::Png, 24})), 0);
    // No kit is passed to the bitmap here, so the failure switched on below can reach its Load
    // only by way of the file.
    img_Bitmap bitmap(file);
    ASSERT_NE(bitmap.GetHandle(), nullptr);
    // Switched on only after a successful load, so that there is a picture to lose. A failed Load
    // must drop the old picture rather than keep showing it.
    kit.failDecode = true;
    EXPECT_FALSE(bitmap.Load(file));
    EXPECT_EQ(bitmap.GetHandle(), nullptr);
    EXPECT_FALSE(img_Bitmap(img_ImageFile()).GetHandle());
}

TEST(ImgBitmap, QuarterTurnSwapsWidthAndHeightWithWhiteFill) {
    ImgFakeKit kit;
    img_Bitmap bitmap(RedBlue(), false, kit);
    // Half of pi is 90 degrees, which the kit receives as 9000. The 2 by 1 picture becomes 1 by 2,
    // and the blue pixel moves from column 1 of the only row to row 1 of the only column.
    ASSERT_TRUE(bitmap.Rotate(kPi / 2));
    EXPECT_EQ(kit.rotations, std::vector<std::int32_t>{9000});
    EXPECT_EQ(kit.rotateFill, imk_Bitmap::kWhite);
    EXPECT_EQ(bitmap.GetSize(), (imk_Size{1, 2}));
    EXPECT_EQ(bitmap.GetHandle()->GetPixel(0, 1), kBlue);
}

TEST(ImgBitmap, AnglesReachTheKitInHundredthsOfADegree) {
    struct AngleCase { float radians; std::int32_t hundredths; };
    // A negative angle gains whole turns: -90 degrees becomes 270, or 27000. Larger angles lose
    // them, so 720 degrees becomes 360. A positive full turn stays at 36000 and is not folded to
    // 0, whereas a negative full turn ends at 0.
    constexpr AngleCase kAngles[] = {
        {2 * kPi, 36000}, {-kPi / 2, 27000}, {kPi, 18000}, {4 * kPi, 36000}, {-2 * kPi, 0}, {0, 0},
    };
    for (const auto& c : kAngles) {
        SCOPED_TRACE(c.radians);
        ImgFakeKit kit;
        img_Bitmap bitmap(RedBlue(), false, kit);
        EXPECT_TRUE(bitmap.Rotate(c.radians));
        // A turn by 0 counts as success without a call to the kit, so an empty record is expected
        // here and not a recorded 0.
        if (c.hundredths == 0)
            EXPECT_TRUE(kit.rotations.empty());
        else
            EXPECT_EQ(kit.rotations, std::vector<std::int32_t>{c.hundredths});
    }
}

TEST(ImgBitmap, HugeAndUndefinedAnglesNeverLoop) {
    ImgFakeKit kit;
    img_Bitmap bitmap(RedBlue(), false, kit);
    // Near 1e30 neighbouring floats lie much further apart than one turn, so subtracting 2 pi
    // gives the same number again. Reducing the angle by repeated subtraction would not end.
    EXPECT_TRUE(bitmap.Rotate(1e30f));
    EXPECT_TRUE(bitmap.Rotate(-1e30f));
    // The exact remainder of such an angle means nothing, so only the range is checked, with both
    // 0 and 36000 allowed.
    for (const std::int32_t h : kit.rotations) {
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 36000);
    }
    // Neither value has a remainder within a turn, so they are refused instead of being converted
    // to an integer.
    EXPECT_FALSE(bitmap.Rotate(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(bitmap.Rotate(std::numeric_limits<float>::infinity()));
}

TEST(ImgBitmap, MirrorAnswersWhetherEveryRequestedMirrorSucceeded) {
    ImgFakeKit kit;
    img_Bitmap bitmap(RedBlue(), false, kit);
    // The argument is a set of bits. 1 swaps left and right, which brings blue to column 0, and 3
    // asks for both mirrors at once.
    EXPECT_TRUE(bitmap.Mirror(1));
    EXPECT_EQ(bitmap.GetHandle()->GetPixel(0, 0), kBlue);
    EXPECT_TRUE(bitmap.Mirror(3));
    // From here on one of the two mirrors throws. Requests 1 and 3 include it and answer false,
    // while 2 does not need it and still succeeds.
    kit.failLeftToRight = true;
    EXPECT_FALSE(bitmap.Mirror(3));
    EXPECT_TRUE(bitmap.Mirror(2));
    EXPECT_FALSE(bitmap.Mirror(1));
}

TEST(ImgBitmap, FilterArgumentsAreScaledAndCutTowardZero) {
    // Lambdas without captures convert to plain function pointers, so the table can hold one call
    // per row next to the record the kit should end up with.
    struct ScaleCase { const char* name; bool (*apply)(img_Bitmap&); ImgFilterCall call; };
    // Most fractions are scaled by 1000 and cut: 0.0123 gives 12.3 and then 12, and -0.0127 gives
    // -12, not -13. The intensity limits and Solarize scale by 255, so 0.25 gives 63.75 and then
    // 63. Gamma scales by 100 and rounds: 1.236 gives 123.6 and then 124, where cutting would give
    // 123.
    const ScaleCase kScales[] = {
        {"Brightness", [](img_Bitmap& b) { return b.Brightness(0.0123f); }, {imk_Filter::Brightness, 12, 0}},
        {"Contrast", [](img_Bitmap& b) { return b.Contrast(-0.0127f); }, {imk_Filter::Contrast, -12, 0}},
        {"Hue", [](img_Bitmap& b) { return b.Hue(-45.9f); }, {imk_Filter::Hue, -45, 0}},
        {"Saturation", [](img_Bitmap& b) { return b.Saturation(0.5f); }, {imk_Filter::Saturation, 500, 0}},
        {"Gamma", [](img_Bitmap& b) { return b.Gamma(1.234f); }, {imk_Filter::Gamma, 123, 0}},
        {"GammaRoundsHalfUp", [](img_Bitmap& b) { return b.Gamma(1.236f); }, {imk_Filter::Gamma, 124, 0}},
        {"IntensityDetect", [](img_Bitmap& b) { return b.IntensityDetect(0.25f, 0.5f); },
         {imk_Filter::IntensityDetect, 63, 127}},
        {"HistogramContrast", [](img_Bitmap& b) { return b.HistogramContrast(0.75f); },
         {imk_Filter::HistogramContrast, 750, 0}},
        {"Solarize", [](img_Bitmap& b) { return b.Solarize(128 / 256.0f); }, {imk_Filter::Solarize, 127, 0}},
        {"Posterize", [](img_Bitmap& b) { return b.Posterize(6); }, {imk_Filter::Posterize, 6, 0}},
        {"Mosaic", [](img_Bitmap& b) { return b.Mosaic(9); }, {imk_Filter::Mosaic, 9, 0}},
    };
    for (const auto& c : kScales) {
        SCOPED_TRACE(c.name);
        ImgFakeKit kit;
        img_Bitmap bitmap(RedBlue(), false, kit);
        EXPECT_TRUE(c.apply(bitmap));
        // Stops the test unless there is exactly one record, which also keeps the index 0 below
        // valid.
        ASSERT_EQ(kit.filters.size(), 1u);
        EXPECT_EQ(kit.filters[0].filter, c.call.filter);
        EXPECT_EQ(kit.filters[0].value, c.call.value);
        EXPECT_EQ(kit.filters[0].high, c.call.high);
    }
    ImgFakeKit kit;
    img_Bitmap bitmap(RedBlue(), false, kit);
    // NaN has no integer value, and 1e20 times 1000 does not fit 32 bits. Both must be turned down
    // before the kit is called, which the empty record proves.
    EXPECT_FALSE(bitmap.Brightness(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(bitmap.Contrast(1e20f));
    EXPECT_TRUE(kit.filters.empty());
}

struct FilterCase {
    const char* name;
    bool (*apply)(img_Bitmap&);
    imk_Color in;
    imk_Color out;
};

const FilterCase kFilters[] = {
    {"Brightness", [](img_Bitmap& b) { return b.Brightness(0.5f); }, {100, 0, 255, 255}, {178, 128, 255, 255}},
    {"Contrast", [](img_Bitmap& b) { return b.Contrast(0.5f); }, {100, 128, 200, 255}, {72, 128, 255, 255}},
    {"Hue", [](img_Bitmap& b) { return b.Hue(120); }, {255, 0, 0, 255}, {0, 255, 0, 255}},
    {"Saturation", [](img_Bitmap& b) { return b.Saturation(-1); }, {255, 0, 0, 255}, {128, 128, 128, 255}},
    {"Gamma", [](img_Bitmap& b) { return b.Gamma(2); }, {64, 0, 255, 255}, {128, 0, 255, 255}},
    {"IntensityDetect", [](img_Bitmap& b) { return b.IntensityDetect(0.2f, 0.4f); }, {255, 0, 0, 255},
     {255, 255, 255, 255}},
    {"HistogramContrast", [](img_Bitmap& b) { return b.HistogramContrast(0.5f); }, {40, 40, 40, 255},
     {40, 40, 40, 255}},
    {"Solarize", [](img_Bitmap& b) { return b.Solarize(0.5f); }, {127, 128, 255, 255}, {127, 127, 0, 255}},
    {"Posterize", [](img_Bitmap& b) { return b.Posterize(2); }, {127, 128, 30, 255}, {0, 255, 0, 255}},
    {"Mosaic", [](img_Bitmap& b) { return b.Mosaic(2); }, {9, 8, 7, 255}, {9, 8, 7, 255}},
    {"ConvertToGrey", [](img_Bitmap& b) { return b.ConvertToGrey(); }, {255, 0, 0, 255}, {76, 76, 76, 255}},
};

class ImgBitmapFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ImgBitmapFilter, ChangesKnownPixelsThroughTheRealKit) {
    // All four pixels are alike, so filters that look at neighbours or at the whole histogram,
    // such as Mosaic and HistogramContrast, also have a predictable result. Without a kit argument
    // the filters really run.
    img_Bitmap bitmap(imk_Bitmap(2, 2, GetParam().in), false);
    ASSERT_TRUE(GetParam().apply(bitmap));
    EXPECT_EQ(bitmap.GetHandle()->GetPixel(1, 1), GetParam().out);
}

// The row's name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Filters, ImgBitmapFilter, ::testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImgBitmap, RefusedArgumentsLeaveTheBitmapAsItWas) {
    img_Bitmap bitmap(RedBlue(), false);
    EXPECT_FALSE(bitmap.Brightness(2));
    EXPECT_FALSE(bitmap.Posterize(1));
    EXPECT_FALSE(bitmap.Resize(0, 5));
    // The rectangle covers exactly the 2 by 1 bitmap, so mode 6 alone is the reason for refusal;
    // mode 5 is accepted further down. The next rectangle starts at x 2, one past the last column.
    EXPECT_FALSE(bitmap.SetDisplayRect({0, 0, 2, 1}, 6));
    EXPECT_FALSE(bitmap.SetDisplayRect({2, 0, 1, 1}, 0));
    EXPECT_EQ(*bitmap.GetHandle(), RedBlue());
    EXPECT_TRUE(bitmap.SetDisplayRect({0, 0, 1, 1}, 5));
    EXPECT_EQ(bitmap.GetDisplayMode(), 5);
}

TEST(ImgBitmap, ResizeAndCloneMakeIndependentBitmaps) {
    // The flag says transparent although every pixel is opaque. That makes it possible to see
    // below that the clone does not take the flag over while the original keeps it.
    img_Bitmap bitmap(imk_Bitmap(40, 30, kRed), true);
    ASSERT_TRUE(bitmap.Resize(8, 6));
    EXPECT_EQ(bitmap.GetSize(), (imk_Size{8, 6}));

    const auto copy = bitmap.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsTransparent());
    EXPECT_EQ(*copy->GetHandle(), *bitmap.GetHandle());
    // Changes the clone only. If both shared their pixels, the original would turn grey too and
    // the check for red would fail.
    ASSERT_TRUE(copy->ConvertToGrey());
    EXPECT_EQ(bitmap.GetHandle()->GetPixel(0, 0), kRed);
    EXPECT_TRUE(bitmap.IsTransparent());
}

}  // namespace

namespace {

struct ThumbnailCase {
    const char* name;
    imk_Format format;
    imk_Compression compression;
};

// A thumbnail made the fast way (the size hint at decoding, boxes averaged before the filter)
// differs from one filtered from every decoded pixel by no more than a few levels.
TEST(ImgBitmap, FastThumbnailsMatchExactOnes) {
    // 960 by 720 is 12 times the 80 by 60 target in both directions, so there is plenty to average
    // and the proportions stay the same.
    const imk_Bitmap photo = testdata::MakePhotograph(960, 720);
    constexpr ThumbnailCase kCases[] = {{"Jpeg", imk_Format::Jpeg, imk_Compression::Default},
                                        {"Png", imk_Format::Png, imk_Compression::Default},
                                        {"Tiff", imk_Format::Tiff, imk_Compression::None}};
    for (const ThumbnailCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto bytes = imk_Encode(photo, {c.format, 24, 85, c.compression});
        // Both ways start from the same encoded bytes. Whatever the encoder lost is lost in both,
        // and the difference measured is that of the scaling alone.
        imk_Bitmap exact = imk_Decode(bytes);
        imk_ResizeExact(exact, 80, 60);

        const auto file = img_ImageFile::FromMemory(bytes);
        ASSERT_NE(file, nullptr);
        img_Bitmap fast;
        ASSERT_TRUE(fast.Load(*file, {80, 80}));
        // The hint leaves open how large the decoded picture is, so Resize has to bring it to the
        // exact size before pixels can be compared one by one.
        ASSERT_TRUE(fast.Resize(80, 60));
        const auto a = exact.Pixels(), b = fast.GetHandle()->Pixels();
        ASSERT_EQ(a.size(), b.size());
        int largest = 0;
        double total = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int difference = std::abs(a[i] - b[i]);
            largest = std::max(largest, difference);
            total += difference;
        }
        // The two limits catch different faults. A shift of 2 levels everywhere would pass the
        // first but fail the mean, while a single bad spot hardly moves the mean but exceeds 6.
        EXPECT_LE(largest, 6);
        EXPECT_LE(total / static_cast<double>(a.size()), 1.0);
    }
}

} // namespace
