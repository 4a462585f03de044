/*
 * Paints a progress bar as a row of narrow solid bands running from one colour towards another,
 * then covers the rest with the face colour. The filled width is worked out separately and decides
 * at which band the gradient stops.
 */
#include "editors/cui/progresspaint.h"

#include "platform/gfx/devicecontext.h"

#include <algorithm>
#include <cstdlib>

namespace {

void Fill(gfx_DeviceContext& dc, const gfx_Rect& rect, gfx_Color color) {
    dc.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, color, {}});
    dc.Rectangle(rect);
}

std::uint8_t Channel(std::uint8_t start, std::uint8_t end, int band, int bands) {
    // The last band is bands - 1, so the end value itself is not reached: from 200 to 100 in 100
    // bands, band 25 gives 175 and band 99 gives 101.
    const float value = start + band * (float(end) - float(start)) / float(bands);
    return static_cast<std::uint8_t>(value);
}

} // namespace

std::int32_t cui_GradientFilledWidth(std::int32_t width, std::int32_t lower, std::int32_t upper,
                                     std::int32_t position) {
    if (upper <= lower || position <= lower || position > upper)
        return 0;
    // The product is formed in 64 bits so that it cannot overflow. Width 200, range 0 to 100 and
    // position 50 give 100.
    return static_cast<std::int32_t>(std::int64_t(position - lower) * width / (upper - lower));
}

void cui_PaintGradientProgress(gfx_DeviceContext& dc, std::int32_t width, std::int32_t height,
                               std::int32_t lower, std::int32_t upper, std::int32_t position,
                               gfx_Color face) {
    dc.SaveDC();
    dc.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    const std::int32_t filled = cui_GradientFilledWidth(width, lower, upper, position);
    std::int32_t x = 0; // where the face begins
    if (upper > lower && position > lower && position <= upper) {
        const gfx_Color from = cui_kGradientStart;
        const gfx_Color to = cui_kGradientEnd;
        // One band per step of the channel that changes most; the 1 avoids dividing by zero when
        // both colours are equal.
        const int bands = std::max({std::abs(from.r - to.r), std::abs(from.g - to.g),
                                    std::abs(from.b - to.b), 1});
        for (int band = 0; band < bands; ++band) {
            const std::int32_t left = band * width / bands;
            const std::int32_t right = (band + 1) * width / bands;
            Fill(dc, gfx_Rect{left, 0, right, height + 1},
                 gfx_Color{Channel(from.r, to.r, band, bands), Channel(from.g, to.g, band, bands),
                           Channel(from.b, to.b, band, bands)});
            x = right;
            // Bands are painted whole, so the gradient may pass the filled width: with 100 bands
            // over width 200 and 100 filled, the band from 100 to 102 is still painted.
            if (right > filled)
                break;
        }
    }
    if (x < width)
        Fill(dc, gfx_Rect{x, 0, width, height + 1}, face);
    dc.RestoreDC(-1);
}
