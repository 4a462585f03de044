/*
 * Computes each pixel from a soft bright spot, diagonal waves, linear gradients and noise from a
 * fixed start value, so equal sizes give equal pictures.
 */
#include "testdata/photo.h"

#include <algorithm>
#include <cmath>

namespace testdata {

imk_Bitmap MakePhotograph(std::int32_t width, std::int32_t height) {
    imk_Bitmap bitmap(width, height);
    auto pixels = bitmap.Pixels();
    std::uint32_t noise = 12345;
    for (std::int32_t y = 0; y < height; ++y) {
        const double v = static_cast<double>(y) / height;
        for (std::int32_t x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            // Unsigned overflow wraps by design. The state runs on from pixel to pixel, so
            // changing the visiting order changes the picture.
            noise = noise * 1664525u + 1013904223u;
            const double grain = static_cast<double>(noise >> 24) / 255.0 - 0.5;
            const double hill = std::exp(-((u - 0.6) * (u - 0.6) + (v - 0.4) * (v - 0.4)) * 12);
            const double ripple = 0.5 + 0.5 * std::sin(u * 40 + v * 25);
            // The three channels share one grain of at most 12 levels either way.
            const auto level = [&](double value) {
                return static_cast<std::uint8_t>(std::clamp(value * 255 + grain * 24, 0.0, 255.0));
            };
            // Byte 3 of the pixel is left as the bitmap set it.
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = level(0.25 + 0.6 * hill + 0.1 * ripple);
            p[1] = level(0.2 + 0.5 * v + 0.2 * ripple);
            p[2] = level(0.7 - 0.5 * u + 0.1 * hill);
        }
    }
    return bitmap;
}

} // namespace testdata
