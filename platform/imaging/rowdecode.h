// Decoders that hand each row straight to a box average, for the common forms of PNG and TIFF:
// a picture wanted small never exists at full size, not even in the library's pixel cache.
// Internal to the imaging layer and its tests.
#pragma once

#include "platform/imaging/bitmap.h"
#include "platform/imaging/header.h"

#include <cstdint>
#include <optional>
#include <span>

// The first frame with each box of factor x factor pixels taken as its mean, for bytes whose
// header was read and checked against the size limit: non-interlaced truecolour PNG of 8 or 16
// bits per sample with or without alpha, and uncompressed 8-bit RGB or RGBA TIFF in strips (alpha
// not premultiplied). Nothing for any other form, and nothing for data the decoder finds damaged or
// warns about, so the caller leaves those to the library and its answers stay the library's.
std::optional<imk_Bitmap> imk_DecodeRowsReduced(std::span<const std::uint8_t> bytes,
                                                const imk_Header& header, std::int32_t factor);
