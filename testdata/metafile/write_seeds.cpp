// Writes the seed corpus of the metafile fuzz target into the folder given on the command line:
// enhanced metafiles and Windows metafiles with and without the placeable header, drawing with
// the records the reader translates and traces.
#include "testdata/metafile/writer.h"

#include <cstdio>
#include <fstream>
#include <string>

using namespace testdata;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends. The folder
// must exist already, as a file stream creates none.
void Save(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<MetaRecord> WindowsDrawing() {
    // The 5 is the length of the text and has to change with it. Count and text take 2 + 5 = 7
    // bytes, so Pad adds one and the two values after it start on a 16-bit boundary.
    MetaRecord text = WmfRecord(0x0521, {5});
    AppendText(text.params, "Hello", false);
    Pad(text.params, true);
    Append16(text.params, 40);
    Append16(text.params, 10);
    MetaRecord font = WmfRecord(0x02FB, {-12, 0, 0, 0, 400, 0, 0, 0, 0});
    AppendText(font.params, "Arial", false);
    // The nine values and the name take 18 + 5 = 23 bytes; the one byte added also ends the name
    // with a zero. A name of even length would get no such byte.
    Pad(font.params, true);
    // The 3 stands for both the characters of "abc" and the spacings appended after them, so all
    // three must change together.
    MetaRecord extText = WmfRecord(0x0A32, {50, 20, 3, 0x0004, 0, 0, 90, 90});
    AppendText(extText.params, "abc", false);
    Pad(extText.params, true);
    for (std::uint16_t dx : {7, 7, 7})
        Append16(extText.params, dx);
    // A 1 × 1 bitmap of 8 bits per pixel with two colours.
    Bytes dib;
    for (std::uint32_t v : {40u, 1u, 1u})
        Append32(dib, v);
    Append16(dib, 1);
    Append16(dib, 8);
    // The first six values complete the 40 bytes announced at the start: 12 + 4 + 24. Then come
    // the two colours and the one row of pixels, filled up to 4 bytes; the lowest byte is written
    // first, so the pixel is index 1.
    for (std::uint32_t v : {0u, 4u, 0u, 0u, 2u, 0u, 0x00FF0000u, 0x0000FF00u, 1u})
        Append32(dib, v);
    // A 32-bit value is given as two 16-bit ones, low half first: 0x20 and 0xCC lie in the file as
    // 0x00CC0020, which ConversionDrawing writes in one piece.
    MetaRecord stretch = WmfRecord(0x0F43, {0x20, 0xCC, 0, 1, 1, 0, 0, 10, 10, 5, 5});
    stretch.params.insert(stretch.params.end(), dib.begin(), dib.end());
    MetaRecord pattern = WmfRecord(0x0142, {5, 0});
    pattern.params.insert(pattern.params.end(), dib.begin(), dib.end());
    MetaRecord palette = WmfRecord(0x00F7, {0x0300, 1, 0x3322, 0x0011});
    // Records are played in list order, so font comes before text and extText.
    return {stretch, pattern, palette, WmfRecord(0x0234, {1}), WmfRecord(0x0035, {}),
            WmfRecord(0x020F, {3, 4}), WmfRecord(0x0410, {1, 2, 1, 2}), WmfRecord(0x0103, {8}), WmfRecord(0x020B, {0, 0}), WmfRecord(0x020C, {100, 100}),
            WmfRecord(0x02FA, {0, 1, 0, 0x00FF, 0}), WmfRecord(0x012D, {0}),
            WmfRecord(0x02FC, {0, 0x7F00, 0x0000, 0}), WmfRecord(0x012D, {1}),
            WmfRecord(0x041B, {90, 90, 10, 10}), WmfRecord(0x0418, {80, 80, 20, 20}),
            WmfRecord(0x061C, {5, 5, 70, 70, 30, 30}), WmfRecord(0x0817, {0, 50, 50, 0, 60, 60, 40, 40}),
            WmfRecord(0x0324, {3, 0, 0, 50, 0, 25, 40}), WmfRecord(0x0325, {2, 1, 1, 9, 9}),
            WmfRecord(0x0538, {2, 3, 2, 0, 0, 5, 0, 5, 5, 8, 8, 9, 9}), WmfRecord(0x0214, {1, 1}),
            WmfRecord(0x0213, {99, 99}), WmfRecord(0x0201, {0x00FF, 0}), WmfRecord(0x0209, {0, 0x00FF}),
            font, WmfRecord(0x012D, {2}), text, extText, WmfRecord(0x06FF, {0, 0, 0, 0, 0}),
            WmfRecord(0x01F0, {0}), WmfRecord(0x001E, {}), WmfRecord(0x0127, {-1})};
}

std::vector<MetaRecord> EnhancedDrawing() {
    // Where a count precedes a list, the two must agree: 3 is followed by the three pairs 0, 0 and
    // 9, 0 and 5, 9. Packed pairs put the first value in the low half, so (7 << 16) | 6 is written
    // as the bytes 06 00 07 00. The cast is needed because 0x80000008 does not fit a signed 32-bit
    // value and braces refuse narrowing.
    return {EmfRecord(17, {8}), EmfRecord(9, {200, 100}), EmfRecord(10, {0, 0}),
            EmfRecord(38, {1, 0, 2, 0, 0x0000FF}), EmfRecord(37, {1}),
            EmfRecord(39, {2, 2, 0x00FF00, 3}), EmfRecord(37, {2}),
            EmfRecord(37, {static_cast<std::int32_t>(0x80000008u)}),
            EmfRecord(43, {10, 10, 90, 90}), EmfRecord(3, {0, 0, 9, 9, 3, 0, 0, 9, 0, 5, 9}),
            EmfRecord(86, {0, 0, 9, 9, 2, (7 << 16) | 6, (1 << 16) | 2}),
            EmfRecord(8, {0, 0, 9, 9, 2, 3, 2, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}),
            EmfRecord(95, {3, 0, 0, 0, 0, 0x00010203, 3, 2, 0x11223344, 1, 0}),
            EmfText(1, 2, "Hello", true), EmfText(1, 2, "ansi", false), EmfRecord(40, {1}),
            EmfRecord(69, {}), EmfRecord(98, {1})};
}

// What the converter and the player read beyond the reader: mapping, paths, arcs, text in a
// named face, a bitmap.
std::vector<MetaRecord> ConversionDrawing() {
    MetaRecord font = EmfRecord(82, {1, -20, 0, 0, 0, 700, 0x00000001});
    for (char c : std::string("DejaVu Sans")) {
        Append16(font.params, static_cast<std::uint8_t>(c));
    }
    // The name field has 64 bytes, of which the 11 characters of the face name fill 22; the rest
    // is zeroed, and 232 zero bytes follow it. Another name needs another number than 22.
    font.params.resize(font.params.size() + 64 - 22 + 232, 0);
    // 80, 40, 120 and 4 are the offset and size of the bitmap header and of its pixels, counted
    // from the start of the record. Type and size take 8 bytes and the 18 values up to the second
    // 10, 10 take 72, which makes 80; the header's 40 bytes lead to 120. A value inserted before
    // the header shifts both offsets.
    MetaRecord dib = EmfRecord(81, {0, 0, 10, 10, 0, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020,
                                    10, 10, 40, 1, 1, 1 | 24 << 16, 0, 4, 0, 0, 0, 0, 0x00FF00});
    return {EmfRecord(17, {8}), EmfRecord(9, {1000, -500}), EmfRecord(10, {0, 500}),
            EmfRecord(11, {100, 50}), EmfRecord(19, {2}), font, EmfRecord(37, {1}),
            EmfRecord(24, {0x0000FF}), EmfRecord(22, {6 | 24}), EmfText(500, 250, "Ab", true),
            EmfRecord(59, {}), EmfRecord(42, {10, 10, 300, 200}), EmfRecord(27, {0, 0}),
            EmfRecord(54, {400, 400}), EmfRecord(61, {}), EmfRecord(60, {}),
            EmfRecord(63, {0, 0, 400, 400}), EmfRecord(45, {0, 0, 200, 200, 200, 100, 0, 100}),
            EmfRecord(46, {0, 0, 200, 200, 200, 100, 0, 100}),
            EmfRecord(47, {300, 0, 500, 200, 500, 100, 300, 100}),
            EmfRecord(44, {600, 0, 900, 200, 50, 50}), EmfRecord(41, {700, 300, 80, 0, 0x43340000}),
            EmfRecord(34, {-1}), EmfRecord(33, {}), EmfRecord(17, {2}), EmfRecord(43, {0, 0, 100, 100}),
            EmfRecord(34, {-1}), dib, EmfRecord(9, {0, 0})};
}

} // namespace

int main(int argc, char** argv) {
    // A third argument passes only if it is --convert, so the later test of argc alone is enough.
    if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "--convert")) {
        std::fprintf(stderr, "usage: %s <folder> [--convert]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    Save(folder + "/enhanced.emf", WriteEmf(EnhancedDrawing(), {.handles = 4}));
    // The next two files hold the same records and differ only in the placeable header.
    Save(folder + "/windows.wmf", WriteWmf(WindowsDrawing(), {.objects = 6}));
    Save(folder + "/placeable.wmf", WriteWmf(WindowsDrawing(), {.placeable = true, .objects = 6}));
    // Without records the file is just the 18-byte header and the 6-byte end record.
    Save(folder + "/empty.wmf", WriteWmf({}));
    if (argc == 3)
        Save(folder + "/conversion.emf", WriteEmf(ConversionDrawing(), {.handles = 4}));
    return 0;
}
