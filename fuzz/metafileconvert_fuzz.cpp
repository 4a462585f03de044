// Converts the input bytes, opened as a metafile of either kind, into graphic elements and
// plays them into a picture of at most 64 x 64 pixels.
#include "interchange/flt/wmfconverter.h"
#include "interchange/wmf/file.h"
#include "platform/imaging/bitmap.h"
#include "repository/rep/graphic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wmf_File file;
    if (!file.OpenMemory(data, size))
        return 0;
    rep_GraphicObjectImpl graphic{typ_GUID{}, false};
    const flt_WMFResult result = flt_WMFConverter().ConvertMetafile(file, graphic);
    // A picture with elements is always reported as made, whatever was skipped.
    if (result == flt_WMFResult::Failed && graphic.GetElementCount() > 0 &&
        graphic.GetRasterData() == nullptr)
        std::abort();
    imk_Bitmap bitmap;
    if (flt_WMFConverter::RenderToBitmap(file, bitmap, 64, 64) &&
        (bitmap.Width() > 64 || bitmap.Height() > 64))
        std::abort();
    return 0;
}
