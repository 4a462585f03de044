// GraphicsMagick inside the imaging layer only: handles, error capture and the conversion between
// its images and imk_Bitmap. No public header includes this one.
#pragma once

#include "platform/imaging/bitmap.h"

#include <magick/api.h>

#include <memory>
#include <string>

namespace imk_magick {

struct ImageListDeleter {
    void operator()(Image* image) const { DestroyImageList(image); }
};
using ImageList = std::unique_ptr<Image, ImageListDeleter>;

struct ImageInfoDeleter {
    void operator()(ImageInfo* info) const { DestroyImageInfo(info); }
};
using ImageInfoHandle = std::unique_ptr<ImageInfo, ImageInfoDeleter>;

// Captures GraphicsMagick's report of one call.
class Exception {
public:
    Exception() { GetExceptionInfo(&m_info); }
    ~Exception() { DestroyExceptionInfo(&m_info); }
    Exception(const Exception&) = delete;
    Exception& operator=(const Exception&) = delete;

    ExceptionInfo* Get() { return &m_info; }
    // Throws imk_Error when the call failed, or when it reported damaged data and `strict` is set;
    // `what` names the operation in the message.
    void Check(const char* what, bool strict = false);

private:
    ExceptionInfo m_info;
};

// Initialises GraphicsMagick once per process; every entry point calls it first.
void EnsureInitialised();
ImageInfoHandle NewImageInfo(const char* magick);
// A copy of the bitmap as a GraphicsMagick image (resolution included; no alpha channel when
// every pixel is opaque).
ImageList ToMagick(const imk_Bitmap& bitmap);
// One frame (not the rest of its list) as a bitmap, with palette, transparent colour, bits per
// pixel and resolution taken from the image. With `factor` above 1, each box of factor x factor
// pixels becomes its mean, so the whole picture never exists at full size as a bitmap.
imk_Bitmap FromMagick(Image& image, std::int32_t factor = 1);
int BitsPerPixelOf(const Image& image);
std::int32_t DotsPerInch(const Image& image, double resolution);

}  // namespace imk_magick
