// The palette and indexes come from GraphicsMagick's own colour reduction: the picture is
// written as an uncompressed BMP at the depth wanted and read back from that file's layout.
#include "platform/imaging/ownformats.h"

#include "platform/imaging/bytereader.h"
#include "platform/imaging/codec.h"
#include "platform/imaging/error.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

namespace {

// A picture of palette indexes, one byte per pixel, rows top to bottom.
struct Indexed {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Entries are opaque and in the order of the BMP colour table; there may be fewer than the
    // depth allows.
    std::vector<imk_Color> palette;
    // The pixel at column x of row y is at y * width + x. A value is below 2 to the power of the
    // depth but is not checked against the palette's size, so code that looks up colours must do
    // that.
    std::vector<std::uint8_t> indexes;
};

// Leaves the choice of colours to imk_Encode, then unpacks the BMP it returns. `bits` must divide
// 8, since the unpacking assumes whole pixels in each byte; callers pass 1, 4 or 8.
Indexed Reduce(const imk_Bitmap& bitmap, int bits) {
    const std::vector<std::uint8_t> bmp =
        imk_Encode(bitmap, {imk_Format::Bmp, bits, 75, imk_Compression::None});
    const imk_ByteReader in(bmp);
    // BMP fields used here: pixel offset at 10, info header size at 14, width at 18, height at 22,
    // bits per pixel at 28, compression at 30 and colours used at 46.
    const std::uint32_t offset = in.U32(10);
    const std::uint32_t headerSize = in.U32(14);
    // The unpacking below understands only uncompressed rows of exactly the requested depth, so
    // anything else is refused.
    if (in.U16(28) != bits || in.U32(30) != 0)
        throw imk_Error("colour reduction gave an unexpected form");
    Indexed out;
    out.width = static_cast<std::int32_t>(in.U32(18));
    // The sign of a BMP height gives the row order: positive means the bottom row is stored first,
    // negative the top row.
    const auto signedHeight = static_cast<std::int32_t>(in.U32(22));
    out.height = signedHeight < 0 ? -signedHeight : signedHeight;
    std::uint32_t colours = in.U32(46);
    // Zero means a full table in BMP. A count above what the depth can address is cut to it, so
    // the palette holds between 1 and 1 << bits entries.
    if (colours == 0 || colours > (1u << bits))
        colours = 1u << bits;
    for (std::uint32_t i = 0; i < colours; ++i) {
        // The table follows the 14-byte file header and the info header. Each entry is blue,
        // green, red and an unused byte, hence the reversed reads.
        const std::size_t at = 14 + headerSize + i * 4;
        out.palette.push_back({in.U8(at + 2), in.U8(at + 1), in.U8(at), 255});
    }
    // BMP rows are padded to 4 bytes: 5 pixels of 4 bits are 20 bits, (20 + 31) / 32 = 1 word, so
    // 4 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(out.width) * bits + 31) / 32) * 4;
    // Checks the whole pixel block once, before the index array is allocated and the rows are
    // read.
    if (!in.Has(offset, stride * static_cast<std::size_t>(out.height)))
        throw imk_Error("colour reduction gave a short picture");
    out.indexes.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (std::int32_t y = 0; y < out.height; ++y) {
        // Turns either storage order into top to bottom: with height 10 and a positive header
        // height, output row 0 comes from stored row 9.
        const std::int32_t row = signedHeight < 0 ? y : out.height - 1 - y;
        const std::size_t base = offset + static_cast<std::size_t>(row) * stride;
        for (std::int32_t x = 0; x < out.width; ++x) {
            const std::uint8_t byte = in.U8(base + static_cast<std::size_t>(x / perByte));
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1
            // by 0; at 8 bits the shift is 0.
            const int shift = 8 - bits * (x % perByte + 1);
            out.indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                        static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((byte >> shift) & mask);
        }
    }
    return out;
}

// Collects a file's bytes in memory, with the byte order of U16 and U32 fixed at construction.
// Fields are appended in file order, so a caller's sequence of calls is the file layout.
class Writer {
public:
    explicit Writer(bool bigEndian) : m_big(bigEndian) {}
    // Keeps the low 8 bits only; U16 relies on this when it passes its value unmasked.
    void U8(std::uint32_t v) { m_bytes.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v) {
        if (m_big) {
            U8(v >> 8);
            U8(v);
        } else {
            U8(v);
            U8(v >> 8);
        }
    }
    void U32(std::uint32_t v) {
        if (m_big) {
            U16(v >> 16);
            U16(v & 0xFFFF);
        } else {
            U16(v & 0xFFFF);
            U16(v >> 16);
        }
    }
    void Text(std::string_view text) {
        for (const char c : text)
            U8(static_cast<std::uint8_t>(c));
    }
    // Overwrites four bytes already written, for sizes known only at the end. It stores the low
    // byte first whatever `m_big` says, so it suits little-endian files.
    void Patch32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::size_t Size() const { return m_bytes.size(); }
    // Moves the bytes out without copying; the writer is finished with after this call.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    bool m_big;
    std::vector<std::uint8_t> m_bytes;
};

void CheckNotEmpty(const imk_Bitmap& bitmap) {
    if (bitmap.IsEmpty())
        throw imk_Error("the bitmap is empty");
}

// A fully transparent pixel counts as white, as on the export's white background.
std::uint8_t Channel(const imk_Bitmap& bitmap, std::size_t pixel, std::size_t channel) {
    const auto pixels = bitmap.Pixels();
    const unsigned a = pixels[pixel * 4 + 3];
    const unsigned c = pixels[pixel * 4 + channel];
    // Blends the sample over white, and the 127 rounds to nearest. Alpha 255 returns c unchanged;
    // alpha 0 gives (65025 + 127) / 255 = 255; c = 0 at alpha 128 gives (32385 + 127) / 255 = 127.
    return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

// PCX runs: a count byte (0xC0 + 1..63) before a repeated byte, or the byte alone when it is
// below 0xC0 and not repeated.
void AppendPcxRuns(Writer& out, const std::vector<std::uint8_t>& line) {
    for (std::size_t i = 0; i < line.size();) {
        std::size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i])
            ++run;
        // A single byte of 0xC0 or more also needs a count, or a reader would take it for one: a
        // lone 0xC8 is written as 0xC1 0xC8.
        if (run > 1 || line[i] >= 0xC0)
            out.U8(0xC0u | static_cast<std::uint32_t>(run));
        out.U8(line[i]);
        i += run;
    }
}

// PackBits: a header n of 0..127 before n + 1 literal bytes, or of -1..-127 before one byte
// repeated 1 - n times.
void AppendPackBits(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> row) {
    std::size_t i = 0;
    while (i < row.size()) {
        std::size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            // This is 1 - run as an unsigned byte: a run of 3 gives 254, that is -2, and the
            // longest run of 128 gives 129, that is -127.
            out.push_back(static_cast<std::uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        // The literal stretch stops just before two equal bytes, leaving them for the run branch.
        // The row 1 2 3 3 becomes 01 01 02 for the literals, then FF 03 for the pair.
        while (i + literal < row.size() && literal < 128 &&
               !(i + literal + 1 < row.size() && row[i + literal] == row[i + literal + 1]))
            ++literal;
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(i),
                   row.begin() + static_cast<std::ptrdiff_t>(i + literal));
        i += literal;
    }
}

} // namespace

// Writes a 128-byte header, the run-length coded lines and, at 8 bits, a trailing palette. Depths
// other than 1 and 8 are written as 24-bit colour in three planes.
std::vector<std::uint8_t> imk_EncodePcx(const imk_Bitmap& bitmap, int bitsPerPixel) {
    CheckNotEmpty(bitmap);
    if (bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
        throw imk_Error("a PCX picture is at most 65535 pixels across");
    const int bits = bitsPerPixel == 1 ? 1 : bitsPerPixel == 8 ? 8 : 24;
    const auto width = static_cast<std::size_t>(bitmap.Width());
    const auto height = static_cast<std::size_t>(bitmap.Height());
    Indexed picture;
    // Only the palette depths need reducing; for 24 bits `picture` stays empty and the samples
    // come from the bitmap.
    if (bits != 24)
        picture = Reduce(bitmap, bits);
    const std::size_t planeBytes = bits == 1 ? (width + 7) / 8 : width;
    // PCX wants an even number of bytes per plane line: 20 pixels at 1 bit need 3 bytes and are
    // stored as 4.
    const std::size_t lineBytes = planeBytes + planeBytes % 2;
    Writer out(false);
    out.U8(0x0A);
    out.U8(5);
    out.U8(1);
    out.U8(bits == 1 ? 1 : 8);
    out.U16(0);
    out.U16(0);
    // PCX stores the last column and row, not the size, so a width of 100 is written as 99.
    // CheckNotEmpty keeps the subtraction from wrapping.
    out.U16(static_cast<std::uint32_t>(width - 1));
    out.U16(static_cast<std::uint32_t>(height - 1));
    out.U16(static_cast<std::uint32_t>(bitmap.XResolution()));
    out.U16(static_cast<std::uint32_t>(bitmap.YResolution()));
    // The header has room for 16 colours, and all 48 bytes must be written to keep later fields in
    // place. Real colours go in only at 1 bit; the 8-bit palette follows the pixels.
    for (std::size_t i = 0; i < 16; ++i) {
        const imk_Color c = bits == 1 && i < picture.palette.size() ? picture.palette[i] : imk_Color{};
        out.U8(c.r);
        out.U8(c.g);
        out.U8(c.b);
    }
    out.U8(0);
    out.U8(bits == 24 ? 3 : 1);
    out.U16(static_cast<std::uint32_t>(lineBytes));
    out.U16(1); // colour
    // Pads the header to its fixed 128 bytes, where the picture data must begin.
    while (out.Size() < 128)
        out.U8(0);
    std::vector<std::uint8_t> line(lineBytes);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t plane = 0; plane < (bits == 24 ? 3u : 1u); ++plane) {
            // Clearing is needed for every line: the 1-bit case only sets bits, and the padding
            // byte must not keep an old value.
            std::fill(line.begin(), line.end(), 0);
            for (std::size_t x = 0; x < width; ++x) {
                if (bits == 24) {
                    // A 24-bit row is stored as a full line of red, then of green, then of blue;
                    // `plane` doubles as the channel number.
                    line[x] = Channel(bitmap, y * width + x, plane);
                } else if (bits == 8) {
                    line[x] = picture.indexes[y * width + x];
                } else if (picture.indexes[y * width + x]) {
                    // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1.
                    line[x / 8] = static_cast<std::uint8_t>(line[x / 8] | 0x80u >> (x % 8));
                }
            }
            // Coding each plane line by itself keeps runs from crossing into the next line.
            AppendPcxRuns(out, line);
        }
    }
    if (bits == 8) {
        // Readers look for this marker 769 bytes before the end of the file, so exactly 256
        // colours of 3 bytes must follow and nothing after them.
        out.U8(0x0C);
        for (std::size_t i = 0; i < 256; ++i) {
            const imk_Color c = i < picture.palette.size() ? picture.palette[i] : imk_Color{};
            out.U8(c.r);
            out.U8(c.g);
            out.U8(c.b);
        }
    }
    return out.Take();
}

// Builds the strip first, because the directory is placed after it and records its packed length.
// The whole picture is one strip, with the three samples of a pixel side by side.
std::vector<std::uint8_t> imk_EncodeTiffYCbCr(const imk_Bitmap& bitmap, bool packBits) {
    CheckNotEmpty(bitmap);
    const auto width = static_cast<std::size_t>(bitmap.Width());
    const auto height = static_cast<std::size_t>(bitmap.Height());
    // Full-range samples: Y from 0 to 255, Cb and Cr about 128.
    std::vector<std::uint8_t> strip;
    std::vector<std::uint8_t> row(width * 3);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const double r = Channel(bitmap, y * width + x, 0);
            const double g = Channel(bitmap, y * width + x, 1);
            const double b = Channel(bitmap, y * width + x, 2);
            const auto sample = [](double v) {
                // Rounding can leave the byte range, hence the clamp: pure red gives Cr = 128 +
                // 127.5 = 255.5, which rounds to 256 and is stored as 255. Its Y is 76 and its Cb
                // 85.
                return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            row[x * 3] = sample(0.299 * r + 0.587 * g + 0.114 * b);
            row[x * 3 + 1] = sample(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
            row[x * 3 + 2] = sample(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
        }
        // TIFF requires each row to be packed separately, so a run may not continue into the next
        // one.
        if (packBits)
            AppendPackBits(strip, row);
        else
            strip.insert(strip.end(), row.begin(), row.end());
    }
    // Header, the strip, then the directory and the values that do not fit in its entries.
    constexpr std::uint32_t kEntries = 15;
    const auto stripOffset = std::uint32_t(8);
    // The directory must start on an even offset: a strip of 5 bytes after the 8-byte header ends
    // at 13, so the directory goes to 14. The zero byte written after the strip fills the gap.
    const auto ifd = static_cast<std::uint32_t>(stripOffset + strip.size() + strip.size() % 2);
    // The directory takes a 2-byte count, 12 bytes per entry and a 4-byte link, so the outside
    // values begin 186 bytes after `ifd`.
    const std::uint32_t extra = ifd + 2 + kEntries * 12 + 4;
    // Three shorts take 6 bytes and one rational takes 8, which gives the offsets 6 and 14. The
    // values after the directory must be written in this order and size.
    const std::uint32_t bitsAt = extra, resolutionAt = extra + 6, referenceAt = extra + 14;
    Writer out(false);
    out.Text("II");
    out.U16(42);
    out.U32(ifd);
    for (const std::uint8_t byte : strip)
        out.U8(byte);
    if (strip.size() % 2)
        out.U8(0);
    out.U16(kEntries);
    // Writes one 12-byte entry. A single short can go through U32 because in a little-endian file
    // its bytes still come first in the value field.
    const auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count,
                           std::uint32_t value) {
        out.U16(tag);
        out.U16(type);
        out.U32(count);
        out.U32(value);
    };
    constexpr std::uint32_t kShort = 3, kLong = 4, kRational = 5;
    // TIFF wants the entries in ascending tag order, and their number must equal kEntries, since
    // the offsets above were computed from it.
    entry(256, kLong, 1, static_cast<std::uint32_t>(width));
    entry(257, kLong, 1, static_cast<std::uint32_t>(height));
    entry(258, kShort, 3, bitsAt);
    entry(259, kShort, 1, packBits ? 32773 : 1);
    entry(262, kShort, 1, 6); // YCbCr
    entry(273, kLong, 1, stripOffset);
    entry(277, kShort, 1, 3);
    // Rows per strip equals the height, which is what makes the single offset and byte count
    // sufficient.
    entry(278, kLong, 1, static_cast<std::uint32_t>(height));
    entry(279, kLong, 1, static_cast<std::uint32_t>(strip.size()));
    entry(282, kRational, 1, resolutionAt);
    entry(283, kRational, 1, resolutionAt);
    entry(284, kShort, 1, 1);
    entry(296, kShort, 1, 2); // inches
    entry(530, kShort, 2, 1 | 1 << 16); // no subsampling
    entry(532, kRational, 6, referenceAt);
    // A zero link marks this as the last directory; the outside values follow at `extra`.
    out.U32(0);
    out.U16(8);
    out.U16(8);
    out.U16(8);
    out.U32(static_cast<std::uint32_t>(bitmap.XResolution()));
    out.U32(1);
    // Black and white reference points for Y, Cb and Cr, each a rational over 1. Chroma starts at
    // 128 because that is its neutral value.
    for (const std::uint32_t value : {0u, 255u, 128u, 255u, 128u, 255u}) {
        out.U32(value);
        out.U32(1);
    }
    return out.Take();
}

// Only a depth of 8 gives an indexed file; any other value gives 8-bit RGB. PSD numbers are
// big-endian, hence the writer's setting.
std::vector<std::uint8_t> imk_EncodePsd(const imk_Bitmap& bitmap, int bitsPerPixel) {
    CheckNotEmpty(bitmap);
    const bool indexed = bitsPerPixel == 8;
    Writer out(true);
    out.Text("8BPS");
    out.U16(1);
    for (int i = 0; i < 6; ++i)
        out.U8(0);
    out.U16(indexed ? 1 : 3); // channels
    // PSD stores the height before the width.
    out.U32(static_cast<std::uint32_t>(bitmap.Height()));
    out.U32(static_cast<std::uint32_t>(bitmap.Width()));
    out.U16(8);               // bits per channel
    out.U16(indexed ? 2 : 3); // colour mode: indexed or RGB
    const std::size_t count =
        static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height());
    if (indexed) {
        const Indexed picture = Reduce(bitmap, 8);
        // The colour table: 256 reds, then the greens, then the blues.
        out.U32(768);
        for (int channel = 0; channel < 3; ++channel) {
            for (std::size_t i = 0; i < 256; ++i) {
                // All 256 places must be filled to match the length of 768 just written, so a
                // shorter palette is padded with the default colour.
                const imk_Color c = i < picture.palette.size() ? picture.palette[i] : imk_Color{};
                out.U8(channel == 0 ? c.r : channel == 1 ? c.g : c.b);
            }
        }
        out.U32(0); // image resources
        out.U32(0); // layers and masks
        out.U16(0); // raw image data
        for (const std::uint8_t index : picture.indexes)
            out.U8(index);
        return out.Take();
    }
    // Three empty sections, each only a zero length (colour mode, resources, layers), then
    // compression 0 for raw data. Their order is fixed, as a reader finds each by skipping the one
    // before.
    out.U32(0); // colour mode data
    out.U32(0);
    out.U32(0);
    out.U16(0);
    // The planes follow one another: every red sample of the picture, then every green, then every
    // blue.
    for (std::size_t channel = 0; channel < 3; ++channel)
        for (std::size_t i = 0; i < count; ++i)
            out.U8(Channel(bitmap, i, channel));
    return out.Take();
}

// Reduces to two colours, then writes a 32-byte header and uncompressed rows in which a set bit is
// white.
std::vector<std::uint8_t> imk_EncodeMsp(const imk_Bitmap& bitmap) {
    CheckNotEmpty(bitmap);
    if (bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
        throw imk_Error("an MS Paint picture is at most 65535 pixels across");
    const Indexed picture = Reduce(bitmap, 1);
    // The size appears twice, first for the picture and again further on. Word 12 starts at 0 and
    // receives the checksum below; the last three words stay 0.
    std::uint16_t header[16] = {0x6144, 0x4D6E, static_cast<std::uint16_t>(picture.width),
                                static_cast<std::uint16_t>(picture.height), 1, 1, 1, 1,
                                static_cast<std::uint16_t>(picture.width),
                                static_cast<std::uint16_t>(picture.height), 0, 0, 0, 0, 0, 0};
    // The words of the header, the checksum among them, give 0 when combined by xor.
    for (int i = 0; i < 12; ++i)
        header[12] ^= header[i];
    Writer out(false);
    for (const std::uint16_t word : header)
        out.U16(word);
    std::vector<bool> white;
    // The order of the two reduced colours is not assumed, so each is judged by brightness. The
    // weights add up to 1000, so a grey of 128 reaches 128000 and counts as white, while 127 does
    // not.
    for (const imk_Color& c : picture.palette)
        white.push_back(c.r * 299 + c.g * 587 + c.b * 114 >= 128 * 1000);
    // Rows are padded to whole bytes only: 10 pixels take 2 bytes, and the 6 spare bits stay 0
    // through the break below.
    const std::size_t rowBytes = (static_cast<std::size_t>(picture.width) + 7) / 8;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::size_t b = 0; b < rowBytes; ++b) {
            std::uint32_t byte = 0;
            for (std::size_t bit = 0; bit < 8; ++bit) {
                const std::size_t x = b * 8 + bit;
                if (x >= static_cast<std::size_t>(picture.width))
                    break;
                const std::uint8_t index =
                    picture.indexes[static_cast<std::size_t>(y) *
                                        static_cast<std::size_t>(picture.width) + x];
                if (index < white.size() && white[index])
                    byte |= 0x80u >> bit;
            }
            out.U8(byte);
        }
    }
    return out.Take();
}

// Writes an 18-byte header and then one 16-bit word per pixel. The pixels are stored in the
// bitmap's own order because the descriptor byte declares rows from the top.
std::vector<std::uint8_t> imk_EncodeTga16(const imk_Bitmap& bitmap) {
    CheckNotEmpty(bitmap);
    if (bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
        throw imk_Error("a TGA picture is at most 65535 pixels across");
    Writer out(false);
    out.U8(0); // no identification
    out.U8(0); // no colour map
    out.U8(2); // true colour, uncompressed
    // The colour map description has to be present even though there is no map.
    for (int i = 0; i < 5; ++i)
        out.U8(0);
    out.U16(0);
    out.U16(0);
    out.U16(static_cast<std::uint32_t>(bitmap.Width()));
    out.U16(static_cast<std::uint32_t>(bitmap.Height()));
    out.U8(16);
    out.U8(0x21); // one attribute bit, rows from the top
    const auto width = static_cast<std::size_t>(bitmap.Width());
    for (std::size_t i = 0; i < width * static_cast<std::size_t>(bitmap.Height()); ++i) {
        const auto five = [&](std::size_t channel) {
            // Drops the low 3 bits without rounding, so 255 becomes 31 and 128 becomes 16.
            return static_cast<std::uint32_t>(Channel(bitmap, i, channel)) >> 3;
        };
        // The top bit is the attribute bit, set for every pixel, since Channel has already blended
        // alpha into white. Red 255, green 128, blue 0 gives 0x8000 | 0x7C00 | 0x0200 = 0xFE00.
        out.U16(0x8000u | five(0) << 10 | five(1) << 5 | five(2));
    }
    return out.Take();
}

// Writes a version 2 picture holding one packed pixel map with its colour table. A depth of 1 is
// kept and anything else becomes 4 bits.
std::vector<std::uint8_t> imk_EncodePictIndexed(const imk_Bitmap& bitmap, int bitsPerPixel) {
    CheckNotEmpty(bitmap);
    if (bitmap.Width() > 0x7FFF || bitmap.Height() > 0x7FFF)
        throw imk_Error("a PICT picture is at most 32767 pixels across");
    const int bits = bitsPerPixel == 1 ? 1 : 4;
    const Indexed picture = Reduce(bitmap, bits);
    const auto width = static_cast<std::uint32_t>(picture.width);
    const auto height = static_cast<std::uint32_t>(picture.height);
    // PICT rectangles are top, left, bottom, right, so the height comes before the width.
    const auto rect = [&](Writer& out) {
        out.U16(0);
        out.U16(0);
        out.U16(height);
        out.U16(width);
    };
    Writer out(true);
    // A PICT file begins with 512 bytes that are not part of the picture.
    for (int i = 0; i < 512; ++i)
        out.U8(0);
    out.U16(0); // the size's low word, which readers ignore
    rect(out);
    out.U16(0x0011); // version 2
    out.U16(0x02FF);
    out.U16(0x0C00); // header: 72 dots per inch, the frame as the source
    out.U16(0xFFFE);
    out.U16(0);
    // Resolutions are 16.16 fixed point, so 72 sits in the upper half.
    out.U32(72u << 16);
    out.U32(72u << 16);
    rect(out);
    out.U32(0);
    out.U16(0x0001); // clip to the frame
    // The region's length counts itself: 2 bytes plus the 8 of the rectangle.
    out.U16(10);
    rect(out);
    out.U16(0x0098); // packed pixel map
    // Rows are rounded up to 16 bits: 5 pixels of 4 bits give (20 + 15) / 16 * 2 = 4 bytes.
    const std::uint32_t rowBytes = (width * static_cast<std::uint32_t>(bits) + 15) / 16 * 2;
    // The top bit marks a pixel map with colours rather than a plain bitmap. With the width limit
    // above, rowBytes is at most 16384 and cannot reach that bit.
    out.U16(0x8000u | rowBytes);
    rect(out);
    out.U16(0); // version
    out.U16(0); // default packing
    out.U32(0);
    out.U32(72u << 16);
    out.U32(72u << 16);
    out.U16(0); // indexed
    out.U16(static_cast<std::uint32_t>(bits));
    out.U16(1);
    out.U16(static_cast<std::uint32_t>(bits));
    out.U32(0);
    out.U32(0);
    out.U32(0);
    out.U32(0); // colour table
    out.U16(0);
    // The table stores its last index, not its length. Reduce returns at least one colour, so this
    // does not wrap.
    out.U16(static_cast<std::uint32_t>(picture.palette.size() - 1));
    for (std::size_t i = 0; i < picture.palette.size(); ++i) {
        const imk_Color& c = picture.palette[i];
        out.U16(static_cast<std::uint32_t>(i));
        // Multiplying by 257 widens 8 bits to 16 evenly: 0 stays 0 and 255 becomes 65535.
        out.U16(c.r * 257u);
        out.U16(c.g * 257u);
        out.U16(c.b * 257u);
    }
    // Source and destination rectangles are the same, so the picture is drawn unscaled.
    rect(out);
    rect(out);
    out.U16(0); // source copy
    std::vector<std::uint8_t> row(rowBytes);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t index = picture.indexes[y * width + x];
            const std::uint32_t bit = x * static_cast<std::uint32_t>(bits);
            // Places the pixel from the high end of the byte: at 4 bits, x = 1 starts at bit 4 and
            // shifts by 0; at 1 bit, x = 3 shifts by 4. The row was cleared first, as bits are
            // only added.
            row[bit / 8] = static_cast<std::uint8_t>(row[bit / 8] |
                                                     index << (8 - bits - bit % 8));
        }
        // Rows under 8 bytes are stored as they are; longer ones packed, after their length.
        if (rowBytes < 8) {
            for (const std::uint8_t byte : row)
                out.U8(byte);
            continue;
        }
        std::vector<std::uint8_t> packed;
        AppendPackBits(packed, row);
        if (rowBytes > 250)
            out.U16(static_cast<std::uint32_t>(packed.size()));
        else
            out.U8(static_cast<std::uint32_t>(packed.size()));
        for (const std::uint8_t byte : packed)
            out.U8(byte);
    }
    // Version 2 opcodes start on even offsets, and the packed rows may have ended on an odd one.
    if (out.Size() % 2)
        out.U8(0);
    out.U16(0x00FF); // end
    return out.Take();
}

// Writes the file header, a 40-byte info header, 16 colours and the coded rows. The two sizes
// depend on the coding, so they are left as 0 and patched last.
std::vector<std::uint8_t> imk_EncodeBmpRle4(const imk_Bitmap& bitmap) {
    CheckNotEmpty(bitmap);
    const Indexed picture = Reduce(bitmap, 4);
    Writer out(false);
    out.Text("BM");
    out.U32(0); // file size, patched below
    out.U32(0);
    // Assumes a full table of 16 colours, so the loop below must write all 16 even when the
    // palette is shorter.
    const std::uint32_t offset = 14 + 40 + 16 * 4;
    out.U32(offset);
    out.U32(40);
    out.U32(static_cast<std::uint32_t>(picture.width));
    out.U32(static_cast<std::uint32_t>(picture.height));
    out.U16(1);
    out.U16(4);
    out.U32(2); // run-length encoded, 4 bits
    out.U32(0); // image size, patched below
    // Converts dots per inch to dots per metre and drops the fraction: 96 * 10000 / 254 gives
    // 3779.
    const auto ppm = static_cast<std::uint32_t>(bitmap.XResolution() * 10000 / 254);
    out.U32(ppm);
    out.U32(static_cast<std::uint32_t>(bitmap.YResolution() * 10000 / 254));
    out.U32(16);
    out.U32(0);
    for (std::size_t i = 0; i < 16; ++i) {
        const imk_Color c = i < picture.palette.size() ? picture.palette[i] : imk_Color{};
        // BMP colours are stored blue, green, red and a zero byte.
        out.U8(c.b);
        out.U8(c.g);
        out.U8(c.r);
        out.U8(0);
    }
    // Rows bottom to top, each a series of runs of one index (at most 255 pixels), then the
    // end-of-line mark; the end-of-bitmap mark closes the last row.
    for (std::int32_t y = picture.height - 1; y >= 0; --y) {
        const std::uint8_t* row = picture.indexes.data() + static_cast<std::size_t>(y) *
                                                                static_cast<std::size_t>(picture.width);
        std::int32_t x = 0;
        while (x < picture.width) {
            std::int32_t run = 1;
            // Runs end at the row's edge and at 255, the most a count byte can hold. A count is at
            // least 1, so it cannot be mistaken for the 0 that introduces a mark.
            while (x + run < picture.width && run < 255 && row[x + run] == row[x])
                ++run;
            out.U8(static_cast<std::uint32_t>(run));
            // The two halves of the byte supply alternate pixels, so a run of one index repeats it
            // in both: index 5 gives 0x55. This also holds for odd run lengths.
            out.U8(static_cast<std::uint32_t>(row[x] << 4 | row[x]));
            x += run;
        }
        out.U8(0);
        // After the zero, 1 ends the bitmap and 0 ends the line; row 0 is the last one written.
        out.U8(y == 0 ? 1 : 0);
    }
    // Both patches need the finished data: the file size at 2 counts everything, the image size at
    // 34 only the bytes from `offset` on.
    out.Patch32(2, static_cast<std::uint32_t>(out.Size()));
    out.Patch32(34, static_cast<std::uint32_t>(out.Size() - offset));
    return out.Take();
}
