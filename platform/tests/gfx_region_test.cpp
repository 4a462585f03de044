/*
 * Checks regions as sets of pixels: combining, bounding boxes, hit tests and equality. A region is
 * held either as a list of rectangles or as a byte mask, and equality must not depend on which.
 * Rectangles leave out their right and bottom edges throughout. The combining test is driven by a
 * table, while the others build special shapes such as a ring and two distant corners.
 */
#include "platform/gfx/region.h"

#include <gtest/gtest.h>

namespace {

// The three flags say whether a pixel only in A, in both, or only in B belongs to the result. box
// is the bounding box expected for the combined region.
struct CombineCase {
    const char* name;
    gfx_CombineMode mode;
    bool onlyA, both, onlyB;
    gfx_Rect box;
};

// A = (0, 0, 10, 10), B = (5, 5, 15, 15).
constexpr CombineCase kCombineCases[] = {
    {"And", gfx_CombineMode::And, false, true, false, {5, 5, 10, 10}},
    {"Or", gfx_CombineMode::Or, true, true, true, {0, 0, 15, 15}},
    {"Xor", gfx_CombineMode::Xor, true, false, true, {0, 0, 15, 15}},
    {"Diff", gfx_CombineMode::Diff, true, false, false, {0, 0, 10, 10}},
    {"Copy", gfx_CombineMode::Copy, false, true, true, {5, 5, 15, 15}},
};

} // namespace

TEST(GfxRegion, CombinesByEveryMode) {
    const gfx_Region a = gfx_Region::FromRect({0, 0, 10, 10});
    const gfx_Region b = gfx_Region::FromRect({5, 5, 15, 15});
    for (const auto& c : kCombineCases) {
        SCOPED_TRACE(c.name);
        // The order of the operands matters for two modes: Diff is a without b, and Copy takes b
        // and ignores a.
        const gfx_Region r = gfx_Region::Combine(a, b, c.mode);
        EXPECT_EQ(r.Contains(2, 2), c.onlyA);
        EXPECT_EQ(r.Contains(7, 7), c.both);
        EXPECT_EQ(r.Contains(12, 12), c.onlyB);
        // In neither square, yet inside the box of the Or and Xor results, so a test against the
        // box alone would fail here.
        EXPECT_FALSE(r.Contains(2, 12));
        EXPECT_EQ(r.GetBox(), c.box);
    }
}

TEST(GfxRegion, TrimsToCoveredPixelsAndComparesByPixels) {
    // A 4 x 3 mask with two covered pixels in the middle row.
    const gfx_Region r =
        gfx_Region::FromMask({10, 20, 14, 23}, {0, 0, 0, 0, 0, 9, 255, 0, 0, 0, 0, 0});
    // Bytes 5 and 6 are row 1, columns 1 and 2, so x runs from 11 to 13 and y from 21 to 22. The
    // values 9 and 255 count alike, as any nonzero byte covers its pixel.
    EXPECT_EQ(r.GetBox(), (gfx_Rect{11, 21, 13, 22}));
    EXPECT_TRUE(r.IsRectangle());
    EXPECT_EQ(r, gfx_Region::FromRect({11, 21, 13, 22}));

    // A 9 x 9 square with a 3 x 3 hole, whose box still includes the hole.
    const gfx_Region ring =
        gfx_Region::Combine(gfx_Region::FromRect({0, 0, 9, 9}), gfx_Region::FromRect({3, 3, 6, 6}),
                            gfx_CombineMode::Diff);
    EXPECT_FALSE(ring.IsRectangle());
    EXPECT_FALSE(ring.IntersectsRect({3, 3, 6, 6}));
    // Reaches one pixel past the hole to (6, 6), which is covered.
    EXPECT_TRUE(ring.IntersectsRect({5, 5, 7, 7}));

    EXPECT_TRUE(gfx_Region::Combine(ring, ring, gfx_CombineMode::Xor).IsEmpty());
    // An empty region has the all-zero box, wherever its operands were.
    EXPECT_EQ(gfx_Region::Combine(ring, ring, gfx_CombineMode::Xor).GetBox(), gfx_Rect{});
    // A 2 x 2 box needs four bytes. Three give an empty region instead of a partly read one.
    EXPECT_TRUE(gfx_Region::FromMask({0, 0, 2, 2}, {1, 2, 3}).IsEmpty()) << "size mismatch";
}

TEST(GfxRegion, RectanglesStayAListAndCompareWithMasksByPixels) {
    // Two small rectangles at opposite corners of a large area: a list of two, no mask.
    const gfx_Region corners = gfx_Region::Combine(gfx_Region::FromRect({0, 0, 200, 200}),
                                                   gfx_Region::FromRect({1720, 880, 1920, 1080}),
                                                   gfx_CombineMode::Or);
    EXPECT_FALSE(corners.IsRectangle());
    EXPECT_EQ(corners.GetRects(),
              (std::vector<gfx_Rect>{{0, 0, 200, 200}, {1720, 880, 1920, 1080}}));
    EXPECT_EQ(corners.GetBox(), (gfx_Rect{0, 0, 1920, 1080}));
    EXPECT_TRUE(corners.Contains(1919, 1079));
    EXPECT_FALSE(corners.Contains(1000, 500));
    // Well inside the bounding box but touching neither rectangle, so the answer has to come from
    // the list.
    EXPECT_FALSE(corners.IntersectsRect({300, 300, 1700, 800}));
    // A row is one byte per pixel, 255 where covered. The box starts at x = 0 here, so the index
    // equals x: 199 is the last column of the first rectangle.
    EXPECT_EQ(corners.Row(100)[199], 255);
    EXPECT_EQ(corners.Row(100)[200], 0);

    // The same pixels from a mask compare equal; a mask operand gives a mask result.
    std::vector<std::uint8_t> bytes(4 * 2, 0);
    bytes[0] = bytes[3] = bytes[4] = bytes[7] = 1; // columns 0 and 3 of two rows
    const gfx_Region masked = gfx_Region::FromMask({0, 0, 4, 2}, bytes);
    // The two columns do not overlap, so Xor joins them just as Or would.
    const gfx_Region listed = gfx_Region::Combine(
        gfx_Region::FromRect({0, 0, 1, 2}), gfx_Region::FromRect({3, 0, 4, 2}), gfx_CombineMode::Xor);
    EXPECT_EQ(listed.GetRects().size(), 2u);
    // A mask region reports no rectangles although it is not empty, so an empty list must not be
    // taken for an empty region.
    EXPECT_TRUE(masked.GetRects().empty());
    EXPECT_EQ(masked, listed);
    // Mixes both forms. Equal pixels cancel out, and the result must equal a default region.
    EXPECT_EQ(gfx_Region::Combine(masked, listed, gfx_CombineMode::Xor), gfx_Region());
    // The added rectangle covers both columns and the gap, so the result must equal a single
    // rectangle however it is stored.
    EXPECT_EQ(gfx_Region::Combine(listed, gfx_Region::FromRect({0, 0, 4, 2}), gfx_CombineMode::Or),
              gfx_Region::FromRect({0, 0, 4, 2}));
}
