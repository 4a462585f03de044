/*
 * Holds the table of export formats and turns a raster code, a depth and a quality factor into
 * options for the imaging encoder. A row with a compression list has a code of its own that
 * kEncoders does not know, such as 203, so the code to look up is that of an entry in its list,
 * such as 87. A row without a list carries its code directly.
 */
#include "interchange/flt/exportformat.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Each of these lists ends in an all-zero entry, because the table holds just a pointer and no
// length.
constexpr flt_ExportCompression kJpegList[] = {{4768, 10, true}, {0, 0, false}};
constexpr flt_ExportCompression kTif32List[] = {
    {4876, 3, false}, {4757, 85, false}, {4759, 87, false}, {4760, 88, false}, {0, 0, false}};
constexpr flt_ExportCompression kTif24List[] = {
    {4876, 3, false},  {4757, 85, false}, {4758, 93, false},
    {4759, 87, false}, {4760, 88, false}, {4761, 95, false},
    {4762, flt_kTiffJpegCode, false}, {0, 0, false}};
constexpr flt_ExportCompression kTif8List[] = {
    {4876, 3, false}, {4877, 87, false}, {4756, 11, false}, {0, 0, false}};
constexpr flt_ExportCompression kBmpList[] = {{4763, 6, false}, {4764, 84, false}, {0, 0, false}};

// Rows are searched from the top by code and the first match wins, so a second row with the same
// code would never be reached.
struct Encoder {
    int code;
    imk_Format format;
    imk_Compression compression;
    imk_ColorModel model;
};

constexpr imk_Compression kNone = imk_Compression::None;
constexpr imk_ColorModel kRgb = imk_ColorModel::Rgb;

// What each raster code writes; the depth comes from the row.
constexpr Encoder kEncoders[] = {
    {10, imk_Format::Jpeg, imk_Compression::Default, kRgb},  // grey at 8 bits
    {75, imk_Format::Png, imk_Compression::Default, kRgb},
    {16, imk_Format::Eps, kNone, kRgb},
    {56, imk_Format::Pict, kNone, kRgb},
    {53, imk_Format::Msp, kNone, kRgb},
    {1, imk_Format::Pcx, imk_Compression::Default, kRgb},
    {76, imk_Format::Psd, kNone, kRgb},
    {4, imk_Format::Tga, kNone, kRgb},
    {3, imk_Format::Tiff, kNone, kRgb},
    {85, imk_Format::Tiff, kNone, imk_ColorModel::Cmyk},
    {93, imk_Format::Tiff, kNone, imk_ColorModel::YCbCr},
    {87, imk_Format::Tiff, imk_Compression::PackBits, kRgb},
    {88, imk_Format::Tiff, imk_Compression::PackBits, imk_ColorModel::Cmyk},
    {95, imk_Format::Tiff, imk_Compression::PackBits, imk_ColorModel::YCbCr},
    {flt_kTiffJpegCode, imk_Format::Tiff, imk_Compression::Jpeg, kRgb},
    {11, imk_Format::Tiff, imk_Compression::Jpeg, kRgb}, // grey: only the 8-bit row has it
    {6, imk_Format::Bmp, kNone, kRgb},
    {84, imk_Format::Bmp, imk_Compression::Rle, kRgb},
};

} // namespace

// The bound is the number of formats plus the closing zero row. Adding a row without raising
// flt_kExportFormatCount does not compile, while raising the count alone silently adds more zero
// rows at the end.
const flt_ExportFormat flt_ExportFormatTable[flt_kExportFormatCount + 1] = {
    {4802, 7970, 400, 24, kJpegList},
    {4803, 7970, 401, 8, kJpegList},
    {4808, 7975, 75, 24, nullptr},
    {4809, 7975, 75, 8, nullptr},
    {4810, 7975, 75, 1, nullptr},
    {4812, 7977, 16, 8, nullptr},
    {4819, 7982, 56, 24, nullptr},
    {4820, 7982, 56, 8, nullptr},
    {4821, 7982, 56, 4, nullptr},
    {4822, 7982, 56, 1, nullptr},
    {4825, 7987, 53, 1, nullptr},
    {4830, 7988, 1, 24, nullptr},
    {4831, 7988, 1, 8, nullptr},
    {4833, 7988, 1, 1, nullptr},
    {4834, 7989, 76, 24, nullptr},
    {4835, 7989, 76, 8, nullptr},
    {4842, 7991, 4, 32, nullptr},
    {4843, 7991, 4, 24, nullptr},
    {4844, 7991, 4, 16, nullptr},
    {4845, 7991, 4, 8, nullptr},
    {4846, 7992, 204, 32, kTif32List},
    {4847, 7992, 203, 24, kTif24List},
    {4849, 7992, 202, 8, kTif8List},
    {4858, 7983, 6, 24, nullptr},
    {4860, 7983, 301, 8, kBmpList},
    {4861, 7983, 300, 4, kBmpList},
    {4862, 7983, 6, 1, nullptr},
    {4864, 7999, flt_kEnhancedMetafileCode, 24, nullptr},
    {4865, 7995, flt_kWindowsMetafileCode, 24, nullptr},
    {0, 0, 0, 0, nullptr},
};

// Maps the factor, where smaller means better, linearly and in reverse onto a quality of 100 down
// to 1: 2 gives 100, 255 gives 1, and 128 gives 100 - 126 * 99 / 253 = 50.7, rounded to 51. Values
// outside are clamped first, so 0 also gives 100 and 300 gives 1.
int flt_EncoderQuality(int qualityFactor) {
    const int factor = std::clamp(qualityFactor, 2, 255);
    return static_cast<int>(std::lround(100.0 - (factor - 2) * 99.0 / 253.0));
}

std::optional<imk_EncodeOptions> flt_EncoderFor(int formatCode, int bitsPerPixel,
                                                int qualityFactor) {
    // An unknown code is answered with nullopt, which callers must test for before using the
    // options.
    const auto* encoder = std::ranges::find(kEncoders, formatCode, &Encoder::code);
    if (encoder == std::end(kEncoders))
        return std::nullopt;
    imk_EncodeOptions options;
    options.format = encoder->format;
    // Taken as given and not checked against the format, so the caller must pass the depth of the
    // table row the code belongs to.
    options.bitsPerPixel = bitsPerPixel;
    options.quality = flt_EncoderQuality(qualityFactor);
    options.compression = encoder->compression;
    options.colorModel = encoder->model;
    return options;
}
