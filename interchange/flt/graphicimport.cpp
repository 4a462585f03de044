/*
 * Turns a picture file or picture bytes into the contents of a graphic object. A path is sorted by
 * its extension: wmf and emf can be converted into vector elements, while other files must be
 * raster formats the imaging layer recognises. Raster files, played metafiles and images in memory
 * meet in AddImage, which wraps the picture in one bitmap primitive and records its size and depth
 * as properties. ImportFile, ImportIntoItem and ImportMemory turn standard exceptions into a
 * failure code, so their helpers may throw.
 */
#include "interchange/flt/graphicimport.h"

#include "interchange/flt/wmfconverter.h"

#include "document/doc/treehelpers.h"
#include "repository/rep/graphic.h"

#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/img/imagefile.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <string>

namespace {

constexpr std::uint32_t kImportableExtensions = 22500; // "*.bmp;*.dib;..."
constexpr std::int16_t kVectorResolution = 96;
constexpr std::int32_t kRasterSubtype = 4;

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The text after the last "." of the path, in lower case; empty without a ".".
std::string LowerExtension(const typ_String& path) {
    const auto dot = path.rfind('.');
    return dot == typ_String::npos ? std::string() : Lower(std::string_view(path).substr(dot + 1));
}

bool IsMetafileExtension(const std::string& extension) {
    return extension == "wmf" || extension == "emf";
}

// Sets the property, adding it when the object lacks it.
void Put(rep_GraphicObject& graphic, const typ_String& name, const xtp_Quantity& quantity) {
    if (!graphic.SetQuantity(name, quantity))
        graphic.GetPropertyGroup().AddProperty(xtp_Property(name, quantity));
}

// Only the repository's own graphics can drop their elements again.
bool ClearElements(rep_GraphicObject& graphic) {
    // The cast finds out whether the object has this body; for any other graphic nothing is
    // cleared and the retry as a picture is given up.
    auto* body = dynamic_cast<rep_GraphicBody<rep_GraphicObject>*>(&graphic);
    if (!body)
        return false;
    body->ClearElements();
    return true;
}

// Whether the picture's pixels decode: its header alone does not show a file cut short inside
// them, which would become a graphic that draws nothing. The header's size is checked first.
bool Decodes(const img_ImageFile& image) {
    try {
        image.GetKit().Decode(image.GetBytes(), {});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The metafile played at its own size into a picture, held as PNG bytes: the imaging layer
// reads no metafile itself.
std::unique_ptr<img_ImageFile> PlayedMetafile(const typ_String& path) {
    imk_Bitmap bitmap;
    if (!flt_WMFConverter::RenderFileToBitmap(path, bitmap, 0, 0))
        return nullptr;
    // Encoding to bytes in memory gives the played picture the same img_ImageFile form as a loaded
    // file, so AddImage needs no separate case.
    return img_ImageFile::FromMemory(imk_Encode(bitmap, imk_EncodeOptions{}));
}

} // namespace

std::int32_t flt_GraphicObjectImportImpl::ImportFile(const typ_String& path,
                                                     rep_GraphicObject& graphic, bool& vectorFirst,
                                                     bool retryAsPicture,
                                                     bool vectorError2IsSuccess, std::int32_t) {
    try {
        std::int32_t result = ImportFileAs(path, graphic, vectorFirst);
        // ImportFileAs has by now cleared vectorFirst for a file that is no metafile, so this
        // branch concerns vector conversions that came out incomplete; flt_ImportFailed is not
        // retried.
        if (vectorFirst && (result == flt_ImportRasterDropped || result == flt_ImportUnsupported)) {
            if (retryAsPicture) {
                // The partial vector elements must go first, or the picture would be added after
                // them and the graphic would hold both.
                if (!ClearElements(graphic))
                    return flt_ImportFailed;
                // Both the caller and doc_SetGraphicInfo below read this flag, so it must describe
                // the picture that replaces the vectors.
                vectorFirst = false;
                result = ImportRaster(path, IsMetafileExtension(LowerExtension(path)), graphic);
            } else if (result == flt_ImportUnsupported && vectorError2IsSuccess) {
                // Without a retry, code 2 becomes 0 here and the graphic is still named, while
                // code 1 goes back to the caller with the converted elements left in place.
                result = flt_ImportDone;
            }
        }
        if (result != flt_ImportDone)
            return result;
        // The name is the part after the last slash: "art/logo.emf" becomes "logo.emf", and a path
        // without a slash is used whole.
        const auto slash = path.rfind('/');
        const typ_String name = slash == typ_String::npos ? path : path.substr(slash + 1);
        doc_SetGraphicInfo(graphic, name, vectorFirst, kVectorResolution);
        return flt_ImportDone;
    } catch (const std::exception&) {
        return flt_ImportFailed;
    }
}

std::int32_t flt_GraphicObjectImportImpl::ImportFileAs(const typ_String& path,
                                                       rep_GraphicObject& graphic, bool& vector) {
    const bool metafile = IsMetafileExtension(LowerExtension(path));
    // Every other file must be a raster format the imaging layer knows, none of them a vector
    // kind; this throws for anything else.
    if (!metafile)
        imk_ReadFileInfo(std::filesystem::path(std::string(path)));
    // A raster file turns the caller's flag off; it stays on just for a metafile that was asked
    // for as vectors.
    vector = vector && metafile;
    if (vector)
        return static_cast<std::int32_t>(flt_WMFConverter().ConvertFile(path, graphic));
    return ImportRaster(path, metafile, graphic);
}

std::int32_t flt_GraphicObjectImportImpl::ImportRaster(const typ_String& path, bool metafile,
                                                       rep_GraphicObject& graphic) {
    std::unique_ptr<img_ImageFile> image;
    if (metafile) {
        image = PlayedMetafile(path);
    } else {
        image = std::make_unique<img_ImageFile>();
        if (image->LoadFile(path) != 0 || !Decodes(*image))
            image.reset();
    }
    if (!image)
        return flt_ImportFailed;
    return AddImage(std::move(image), graphic);
}

std::int32_t flt_GraphicObjectImportImpl::ImportIntoItem(const typ_String& path,
                                                         const prs_ObjectProxy& item,
                                                         bool& vectorFirst, bool retryAsPicture,
                                                         bool vectorError2IsSuccess) {
    try {
        // The item must be of guid_ItemType and its current child a rep_GraphicObject, checked
        // both by cast and by type ID; content holds the resolved object while graphic points into
        // it.
        const auto site = prs_Resolve(item);
        if (!site || site->GetTypeID() != guid_ItemType)
            return flt_ImportFailed;
        const auto child = site->GetChildren().GetCurrent();
        const auto content = child.GetBroker() ? prs_Resolve(child) : nullptr;
        auto* graphic = dynamic_cast<rep_GraphicObject*>(content.get());
        if (!graphic || content->GetTypeID() != guid_GraphicType)
            return flt_ImportFailed;
        return ImportFile(path, *graphic, vectorFirst, retryAsPicture, vectorError2IsSuccess, 0);
    } catch (const std::exception&) {
        return flt_ImportFailed;
    }
}

std::int32_t flt_GraphicObjectImportImpl::ImportMemory(std::span<const std::uint8_t> data,
                                                       rep_GraphicObject& graphic) {
    try {
        auto image = img_ImageFile::FromMemory(data);
        if (!image || !Decodes(*image))
            return flt_ImportFailed;
        return AddImage(std::move(image), graphic);
    } catch (const std::exception&) {
        return flt_ImportFailed;
    }
}

std::int32_t flt_GraphicObjectImportImpl::AddImage(std::unique_ptr<img_ImageFile> image,
                                                   rep_GraphicObject& graphic) {
    // The measurements are read here because the image is moved into the builder a few lines on
    // and must not be used afterwards.
    const std::int32_t width = image->GetWidth();
    const std::int32_t height = image->GetHeight();
    const auto resolution = static_cast<std::int16_t>(image->GetResolution());
    const auto bitsPerPixel = static_cast<std::int16_t>(image->GetBitsPerPixel());
    gel_pcBuilder builder;
    // The chain stops at the first step that fails, and the graphic has not been touched by then,
    // so a failed build adds no element.
    if (builder.Begin(gel_KindBitBlt) != gel_BuildResult::Done ||
        builder.AddBitmap(std::move(image)) != gel_BuildResult::Done ||
        builder.End() != gel_BuildResult::Done)
        return flt_ImportFailed;
    auto primitives = builder.GetResult();
    gel_GraphicElement* element = primitives ? graphic.AddElement() : nullptr;
    if (!element)
        return flt_ImportFailed;
    element->SetPrimitives(std::move(primitives));
    Put(graphic, pk_originalwidth, xtp_Quantity(width));
    Put(graphic, pk_originalheight, xtp_Quantity(height));
    Put(graphic, pk_subtype, xtp_Quantity(kRasterSubtype));
    Put(graphic, pk_resolution, xtp_Quantity(resolution));
    Put(graphic, pk_bitsperpixel, xtp_Quantity(bitsPerPixel));
    return flt_ImportDone;
}

bool flt_IsImportableExtension(std::string_view extension) {
    typ_String patterns;
    // An empty extension is refused up front: the gap between "*" and "." yields an empty entry,
    // which would otherwise match it.
    if (extension.empty() || !typ_LoadString(patterns, kImportableExtensions))
        return false;
    const std::string wanted = Lower(extension);
    std::string entry;
    for (const char c : std::string_view(patterns)) {
        // Any of the three characters ends an entry. With "*.bmp;*.dib" the ";" compares "bmp",
        // the following "*" and "." compare empty text, and "dib" is left for the test after the
        // loop.
        if (c == ';' || c == '*' || c == '.') {
            if (Lower(entry) == wanted)
                return true;
            entry.clear();
        } else {
            entry += c;
        }
    }
    return Lower(entry) == wanted;
}
