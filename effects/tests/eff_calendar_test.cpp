// The calendar's colour lists once the effects are registered: a site's colours come converted
// from its colour effect's layout into the custom effect's.
#include "document/tpl/calendar.h"

#include "effects/tests/eff_testworld.h"

namespace {

using EffCalendarColors = eff_test::World;

TEST_F(EffCalendarColors, ConvertsAGradientSitesColoursRegionByRegion) {
    auto& site = Site(guid_TextType, 0); // Plain text effect, four regions
    prs_SetString(site, pk_coloreffectid, guid_ColorPresetWhite.GetString());
    const auto& palette = ColorEffect(guid_ColorPresetWhite).GetPalette();
    ASSERT_EQ(palette.size(), 255u);
    const auto colors = tpl_Calendar::GetColorList(site);
    ASSERT_EQ(colors.size(), palette.size());
    EXPECT_EQ((std::vector<std::uint32_t>(colors.begin(), colors.begin() + 4)),
              (std::vector<std::uint32_t>{palette[0], palette[0], palette[1], palette[17]}));
    EXPECT_EQ(colors[4], palette[4]);
}

TEST_F(EffCalendarColors, TakesACustomSitesColoursAsTheyStand) {
    auto& site = Site(guid_TextType, 0);
    prs_SetString(site, pk_coloreffectid, guid_ColorEffect.GetString());
    const std::vector<std::uint32_t> own{eff_test::Rgb(1, 2, 3), eff_test::Rgb(4, 5, 6),
                                         eff_test::Rgb(7, 8, 9), eff_test::Rgb(10, 11, 12)};
    SetCustomColors(site, own);
    EXPECT_EQ(tpl_Calendar::GetColorList(site), own);
}

} // namespace
