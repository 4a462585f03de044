// Pixel rectangles between image devices: copies clipped to both devices, overlapping copies
// within one device, and reading a rectangle as RGBA.
#include "platform/gfx/pixelcopy.h"

#include "platform/gfx/cairodevice.h"

#include <gtest/gtest.h>

namespace {

// Every pixel a colour of its own: red x, green y, blue 7, opaque.
std::unique_ptr<gfx_CairoDevice> Numbered(int width, int height) {
    auto device = gfx_CairoDevice::CreateImage(width, height);
    // Without an outline the brush alone colours the one-pixel rectangles below, so no neighbour
    // is touched.
    device->SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Coordinates are stored as bytes, so colours stay distinct only up to 256 pixels each
            // way. The tests keep to 10 at most.
            device->SelectBrush(
                gfx_Brush{gfx_BrushStyle::Solid,
                          {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7}});
            device->Rectangle({x, y, x + 1, y + 1});
        }
    return device;
}

constexpr gfx_Pixel kBlank{255, 255, 255, 255}; // a new image device is opaque white

// The colour Numbered gives to pixel (x, y), so a copied pixel tells where it came from.
gfx_Pixel At(int x, int y) {
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255};
}

TEST(GfxPixelCopy, ClipsTheRectangleToBothDevices) {
    // rect is in source pixels, at is where its top left corner lands in the target, and changed
    // is the part of the target that is written after both clips.
    struct Case {
        const char* name;
        gfx_Rect rect;
        gfx_Point at;
        gfx_Rect changed;
    };
    // For BothEdges the source cuts 6..12 to 6..10. Moving by -9 gives -3..1, and the target cuts
    // that to 0..1, one pixel. Clipping at the left, as in SourceLeftEdge, also moves the start in
    // the target, from 0 to 2.
    constexpr Case kCases[] = {
        {"Inside", {1, 1, 3, 3}, {4, 4}, {4, 4, 6, 6}},
        {"SourceLeftEdge", {-2, 0, 2, 2}, {0, 0}, {2, 0, 4, 2}},
        {"TargetRightEdge", {0, 0, 4, 4}, {6, 6}, {6, 6, 8, 8}},
        {"BothEdges", {6, 6, 12, 12}, {-3, -3}, {0, 0, 1, 1}},
        {"Outside", {0, 0, 4, 4}, {8, 0}, {0, 0, 0, 0}},
        {"SourceOutside", {10, 10, 14, 14}, {0, 0}, {0, 0, 0, 0}},
    };
    const auto source = Numbered(10, 10);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new target for each case, so that pixels outside the changed rectangle can be checked
        // as still blank.
        auto target = gfx_CairoDevice::CreateImage(8, 8);
        const auto changed = gfx_CopyPixels(*source, c.rect, *target, c.at);
        EXPECT_EQ(changed, c.changed);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Right and bottom are exclusive, so the empty rectangle of the last two cases
                // contains no pixel and the whole target must be blank.
                const bool inside = x >= changed.left && x < changed.right && y >= changed.top &&
                                    y < changed.bottom;
                // Goes back from target to source. In BothEdges target pixel 0 comes from 0 + 3 +
                // 6 = 9, the last source column and row.
                const gfx_Pixel expected =
                    inside ? At(x - c.at.x + c.rect.left, y - c.at.y + c.rect.top) : kBlank;
                ASSERT_EQ(target->GetPixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST(GfxPixelCopy, CopiesOverlappingRectanglesWithinOneDevice) {
    // Moves the block once down and right and once up and left. A plain copy in a fixed order
    // would read pixels it had already overwritten in one of the two directions.
    for (const gfx_Point at : {gfx_Point{1, 1}, gfx_Point{0, 0}}) {
        auto device = Numbered(6, 6);
        const gfx_Rect rect = at.x == 1 ? gfx_Rect{0, 0, 4, 4} : gfx_Rect{1, 1, 5, 5};
        gfx_CopyPixels(*device, rect, *device, at);
        // Compares with the colours from before the copy. For the first move pixel (2, 2) must
        // hold the old (1, 1), although (1, 1) itself is overwritten by (0, 0).
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(device->GetPixel(at.x + x, at.y + y), At(rect.left + x, rect.top + y));
    }
}

TEST(GfxPixelCopy, ReadsARectangleAsRgbaClippedToTheDevice) {
    const auto device = Numbered(5, 4);
    const auto block = gfx_ReadPixels(*device, {3, 2, 9, 9});
    EXPECT_EQ(block.rect, (gfx_Rect{3, 2, 5, 4}));
    // Two rows of two pixels, top row first, with no padding between them.
    const std::vector<std::uint8_t> expected{3, 2, 7, 255, 4, 2, 7, 255,
                                             3, 3, 7, 255, 4, 3, 7, 255};
    EXPECT_EQ(block.rgba, expected);
    // The left edge of 5 equals the device width, so nothing is left after clipping.
    EXPECT_TRUE(gfx_ReadPixels(*device, {5, 0, 8, 2}).rgba.empty());
}

} // namespace
