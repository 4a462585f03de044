// Pixel rectangles of image devices: copied from one device to another unchanged, and read out
// as RGBA bytes. Both clip the rectangle to the devices it touches.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/types.h"

class gfx_CairoDevice;

// Copies source's pixels in rect to target with rect's top-left corner at `at`, clipped to both
// devices, bypassing clip, raster operation and transform. Answers the rectangle of target that
// changed; empty when nothing was copied or a device is not an image device. Source and target
// may be the same device, also with overlapping rectangles.
gfx_Rect gfx_CopyPixels(const gfx_CairoDevice& source, const gfx_Rect& rect,
                        gfx_CairoDevice& target, gfx_Point at);

// The pixels of rect clipped to the device, as RGBA rows of rect.right - rect.left pixels of the
// clipped rect; empty on other devices or when nothing of rect lies on the device.
struct gfx_PixelBlock {
    gfx_Rect rect;
    std::vector<std::uint8_t> rgba;
};
gfx_PixelBlock gfx_ReadPixels(const gfx_CairoDevice& device, const gfx_Rect& rect);
