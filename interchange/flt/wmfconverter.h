// Converts Windows and enhanced metafiles into the graphic elements of a graphic object, and
// draws them into bitmaps.
#pragma once

#include <cstdint>

#include "core/typ/string.h"

class imk_Bitmap;
class rep_GraphicObject;
class wmf_File;
class wmf_IFile;

// The results of the conversions.
enum class flt_WMFResult : std::int32_t {
    Converted = 0,
    Raster = 1,      // bitmaps or a colour adjustment were left out
    Unsupported = 2, // records that cannot be converted were skipped
    Failed = 3,      // no open file, no metafile data, or no element produced
};

class flt_WMFConverter {
public:
    virtual ~flt_WMFConverter() = default;

    virtual flt_WMFResult Convert(wmf_IFile* file, rep_GraphicObject& graphic);
    // The metafile's enhanced bytes, copied into a file of their own and converted.
    virtual flt_WMFResult ConvertMetafile(const wmf_File& metafile, rep_GraphicObject& graphic);
    virtual flt_WMFResult ConvertFile(const typ_String& path, rep_GraphicObject& graphic);

    // Plays every record onto a white picture of the header's bounds, scaled by the smaller of
    // the two ratios to the maxima when both are positive (small pictures grow too), into a
    // 24-bit bitmap. False for an empty picture or one over the imaging size limit; the bitmap
    // is then unchanged.
    static bool RenderToBitmap(const wmf_File& metafile, imk_Bitmap& bitmap,
                               std::int32_t maxWidth, std::int32_t maxHeight);
    static bool RenderFileToBitmap(const typ_String& path, imk_Bitmap& bitmap,
                                   std::int32_t maxWidth, std::int32_t maxHeight);
};
