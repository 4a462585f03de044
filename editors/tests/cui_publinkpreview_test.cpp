// The linked text boxes map: its records and selection, and its picture on an image device.
#include "editors/cui/publinkpreview.h"
#include "platform/gfx/cairodevice.h"

#include <gtest/gtest.h>

namespace {

const typ_GUID kPage("11111111-0000-0000-0000-000000000001");
const typ_GUID kOther("11111111-0000-0000-0000-000000000002");
const typ_GUID kBox("22222222-0000-0000-0000-000000000001");
const typ_GUID kBox2("22222222-0000-0000-0000-000000000002");

bool IsColour(const gfx_CairoDevice& image, int x, int y, std::uint8_t r, std::uint8_t g,
              std::uint8_t b) {
    const gfx_Pixel p = image.GetPixel(x, y);
    return p.r == r && p.g == g && p.b == b;
}

TEST(CuiPubLinkPreview, RecordsAndSelection) {
    cui_PubLinkPreview map;
    EXPECT_FALSE(map.AddFrame(kPage, kBox, {0, 0, 1, 1}, 0, 0)); // unknown page
    EXPECT_TRUE(map.AddPage(kPage, {0, 0, 200, 100}));
    EXPECT_FALSE(map.AddPage(kPage, {0, 0, 1, 1}));
    EXPECT_TRUE(map.AddFrame(kPage, kBox, {10, 10, 50, 50}, 0, 7));
    EXPECT_FALSE(map.AddFrame(kPage, kBox, {0, 0, 1, 1}, 0, 0)); // identifier in use

    EXPECT_TRUE(map.SelectFrame(kBox));
    EXPECT_EQ(map.GetSelectedFrameId(), kBox);
    EXPECT_FALSE(map.SelectFrame(kBox2)); // unknown: the old selection is cleared
    EXPECT_TRUE(map.GetSelectedFrameId().IsNull());

    EXPECT_TRUE(map.SelectPage(kPage));
    EXPECT_EQ(map.GetCurrentPageId(), kPage);
    EXPECT_FALSE(map.SelectPage(kOther));
    EXPECT_TRUE(map.GetCurrentPageId().IsNull());

    map.SelectPage(kPage);
    map.SelectFrame(kBox);
    EXPECT_TRUE(map.RemoveFrame(kBox));
    EXPECT_TRUE(map.GetSelectedFrameId().IsNull());
    EXPECT_FALSE(map.RemoveFrame(kBox));
    EXPECT_TRUE(map.RemovePage(kPage));
    EXPECT_TRUE(map.GetCurrentPageId().IsNull());
    EXPECT_FALSE(map.RemovePage(kPage));
}

// A page twice as wide as high fills the square viewport's width and is centred vertically;
// a wide viewport keeps the page's proportions.
TEST(CuiPubLinkPreview, FitsThePageWithOneScale) {
    struct Case {
        doc_RectF viewport;
        int left, top, right, bottom; // the sheet's expected pixels, right and bottom exclusive
    };
    for (const Case& c : {Case{{0, 0, 100, 100}, 0, 25, 100, 75},
                          Case{{0, 0, 200, 50}, 50, 0, 150, 50}}) {
        SCOPED_TRACE(c.viewport.right);
        auto image = gfx_CairoDevice::CreateImage(200, 100);
        cui_PubLinkPreview map;
        map.AddPage(kPage, {0, 0, 2000, 1000});
        map.SetViewport(c.viewport);
        ASSERT_TRUE(map.DrawPage(image.get(), kPage));
        EXPECT_TRUE(IsColour(*image, c.left + 1, c.top + 1, 255, 255, 255));
        EXPECT_TRUE(IsColour(*image, c.right - 2, c.bottom - 2, 255, 255, 255));
        if (c.top > 0) {
            EXPECT_TRUE(IsColour(*image, c.left + 1, c.top - 2, 64, 64, 64));
        }
        if (c.left > 0) {
            EXPECT_TRUE(IsColour(*image, c.left - 2, c.top + 1, 64, 64, 64));
        }
    }
}

TEST(CuiPubLinkPreview, DrawsBoxesOfItsPageOnly) {
    auto image = gfx_CairoDevice::CreateImage(100, 100);
    cui_PubLinkPreview map;
    map.SetViewport({0, 0, 100, 100});
    map.AddPage(kPage, {0, 0, 100, 100});
    map.AddFrame(kPage, kBox, {10, 10, 40, 40}, 0, 0);
    map.AddFrame(kPage, kBox2, {60, 60, 90, 90}, 0, 0);
    map.SelectFrame(kBox2);
    EXPECT_FALSE(map.DrawPage(nullptr, kPage));
    EXPECT_FALSE(map.DrawCurrentPage(image.get())); // no current page
    ASSERT_TRUE(map.DrawPage(image.get(), kPage));
    EXPECT_TRUE(IsColour(*image, 10, 20, 0, 0, 0));       // a box's black outline
    EXPECT_TRUE(IsColour(*image, 25, 25, 255, 255, 255)); // its inside left as the sheet
    EXPECT_TRUE(IsColour(*image, 60, 70, 255, 0, 0));     // the selected box's red outline
    EXPECT_TRUE(IsColour(*image, 75, 75, 100, 100, 100));

    // A removed page keeps its frames, but they are drawn with no page.
    map.RemovePage(kPage);
    map.AddPage(kPage, {0, 0, 100, 100});
    auto again = gfx_CairoDevice::CreateImage(100, 100);
    ASSERT_TRUE(map.DrawPage(again.get(), kPage));
    EXPECT_TRUE(IsColour(*again, 75, 75, 255, 255, 255));
    EXPECT_TRUE(map.SelectFrame(kBox2)); // the frame is still known
}

} // namespace
