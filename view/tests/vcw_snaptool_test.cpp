// Snapping to guides: tolerance against the truncated value, the switch, missing lists.
#include "view/vcw/snaptool.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(VcwSnapTool, SnapsToTheFirstGuideWithinTheTolerance) {
    const std::array<std::int32_t, 2> guides{100, 200};
    std::uint8_t on = 1;
    vcw_SnapTool tool;
    tool.Configure(guides, guides, 3, 3, &on);
    struct Case {
        float in, out;
        bool snapped;
    };
    // The value is truncated before it is compared, and a distance equal to the tolerance still
    // snaps. 203.99 becomes 203, which is 3 from 200, and snaps; 204.5 becomes 204, which is 4
    // away, and keeps its fraction. 96.5 becomes 96, also 4 away from its guide.
    for (const Case c :
         {Case{102.9f, 100, true}, Case{96.5f, 96.5f, false}, Case{97.0f, 100, true},
          Case{203.99f, 200, true}, Case{204.5f, 204.5f, false}, Case{150, 150, false}}) {
        float x = c.in;
        EXPECT_EQ(tool.SnapX(x), c.snapped) << c.in;
        EXPECT_FLOAT_EQ(x, c.out) << c.in;
    }

    // One axis is enough for Snap to return true: y is 50 from both guides and stays at 150.
    Point2<float> point{102.9f, 150};
    EXPECT_TRUE(tool.Snap(point));
    EXPECT_EQ(point, (Point2<float>{100, 150}));

    on = 0; // the switch is read at each snap
    point = {102.9f, 198};
    EXPECT_FALSE(tool.Snap(point));
    EXPECT_EQ(point, (Point2<float>{102.9f, 198}));
}

TEST(VcwSnapTool, NeverSnapsWithoutSwitchOrGuides) {
    const std::array<std::int32_t, 1> guides{100};
    vcw_SnapTool tool;
    Point2<float> point{100, 100};
    EXPECT_FALSE(tool.Snap(point)); // no switch
    std::uint8_t on = 1;
    // The first list serves y and the second x, so with the first one empty just x moves.
    tool.Configure({}, guides, 1, 1, &on);
    point = {100.5f, 100.5f};
    EXPECT_TRUE(tool.Snap(point));
    EXPECT_EQ(point, (Point2<float>{100, 100.5f})); // no y guides
}

} // namespace
