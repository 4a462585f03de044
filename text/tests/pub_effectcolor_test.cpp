// The plain colours that stand for colour effects.
#include "text/pub/effectcolor.h"

#include "core/typ/guids.h"

#include <gtest/gtest.h>

namespace {

TEST(PubEffectColor, PresetsHaveTheirColoursAndAnythingElseIsBlueOnWhite) {
    const typ_RGBA white(255, 255, 255, 255), black(0, 0, 0, 255), blue(0, 0, 255, 255);
    // The first three rows are presets, and white is the one with a black background. The last
    // four rows fall back to the same pair, whether the string is some other guid or no guid.
    const struct {
        std::string guid;
        typ_RGBA foreground, background;
    } cases[] = {
        {guid_ColorPresetRed.GetString(), typ_RGBA(255, 0, 0, 255), white},
        {guid_ColorPresetWhite.GetString(), white, black},
        {guid_ColorPresetPlain.GetString(), black, white},
        {guid_ColorEffect.GetString(), blue, white},
        {"", blue, white},
        {"not a guid", blue, white},
        {guid_TextType.GetString(), blue, white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guid);
        // True asks for the foreground colour, false for the background.
        EXPECT_EQ(pub_EffectColor(c.guid, true), c.foreground);
        EXPECT_EQ(pub_EffectColor(c.guid, false), c.background);
    }
}

} // namespace
