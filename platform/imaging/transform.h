// Geometric and colour operations on the layer's bitmap, in place. Each throws imk_Error when its
// arguments are invalid or the result would exceed imk_GetSizeLimit; the bitmap is then unchanged.
#pragma once

#include "platform/imaging/bitmap.h"

#include <array>
#include <cstdint>

enum class imk_Channel {
    Intensity,   // the grey level of imk_ConvertToGrey
    Red,
    Green,
    Blue,
    Alpha,
};

// The raster filters and the range of their integer argument.
enum class imk_Filter {
    Brightness,          // -1000 (black) to 1000 (white), each channel moved toward the end
    Contrast,            // -1000 (flat grey) to 1000 (threshold), around the middle grey 128
    Hue,                 // -360 to 360 degrees added to the hue
    Saturation,          // -1000 (grey) to 1000 (saturation doubled)
    Gamma,               // hundredths of the gamma, above 0: level' = 255 (level / 255)^(100 / value)
    IntensityDetect,     // low and high grey levels 0 to 255: pixels within become white, others black
    HistogramContrast,   // -1000 to 1000, like Contrast but around the picture's mean grey level
    Solarize,            // threshold 0 to 255: channel levels above it are inverted
    Posterize,           // 2 to 256 levels per channel
    Mosaic,              // tile side in pixels, 1 or more: each tile takes its mean colour
};

// Clockwise by hundredths of a degree; the canvas grows to hold the whole turned picture and the
// uncovered area takes the fill colour. Multiples of 90 degrees turn exactly.
void imk_Rotate(imk_Bitmap& bitmap, std::int32_t hundredthsOfDegree, imk_Color fill);
// Resampled with a Lanczos filter; both sides at least 1. A reduction by more than three times
// first averages boxes of pixels down to about three times the target size.
void imk_Resize(imk_Bitmap& bitmap, std::int32_t width, std::int32_t height);
// The Lanczos filter over every source pixel, however large the reduction: slower, the reference
// for imk_Resize's reduction.
void imk_ResizeExact(imk_Bitmap& bitmap, std::int32_t width, std::int32_t height);
void imk_MirrorLeftToRight(imk_Bitmap& bitmap);
void imk_MirrorTopToBottom(imk_Bitmap& bitmap);
// Grey levels (0.299 R + 0.587 G + 0.114 B) at 8 bits per pixel; alpha is kept, the palette and
// the transparent colour are dropped.
void imk_ConvertToGrey(imk_Bitmap& bitmap);
// How many pixels have each level of the channel.
std::array<std::uint32_t, 256> imk_PixelCounts(const imk_Bitmap& bitmap, imk_Channel channel);
// `high` is used by IntensityDetect only. Alpha is never changed except by Mosaic, which averages it.
void imk_ApplyFilter(imk_Bitmap& bitmap, imk_Filter filter, std::int32_t value, std::int32_t high = 0);
