// Writers of our own for the forms GraphicsMagick lacks: Photoshop files (RGB and indexed),
// MS Paint files, BMP with 4-bit run-length compression, TGA at 16 bits, PCX (whose lines the
// library leaves odd, which the format forbids), TIFF in the YCbCr colour model (which the
// library writes as RGB) and PICT at 4 and 1 bits (which the library writes at 8). Internal to the imaging layer.
#pragma once

#include "platform/imaging/bitmap.h"

#include <cstdint>
#include <vector>

// A Photoshop file of one flattened image, uncompressed: 8 bits per pixel writes an indexed
// image of up to 256 colours, any other depth an RGB image of 24 bits.
std::vector<std::uint8_t> imk_EncodePsd(const imk_Bitmap& bitmap, int bitsPerPixel);
// An MS Paint file (the uncompressed first version): 1 bit per pixel, set bits white.
std::vector<std::uint8_t> imk_EncodeMsp(const imk_Bitmap& bitmap);
// An uncompressed TGA of 16 bits per pixel: 5 bits per colour and an attribute bit.
std::vector<std::uint8_t> imk_EncodeTga16(const imk_Bitmap& bitmap);
// A PCX at 24 bits (three planes), 8 bits (a palette of 256) or 1 bit; its lines are padded to an
// even length.
std::vector<std::uint8_t> imk_EncodePcx(const imk_Bitmap& bitmap, int bitsPerPixel);
// A TIFF of full-range YCbCr samples without subsampling, in one strip, uncompressed or in
// PackBits.
std::vector<std::uint8_t> imk_EncodeTiffYCbCr(const imk_Bitmap& bitmap, bool packBits);
// A version 2 PICT of one packed pixel map of 4 or 1 bits per pixel with its colour table.
std::vector<std::uint8_t> imk_EncodePictIndexed(const imk_Bitmap& bitmap, int bitsPerPixel);
// A BMP of 16 colours in the 4-bit run-length form.
std::vector<std::uint8_t> imk_EncodeBmpRle4(const imk_Bitmap& bitmap);
