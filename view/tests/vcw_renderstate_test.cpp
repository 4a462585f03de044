// The render state forgets a site but keeps what belongs to the page walk.
#include "view/vcw/renderstate.h"

#include "view/vcw/objectadaptor.h"
#include "view/vcw/placements.h"

#include <gtest/gtest.h>

namespace {

// Every field is first moved off its default, so a field that Clear skips or resets by mistake
// shows up in the checks after it.
TEST(VcwRenderState, ClearForgetsTheSiteButKeepsTheWalk) {
    vcw_RenderState state;
    EXPECT_EQ(state.outlineWidth, -1);

    state.mirrored = true;
    mat_Matrix2d view;
    view.SetTranslation(5, 7);
    state.transforms.Push(view);
    state.built = state.warpActive = state.fillBackground = state.cutout = true;
    state.outlineWidth = 4;
    state.presetColorIndex = 3;
    state.colourList.push_back({1, 2, 3, 255});
    state.placement = std::make_unique<vcw_RectanglePlacement>(mat_Matrix2d{});
    // The enumerator's number is the slot in both arrays: the next checks find the GammaCorrect
    // flag in slot 5 and the Underlay value in slot 12.
    state.SetRaster(vcw_RasterValue::GammaCorrect, 120);
    state.SetRaster(vcw_RasterValue::Underlay, 1);
    EXPECT_TRUE(state.rasterSet[5]);
    EXPECT_EQ(state.rasterValues[12], 1);

    state.Clear();
    EXPECT_FALSE(state.built || state.warpActive || state.fillBackground || state.cutout);
    EXPECT_EQ(state.outlineWidth, -1);
    EXPECT_EQ(state.presetColorIndex, 0);
    EXPECT_TRUE(state.colourList.empty());
    EXPECT_EQ(state.placement, nullptr);
    EXPECT_EQ(state.rasterSet, (std::array<bool, vcw_RenderState::kRasterCount>{}));
    EXPECT_EQ(state.rasterValues, (std::array<std::int16_t, vcw_RenderState::kRasterCount>{}));
    EXPECT_TRUE(state.mirrored);
    // Elements (0, 2) and (1, 2) hold the x and y translation, so 5 and 7 prove that the pushed
    // matrix is still the current one.
    EXPECT_DOUBLE_EQ(state.transforms.GetCurrent()(0, 2), 5);
    EXPECT_DOUBLE_EQ(state.transforms.GetCurrent()(1, 2), 7);
}

} // namespace
