/*
 * Turns a graphic file into a small square PNG held in a variant. The extension decides whether
 * the file is played as a metafile or decoded as a picture; both ways end in one bitmap that
 * MakeThumbnail scales, lays over white and encodes. Each failing step is logged and ends the work
 * with false.
 */
#include "interchange/cnv/thumbnailgenerator.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <string>

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/img/bitmap.h"
#include "core/img/imagefile.h"
#include "interchange/flt/wmfconverter.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/kit.h"

namespace {

constexpr std::int32_t kImagingLevel = 9;

void LogFailure(std::string_view step, std::string_view detail = {}) {
    std::string line(step);
    line += " : ";
    line += detail;
    line += "\n";
    dia_DiagnosticLogger::Instance().Log(line, kImagingLevel);
}

// Takes what follows the last dot, in lower case: "a.b.WMF" gives "wmf", and a name without a dot
// gives an empty string, which leads to the picture decoder.
std::string Extension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

} // namespace

bool cnv_ThumbnailGenerator::GenerateThumbnail(const typ_String& name, typ_Variant& thumbnail) {
    dia_DiagnosticContext context("bool cnv_ThumbnailGenerator::GenerateThumbnail(const "
                                  "typ_String& strName,COleVariant& vtThumbnail)",
                                  5);
    const std::string extension = Extension(name);
    imk_Bitmap loaded;
    bool ok = false;
    if (extension == "wmf" || extension == "emf") {
        ok = flt_WMFConverter::RenderFileToBitmap(name, loaded, kSize, kSize);
    } else {
        img_ImageFile file;
        img_Bitmap bitmap;
        ok = file.LoadFile(name) == 0 && bitmap.Load(file, {kSize, kSize}) &&
             bitmap.GetHandle() != nullptr;
        // Copied out because bitmap ends with this block.
        if (ok)
            loaded = *bitmap.GetHandle();
    }
    if (!ok) {
        LogFailure("L_LoadBitmap failed", name);
        return false;
    }
    return MakeThumbnail(loaded, kSize, thumbnail);
}

bool cnv_ThumbnailGenerator::MakeThumbnail(const imk_Bitmap& bitmap, std::int32_t size,
                                           typ_Variant& thumbnail) {
    const std::int32_t w = bitmap.Width();
    const std::int32_t h = bitmap.Height();
    if (w <= 0 || h <= 0 || size <= 0) {
        LogFailure("L_SizeBitmap failed");
        return false;
    }
    // The longer side becomes size and the shorter is cut to whole pixels. At size 80, 200 by 100
    // has ratio 2 and gives 80 by 40; 20 by 10 is enlarged to the same. For 1000 by 5 the height
    // 0.4 is cut to 0 and raised to 1.
    const double ratio = double(w) / h;
    // A very thin picture keeps at least one pixel across.
    const auto scaledW = std::max<std::int32_t>(1, ratio > 1 ? size : std::int32_t(size * ratio));
    const auto scaledH = std::max<std::int32_t>(1, ratio >= 1 ? std::int32_t(size / ratio) : size);
    // Resize works in place, so it gets a copy.
    imk_Bitmap scaled = bitmap;
    try {
        imk_DefaultKit().Resize(scaled, scaledW, scaledH);
    } catch (const std::exception&) {
        LogFailure("L_SizeBitmap failed");
        return false;
    }
    imk_Bitmap square;
    try {
        square = imk_Bitmap(size, size, imk_Bitmap::kWhite);
    } catch (const std::exception&) {
        LogFailure("L_CreateBitmap failed");
        return false;
    }
    // The scaled picture over the white square at integer halves, its alpha blended on white.
    const std::int32_t left = (size - scaledW) / 2;
    // A height of 41 in 80 gives top 19 and leaves 20 rows below: the odd pixel goes to the bottom
    // or right.
    const std::int32_t top = (size - scaledH) / 2;
    for (std::int32_t y = 0; y < scaledH; ++y) {
        for (std::int32_t x = 0; x < scaledW; ++x) {
            const imk_Color c = scaled.GetPixel(x, y);
            const auto blend = [&](std::uint8_t v) {
                // Adding 127 rounds to the nearest value: 10 at alpha 100 gives (1000 + 39525 +
                // 127) / 255 = 159, where plain division would give 158. Alpha 255 keeps the value
                // and alpha 0 gives white.
                return static_cast<std::uint8_t>((v * c.a + 255 * (255 - c.a) + 127) / 255);
            };
            square.SetPixel(left + x, top + y, {blend(c.r), blend(c.g), blend(c.b), 255});
        }
    }
    try {
        imk_EncodeOptions options;
        options.format = imk_Format::Png;
        options.bitsPerPixel = 24;
        const std::vector<std::uint8_t> bytes = imk_Encode(square, options);
        // The variant is written only after encoding has succeeded, so a failure leaves it as it
        // was.
        thumbnail = typ_Variant::FromBytes(bytes);
    } catch (const std::exception&) {
        LogFailure("Saving Bitmap memory failed");
        return false;
    }
    return true;
}
