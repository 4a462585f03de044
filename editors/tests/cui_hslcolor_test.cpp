// The conversion between RGB and hue, saturation and lightness, both ways.
#include "editors/cui/hslcolor.h"

#include <gtest/gtest.h>

namespace {

struct HslCase {
    const char* name;
    typ_RGBA rgb;
    double hue, saturation, lightness;
};

// Each row converts both ways: FromRGB gives the HSL, ToRGB of it gives the colour back.
constexpr HslCase kBothWays[] = {
    {"Blue", {0, 0, 255, 0}, 240, 1, 0.5},  {"Red", {255, 0, 0, 0}, 0, 1, 0.5},
    {"Green", {0, 255, 0, 0}, 120, 1, 0.5}, {"Black", {0, 0, 0, 0}, 0, 0, 0},
    {"White", {255, 255, 255, 0}, 0, 0, 1},
};

TEST(CuiHSLColor, ConvertsBothWays) {
    for (const HslCase& row : kBothWays) {
        SCOPED_TRACE(row.name);
        cui_HSLColor hsl;
        hsl.FromRGB(typ_RGBA(row.rgb.red, row.rgb.green, row.rgb.blue, 255));
        EXPECT_DOUBLE_EQ(hsl.GetHue(), row.hue);
        EXPECT_DOUBLE_EQ(hsl.GetSaturation(), row.saturation);
        EXPECT_DOUBLE_EQ(hsl.GetLightness(), row.lightness);
        EXPECT_EQ(cui_HSLColor(row.hue, row.saturation, row.lightness).ToRGB(), row.rgb);
    }
}

TEST(CuiHSLColor, GreysHaveNoHueAndNoSaturation) {
    for (const std::uint8_t level : {1, 77, 128, 254}) {
        SCOPED_TRACE(int(level));
        cui_HSLColor hsl;
        hsl.FromRGB(typ_RGBA(level, level, level, 255));
        EXPECT_EQ(hsl.GetHue(), 0);
        EXPECT_EQ(hsl.GetSaturation(), 0);
        EXPECT_DOUBLE_EQ(hsl.GetLightness(), level / 255.0);
    }
    // Saturation 0 is a grey of the lightness at any hue; alpha is always 0.
    for (const double hue : {0.0, 100.0, 300.0})
        EXPECT_EQ(cui_HSLColor(hue, 0, 0.5).ToRGB(), typ_RGBA(128, 128, 128, 0));
}

TEST(CuiHSLColor, HueZeroAndHue360AreTheSameRed) {
    EXPECT_EQ(cui_HSLColor(0, 1, 0.5).ToRGB(), cui_HSLColor(360, 1, 0.5).ToRGB());
    EXPECT_EQ(cui_HSLColor(360, 1, 0.5).ToRGB(), typ_RGBA(255, 0, 0, 0));
    // A hue below red on the wheel: magenta-red, computed from the wrapped channels.
    cui_HSLColor hsl;
    hsl.FromRGB(typ_RGBA(255, 0, 128, 255));
    EXPECT_NEAR(hsl.GetHue(), 330, 0.5);
    EXPECT_EQ(cui_HSLColor(hsl.GetHue(), 1, 0.5).ToRGB(), typ_RGBA(255, 0, 128, 0));
}

} // namespace
