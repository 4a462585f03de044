// Decoders that hand each row straight to a box average, for the common forms of PNG, JPEG and
// TIFF: a picture wanted small never exists at full size, not even in the library's pixel cache.
// Internal to the imaging layer and its tests.
#pragma once

#include "platform/imaging/bitmap.h"
#include "platform/imaging/header.h"

#include <cstdint>
#include <optional>
#include <span>

// The side of the boxes a picture of `size` is averaged in for a picture shown at `atLeast`:
// the largest n that keeps both sides at least three times the hint's, so the final filter
// still gets about three source pixels per target pixel and side; at least 1.
std::int32_t imk_ReductionFactor(imk_Size size, imk_Size atLeast);

// The first frame for a picture shown at `atLeast`, each box of imk_ReductionFactor pixels
// taken as its mean, for bytes whose header was read and checked against the size limit:
// non-interlaced truecolour PNG of 8 or 16 bits per sample with or without alpha; uncompressed
// 8-bit RGB or RGBA TIFF in strips (alpha not premultiplied); and single-scan Huffman-coded
// 8-bit YCbCr or grey JPEG, first scaled in its DCT as the library's reader scales for that
// hint, the factor then taken of the scaled size. Nothing for any other form, and nothing for
// data the decoder finds damaged or warns about, so the caller leaves those to the library and
// its answers stay the library's.
std::optional<imk_Bitmap> imk_DecodeRowsReduced(std::span<const std::uint8_t> bytes,
                                                const imk_Header& header, imk_Size atLeast);
