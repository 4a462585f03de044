/*
 * Compares box averages made row by row with means summed directly over each box. Each case makes
 * a synthetic image, feeds it from top to bottom and lets the averager write its output bitmap
 * along the way. The same sample function serves as input and reference, so no full source image
 * is stored. Sizes are chosen to leave partial boxes at the edges and to reach large pixel counts.
 */
#include "platform/imaging/boxaverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// factorX and factorY are the box size in source pixels. channels is 3 or 4 samples per source
// pixel, while the output has four.
struct BoxCase {
    std::int32_t width, height, factorX, factorY;
    int channels;
    bool white; // every sample 255: the largest sums
};

// A fixed pattern that differs by column, row and channel, so mixed-up channels or shifted boxes
// change the means. The x * y term keeps rows from being mere shifts of each other.
std::uint8_t Sample(const BoxCase& c, std::int32_t x, std::int32_t y, int k) {
    return c.white ? 255 : static_cast<std::uint8_t>((x * 31 + y * 17 + k * 7 + x * y) % 256);
}

// Every box's mean is its sum divided by its pixel count, rounded to nearest, in full boxes and
// in the partial ones at the right and bottom edges, up to counts of more than a million.
TEST(ImkBoxAverage, MeansAreRoundedSumsOverEachBox) {
    // The largest boxes hold 1024 * 1024 = 1048576 pixels, and 1023 * 1025 is one less. In white
    // the latter sums to 255 * 1048575 = 267386625 per channel.
    const BoxCase cases[] = {
        {7, 5, 2, 2, 4, false},
        {7, 5, 3, 2, 3, false},
        {37, 23, 4, 4, 4, false},
        {37, 23, 5, 3, 3, true},
        {9, 9, 1, 1, 4, false},
        {1100, 1030, 1024, 1024, 3, false},
        {1100, 1030, 1023, 1025, 4, true},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " by " +
                     std::to_string(c.factorX) + " x " + std::to_string(c.factorY));
        imk_BoxAverage boxes({c.width, c.height}, c.factorX, c.factorY, c.channels);
        imk_Bitmap out(boxes.Size().width, boxes.Size().height, {0, 0, 0, 0});
        std::vector<std::uint8_t> row(static_cast<std::size_t>(c.width) * c.channels);
        for (std::int32_t y = 0; y < c.height; ++y) {
            for (std::int32_t x = 0; x < c.width; ++x)
                for (int k = 0; k < c.channels; ++k)
                    row[static_cast<std::size_t>(x) * c.channels + k] = Sample(c, x, y, k);
            // Rows carry no index, so they must come in order from the top. No closing call
            // follows, so the last row must also finish boxes that are not full.
            boxes.AddRow(row.data(), out);
        }
        // The size is rounded up to count partial boxes: 7 wide by 2 gives (7 + 1) / 2 = 4.
        ASSERT_EQ(out.Size(), (imk_Size{(c.width + c.factorX - 1) / c.factorX,
                                        (c.height + c.factorY - 1) / c.factorY}));
        // Counted rather than checked one by one, so a broken case gives one failure and not
        // thousands.
        int wrong = 0;
        for (std::int32_t by = 0; by < out.Height(); ++by) {
            for (std::int32_t bx = 0; bx < out.Width(); ++bx) {
                // Cuts the box at the image edge. With width 7 and factor 2, box 3 would end at 8
                // but ends at 7, so it is one column wide and its mean must be divided by the
                // smaller count.
                const std::int32_t right = std::min(c.width, (bx + 1) * c.factorX);
                const std::int32_t bottom = std::min(c.height, (by + 1) * c.factorY);
                const std::uint64_t count =
                    std::uint64_t(right - bx * c.factorX) * std::uint64_t(bottom - by * c.factorY);
                // The output has 4 bytes per pixel even when the input has 3.
                const std::uint8_t* got =
                    out.Pixels().data() + (static_cast<std::size_t>(by) * out.Width() + bx) * 4;
                for (int k = 0; k < 4; ++k) {
                    // For 3-channel input the fourth sample counts as 255, so the expected alpha
                    // is opaque. 64 bits leave ample room for the sum.
                    std::uint64_t sum = 0;
                    for (std::int32_t y = by * c.factorY; y < bottom; ++y)
                        for (std::int32_t x = bx * c.factorX; x < right; ++x)
                            sum += k < c.channels ? Sample(c, x, y, k) : 255;
                    // Adding half the count before dividing rounds to nearest, with halves going
                    // up: a sum of 10 over 4 pixels gives (10 + 2) / 4 = 3.
                    wrong += got[k] != (sum + count / 2) / count;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
