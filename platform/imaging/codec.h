// Reading image files: their information without decoding, decoding, and encoding bitmaps into the
// file formats the system exports. GraphicsMagick does the coding; only the raster formats listed
// here are recognised, by their content, so no outside program is ever started on input bytes.
#pragma once

#include "platform/imaging/bitmap.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

enum class imk_Format {
    Unknown,
    Bmp,
    Jpeg,
    Png,
    Gif,
    Tiff,
    Pcx,
    Tga,
    Pict,
    Eps,   // written only: reading it would need a PostScript interpreter
    Psd,   // written only, by our own writer: RGB at 24 bits, indexed at 8
    Msp,   // written only, by our own writer: 1 bit
};

enum class imk_Compression {
    Default,    // the format's usual form: uncompressed BMP, TGA and TIFF
    None,
    Rle,        // BMP at 8 (RLE8) and 4 (RLE4) bits per pixel, and TGA; other BMP depths are
                // written uncompressed
    PackBits,   // TIFF
    Jpeg,       // TIFF
    Lzw,        // TIFF
};

enum class imk_ColorModel {
    Rgb,
    Cmyk,    // TIFF
    YCbCr,   // TIFF
};

struct imk_FileInfo {
    imk_Format format = imk_Format::Unknown;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitsPerPixel = 0;
    std::int32_t xResolution = 0;   // dots per inch; 96 when the file states none
    std::int32_t yResolution = 0;
    std::uint64_t fileSize = 0;     // bytes
    std::int32_t frameCount = 0;
    bool mayBeTransparent = false;  // the file has an alpha channel or a transparent colour

    friend bool operator==(const imk_FileInfo&, const imk_FileInfo&) = default;
};

struct imk_EncodeOptions {
    imk_Format format = imk_Format::Png;
    int bitsPerPixel = 0;   // 1, 4, 8, 16, 24 or 32; 0 writes the bitmap's own; a depth the format
                            // lacks is written at the nearest depth its writer has; 32 writes
                            // an alpha channel into TGA and RGB TIFF
    int quality = 75;       // JPEG, and TIFF with JPEG compression: 1 (smallest) to 100 (best)
    imk_Compression compression = imk_Compression::Default;
    imk_ColorModel colorModel = imk_ColorModel::Rgb;
};

struct imk_Frame {
    imk_Bitmap bitmap;
    std::int32_t delay = 0;   // hundredths of a second before the next frame
};

// Each of these throws imk_Error with a readable reason: unknown or damaged data, a picture over
// imk_GetSizeLimit, an encoder failure, a file that cannot be read or written.
imk_Format imk_DetectFormat(std::span<const std::uint8_t> bytes);
imk_FileInfo imk_ReadInfo(std::span<const std::uint8_t> bytes);
imk_FileInfo imk_ReadFileInfo(const std::filesystem::path& path);
// The first frame. With `atLeast`, a JPEG may come out smaller than stored (by 1/2, 1/4 or 1/8),
// never below that size or its own: for thumbnails and previews that are scaled down anyway.
imk_Bitmap imk_Decode(std::span<const std::uint8_t> bytes, imk_Size atLeast = {});
// The first frame for a picture shown at `atLeast` or smaller (thumbnails, previews, drawing at
// low zoom): decoded as imk_Decode with the hint, then, in any format, each box of n x n pixels
// taken as its mean for the largest n that keeps both sides at least three times `atLeast`.
// Palette, depth and resolution stay the source's.
imk_Bitmap imk_DecodeReduced(std::span<const std::uint8_t> bytes, imk_Size atLeast);
imk_Bitmap imk_DecodeFile(const std::filesystem::path& path);
std::vector<imk_Frame> imk_DecodeFrames(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> imk_Encode(const imk_Bitmap& bitmap, const imk_EncodeOptions& options);
// Creates or truncates the file.
void imk_EncodeFile(const imk_Bitmap& bitmap, const std::filesystem::path& path, const imk_EncodeOptions& options);
// An animated GIF of 8 bits per pixel that repeats forever, with the first frame's size as its
// canvas; frames may not be empty.
std::vector<std::uint8_t> imk_EncodeAnimation(std::span<const imk_Frame> frames);
void imk_EncodeAnimationFile(std::span<const imk_Frame> frames, const std::filesystem::path& path);
