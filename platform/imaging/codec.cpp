// Format detection, file information, decoding and encoding over GraphicsMagick.
#include "platform/imaging/codec.h"

#include "platform/imaging/error.h"
#include "platform/imaging/header.h"
#include "platform/imaging/magick.h"
#include "platform/imaging/ownformats.h"
#include "platform/imaging/rowdecode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace imk_magick;

namespace {

// The length is tested before the comparison, so input too short for the magic answers false.
// Magics containing a zero byte must be passed with an explicit length, or the view would end at
// that byte.
bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
    return bytes.size() >= offset + magic.size() &&
           std::memcmp(bytes.data() + offset, magic.data(), magic.size()) == 0;
}

// Does no bounds check: the caller must know that offset + 1 lies inside the bytes.
std::uint16_t Little16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The signature is a single byte, so the header's length, encoding, version and bits per plane
// must also be plausible before the data counts as PCX.
bool IsPcx(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 128 || bytes[0] != 0x0A || bytes[2] > 1)
        return false;
    const std::uint8_t version = bytes[1];
    const std::uint8_t bits = bytes[3];
    return (version <= 5 && version != 1) && (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

// PICT has a 512-byte preamble, a size word and a frame, then the version opcode.
bool IsPict(std::span<const std::uint8_t> bytes) {
    // 522 is the 512-byte preamble plus 2 bytes of size and 8 of frame. The first pattern is the
    // version 2 opcode, the second that of version 1.
    return StartsWith(bytes, 522, std::string_view("\x00\x11\x02\xFF", 4)) ||
           StartsWith(bytes, 522, std::string_view("\x11\x01", 2));
}

// TGA carries no signature; its header must at least be self-consistent.
bool IsTga(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 18)
        return false;
    const std::uint8_t colorMapType = bytes[1];
    const std::uint8_t type = bytes[2];
    const std::uint8_t bits = bytes[16];
    // Types 1 to 3 are the uncompressed palette, true-colour and grey forms; 9 to 11 are the same
    // three run-length coded.
    const bool knownType =
        type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool knownBits = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    // Bytes 12 and 14 hold width and height; a zero side rules the format out.
    return colorMapType <= 1 && knownType && knownBits && Little16(bytes, 12) > 0 &&
           Little16(bytes, 14) > 0;
}

// Psd and Msp have no coder name here because imk_Encode hands them to the layer's own encoders
// before a name is needed.
const char* MagickName(imk_Format format) {
    switch (format) {
    case imk_Format::Bmp:
        return "BMP";
    case imk_Format::Jpeg:
        return "JPEG";
    case imk_Format::Png:
        return "PNG";
    case imk_Format::Gif:
        return "GIF";
    case imk_Format::Tiff:
        return "TIFF";
    case imk_Format::Pcx:
        return "PCX";
    case imk_Format::Tga:
        return "TGA";
    case imk_Format::Pict:
        return "PICT";
    case imk_Format::Eps:
        return "EPS";
    case imk_Format::Psd:
    case imk_Format::Msp:
    case imk_Format::Unknown:
        break;
    }
    return "";
}

// EPS is recognised but refused along with unknown data, as it is a page description and not a
// raster. Callers can therefore rely on a format that has a coder name.
imk_Format DecodableFormat(std::span<const std::uint8_t> bytes) {
    const imk_Format format = imk_DetectFormat(bytes);
    if (format == imk_Format::Unknown || format == imk_Format::Eps)
        throw imk_Error("the data is not an image in a known raster format");
    return format;
}

std::size_t ListLength(const Image* image) {
    std::size_t count = 0;
    for (; image; image = image->next)
        ++count;
    return count;
}

// Walks the whole list, as a later frame may be larger than the first. It runs on the library's
// own figures after a ping or decode, in addition to the earlier check of the header's claim.
void CheckSizeLimit(const Image* list) {
    const imk_Size limit = imk_GetSizeLimit();
    for (const Image* frame = list; frame; frame = frame->next) {
        if (frame->columns > static_cast<unsigned long>(limit.width) ||
            frame->rows > static_cast<unsigned long>(limit.height))
            throw imk_Error("the image of " + std::to_string(frame->columns) + " x " +
                            std::to_string(frame->rows) + " pixels exceeds the limit of " +
                            std::to_string(limit.width) + " x " + std::to_string(limit.height));
        if (frame->columns == 0 || frame->rows == 0)
            throw imk_Error("the image has no pixels");
    }
}

// What the header claims, checked against the size limit before any decoder sees the bytes.
imk_Header CheckedHeader(std::span<const std::uint8_t> bytes, imk_Format format) {
    imk_Header header = imk_ReadHeader(bytes, format);
    imk_CheckClaimedSize(header);
    return header;
}

// Reads the header only (every frame's) through the library, checked against the size limit.
ImageList Ping(std::span<const std::uint8_t> bytes, imk_Format format) {
    EnsureInitialised();
    ImageInfoHandle info = NewImageInfo(MagickName(format));
    Exception exception;
    ImageList list(PingBlob(info.get(), bytes.data(), bytes.size(), exception.Get()));
    // Checked before the null test, so that an error the library reported takes precedence over
    // the general message below.
    exception.Check("reading the image header", true);
    if (!list)
        throw imk_Error("the image header cannot be read");
    CheckSizeLimit(list.get());
    return list;
}

// The library's answer for a file whose header was read and checked.
imk_FileInfo LibraryInfo(std::span<const std::uint8_t> bytes, const imk_Header& header) {
    const imk_Format format = header.info.format;
    ImageList list = Ping(bytes, format);
    const Image& first = *list;
    imk_FileInfo info;
    info.format = format;
    // The narrowing keeps the value, because Ping has already held the frame to limits that are
    // 32-bit themselves.
    info.width = static_cast<std::int32_t>(first.columns);
    info.height = static_cast<std::int32_t>(first.rows);
    // Pinging leaves a PNG's depth unknown and the alpha flag unset for PNG and GIF, so the
    // header's own answers are taken for them.
    const bool headerKnows = format == imk_Format::Png || format == imk_Format::Gif;
    info.bitsPerPixel =
        format == imk_Format::Png ? header.info.bitsPerPixel : BitsPerPixelOf(first);
    info.xResolution = DotsPerInch(first, first.x_resolution);
    info.yResolution = DotsPerInch(first, first.y_resolution);
    info.fileSize = bytes.size();
    // Ping selects no subrange, so the list has an entry for each frame the library found, while
    // the size and resolution above come from the first alone.
    info.frameCount = static_cast<std::int32_t>(ListLength(list.get()));
    info.mayBeTransparent =
        first.matte != MagickFalse || (headerKnows && header.info.mayBeTransparent);
    return info;
}

enum class FrameSelection { First, All };

// The header travels with the frames because the library does not report a PNG's depth, which
// DecodeFirst then takes from here.
struct Decoded {
    ImageList list;
    imk_Header header;
};

// Checks the claimed size, decodes, then checks the real size. The default atLeast of 0 x 0 asks
// for full resolution.
Decoded Read(std::span<const std::uint8_t> bytes, FrameSelection frames, imk_Size atLeast = {}) {
    const imk_Format format = DecodableFormat(bytes);
    const imk_Header header = CheckedHeader(bytes, format);
    EnsureInitialised();
    // The library's limits belong to the process and imk_SetSizeLimit does not touch them, so they
    // are brought into line before each decode. The decoder can then refuse an oversized picture
    // by itself.
    const imk_Size limit = imk_GetSizeLimit();
    SetMagickResourceLimit(WidthResource, limit.width);
    SetMagickResourceLimit(HeightResource, limit.height);
    ImageInfoHandle info = NewImageInfo(MagickName(format));
    // Asks for one frame starting at index 0, which spares decoding the rest of an animation or a
    // multi-page file.
    if (frames == FrameSelection::First) {
        info->subimage = 0;
        info->subrange = 1;
    }
    // Both sides must be strictly smaller than the source. For an 800 x 600 file, 800 x 100 leaves
    // this false, since no reduction would keep the width.
    const bool smaller = atLeast.width > 0 && atLeast.height > 0 &&
                         atLeast.width < header.info.width && atLeast.height < header.info.height;
    if (format == imk_Format::Jpeg && smaller) {
        // The JPEG decoder then scales by 1/2, 1/4 or 1/8 as long as both sides stay this large.
        const std::string size =
            std::to_string(atLeast.width) + "x" + std::to_string(atLeast.height);
        // The info needs its own copy, as the local string is gone by the time the decoder reads
        // the size.
        CloneString(&info->size, size.c_str());
    }
    Exception exception;
    ImageList list(BlobToImage(info.get(), bytes.data(), bytes.size(), exception.Get()));
    exception.Check("decoding the image", true);
    if (!list)
        throw imk_Error("the image cannot be decoded");
    // A decoder may record a problem on a frame instead of in the exception passed to it. Each
    // frame's record is copied into a fresh exception, so one frame's state does not carry over to
    // the next.
    for (Image* frame = list.get(); frame; frame = frame->next) {
        Exception frameException;
        CopyException(frameException.Get(), &frame->exception);
        frameException.Check("decoding the image", true);
    }
    // The header may have claimed less than was decoded, so the frames themselves are measured
    // before they are handed on.
    CheckSizeLimit(list.get());
    return {std::move(list), header};
}

// The first frame; with `reduce`, boxes averaged as imk_DecodeReduced describes.
imk_Bitmap DecodeFirst(std::span<const std::uint8_t> bytes, imk_Size atLeast, bool reduce) {
    // Without a positive target on both sides there is nothing to reduce towards, and the picture
    // is decoded at full size.
    reduce = reduce && atLeast.width > 0 && atLeast.height > 0;
    if (reduce) {
        const imk_Format format = DecodableFormat(bytes);
        if (format == imk_Format::Png || format == imk_Format::Tiff || format == imk_Format::Jpeg) {
            // The row decoder is tried first for these three formats, after the same header check
            // that Read makes. An empty result is no error: control falls through to the library
            // path below, which averages the boxes after decoding.
            if (auto bitmap = imk_DecodeRowsReduced(bytes, CheckedHeader(bytes, format), atLeast))
                return std::move(*bitmap);
        }
    }
    Decoded decoded = Read(bytes, FrameSelection::First, atLeast);
    const Image& image = *decoded.list;
    // Computed from the decoded size and not the header's, because Read may already have let the
    // JPEG decoder shrink the picture. Using the header's size would reduce it twice. Factor 1
    // keeps the pixels as they are.
    const std::int32_t factor = reduce
                                    ? imk_ReductionFactor({static_cast<std::int32_t>(image.columns),
                                                           static_cast<std::int32_t>(image.rows)},
                                                          atLeast)
                                    : 1;
    // The library leaves a PNG's depth unknown; its header states it.
    const bool png = decoded.header.info.format == imk_Format::Png;
    const int bits = png ? decoded.header.info.bitsPerPixel : BitsPerPixelOf(image);
    imk_Bitmap bitmap = FromMagick(*decoded.list, factor);
    bitmap.SetBitsPerPixel(bits);
    return bitmap;
}

// One sized read of the whole file.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    // Opening at the end makes tellg return the file's size, so the buffer is allocated once.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw imk_Error("cannot open \"" + path.string() + "\" for reading");
    const std::streamoff size = in.tellg();
    // tellg answers -1 on failure, which must not reach the cast to an unsigned size.
    if (size < 0)
        throw imk_Error("cannot read \"" + path.string() + "\"");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A file that became shorter after it was measured is an error, so callers do not get a buffer
    // with a zero-filled tail.
    if (in.gcount() != size)
        throw imk_Error("cannot read \"" + path.string() + "\"");
    return bytes;
}

void WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw imk_Error("cannot open \"" + path.string() + "\" for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late failure such as a full disk shows in the
    // stream's state tested next. Left to the destructor, it would go unnoticed.
    out.close();
    if (!out)
        throw imk_Error("cannot write \"" + path.string() + "\"");
}

// Reduces the image in place to at most the given number of colours. The colour space decides how
// colours are compared; the transparent one also weighs opacity.
void Quantize(Image& image, unsigned long colors, ColorspaceType space = RGBColorspace) {
    QuantizeInfo quantize;
    GetQuantizeInfo(&quantize);
    quantize.number_colors = colors;
    // Without dithering each pixel takes a palette colour directly, so flat areas stay flat.
    quantize.dither = MagickFalse;
    quantize.colorspace = space;
    if (!QuantizeImage(&quantize, &image))
        throw imk_Error("colour reduction failed");
}

// Writers choose their depth from the number of colours, so a palette is padded with black
// entries to exactly 2^bits for the file to have the depth asked for.
void PadColormap(Image& image, unsigned entries) {
    // Applies to palette images only, and never shrinks a palette that is already large enough.
    if (image.storage_class != PseudoClass || image.colors >= entries)
        return;
    // The colormap belongs to the image and is released by the library, so it has to be resized
    // with the library's own allocator.
    auto* colormap =
        static_cast<PixelPacket*>(MagickRealloc(image.colormap, entries * sizeof(PixelPacket)));
    if (!colormap)
        throw std::bad_alloc();
    // Reallocation leaves the added entries unset. With 5 colours and 16 entries, indexes 5 to 15
    // are filled here, and no pixel refers to them.
    for (unsigned i = image.colors; i < entries; ++i)
        colormap[i] = PixelPacket{};
    image.colormap = colormap;
    image.colors = entries;
}

// Clears the alpha flag without blending, so a formerly transparent pixel shows whatever colour it
// stored.
void Flatten(Image& image) {
    image.matte = MagickFalse;
    SetImageType(&image, TrueColorType);
}

// Prepares the image's depth and colour form and answers the coder to write it with.
std::string PrepareForFormat(Image& image, const imk_EncodeOptions& options, int bits) {
    // At 8 bits JPEG data means one grey channel and not a palette, so this case must be tested
    // before the palette branches below.
    const bool grey =
        bits == 8 &&
        (options.format == imk_Format::Jpeg ||
         (options.format == imk_Format::Tiff && options.compression == imk_Compression::Jpeg));
    // The order of the branches matters: one bit wins over the format's own rules, and GIF and
    // 8-bit PNG come before the general palette case because that one drops alpha.
    if (bits == 1) {
        image.matte = MagickFalse;
        SetImageType(&image, BilevelType);
    } else if (grey) {
        image.matte = MagickFalse;
        SetImageType(&image, GrayscaleType);
    } else if (options.format == imk_Format::Gif ||
               (options.format == imk_Format::Png && bits == 8)) {
        // An opaque picture is passed on as it is, and the writer forms its palette.
        if (image.matte)
            Quantize(image, 256, TransparentColorspace); // keeps transparent pixels apart
    } else if (bits == 4 || bits == 8) {
        image.matte = MagickFalse;
        // PNG at 4 bits comes here too: it gets 16 colours, loses its alpha and is written with
        // the PNG8 coder below.
        Quantize(image, bits == 4 ? 16 : 256);
    } else if (options.format == imk_Format::Tiff && options.colorModel == imk_ColorModel::Cmyk) {
        image.matte = MagickFalse; // four channels of 8 bits whatever the depth asked
    } else if (bits != 32 || options.format == imk_Format::Jpeg ||
               options.format == imk_Format::Bmp || options.format == imk_Format::Pcx ||
               options.format == imk_Format::Pict || options.format == imk_Format::Eps) {
        // Of the true-colour requests, only 32-bit PNG, TGA and TIFF pass by this branch with
        // their alpha flag untouched, apart from CMYK, which is handled above.
        Flatten(image);
    }
    // A 4-bit picture with 10 colours is padded to 16 entries; otherwise the writer could settle
    // on another depth.
    if (bits <= 8 && options.format != imk_Format::Png && options.format != imk_Format::Gif)
        PadColormap(image, 1u << bits);
    // An opaque picture has no alpha channel of its own; 32 bits ask for one.
    if (bits == 32 && options.colorModel == imk_ColorModel::Rgb &&
        (options.format == imk_Format::Tga || options.format == imk_Format::Tiff))
        image.matte = MagickTrue;

    // The image is ready by now except for YCbCr; what remains is the coder name, which fixes the
    // variant of the format.
    switch (options.format) {
    case imk_Format::Bmp:
        return "BMP3"; // the 40-byte header every reader knows
    case imk_Format::Png:
        // 16 bits per pixel are written as 24-bit PNG.
        if (bits == 24 || bits == 16)
            return "PNG24";
        if (bits == 32)
            return "PNG32";
        return bits == 1 ? "PNG" : "PNG8";
    case imk_Format::Tiff:
        if (options.colorModel == imk_ColorModel::Cmyk) {
            return "TIFF"; // the pixels were made CMYK by imk_Encode
        } else if (options.colorModel == imk_ColorModel::YCbCr) {
            // Only JPEG-compressed YCbCr gets this far, since imk_Encode sends the other
            // compressions to imk_EncodeTiffYCbCr.
            image.matte = MagickFalse;
            if (!TransformColorspace(&image, YCbCrColorspace))
                throw imk_Error("YCbCr conversion failed");
        }
        return "TIFF";
    default:
        return MagickName(options.format);
    }
}

// CMYK with full black generation: K = 1 - max(R, G, B), C = (1 - R - K) / (1 - K) and so on,
// which readers turn back with R = (1 - C)(1 - K).
ImageList ToMagickCmyk(const imk_Bitmap& bitmap) {
    if (bitmap.IsEmpty())
        throw imk_Error("the bitmap is empty");
    // CMYK also takes four bytes a pixel, so the buffer has the bitmap's size and K goes where
    // alpha was. Alpha itself is not read.
    std::vector<std::uint8_t> cmyk(bitmap.Pixels().size());
    const auto rgba = bitmap.Pixels();
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // For the pixel 200, 100, 50 high is 200 and K is 55; C is 0, M is (100 * 255 + 100) / 200
        // = 128 and Y is 191. Half of high is added to round to nearest. Black has high 0, so it
        // skips the division and becomes K 255 with no other ink.
        const int high = std::max({rgba[i], rgba[i + 1], rgba[i + 2]});
        const int k = 255 - high;
        for (std::size_t c = 0; c < 3; ++c)
            cmyk[i + c] =
                high == 0
                    ? 0
                    : static_cast<std::uint8_t>(((high - rgba[i + c]) * 255 + high / 2) / high);
        cmyk[i + 3] = static_cast<std::uint8_t>(k);
    }
    Exception exception;
    ImageList image(ConstituteImage(static_cast<unsigned long>(bitmap.Width()),
                                    static_cast<unsigned long>(bitmap.Height()), "CMYK", CharPixel,
                                    cmyk.data(), exception.Get()));
    exception.Check("CMYK conversion");
    if (!image)
        throw imk_Error("CMYK conversion failed");
    // The image was built from bare bytes, so the resolution and its unit have to be carried over
    // by hand.
    image->units = PixelsPerInchResolution;
    image->x_resolution = bitmap.XResolution();
    image->y_resolution = bitmap.YResolution();
    return image;
}

CompressionType CompressionFor(const imk_EncodeOptions& options) {
    switch (options.compression) {
    // Both names lead to the library's single run-length code.
    case imk_Compression::Rle:
    case imk_Compression::PackBits:
        return RLECompression;
    case imk_Compression::Jpeg:
        return JPEGCompression;
    case imk_Compression::Lzw:
        return LZWCompression;
    case imk_Compression::None:
        return NoCompression;
    case imk_Compression::Default:
        break;
    }
    // GIF and PNG are always compressed; the others are written uncompressed.
    const bool compressed = options.format == imk_Format::Gif ||
                            options.format == imk_Format::Png || options.format == imk_Format::Jpeg;
    // Undefined leaves the method to the coder.
    return compressed ? UndefinedCompression : NoCompression;
}

std::vector<std::uint8_t> WriteBlob(ImageInfo& info, Image& image) {
    // The writer takes its coder from the image's own file name, not only from the info.
    for (Image* frame = &image; frame; frame = frame->next) {
        // snprintf cuts the text to the field's size and always terminates it.
        std::snprintf(frame->filename, sizeof frame->filename, "%s", info.filename);
        std::snprintf(frame->magick, sizeof frame->magick, "%s", info.magick);
    }
    Exception exception;
    std::size_t length = 0;
    void* blob = ImageToBlob(&info, &image, &length, exception.Get());
    // Takes ownership before the check that may throw, so the blob is freed on each way out. The
    // library allocated it, so MagickFree must release it.
    std::unique_ptr<void, void (*)(void*)> owned(blob, MagickFree);
    exception.Check("encoding the image");
    if (!blob || length == 0)
        throw imk_Error("the image cannot be encoded");
    const auto* begin = static_cast<const std::uint8_t*>(blob);
    // Copies the bytes into the vector before the handle above frees the blob.
    return {begin, begin + length};
}

} // namespace

// Fixed signatures are tried first and guesses from header fields last. TGA comes at the very end
// because its test has no signature and could accept another format's bytes.
imk_Format imk_DetectFormat(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, 0, "BM"))
        return imk_Format::Bmp;
    if (StartsWith(bytes, 0, "\xFF\xD8\xFF"))
        return imk_Format::Jpeg;
    if (StartsWith(bytes, 0, "\x89PNG\r\n\x1A\n"))
        return imk_Format::Png;
    if (StartsWith(bytes, 0, "GIF87a") || StartsWith(bytes, 0, "GIF89a"))
        return imk_Format::Gif;
    if (StartsWith(bytes, 0, std::string_view("II*\0", 4)) ||
        StartsWith(bytes, 0, std::string_view("MM\0*", 4)))
        return imk_Format::Tiff;
    if (StartsWith(bytes, 0, "%!PS") || StartsWith(bytes, 0, "\xC5\xD0\xD3\xC6"))
        return imk_Format::Eps;
    if (IsPcx(bytes))
        return imk_Format::Pcx;
    if (IsPict(bytes))
        return imk_Format::Pict;
    if (IsTga(bytes))
        return imk_Format::Tga;
    return imk_Format::Unknown;
}

// When the header parser found everything, the library is not called at all; otherwise it pings
// the file to fill the gaps.
imk_FileInfo imk_ReadInfo(std::span<const std::uint8_t> bytes) {
    const imk_Header header = CheckedHeader(bytes, DecodableFormat(bytes));
    return header.complete ? header.info : LibraryInfo(bytes, header);
}

// Asks the library even where the header alone would do, after the same size check.
imk_FileInfo imk_ReadLibraryInfo(std::span<const std::uint8_t> bytes) {
    return LibraryInfo(bytes, CheckedHeader(bytes, DecodableFormat(bytes)));
}

imk_FileInfo imk_ReadFileInfo(const std::filesystem::path& path) {
    return imk_ReadInfo(ReadWholeFile(path));
}

// The result may be larger than atLeast: only JPEG data is scaled here, and only by the decoder's
// own steps.
imk_Bitmap imk_Decode(std::span<const std::uint8_t> bytes, imk_Size atLeast) {
    return DecodeFirst(bytes, atLeast, false);
}

imk_Bitmap imk_DecodeReduced(std::span<const std::uint8_t> bytes, imk_Size atLeast) {
    return DecodeFirst(bytes, atLeast, true);
}

imk_Bitmap imk_DecodeFile(const std::filesystem::path& path) {
    return imk_Decode(ReadWholeFile(path));
}

std::vector<imk_Frame> imk_DecodeFrames(std::span<const std::uint8_t> bytes) {
    ImageList list = Read(bytes, FrameSelection::All).list;
    // A single frame needs no composing and skips the extra copy of its pixels.
    if (list->next) {
        // Frames may cover only part of the canvas; each answer is the whole picture at that frame.
        Exception exception;
        ImageList whole(CoalesceImages(list.get(), exception.Get()));
        exception.Check("composing the frames");
        if (!whole)
            throw imk_Error("the frames cannot be composed");
        // The composed frames are separate images, so replacing the handle can release the
        // originals.
        list = std::move(whole);
    }
    std::vector<imk_Frame> frames;
    for (Image* frame = list.get(); frame; frame = frame->next)
        frames.push_back({FromMagick(*frame), static_cast<std::int32_t>(frame->delay)});
    return frames;
}

// Combinations the layer writes itself are handed off first and return early; the rest are
// converted to a library image, prepared and written. The bitmap stays unchanged, as the
// preparation works on the converted image.
std::vector<std::uint8_t> imk_Encode(const imk_Bitmap& bitmap, const imk_EncodeOptions& options) {
    if (options.format == imk_Format::Unknown)
        throw imk_Error("no output format given");
    if (options.quality < 1 || options.quality > 100)
        throw imk_Error("the quality must lie between 1 and 100");
    // A depth of 0 means the bitmap's own. The layer's encoders receive this value before the list
    // of supported depths is tested further down.
    const int wanted = options.bitsPerPixel != 0 ? options.bitsPerPixel : bitmap.BitsPerPixel();
    if (options.format == imk_Format::Psd)
        return imk_EncodePsd(bitmap, wanted);
    if (options.format == imk_Format::Msp)
        return imk_EncodeMsp(bitmap);
    if (options.format == imk_Format::Tga && wanted == 16)
        return imk_EncodeTga16(bitmap);
    if (options.format == imk_Format::Pcx)
        return imk_EncodePcx(bitmap, wanted);
    if (options.format == imk_Format::Pict && (wanted == 4 || wanted == 1))
        return imk_EncodePictIndexed(bitmap, wanted);
    if (options.format == imk_Format::Tiff && options.colorModel == imk_ColorModel::YCbCr &&
        options.compression != imk_Compression::Jpeg)
        return imk_EncodeTiffYCbCr(bitmap, options.compression == imk_Compression::PackBits ||
                                               options.compression == imk_Compression::Rle);
    if (options.format == imk_Format::Bmp && options.compression == imk_Compression::Rle &&
        wanted == 4)
        return imk_EncodeBmpRle4(bitmap);
    EnsureInitialised();
    const bool cmyk =
        options.format == imk_Format::Tiff && options.colorModel == imk_ColorModel::Cmyk;
    // CMYK has to be chosen at conversion, because PrepareForFormat only names the coder for it
    // and does not convert the pixels.
    ImageList image = cmyk ? ToMagickCmyk(bitmap) : ToMagick(bitmap);
    const int bits = options.bitsPerPixel != 0 ? options.bitsPerPixel : bitmap.BitsPerPixel();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw imk_Error("unsupported bits per pixel: " + std::to_string(bits));
    // Must run before the write, since it changes the image's colours and palette and its result
    // selects the coder.
    const std::string coder = PrepareForFormat(*image, options, bits);
    image->compression = CompressionFor(options);
    ImageInfoHandle info = NewImageInfo(coder.c_str());
    info->quality = static_cast<unsigned long>(options.quality);
    // The compression is set on the image and on the info alike, so the two cannot disagree when
    // the coder consults them.
    info->compression = image->compression;
    return WriteBlob(*info, *image);
}

void imk_EncodeFile(const imk_Bitmap& bitmap, const std::filesystem::path& path,
                    const imk_EncodeOptions& options) {
    // Encoding finishes before the file is opened and truncated, so a failed encode leaves an
    // existing file as it was.
    WriteWholeFile(path, imk_Encode(bitmap, options));
}

std::vector<std::uint8_t> imk_EncodeAnimation(std::span<const imk_Frame> frames) {
    if (frames.empty())
        throw imk_Error("an animation needs at least one frame");
    EnsureInitialised();
    // The first frame sets the canvas, and the other frames are placed on it at offset 0, 0
    // without being scaled.
    const imk_Size canvas = frames.front().bitmap.Size();
    ImageList list;
    Image* last = nullptr;
    for (const auto& frame : frames) {
        ImageList image = ToMagick(frame.bitmap);
        // A negative delay becomes 0; cast directly it would turn into an enormous unsigned wait.
        image->delay = static_cast<unsigned long>(std::max<std::int32_t>(frame.delay, 0));
        // In GIF terms 0 iterations means looping without end.
        image->iterations = 0;
        // Clears a frame's area before the next is drawn, so transparent parts do not show the
        // previous picture.
        image->dispose = BackgroundDispose;
        image->page = {static_cast<unsigned long>(canvas.width),
                       static_cast<unsigned long>(canvas.height), 0, 0};
        // Ownership leaves the frame's handle here, and nothing between this line and the linking
        // below can throw.
        Image* raw = image.release();
        if (!last) {
            list.reset(raw);
        } else {
            // The frames form a doubly linked list, so both directions must be set. Only the head
            // sits in a handle; the rest are reached through next.
            last->next = raw;
            raw->previous = last;
        }
        last = raw;
    }
    ImageInfoHandle info = NewImageInfo("GIF");
    // Puts the whole list into one file instead of one file per frame.
    info->adjoin = MagickTrue;
    return WriteBlob(*info, *list);
}

void imk_EncodeAnimationFile(std::span<const imk_Frame> frames, const std::filesystem::path& path) {
    WriteWholeFile(path, imk_EncodeAnimation(frames));
}
