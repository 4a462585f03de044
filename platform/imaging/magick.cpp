// The conversion between GraphicsMagick images and the layer's bitmaps, and error capture.
#include "platform/imaging/magick.h"

#include "platform/imaging/boxaverage.h"
#include "platform/imaging/error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace imk_magick {

namespace {

// The width of a Quantum depends on how GraphicsMagick was built, so samples go through its own
// scaling macro. A bare cast would keep the low byte of a wider sample, not its high one.
std::uint8_t ToByte(Quantum q) {
    return static_cast<std::uint8_t>(ScaleQuantumToChar(q));
}

// GraphicsMagick stores opacity, the reverse of alpha: opacity 0 becomes alpha 255, and opacity
// 255 becomes alpha 0.
imk_Color ToColor(const PixelPacket& p) {
    return {ToByte(p.red), ToByte(p.green), ToByte(p.blue), static_cast<std::uint8_t>(255 - ToByte(p.opacity))};
}

}  // namespace

void Exception::Check(const char* what, bool strict) {
    // Severities are ordered, with warnings below ErrorException, so warnings pass here. The one
    // exception is CorruptImageWarning, which fails the call when `strict` is set.
    const bool failed = m_info.severity >= ErrorException ||
                        (strict && m_info.severity == CorruptImageWarning);
    if (!failed)
        return;
    // The text reads "what: reason (description)"; either part may be null, so "failed" replaces a
    // null reason and the brackets go with a null description.
    std::string message = what;
    message += ": ";
    message += m_info.reason ? m_info.reason : "failed";
    if (m_info.description) {
        message += " (";
        message += m_info.description;
        message += ")";
    }
    throw imk_Error(message);
}

void EnsureInitialised() {
    // Threads that arrive together wait here until the first one has finished the initialisation.
    static std::once_flag once;
    std::call_once(once, [] { InitializeMagick(nullptr); });
}

ImageInfoHandle NewImageInfo(const char* magick) {
    // Cloning null yields default settings, owned by the handle from here on, so a later throw
    // releases them.
    ImageInfoHandle info(CloneImageInfo(nullptr));
    if (!info)
        throw std::bad_alloc();
    // The "FORMAT:" prefix fixes the coder, so GraphicsMagick never guesses from the data.
    std::snprintf(info->filename, sizeof info->filename, "%s:", magick);
    std::snprintf(info->magick, sizeof info->magick, "%s", magick);
    return info;
}

ImageList ToMagick(const imk_Bitmap& bitmap) {
    if (bitmap.IsEmpty())
        throw imk_Error("the bitmap is empty");
    Exception exception;
    // The map string and CharPixel describe the bitmap's layout: four bytes per pixel in the order
    // red, green, blue, alpha.
    ImageList image(ConstituteImage(static_cast<unsigned long>(bitmap.Width()),
                                   static_cast<unsigned long>(bitmap.Height()), "RGBA", CharPixel,
                                   bitmap.Pixels().data(), exception.Get()));
    exception.Check("bitmap conversion");
    if (!image)
        throw imk_Error("bitmap conversion failed");
    // Set by hand because the "RGBA" map supplies an alpha channel even for an opaque bitmap;
    // clearing matte makes GraphicsMagick disregard it.
    image->matte = bitmap.HasAlpha() ? MagickTrue : MagickFalse;
    image->units = PixelsPerInchResolution;
    image->x_resolution = bitmap.XResolution();
    image->y_resolution = bitmap.YResolution();
    return image;
}

imk_Bitmap FromMagick(Image& image, std::int32_t factor) {
    const imk_Size size{static_cast<std::int32_t>(image.columns),
                        static_cast<std::int32_t>(image.rows)};
    // A factor of 0 or less is treated as 1, which matches `reduce` below being false for it. The
    // bitmap takes its dimensions from this object in both cases.
    imk_BoxAverage boxes(size, std::max(factor, 1), std::max(factor, 1));
    // Every pixel is written below, so the bitmap starts as zero bytes rather than filled.
    imk_Bitmap bitmap(boxes.Size().width, boxes.Size().height, {0, 0, 0, 0});
    // The depth and palette are read before the colour-space change below, which alters the image
    // in place: afterwards BitsPerPixelOf could no longer recognise GRAYColorspace.
    bitmap.SetBitsPerPixel(BitsPerPixelOf(image));
    bitmap.SetResolution(DotsPerInch(image, image.x_resolution), DotsPerInch(image, image.y_resolution));
    if (image.storage_class == PseudoClass && image.colormap) {
        std::vector<imk_Color> palette;
        palette.reserve(image.colors);
        for (unsigned i = 0; i < image.colors; ++i)
            palette.push_back(ToColor(image.colormap[i]));
        // The first fully transparent palette entry becomes the transparent colour, stored with
        // alpha 255; later ones are ignored.
        for (const auto& entry : palette) {
            if (image.matte && entry.a == 0) {
                bitmap.SetTransparentColor(imk_Color{entry.r, entry.g, entry.b, 255});
                break;
            }
        }
        bitmap.SetPalette(std::move(palette));
    }
    // This converts the caller's image itself, not a copy.
    if (image.colorspace != RGBColorspace && !TransformColorspace(&image, RGBColorspace))
        throw imk_Error("colour conversion failed");
    // Row by row from the pixel cache. Some readers leave stray opacity in pictures without an
    // alpha channel, so those are made opaque.
    const bool matte = image.matte != MagickFalse;
    const bool reduce = factor > 1;
    // Room for one full-width source row, used only when reducing; otherwise it stays empty and
    // pixels go straight into the bitmap.
    std::vector<std::uint8_t> reducedRow(reduce ? image.columns * 4 : 0);
    for (unsigned long y = 0; y < image.rows; ++y) {
        Exception exception;
        const PixelPacket* row =
            AcquireImagePixels(&image, 0, static_cast<long>(y), image.columns, 1, exception.Get());
        exception.Check("pixel export");
        if (!row)
            throw imk_Error("pixel export failed");
        // Without reduction the bitmap is as wide as the image, so row y starts at y * columns *
        // 4.
        std::uint8_t* out =
            reduce ? reducedRow.data() : bitmap.Pixels().data() + y * image.columns * 4;
        for (unsigned long x = 0; x < image.columns; ++x, out += 4) {
            out[0] = ToByte(row[x].red);
            out[1] = ToByte(row[x].green);
            out[2] = ToByte(row[x].blue);
            out[3] = matte ? static_cast<std::uint8_t>(255 - ToByte(row[x].opacity)) : 255;
        }
        // The averager takes the source rows one at a time, from the top, and writes the means
        // into the bitmap.
        if (reduce)
            boxes.AddRow(reducedRow.data(), bitmap);
    }
    return bitmap;
}

int BitsPerPixelOf(const Image& image) {
    // Palette images are rated by colour count: 2 colours give 1 bit, 3 to 16 give 4, and 17 or
    // more give 8. An empty palette falls through to the tests below.
    if (image.storage_class == PseudoClass && image.colors > 0) {
        if (image.colors <= 2)
            return 1;
        return image.colors <= 16 ? 4 : 8;
    }
    // Grey is tested before matte, so a grey image with alpha still reports 8.
    if (image.colorspace == GRAYColorspace || image.is_grayscale)
        return 8;
    return image.matte ? 32 : 24;
}

std::int32_t DotsPerInch(const Image& image, double resolution) {
    // Written as a negation so that NaN is caught along with zero and negatives. The upper bound
    // also keeps the rounded results below within 32 bits.
    if (!(resolution > 0) || resolution > 1e6)
        return 96;
    switch (image.units) {
    case PixelsPerInchResolution:
        return static_cast<std::int32_t>(std::lround(resolution));
    case PixelsPerCentimeterResolution:
        // For example, 28.35 dots per centimetre times 2.54 is 72.009, giving 72.
        return static_cast<std::int32_t>(std::lround(resolution * 2.54));
    default:
        return 96;   // an aspect ratio only
    }
}

}  // namespace imk_magick
