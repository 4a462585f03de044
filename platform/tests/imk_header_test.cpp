/*
 * Checks the header reader against the library's own answer on real encoded files, then against
 * files whose headers lie. Sample makes the picture, imk_Encode turns it into a file, and the two
 * Claiming functions use Find and Put to forge a width or a part length in it. The forged files
 * must be refused with a message naming the reason, by the header reader and, for a huge width, by
 * imk_ReadInfo and imk_Decode as well. Two death tests repeat this for PNG in child processes with
 * capped memory, to show that the refusal comes before any large allocation.
 */
#include "platform/imaging/header.h"

#include "platform/imaging/error.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The size is fixed at 13 x 7, and the death test below looks for that 7 in an error message.
// Without translucency there are four opaque colours; with it, even columns get alpha 40 and odd
// ones 255.
imk_Bitmap Sample(bool translucent, std::int32_t xDpi = 96, std::int32_t yDpi = 96) {
    constexpr imk_Color kFew[] = {
        {255, 0, 0, 255}, {0, 128, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 255}};
    imk_Bitmap bitmap(13, 7);
    for (std::int32_t y = 0; y < 7; ++y)
        for (std::int32_t x = 0; x < 13; ++x) {
            imk_Color c = kFew[static_cast<std::size_t>(x + y) % 4];
            if (translucent)
                c = {static_cast<std::uint8_t>(x * 19), static_cast<std::uint8_t>(y * 30), 90,
                     static_cast<std::uint8_t>(x % 2 ? 255 : 40)};
            bitmap.SetPixel(x, y, c);
        }
    bitmap.SetResolution(xDpi, yDpi);
    return bitmap;
}

struct HeaderCase {
    const char* name;
    imk_Format format;
    int bits;
    imk_Compression compression;
    bool translucent;
    // Used for both axes. The test passes dpi / 2 * 2 for y, which would round an odd value down;
    // the values in kCases are all even, so x and y agree.
    std::int32_t dpi;
};

constexpr auto kDefault = imk_Compression::Default;
constexpr HeaderCase kCases[] = {
    {"Png1", imk_Format::Png, 1, kDefault, false, 96},
    {"Png8", imk_Format::Png, 8, kDefault, false, 96},
    {"Png24", imk_Format::Png, 24, kDefault, false, 300},
    {"Png32", imk_Format::Png, 32, kDefault, true, 72},
    {"Jpeg24", imk_Format::Jpeg, 24, kDefault, false, 96},
    {"Jpeg24Dpi", imk_Format::Jpeg, 24, kDefault, false, 300},
    {"JpegGrey", imk_Format::Jpeg, 8, kDefault, false, 96},
    {"Gif8", imk_Format::Gif, 8, kDefault, false, 96},
    {"Gif8Holes", imk_Format::Gif, 8, kDefault, true, 96},
    {"Bmp1", imk_Format::Bmp, 1, kDefault, false, 96},
    {"Bmp4", imk_Format::Bmp, 4, kDefault, false, 96},
    {"Bmp8", imk_Format::Bmp, 8, kDefault, false, 150},
    {"Bmp8Rle", imk_Format::Bmp, 8, imk_Compression::Rle, false, 96},
    {"Bmp24", imk_Format::Bmp, 24, kDefault, false, 300},
    {"Tiff8", imk_Format::Tiff, 8, kDefault, false, 96},
    {"Tiff24", imk_Format::Tiff, 24, imk_Compression::None, false, 300},
    {"Tiff24Lzw", imk_Format::Tiff, 24, imk_Compression::Lzw, false, 72},
    {"Tiff24Jpeg", imk_Format::Tiff, 24, imk_Compression::Jpeg, false, 96},
    {"Tiff32", imk_Format::Tiff, 32, kDefault, true, 96},
};

class ImkHeader : public ::testing::TestWithParam<HeaderCase> {};

// The own readers answer what the library's ping answers, and answer alone for these forms.
TEST_P(ImkHeader, AnswersAsTheLibraryDoes) {
    const HeaderCase& c = GetParam();
    const auto bytes = imk_Encode(Sample(c.translucent, c.dpi, c.dpi / 2 * 2),
                                  {c.format, c.bits, 90, c.compression});
    // Three answers have to agree: this reader's, the one from imk_ReadInfo, and the library's.
    // They are compared as whole structs, so a difference in any compared field fails.
    const imk_Header header = imk_ReadHeader(bytes, c.format);
    EXPECT_TRUE(header.complete);
    EXPECT_EQ(imk_ReadInfo(bytes), header.info);
    // Pinging reports colour JPEG and TIFF files as 8 bits deep; the depth decoding reports holds.
    EXPECT_EQ(header.info.bitsPerPixel, imk_Decode(bytes).BitsPerPixel());
    imk_FileInfo library = imk_ReadLibraryInfo(bytes);
    // The depth is taken out of the comparison by copying it over; the check against the decoded
    // bitmap above has already covered it.
    library.bitsPerPixel = header.info.bitsPerPixel;
    EXPECT_EQ(header.info, library);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImkHeader, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImkHeader, CountsTheFramesOfAnAnimation) {
    std::vector<imk_Frame> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back({imk_Bitmap(6, 4, {static_cast<std::uint8_t>(80 * i), 0, 255, 255}), 10});
    const auto gif = imk_EncodeAnimation(frames);
    const imk_Header header = imk_ReadHeader(gif, imk_Format::Gif);
    EXPECT_TRUE(header.complete);
    EXPECT_EQ(header.info.frameCount, 3);
    EXPECT_EQ(header.info, imk_ReadLibraryInfo(gif));
}

// Overwrites length bytes in place, most significant first if big is set: 0xFFFE in 2 bytes
// becomes FF FE, or FE FF otherwise. Length may be at most 4, the size of value. The at() call
// throws if the position lies outside the file.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int length,
         bool big) {
    for (int i = 0; i < length; ++i) {
        const int shift = 8 * (big ? length - 1 - i : i);
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> shift);
    }
}

// Returns the position of the first match, or the size of the file if there is none. Adding an
// offset to that and passing it to Put then throws, so a missing pattern cannot go unnoticed.
std::size_t Find(const std::vector<std::uint8_t>& bytes,
                 std::initializer_list<std::uint8_t> pattern) {
    const auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return static_cast<std::size_t>(it - bytes.begin());
}

// A real file of the format whose header then claims a width far over the limit.
std::vector<std::uint8_t> ClaimingHugeWidth(imk_Format format) {
    auto bytes = imk_Encode(Sample(false), {format, format == imk_Format::Gif ? 8 : 24});
    switch (format) {
    case imk_Format::Png:
        // The width follows the 8-byte signature and the length and type of the first chunk, 4
        // bytes each. The chunk's checksum is left as it was, so the size has to be refused before
        // a checksum error is reported.
        Put(bytes, 16, 0x10000000, 4, true);
        break;
    case imk_Format::Jpeg:
        // After the frame marker come 2 bytes of length, 1 of precision and 2 of height, which
        // puts the width at offset 7.
        Put(bytes, Find(bytes, {0xFF, 0xC0}) + 7, 0xFFFF, 2, true);
        break;
    case imk_Format::Gif:
        // Changes the width in the image descriptor, after the 0x2C and the left and top
        // positions. The screen size at the start of the file still says 13, so a reader that
        // looks there alone would miss the claim.
        Put(bytes, Find(bytes, {0x2C, 0, 0, 0, 0}) + 5, 0xFFFF, 2, false);
        break;
    case imk_Format::Bmp:
        // The largest positive value of this signed field.
        Put(bytes, 18, 0x7FFFFFFF, 4, false);
        break;
    case imk_Format::Tiff: {
        EXPECT_EQ(bytes[0], 'I');
        const std::size_t directory =
            bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (std::size_t{bytes[7]} << 24);
        const std::size_t width = Find(bytes, {0x00, 0x01, 0x03, 0x00}); // tag 256, a SHORT
        // The same four bytes could occur in the pixel data; a match in front of the directory
        // would be such a false hit.
        EXPECT_GT(width, directory);
        // The value follows the entry's tag, type and count, which take 2 + 2 + 4 bytes.
        Put(bytes, width + 8, 0xFFFF, 2, false);
        break;
    }
    case imk_Format::Pcx:
        // PCX stores the last column, not the width: with a first column of 0, 0xFFFE means 65535
        // pixels.
        Put(bytes, 8, 0xFFFE, 2, false);
        break;
    case imk_Format::Tga:
        Put(bytes, 12, 0xFFFF, 2, false);
        break;
    case imk_Format::Pict:
        // The right edge of the picture's frame, after 512 bytes of preamble, a 2-byte size and
        // the top, left and bottom edges. It is signed, so 0x7FFF is its maximum.
        Put(bytes, 520, 0x7FFF, 2, true);
        break;
    default:
        break;
    }
    return bytes;
}

TEST(ImkHeader, RefusesAClaimedSizeOverTheLimitInEveryFormat) {
    for (const imk_Format format :
         {imk_Format::Png, imk_Format::Jpeg, imk_Format::Gif, imk_Format::Bmp, imk_Format::Tiff,
          imk_Format::Pcx, imk_Format::Tga, imk_Format::Pict}) {
        SCOPED_TRACE(static_cast<int>(format));
        const auto bytes = ClaimingHugeWidth(format);
        EXPECT_THROW(imk_CheckClaimedSize(imk_ReadHeader(bytes, format)), imk_Error);
        // The unary plus turns each lambda into a plain function pointer; without it the two would
        // have different types and could not share a list.
        for (const auto& attempt : {+[](std::span<const std::uint8_t> b) { imk_ReadInfo(b); },
                                    +[](std::span<const std::uint8_t> b) { imk_Decode(b); }}) {
            try {
                attempt(bytes);
                ADD_FAILURE() << "accepted";
            } catch (const imk_Error& e) {
                EXPECT_NE(std::string(e.what()).find("exceeds the limit of 20000 x 20000"),
                          std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(ImkHeader, HeadersWithoutASizeAreRefused) {
    const std::vector<std::uint8_t> jpegWithoutFrame = {0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xD9};
    const std::vector<std::uint8_t> pngWithoutHeader = {0x89, 'P',  'N',  'G', '\r',
                                                        '\n', 0x1A, '\n', 0,   0};
    // A directory at offset 8 with no entries, whose link to the next directory points to 8 again.
    // The reader has to stop following the loop, and the refusal may come from either of the two
    // calls.
    const std::vector<std::uint8_t> tiffLooping = {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0, 8, 0, 0, 0};
    EXPECT_THROW(imk_ReadHeader(jpegWithoutFrame, imk_Format::Jpeg), imk_Error);
    EXPECT_THROW(imk_ReadHeader(pngWithoutHeader, imk_Format::Png), imk_Error);
    EXPECT_THROW(imk_CheckClaimedSize(imk_ReadHeader(tiffLooping, imk_Format::Tiff)), imk_Error);
}

// A real file of the format with one part (chunk, segment, block, directory entry) whose length
// claims far more bytes than the file holds.
std::vector<std::uint8_t> ClaimingMoreThanTheFile(imk_Format format) {
    auto bytes = imk_Encode(Sample(false), {format, format == imk_Format::Gif ? 8 : 24});
    switch (format) {
    case imk_Format::Png: {
        // A text chunk after the image data, before the end chunk.
        const std::size_t end = Find(bytes, {'I', 'E', 'N', 'D'}) - 4;
        // The length 0x7FFFFFF0 is still within what PNG permits, so only the real size of the
        // file contradicts it.
        const std::vector<std::uint8_t> text = {0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't',
                                                'a',  0,    'b',  0,    0,   0,   0};
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(end), text.begin(), text.end());
        break;
    }
    case imk_Format::Jpeg: {
        // An application segment claiming 65535 bytes, placed right behind the 2-byte start marker
        // so that it is met before the frame header.
        const std::vector<std::uint8_t> segment = {0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f'};
        bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
        break;
    }
    case imk_Format::Gif:
        // A comment before the trailer whose sub-block runs past the end.
        bytes.back() = '!';
        // The sub-block announces 255 bytes and only two follow.
        bytes.insert(bytes.end(), {0xFE, 0xFF, 'a', 'b'});
        break;
    case imk_Format::Tiff: {
        const std::size_t depths = Find(bytes, {0x02, 0x01, 0x03, 0x00}); // tag 258, SHORTs
        // Replaces the entry's count. 0x40000000 values of 2 bytes make 2^31 bytes, one more than
        // a signed 32-bit integer can hold.
        Put(bytes, depths + 4, 0x40000000, 4, false);
        break;
    }
    default:
        break;
    }
    return bytes;
}

TEST(ImkHeader, RefusesAPartLongerThanTheFileInEveryFormatItWalks) {
    for (const imk_Format format :
         {imk_Format::Png, imk_Format::Jpeg, imk_Format::Gif, imk_Format::Tiff}) {
        SCOPED_TRACE(static_cast<int>(format));
        const auto bytes = ClaimingMoreThanTheFile(format);
        try {
            imk_ReadHeader(bytes, format);
            ADD_FAILURE() << "accepted";
        } catch (const imk_Error& e) {
            EXPECT_NE(std::string(e.what()).find("claims more bytes than the file holds"),
                      std::string::npos)
                << e.what();
        }
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// The first number in statm is the process's whole virtual size in pages, counted here as 4096
// bytes each. It is the quantity that RLIMIT_AS limits, so a cap can be set relative to it.
std::uint64_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * 4096;
}

// Run in a child process: caps the address space a few hundred megabytes above what the process
// uses, so any row buffer for the claimed width would fail to allocate and surface as a different
// error, then exits 0 when both reading and decoding were refused for the claimed size.
[[noreturn]] void RefuseUnderACap(const std::vector<std::uint8_t>& png) {
    // The margin is 536870912 bytes, while one row of 268435456 pixels at 3 bytes each needs
    // 805306368.
    const rlimit cap{AddressSpaceInUse() + (512u << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &cap);
    int refused = 0;
    for (const auto& attempt : {+[](std::span<const std::uint8_t> b) { imk_ReadInfo(b); },
                                +[](std::span<const std::uint8_t> b) { imk_Decode(b); }}) {
        try {
            attempt(png);
        } catch (const imk_Error& e) {
            // Adds 1 only if the message names the claimed size; a refusal for another reason
            // leaves the count short and the exit code at 1.
            refused +=
                std::string(e.what()).find("268435456 x 7 pixels exceeds") != std::string::npos;
        }
    }
    std::exit(refused == 2 ? 0 : 1);
}

// Run in a child process: a PNG whose text chunk claims 2 GB is refused by reading and decoding
// alike before any decoder takes memory for it; the peak stays well under 100 MB above the start.
[[noreturn]] void RefuseALongChunk(const std::vector<std::uint8_t>& png) {
    const rlimit cap{AddressSpaceInUse() + (256u << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &cap);
    // The peak is a high-water mark that never falls, so the difference taken at the end shows
    // only growth beyond what the process had already reached.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    int refused = 0;
    for (const auto& attempt : {+[](std::span<const std::uint8_t> b) { imk_ReadInfo(b); },
                                +[](std::span<const std::uint8_t> b) { imk_Decode(b); }}) {
        try {
            attempt(png);
        } catch (const imk_Error& e) {
            refused += std::string(e.what()).find("claims more bytes") != std::string::npos;
        }
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const bool small = after.ru_maxrss - before.ru_maxrss < 100 * 1024; // kilobytes
    std::exit(refused == 2 && small ? 0 : 1);
}

TEST(ImkHeaderDeathTest, ALongChunkIsRefusedWithoutTakingMemory) {
    const auto png = ClaimingMoreThanTheFile(imk_Format::Png);
    // The statement runs in a child, so neither the memory cap nor the exit touches the other
    // tests; the exit code is the only result that comes back.
    EXPECT_EXIT(RefuseALongChunk(png), ::testing::ExitedWithCode(0), "");
}

// A small PNG claiming 268 million pixels in a row is refused from its header.
TEST(ImkHeaderDeathTest, HugeClaimIsRefusedWithoutTakingMemory) {
    const auto png = ClaimingHugeWidth(imk_Format::Png);
    EXPECT_EXIT(RefuseUnderACap(png), ::testing::ExitedWithCode(0), "");
}
#endif

} // namespace
