/*
 * Turns metafiles into graphic elements or into pixels. The conversions end in Convert, which lets
 * a target fill the graphic and then reduces what the target reports to one result. The drawing
 * functions end in RenderToBitmap, which replays the records onto an image device. The variants
 * that take a path open a file of their own for the one call, and nothing is kept between calls.
 */
#include "interchange/flt/wmfconverter.h"

#include <cmath>
#include <exception>
#include <vector>

#include "interchange/wmf/conversiontarget.h"
#include "interchange/wmf/file.h"
#include "interchange/wmf/playtarget.h"
#include "platform/gfx/cairodevice.h"
#include "platform/imaging/bitmap.h"

flt_WMFResult flt_WMFConverter::Convert(wmf_IFile* file, rep_GraphicObject& graphic) {
    if (file == nullptr || !file->IsOpen())
        return flt_WMFResult::Failed;
    wmf_ConversionTarget target;
    const bool made = target.Convert(*file, graphic);
    // What was left out outranks what was made: a graphic that did get elements still answers
    // Raster when a bitmap was dropped, and so does a file that also has unsupported records.
    if (target.HasRaster())
        return flt_WMFResult::Raster;
    if (target.HasUnsupported())
        return flt_WMFResult::Unsupported;
    return made ? flt_WMFResult::Converted : flt_WMFResult::Failed;
}

flt_WMFResult flt_WMFConverter::ConvertMetafile(const wmf_File& metafile,
                                                rep_GraphicObject& graphic) {
    const std::span<const std::uint8_t> bits = metafile.GetEnhancedBits();
    if (bits.empty())
        return flt_WMFResult::Failed;
    // Declared before the file, so the bytes outlive it and stay valid through the conversion.
    const std::vector<std::uint8_t> copy(bits.begin(), bits.end());
    wmf_File file;
    if (!file.OpenMemory(copy.data(), copy.size()))
        return flt_WMFResult::Failed;
    return Convert(&file, graphic);
}

flt_WMFResult flt_WMFConverter::ConvertFile(const typ_String& path, rep_GraphicObject& graphic) {
    wmf_File file;
    if (!file.OpenFile(path))
        return flt_WMFResult::Failed;
    return Convert(&file, graphic);
}

bool flt_WMFConverter::RenderToBitmap(const wmf_File& metafile, imk_Bitmap& bitmap,
                                      std::int32_t maxWidth, std::int32_t maxHeight) {
    if (!metafile.IsOpen())
        return false;
    const wmf_Record& header = metafile.GetRecords().front();
    const gfx_Rect bounds = wmf_PlayTarget::ReadRect(header, 8);
    // Widened before the subtraction, so bounds at the far ends of the integer range cannot
    // overflow.
    const double width = double(bounds.right) - bounds.left;
    const double height = double(bounds.bottom) - bounds.top;
    if (width <= 0 || height <= 0)
        return false;
    double scale = 1;
    // Bounds of 100 x 50 with maxima of 200 x 300 give min(2, 6) = 2, a picture of 200 x 100.
    if (maxWidth > 0 && maxHeight > 0)
        scale = std::min(maxWidth / width, maxHeight / height);
    const double w = std::trunc(width * scale);
    const double h = std::trunc(height * scale);
    // The limit is checked before any pixel is allocated.
    const imk_Size limit = imk_GetSizeLimit();
    // Compared as doubles, before the casts to int below. Bounds of 1000 x 2 fitted into 100 x 100
    // scale by 0.1 to a height of 0.2, which truncates to 0 and is refused here.
    if (w < 1 || h < 1 || w > limit.width || h > limit.height || w > 32767 || h > 32767)
        return false;
    try {
        const auto dc = gfx_CairoDevice::CreateImage(static_cast<int>(w), static_cast<int>(h));
        wmf_PlayTarget target(*dc);
        target.SetRecordCount(metafile.GetRecords().size());
        // The ratios come from the truncated sizes, so the bounds fill the picture exactly. The
        // offsets bring their corner to pixel 0: with left 10 and a ratio of 2, x = 10 lands at 20
        // - 20.
        target.SetPlacement(w / width, h / height, -bounds.left * (w / width),
                            -bounds.top * (h / height));
        for (const wmf_Record& record : metafile.GetRecords())
            target.HandleRecord(record);
        const std::vector<std::uint8_t> rgba = dc->ReadRgba();
        imk_Bitmap made(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
        std::copy(rgba.begin(), rgba.end(), made.Pixels().begin());
        for (std::size_t i = 3; i < made.Pixels().size(); i += 4)
            made.Pixels()[i] = 255;
        made.SetBitsPerPixel(24);
        // The caller's bitmap is touched only here, after the last step that may throw.
        bitmap = std::move(made);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool flt_WMFConverter::RenderFileToBitmap(const typ_String& path, imk_Bitmap& bitmap,
                                          std::int32_t maxWidth, std::int32_t maxHeight) {
    wmf_File file;
    if (!file.OpenFile(path))
        return false;
    return RenderToBitmap(file, bitmap, maxWidth, maxHeight);
}
