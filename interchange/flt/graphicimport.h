// The graphic importer: raster files and raster images in memory become one bitmap element of a
// graphic object; Windows and enhanced metafiles become its vector elements, or, when the caller
// prefers a picture, one bitmap of the played metafile.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "interchange/clp/graphicimport.h"

class img_ImageFile;

// The import result codes.
inline constexpr std::int32_t flt_ImportDone = 0;
inline constexpr std::int32_t flt_ImportRasterDropped = 1; // a metafile held raster parts
inline constexpr std::int32_t flt_ImportUnsupported = 2;   // a metafile held unsupported records
inline constexpr std::int32_t flt_ImportFailed = 3;

// Keeps no state between calls; errors raised inside never reach the caller.
class flt_GraphicObjectImportImpl : public flt_GraphicObjectImport {
public:
    // With vectorFirst a metafile is converted into vector elements; vectorFirst answers whether
    // it was. A conversion with raster parts (1) or unsupported records (2) is retried as a
    // picture into the cleared graphic with retryAsPicture; 2 counts as success with
    // vectorError2IsSuccess. On success the graphic is named after the file. reserved is unused.
    std::int32_t ImportFile(const typ_String& path, rep_GraphicObject& graphic, bool& vectorFirst,
                            bool retryAsPicture, bool vectorError2IsSuccess,
                            std::int32_t reserved) override;
    std::int32_t ImportIntoItem(const typ_String& path, const prs_ObjectProxy& item,
                                bool& vectorFirst, bool retryAsPicture,
                                bool vectorError2IsSuccess) override;
    std::int32_t ImportMemory(std::span<const std::uint8_t> data,
                              rep_GraphicObject& graphic) override;

    // One element holding the image as a bitmap primitive, and the picture's properties:
    // "originalwidth", "originalheight", "subtype" 4, "resolution", "bitsperpixel".
    static std::int32_t AddImage(std::unique_ptr<img_ImageFile> image, rep_GraphicObject& graphic);

private:
    // Decides the kind of the file and imports it as vector data or as a picture.
    std::int32_t ImportFileAs(const typ_String& path, rep_GraphicObject& graphic, bool& vector);
    std::int32_t ImportRaster(const typ_String& path, bool metafile, rep_GraphicObject& graphic);
};

// Whether a file of the extension (without the dot, in any case) can be imported.
bool flt_IsImportableExtension(std::string_view extension);
