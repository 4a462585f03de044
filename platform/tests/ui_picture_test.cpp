// Pictures of the resource chain: strips cut into image lists with their ground transparent,
// icons of a size, and missing pictures.
#include "platform/ui/picture.h"

#include <gtest/gtest.h>

namespace {

// One resource strip and what cutting it must give: the size of a piece, the ground colour to
// clear and the number of pieces.
struct Strip {
    std::uint32_t id;
    wxSize size;
    wxColour mask;
    std::size_t count;
};

} // namespace

TEST(UiPicture, StripsCutIntoPiecesWithTheirGroundTransparent) {
    for (const Strip& strip : {Strip{5838, {23, 16}, wxColour(192, 192, 192), 106},
                               Strip{4166, {24, 24}, wxColour(0, 0, 255), 6}}) {
        SCOPED_TRACE(strip.id);
        const wxImage image = ui_LoadImage(strip.id);
        ASSERT_TRUE(image.IsOk());
        const std::vector<wxImage> pieces = ui_CutStrip(image, strip.size, strip.mask);
        ASSERT_EQ(pieces.size(), strip.count);
        // Counts visible pixels over the whole strip, not per piece, so a single blank piece is
        // allowed.
        std::size_t opaque = 0;
        for (const wxImage& piece : pieces) {
            ASSERT_EQ(piece.GetSize(), strip.size);
            EXPECT_EQ(piece.GetAlpha(0, 0), 0); // every piece stands on the ground colour
            for (int y = 0; y < strip.size.y; ++y)
                for (int x = 0; x < strip.size.x; ++x) {
                    const bool ground = piece.GetRed(x, y) == strip.mask.Red() &&
                                        piece.GetGreen(x, y) == strip.mask.Green() &&
                                        piece.GetBlue(x, y) == strip.mask.Blue();
                    // Checked both ways: ground pixels are clear and no others are. A cleared
                    // pixel must also keep its colour values, or ground would be false here.
                    EXPECT_EQ(piece.GetAlpha(x, y) == 0, ground);
                    opaque += !ground;
                }
        }
        // A strip of nothing but ground would pass the pixel check above, so some picture must
        // remain.
        EXPECT_GT(opaque, 0u);

        // Loading by id in one step must give the same count and size as loading and cutting by
        // hand.
        const auto list = ui_LoadImageList(strip.id, strip.size, strip.mask);
        EXPECT_EQ(std::size_t(list->GetImageCount()), strip.count);
        EXPECT_EQ(list->GetSize(), strip.size);
    }
}

TEST(UiPicture, PartialPieceAndBadSizeAreDropped) {
    wxImage strip(50, 10);
    // 50 / 20 gives two whole pieces; the last 10 columns are dropped.
    EXPECT_EQ(ui_CutStrip(strip, {20, 10}, *wxBLACK).size(), 2u);
    // A piece taller than the strip, a zero width and an invalid image each give an empty result.
    EXPECT_TRUE(ui_CutStrip(strip, {20, 11}, *wxBLACK).empty());
    EXPECT_TRUE(ui_CutStrip(strip, {0, 10}, *wxBLACK).empty());
    EXPECT_TRUE(ui_CutStrip(wxImage(), {20, 10}, *wxBLACK).empty());
}

TEST(UiPicture, IconOfASize) {
    for (const int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        const wxImage icon = ui_LoadIcon(4176, size);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetSize(), wxSize(size, size));
    }
}

TEST(UiPicture, MissingPicturesGiveEmptyImages) {
    EXPECT_FALSE(ui_LoadImage(1).IsOk());
    EXPECT_FALSE(ui_LoadImage("NO_SUCH_PICTURE").IsOk());
    EXPECT_FALSE(ui_LoadBitmap(1).IsOk());
    EXPECT_FALSE(ui_LoadIcon(1, 16).IsOk());
    const auto list = ui_LoadImageList(1, {16, 16}, *wxWHITE);
    // A missing strip still gives a list object, an empty one, so the pointer can be used without
    // a null check.
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetImageCount(), 0);
}
