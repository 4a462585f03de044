/*
 * Pins down the in-place bitmap operations on tiny pictures whose results can be worked out by
 * hand: turns, resizing, mirroring, grey conversion, pixel counts and colour filters. Point
 * filters run from a table of one input and one output colour, while filters that depend on
 * neighbouring pixels or the whole picture have tests of their own. Refused arguments have to
 * throw imk_Error and leave the bitmap as it was.
 */
#include "platform/imaging/transform.h"

#include "platform/imaging/error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr imk_Color kRed{255, 0, 0, 255};
constexpr imk_Color kBlue{0, 0, 255, 255};
constexpr imk_Color kWhite{255, 255, 255, 255};

imk_Bitmap RedBlue() {
    imk_Bitmap bitmap(2, 1);
    bitmap.SetPixel(0, 0, kRed);
    bitmap.SetPixel(1, 0, kBlue);
    return bitmap;
}

TEST(ImkTransform, QuarterTurnSwapsTheSidesClockwise) {
    imk_Bitmap bitmap = RedBlue();
    // Angles are in hundredths of a degree, positive clockwise: 9000 is a quarter turn that brings
    // the left pixel to the top. The turn by -9000 below brings the right one, blue, to the top
    // instead.
    imk_Rotate(bitmap, 9000, kWhite);
    ASSERT_EQ(bitmap.Size(), (imk_Size{1, 2}));
    EXPECT_EQ(bitmap.GetPixel(0, 0), kRed);
    EXPECT_EQ(bitmap.GetPixel(0, 1), kBlue);

    imk_Bitmap full = RedBlue();
    imk_Rotate(full, 36000, kWhite);
    EXPECT_EQ(full, RedBlue());
    imk_Rotate(full, -9000, kWhite);
    EXPECT_EQ(full.GetPixel(0, 0), kBlue);
}

TEST(ImkTransform, ObliqueTurnGrowsTheCanvasAndFillsTheCorners) {
    imk_Bitmap bitmap(20, 20, {0, 0, 0, 255});
    imk_Rotate(bitmap, 4500, kWhite);
    // The diagonal of a 20 x 20 square is 20 * 1.414 = 28.3, so the turned picture needs more than
    // 27 pixels each way, and the canvas corners lie outside it.
    EXPECT_GT(bitmap.Width(), 27);
    EXPECT_GT(bitmap.Height(), 27);
    EXPECT_EQ(bitmap.GetPixel(0, 0), kWhite);
    EXPECT_EQ(bitmap.GetPixel(bitmap.Width() - 1, bitmap.Height() - 1), kWhite);
    EXPECT_EQ(bitmap.GetPixel(bitmap.Width() / 2, bitmap.Height() / 2), (imk_Color{0, 0, 0, 255}));
}

TEST(ImkTransform, ResizeResamplesAndRefusesBadSizes) {
    imk_Bitmap bitmap(40, 20, kBlue);
    imk_Resize(bitmap, 7, 3);
    ASSERT_EQ(bitmap.Size(), (imk_Size{7, 3}));
    EXPECT_EQ(bitmap.GetPixel(3, 1), kBlue);
    // Both a zero side and an oversized one are refused before the bitmap changes, which the size
    // check afterwards confirms.
    EXPECT_THROW(imk_Resize(bitmap, 0, 3), imk_Error);
    EXPECT_THROW(imk_Resize(bitmap, 100000, 3), imk_Error);
    EXPECT_EQ(bitmap.Size(), (imk_Size{7, 3}));
    imk_Bitmap empty;
    EXPECT_THROW(imk_Resize(empty, 3, 3), imk_Error);
}

TEST(ImkTransform, MirrorsSwapColumnsOrRows) {
    imk_Bitmap bitmap(3, 2, kWhite);
    bitmap.SetPixel(0, 0, kRed);
    imk_MirrorLeftToRight(bitmap);
    EXPECT_EQ(bitmap.GetPixel(2, 0), kRed);
    EXPECT_EQ(bitmap.GetPixel(0, 0), kWhite);
    imk_MirrorTopToBottom(bitmap);
    EXPECT_EQ(bitmap.GetPixel(2, 1), kRed);
    EXPECT_EQ(bitmap.GetPixel(2, 0), kWhite);
}

TEST(ImkTransform, GreyAndPixelCounts) {
    imk_Bitmap bitmap = RedBlue();
    // Gives the conversion a palette to drop; without it the HasPalette check below would prove
    // nothing.
    bitmap.SetPalette({kRed, kBlue});
    imk_ConvertToGrey(bitmap);
    // Grey is the weighted sum 0.299 R + 0.587 G + 0.114 B: pure red gives 76.2, stored as 76, and
    // pure blue 29.07, stored as 29.
    EXPECT_EQ(bitmap.GetPixel(0, 0), (imk_Color{76, 76, 76, 255}));
    EXPECT_EQ(bitmap.GetPixel(1, 0), (imk_Color{29, 29, 29, 255}));
    EXPECT_EQ(bitmap.BitsPerPixel(), 8);
    EXPECT_FALSE(bitmap.HasPalette());

    imk_Bitmap counted = RedBlue();
    // The low alpha does not weaken the colour counts: this pixel still counts fully at blue 255.
    counted.SetPixel(1, 0, {0, 0, 255, 10});
    EXPECT_EQ(imk_PixelCounts(counted, imk_Channel::Red)[255], 1u);
    EXPECT_EQ(imk_PixelCounts(counted, imk_Channel::Blue)[255], 1u);
    EXPECT_EQ(imk_PixelCounts(counted, imk_Channel::Alpha)[255], 1u);
    EXPECT_EQ(imk_PixelCounts(counted, imk_Channel::Alpha)[10], 1u);
    EXPECT_EQ(imk_PixelCounts(counted, imk_Channel::Intensity)[76], 1u);
}

struct FilterCase {
    const char* name;
    imk_Filter filter;
    std::int32_t value;
    std::int32_t high;
    imk_Color in;
    imk_Color out;
};

// Strengths run in thousandths. Brightness 500 goes half the way to 255: 100 + 155 / 2 = 177.5,
// stored as 178. Contrast 500 doubles the distance from 128, so 100 becomes 72 and 200 would be
// 272, held at 255. Desaturated red is 128, the midpoint of its largest and smallest channel, not
// the weighted 76. Gamma is in hundredths: 255 * sqrt(64 / 255) = 127.7. Solarize inverts values
// above the limit, 128 to 127. Posterize picks the nearest level: with 0, 85, 170 and 255, 200
// goes to 170.
constexpr FilterCase kFilters[] = {
    {"BrightnessUp", imk_Filter::Brightness, 500, 0, {100, 0, 255, 77}, {178, 128, 255, 77}},
    {"BrightnessDown", imk_Filter::Brightness, -500, 0, {100, 0, 255, 77}, {50, 0, 128, 77}},
    {"ContrastUp", imk_Filter::Contrast, 500, 0, {100, 128, 200, 255}, {72, 128, 255, 255}},
    {"ContrastFlat", imk_Filter::Contrast, -1000, 0, {100, 0, 255, 255}, {128, 128, 128, 255}},
    {"ContrastThreshold", imk_Filter::Contrast, 1000, 0, {127, 128, 0, 255}, {0, 255, 0, 255}},
    {"HueThird", imk_Filter::Hue, 120, 0, {255, 0, 0, 255}, {0, 255, 0, 255}},
    {"HueBack", imk_Filter::Hue, -120, 0, {255, 0, 0, 255}, {0, 0, 255, 255}},
    {"SaturationNone", imk_Filter::Saturation, -1000, 0, {255, 0, 0, 255}, {128, 128, 128, 255}},
    {"SaturationHalf", imk_Filter::Saturation, -500, 0, {200, 100, 100, 255}, {175, 125, 125, 255}},
    {"GammaTwo", imk_Filter::Gamma, 200, 0, {64, 0, 255, 255}, {128, 0, 255, 255}},
    {"GammaOne", imk_Filter::Gamma, 100, 0, {64, 1, 254, 255}, {64, 1, 254, 255}},
    {"IntensityInside", imk_Filter::IntensityDetect, 50, 100, {76, 76, 76, 9}, {255, 255, 255, 9}},
    {"IntensityOutside", imk_Filter::IntensityDetect, 80, 100, {255, 0, 0, 255}, {0, 0, 0, 255}},
    {"Solarize", imk_Filter::Solarize, 127, 0, {127, 128, 255, 255}, {127, 127, 0, 255}},
    {"PosterizeTwo", imk_Filter::Posterize, 2, 0, {127, 128, 30, 255}, {0, 255, 0, 255}},
    {"PosterizeFour", imk_Filter::Posterize, 4, 0, {40, 100, 200, 255}, {0, 85, 170, 255}},
};

class ImkTransformFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ImkTransformFilter, MapsKnownPixels) {
    const FilterCase& c = GetParam();
    // The pixel checked is the last of four, so a filter that stops early fails.
    imk_Bitmap bitmap(2, 2, c.in);
    imk_ApplyFilter(bitmap, c.filter, c.value, c.high);
    EXPECT_EQ(bitmap.GetPixel(1, 1), c.out);
}

// The case names become test names, so they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Filters, ImkTransformFilter, ::testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImkTransform, HistogramContrastWorksAroundTheMeanGrey) {
    imk_Bitmap bitmap(2, 1);
    bitmap.SetPixel(0, 0, {40, 40, 40, 255});
    bitmap.SetPixel(1, 0, {60, 60, 60, 255});
    // The mean grey is 50 and strength 500 doubles the distance from it: 40 becomes 30 and 60
    // becomes 70. Around 128 both would end at 0.
    imk_ApplyFilter(bitmap, imk_Filter::HistogramContrast, 500);
    EXPECT_EQ(bitmap.GetPixel(0, 0), (imk_Color{30, 30, 30, 255}));
    EXPECT_EQ(bitmap.GetPixel(1, 0), (imk_Color{70, 70, 70, 255}));
}

TEST(ImkTransform, MosaicAveragesEachTile) {
    imk_Bitmap bitmap(3, 2, {0, 0, 0, 255});
    bitmap.SetPixel(0, 0, {100, 200, 40, 255});
    bitmap.SetPixel(2, 1, {90, 0, 0, 255});
    imk_ApplyFilter(bitmap, imk_Filter::Mosaic, 2);
    // The first tile covers four pixels, so 100 / 4 = 25. The right one is cut to a single column
    // and divides by its two real pixels: 90 / 2 = 45.
    EXPECT_EQ(bitmap.GetPixel(1, 1), (imk_Color{25, 50, 10, 255}));
    EXPECT_EQ(bitmap.GetPixel(2, 0), (imk_Color{45, 0, 0, 255}));
}

TEST(ImkTransform, FiltersRefuseArgumentsOutsideTheirRange) {
    struct Bad { imk_Filter filter; std::int32_t value; std::int32_t high; };
    constexpr Bad kBad[] = {{imk_Filter::Brightness, 1001, 0}, {imk_Filter::Contrast, -1001, 0},
                            {imk_Filter::Hue, 361, 0},         {imk_Filter::Saturation, 2000, 0},
                            {imk_Filter::Gamma, 0, 0},         {imk_Filter::IntensityDetect, 100, 50},
                            {imk_Filter::Solarize, 256, 0},    {imk_Filter::Posterize, 1, 0},
                            {imk_Filter::Mosaic, 0, 0}};
    const imk_Bitmap original = RedBlue();
    for (const auto& c : kBad) {
        SCOPED_TRACE(static_cast<int>(c.filter));
        // A fresh copy for each case keeps one failure from affecting the next.
        imk_Bitmap bitmap = original;
        EXPECT_THROW(imk_ApplyFilter(bitmap, c.filter, c.value, c.high), imk_Error);
        EXPECT_EQ(bitmap, original);
    }
}

}  // namespace
