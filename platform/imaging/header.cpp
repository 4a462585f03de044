// Header readers for PNG, JPEG, GIF, BMP and TIFF, and the claimed sizes of PCX, TGA and PICT.
// Each reads only inside the bytes it is given, walks chains with a bound, and answers what
// GraphicsMagick's ping would: the first frame's size, the source depth, the resolution in dots
// per inch, the frame count and whether the file may carry transparency. A case it is not sure
// of is left incomplete, and the caller asks the library.
#include "platform/imaging/header.h"

#include "platform/imaging/bytereader.h"
#include "platform/imaging/error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::int32_t kDefaultDpi = 96;
// A longer chain stops here with a non-zero offset still pending, so ReadTiff leaves the header
// incomplete rather than report a frame count cut short.
constexpr int kMaxTiffDirectories = 4096;

// Saturates instead of wrapping: a claimed side of 0xFFFFFFFF becomes 2147483647, which the limit
// check still sees as huge, where a plain cast would give -1.
std::int32_t Clamp32(std::uint64_t value) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(value, INT32_MAX));
}

// Dots per inch from pixels per centimetre or per inch, as the library states them.
std::int32_t FromPerCentimetre(double perCentimetre) {
    // Written as a negation so that NaN falls back to the default together with zero and
    // negatives. The upper bound keeps the rounded result well inside 32 bits.
    if (!(perCentimetre > 0) || perCentimetre * 2.54 > 1e6)
        return kDefaultDpi;
    return static_cast<std::int32_t>(std::lround(perCentimetre * 2.54));
}

std::int32_t FromPerInch(double perInch) {
    if (!(perInch > 0) || perInch > 1e6)
        return kDefaultDpi;
    return static_cast<std::int32_t>(std::lround(perInch));
}

// The depth the library reports for a palette of this many colours.
int PaletteBits(std::uint32_t colours) {
    // Depths of 2 and 3 bits are not reported: 4 colours give 4 bits, and 17 give 8.
    if (colours <= 2)
        return 1;
    return colours <= 16 ? 4 : 8;
}

// Overwrites `largest` as well as the reported size, so it has to run for the first frame, before
// any call of Widen.
void SetSize(imk_Header& header, std::uint64_t width, std::uint64_t height) {
    header.info.width = Clamp32(width);
    header.info.height = Clamp32(height);
    header.largest = {header.info.width, header.info.height};
}

// Grows only `largest`, each side on its own: frames of 100 x 10 and 20 x 50 give 100 x 50. The
// reported size stays the first frame's.
void Widen(imk_Header& header, std::uint64_t width, std::uint64_t height) {
    header.largest.width = std::max(header.largest.width, Clamp32(width));
    header.largest.height = std::max(header.largest.height, Clamp32(height));
}

[[noreturn]] void Unreadable() {
    throw imk_Error("the image header cannot be read");
}

// A chunk, segment, block or directory whose length passes the bytes left: decoders would take
// memory for what the length claims before they find the end.
[[noreturn]] void PastTheEnd() {
    throw imk_Error("a part of the image file claims more bytes than the file holds");
}

void ReadPng(const imk_ByteReader& in, imk_Header& header) {
    // The 8-byte signature must be followed at once by IHDR: its length at 8, its name at 12 and
    // its 13 bytes of data from 16.
    if (!in.Is(12, "IHDR") || in.U32(8) != 13 || !in.Has(16, 13))
        Unreadable();
    SetSize(header, in.U32(16), in.U32(20));
    const int depth = in.U8(24);
    const int colourType = in.U8(25);
    switch (colourType) {
    case 2:
        // The file states the depth per channel, so the channels are multiplied in: RGB with alpha
        // at 16 bits gives 64.
        header.info.bitsPerPixel = 3 * depth;
        break;
    case 4:
        header.info.bitsPerPixel = 2 * depth;
        break;
    case 6:
        header.info.bitsPerPixel = 4 * depth;
        break;
    default:
        header.info.bitsPerPixel = depth;
        break; // grey or palette
    }
    header.info.mayBeTransparent = colourType == 4 || colourType == 6;
    header.info.xResolution = header.info.yResolution = kDefaultDpi;
    // Every chunk up to the end: resolution and a transparent colour come before the image data.
    bool imageData = false;
    // A chunk is a 4-byte length, a 4-byte name, the data and a 4-byte checksum. The walk starts
    // at IHDR again, which matches none of the names below and is stepped over.
    for (std::size_t at = 8; in.Has(at, 8);) {
        const std::uint32_t length = in.U32(at);
        // Image data is read as it comes, so a file cut inside it is left to the decoder.
        if (in.Is(at + 4, "IDAT")) {
            imageData = true;
            // The flag is already set at this point, so a file cut inside its image data still
            // counts as a complete header.
            if (!in.Has(at + 8, std::size_t{length} + 4))
                break;
        } else if (!in.Has(at + 8, std::size_t{length} + 4)) {
            PastTheEnd();
        }
        if (in.Is(at + 4, "IEND"))
            break;
        if (!imageData && in.Is(at + 4, "tRNS"))
            header.info.mayBeTransparent = true;
        // Unit 1 means pixels per metre, hence the division by 100. A stored 2835 is 28.35 per
        // centimetre, or 72 dots per inch. With another unit the default stays.
        if (!imageData && in.Is(at + 4, "pHYs") && length == 9 && in.U8(at + 16) == 1) {
            header.info.xResolution = FromPerCentimetre(in.U32(at + 8) / 100.0);
            header.info.yResolution = FromPerCentimetre(in.U32(at + 12) / 100.0);
        }
        at += 12 + std::size_t{length};
    }
    header.complete = imageData;
}

// The range C0 to CF holds the frame headers, except C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic coding conditions), which carry no picture size.
bool IsStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments after the 2-byte start marker and returns at the first frame header.
// Resolution and the Exif and Adobe flags are therefore collected on the way and count only if
// they come before it.
void ReadJpeg(const imk_ByteReader& in, imk_Header& header) {
    bool exif = false, adobe = false;
    std::int32_t xDpi = kDefaultDpi, yDpi = kDefaultDpi;
    for (std::size_t at = 2; in.Has(at, 2);) {
        if (in.U8(at) != 0xFF) {
            ++at; // stray bytes between segments, skipped as decoders do
            continue;
        }
        const std::uint8_t marker = in.U8(at + 1);
        // These have no length field. FF is a fill byte, so only one byte is skipped and the next
        // FF is tried as the start of a marker; the others are two bytes long.
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        // End of image or start of scan before a frame header means that no size was found, and
        // the walk ends in Unreadable.
        if (marker == 0xD9 || marker == 0xDA)
            break;
        // The length counts its own two bytes but not the marker, so a value below 2 is malformed
        // and the next segment lies at 2 + length.
        const std::size_t length = in.U16(at + 2);
        if (length < 2)
            break;
        if (!in.Has(at + 2, length))
            PastTheEnd();
        const std::size_t body = at + 4;
        // The explicit length of 5 keeps the terminating zero in the comparison. Units of 0 give
        // only an aspect ratio, so neither branch below applies and the default resolution stays.
        if (marker == 0xE0 && in.Is(body, std::string_view("JFIF\0", 5)) && in.Has(body, 12)) {
            const int units = in.U8(body + 7);
            const std::uint16_t x = in.U16(body + 8), y = in.U16(body + 10);
            if (units == 1) {
                xDpi = FromPerInch(x);
                yDpi = FromPerInch(y);
            } else if (units == 2) {
                xDpi = FromPerCentimetre(x);
                yDpi = FromPerCentimetre(y);
            }
        } else if (marker == 0xE1 && in.Is(body, "Exif")) {
            exif = true;
        } else if (marker == 0xEE && in.Is(body, "Adobe")) {
            adobe = true;
        } else if (IsStartOfFrame(marker) && in.Has(body, 6)) {
            const std::uint16_t height = in.U16(body + 1), width = in.U16(body + 3);
            const int components = in.U8(body + 5);
            if (height == 0 || width == 0)
                Unreadable(); // a height given later in the data, which decoders refuse
            SetSize(header, width, height);
            // Four components are also reported as 24 bits, but the test below leaves them
            // incomplete.
            header.info.bitsPerPixel = components == 1 ? 8 : 24;
            header.info.xResolution = xDpi;
            header.info.yResolution = yDpi;
            // A resolution in the camera's own block or a colour transform of its own: the library
            // knows.
            header.complete =
                in.U8(body) == 8 && (components == 1 || components == 3) && !exif && !adobe;
            return;
        }
        at += 2 + length;
    }
    Unreadable();
}

// Returns the position after the zero byte that ends the chain: with 03 a b c 00 starting at 10,
// the terminator is at 14 and the result is 15. If the data ends first, the result lies past the
// end and stops the caller's loop.
std::size_t SkipSubBlocks(const imk_ByteReader& in, std::size_t at) {
    while (in.Has(at, 1) && in.U8(at) != 0) {
        if (!in.Has(at + 1, in.U8(at)))
            PastTheEnd();
        at += 1 + std::size_t{in.U8(at)};
    }
    return at + 1;
}

// Walks the blocks up to the trailer, because frames can only be counted by passing each of them.
// Pixel data is skipped, not decoded.
void ReadGif(const imk_ByteReader& in, imk_Header& header) {
    if (!in.Has(0, 13))
        Unreadable();
    const std::uint8_t screenFlags = in.U8(10);
    // The low three bits hold the table size as a power of two: 7 gives 2 << 7 = 256 colours, or
    // 768 bytes, so the blocks start at 781.
    const std::uint32_t globalColours = (screenFlags & 0x80) ? 2u << (screenFlags & 7) : 0;
    std::size_t at = 13 + 3 * std::size_t{globalColours};
    if (!in.Has(0, at))
        PastTheEnd();
    header.info.xResolution = header.info.yResolution = kDefaultDpi;
    bool transparent = false;
    int frames = 0;
    while (in.Has(at, 1)) {
        const std::uint8_t block = in.U8(at);
        // Only the trailer makes the header complete. A file that stops earlier keeps the initial
        // frame count of 1 and is left to the library.
        if (block == 0x3B) {
            header.info.frameCount = frames;
            header.info.mayBeTransparent = transparent;
            header.complete = frames > 0;
            return;
        }
        if (block == 0x21 && in.Has(at, 2)) {
            // F9 is the graphic control extension: its size byte is at `at + 2` and its flags
            // follow, with bit 0 for a transparent colour. One such frame marks the whole file.
            if (in.U8(at + 1) == 0xF9 && in.Has(at, 4) && (in.U8(at + 3) & 1))
                transparent = true;
            at = SkipSubBlocks(in, at + 2);
        } else if (block == 0x2C && in.Has(at, 10)) {
            // The image descriptor holds left and top first, then the size and flags. The extra
            // byte after the colour table is the code size that precedes the compressed
            // sub-blocks.
            const std::uint16_t width = in.U16(at + 5), height = in.U16(at + 7);
            const std::uint8_t flags = in.U8(at + 9);
            const std::uint32_t localColours = (flags & 0x80) ? 2u << (flags & 7) : 0;
            if (!in.Has(at + 10, 3 * std::size_t{localColours} + 1))
                PastTheEnd();
            if (frames++ == 0) {
                SetSize(header, width, height);
                // A frame's own table replaces the global one, so it decides the depth when
                // present.
                header.info.bitsPerPixel = PaletteBits(localColours ? localColours : globalColours);
            } else {
                Widen(header, width, height);
            }
            at = SkipSubBlocks(in, at + 10 + 3 * std::size_t{localColours} + 1);
        } else {
            break;
        }
    }
    if (frames == 0)
        Unreadable();
}

void ReadBmp(const imk_ByteReader& in, imk_Header& header) {
    const std::uint32_t infoSize = in.U32(14);
    // A size of 12 marks the old core header, with 16-bit sides and no resolution or colour count.
    // Headers of 40 bytes or more share the layout of their first 40.
    if (infoSize == 12) {
        if (!in.Has(14, 12))
            Unreadable();
        SetSize(header, in.U16(18), in.U16(20));
        const int bits = in.U16(24);
        header.info.bitsPerPixel = bits <= 8 ? PaletteBits(1u << bits) : 24;
        header.info.xResolution = header.info.yResolution = kDefaultDpi;
        header.complete = bits == 1 || bits == 4 || bits == 8 || bits == 24;
        return;
    }
    if (infoSize < 40 || !in.Has(14, 40))
        Unreadable();
    const auto width = static_cast<std::int32_t>(in.U32(18));
    const auto height = static_cast<std::int32_t>(in.U32(22));
    // A negative height marks rows stored top down. Widening to 64 bits first matters for
    // -2147483648, whose absolute value does not fit in 32 bits.
    SetSize(header, static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(width))),
            static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(height))));
    const int bits = in.U16(28);
    const std::uint32_t used = in.U32(46);
    // A colour count of 0 means the full table. An 8-bit file that states 16 colours is reported
    // as 4 bits.
    header.info.bitsPerPixel = bits <= 8 ? PaletteBits(used != 0 ? used : 1u << bits) : 24;
    // Stored as signed pixels per metre; zero and negative values end up as the default.
    header.info.xResolution = FromPerCentimetre(static_cast<std::int32_t>(in.U32(38)) / 100.0);
    header.info.yResolution = FromPerCentimetre(static_cast<std::int32_t>(in.U32(42)) / 100.0);
    // Deeper pixels may carry alpha masks; the library decides what they mean.
    header.complete =
        (bits == 1 || bits == 4 || bits == 8 || bits == 24) && used <= (1u << std::min(bits, 8));
}

// The initial values are what applies when a tag is absent: one sample of one bit, and inches as
// the unit. `extraSamples` is a number of samples, not their meaning.
struct TiffDirectory {
    std::uint32_t width = 0, height = 0;
    std::uint32_t bitsPerSample = 1, samples = 1, photometric = 0, extraSamples = 0, unit = 2;
    double xResolution = 0, yResolution = 0;
    bool known = true; // only tags whose meaning this reader is sure of
};

// The bytes of one value of a directory entry's type; 0 for types readers skip.
std::uint64_t TiffTypeSize(std::uint16_t type) {
    switch (type) {
    case 1: // byte
    case 2: // text
    case 6: // signed byte
    case 7: // undefined
        return 1;
    case 3: // short
    case 8: // signed short
        return 2;
    case 4:  // long
    case 9:  // signed long
    case 11: // float
    case 13: // directory
        return 4;
    case 5:  // rational
    case 10: // signed rational
    case 12: // double
        return 8;
    // The size then comes out as 0, so an entry of an unknown type passes the range check below.
    default:
        return 0;
    }
}

// A zero denominator gives 0, which FromPerInch turns into the default resolution.
double Rational(const imk_ByteReader& in, std::uint32_t offset) {
    const std::uint32_t denominator = in.U32(offset + 4);
    return denominator == 0 ? 0 : static_cast<double>(in.U32(offset)) / denominator;
}

// A directory is a 2-byte count, entries of 12 bytes and the 4-byte offset of the next directory.
// The whole of it is checked before any entry is read.
TiffDirectory ReadTiffDirectory(const imk_ByteReader& in, std::uint32_t offset,
                                std::uint32_t& next) {
    TiffDirectory dir;
    const std::uint16_t count = in.U16(offset);
    if (!in.Has(offset, 2 + 12 * std::size_t{count} + 4))
        PastTheEnd();
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t entry = offset + 2 + 12 * std::size_t{i};
        const std::uint16_t tag = in.U16(entry), type = in.U16(entry + 2);
        const std::uint32_t values = in.U32(entry + 4);
        // Values over four bytes lie at the offset the entry gives.
        const std::uint64_t size = std::uint64_t{values} * TiffTypeSize(type);
        if (size > 4 && !in.Has(in.U32(entry + 8), size))
            PastTheEnd();
        // A short sits in the first two bytes of the four-byte field. Read as 32 bits in a
        // big-endian file, a 5 would come out as 327680.
        const std::uint32_t value = type == 3 ? in.U16(entry + 8) : in.U32(entry + 8);
        switch (tag) {
        case 256:
            dir.width = value;
            break;
        case 257:
            dir.height = value;
            break;
        case 258:
            // One depth per sample, inline up to two of them; they are taken as equal.
            dir.bitsPerSample = values <= 2 ? in.U16(entry + 8) : in.U16(in.U32(entry + 8));
            break;
        case 262:
            dir.photometric = value;
            break;
        case 277:
            dir.samples = value;
            break;
        case 282:
            dir.xResolution = Rational(in, in.U32(entry + 8));
            break;
        case 283:
            dir.yResolution = Rational(in, in.U32(entry + 8));
            break;
        case 296:
            dir.unit = value;
            break;
        case 338:
            // Takes the entry's number of values, unlike the other tags, since each value
            // describes one extra sample.
            dir.extraSamples = values;
            break;
        default:
            break;
        }
    }
    next = in.U32(offset + 2 + 12 * std::size_t{count});
    return dir;
}

int TiffBits(const TiffDirectory& dir, bool& sure) {
    // A starting answer that the cases refine: grey replaces it, CMYK and YCbCr narrow it, and
    // unlisted models clear it. When `sure` ends up false, the returned depth is only an estimate.
    sure = dir.bitsPerSample == 8 || (dir.bitsPerSample <= 4 && dir.photometric == 3);
    switch (dir.photometric) {
    case 0:
    case 1:
        sure = dir.samples == 1 && (dir.bitsPerSample == 8 || dir.bitsPerSample == 1);
        return dir.bitsPerSample == 1 ? 1 : 8;
    case 3:
        // The cap at 8 keeps the shift in range. Two bits per sample make 4 colours, reported as 4
        // bits.
        return PaletteBits(1u << std::min<std::uint32_t>(dir.bitsPerSample, 8));
    case 2:
        return dir.extraSamples > 0 ? 32 : 24;
    case 5:
    case 6:
        sure = sure && dir.extraSamples == 0;
        return 24;
    default:
        sure = false;
        return 24;
    }
}

void ReadTiff(const imk_ByteReader& in, imk_Header& header) {
    std::uint32_t offset = in.U32(4);
    int frames = 0;
    TiffDirectory first;
    while (offset != 0 && frames < kMaxTiffDirectories) {
        std::uint32_t next = 0;
        const TiffDirectory dir = ReadTiffDirectory(in, offset, next);
        if (frames++ == 0) {
            first = dir;
            SetSize(header, dir.width, dir.height);
        } else {
            Widen(header, dir.width, dir.height);
        }
        // Offsets must increase, so the walk cannot loop. Leaving here keeps `offset` non-zero,
        // which makes the header incomplete at the end.
        if (next != 0 && next <= offset)
            break; // a chain that turns back is cut where it does
        offset = next;
    }
    if (frames == 0)
        Unreadable();
    bool sure = false;
    header.info.bitsPerPixel = TiffBits(first, sure);
    header.info.frameCount = frames;
    header.info.mayBeTransparent = first.extraSamples > 0;
    // Unit 3 is the centimetre: 118.11 per centimetre becomes 300 per inch. Unit 1 states no
    // absolute unit, so the default is used instead.
    const double scale = first.unit == 3 ? 2.54 : 1.0;
    header.info.xResolution =
        first.unit == 1 ? kDefaultDpi : FromPerInch(first.xResolution * scale);
    header.info.yResolution =
        first.unit == 1 ? kDefaultDpi : FromPerInch(first.yResolution * scale);
    header.complete = sure && offset == 0;
}

} // namespace

imk_Header imk_ReadHeader(std::span<const std::uint8_t> bytes, imk_Format format) {
    imk_Header header;
    header.info.format = format;
    header.info.fileSize = bytes.size();
    // Stands for the formats with a single picture; GIF and TIFF overwrite it with their own
    // count.
    header.info.frameCount = 1;
    switch (format) {
    case imk_Format::Png:
        // PNG and JPEG store numbers with the high byte first, GIF and BMP with the low byte
        // first.
        ReadPng(imk_ByteReader(bytes, true), header);
        break;
    case imk_Format::Jpeg:
        ReadJpeg(imk_ByteReader(bytes, true), header);
        break;
    case imk_Format::Gif:
        ReadGif(imk_ByteReader(bytes), header);
        break;
    case imk_Format::Bmp:
        ReadBmp(imk_ByteReader(bytes), header);
        break;
    case imk_Format::Tiff:
        // A TIFF file names its byte order in its first two bytes, MM for high byte first. The
        // size is tested before the first byte is touched.
        ReadTiff(imk_ByteReader(bytes, bytes.size() > 0 && bytes[0] == 'M'), header);
        break;
    case imk_Format::Pcx: {
        const imk_ByteReader in(bytes);
        // The window's corners are inclusive: 0 to 639 is 640 pixels. Taking the minimum keeps
        // reversed corners from wrapping: from 10 to 5 gives 1.
        SetSize(header, std::uint64_t{in.U16(8)} + 1 - std::min(in.U16(4), in.U16(8)),
                std::uint64_t{in.U16(10)} + 1 - std::min(in.U16(6), in.U16(10)));
        break;
    }
    case imk_Format::Tga: {
        const imk_ByteReader in(bytes);
        SetSize(header, in.U16(12), in.U16(14));
        break;
    }
    case imk_Format::Pict: {
        const imk_ByteReader in(bytes, true);
        // The frame rectangle follows a 512-byte preamble and a 2-byte size, as top, left, bottom
        // and right, so the width pairs 516 with 520. Coordinates are signed, and the subtraction
        // is done in int, where even 65535 fits.
        const auto extent = [&](std::size_t low, std::size_t high) {
            const auto a = static_cast<std::int16_t>(in.U16(low)),
                       b = static_cast<std::int16_t>(in.U16(high));
            return static_cast<std::uint64_t>(std::abs(b - a));
        };
        SetSize(header, extent(516, 520), extent(514, 518));
        break;
    }
    case imk_Format::Eps:
    case imk_Format::Psd:
    case imk_Format::Msp:
    case imk_Format::Unknown:
        Unreadable();
    }
    return header;
}

// Compares the largest sides of any frame the reader walked, so a small first frame cannot hide a
// huge later one. A side equal to the limit passes.
void imk_CheckClaimedSize(const imk_Header& header) {
    const imk_Size limit = imk_GetSizeLimit();
    const imk_Size largest = header.largest;
    if (largest.width > limit.width || largest.height > limit.height)
        throw imk_Error("the image of " + std::to_string(largest.width) + " x " +
                        std::to_string(largest.height) + " pixels exceeds the limit of " +
                        std::to_string(limit.width) + " x " + std::to_string(limit.height));
    // Only the first frame is tested for emptiness.
    if (header.info.width == 0 || header.info.height == 0)
        throw imk_Error("the image has no pixels");
}
