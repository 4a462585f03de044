// The colour presets and their gradient tables. "White" and "Rainbow" carry tables of their own;
// the text-effect tables of every other gradient are built at compile time from its picture table.
#include "effects/eff/colorpresets.h"

#include "core/rta/rendertarget.h"
#include "core/typ/guids.h"

#include <algorithm>
#include <cstddef>

namespace {

// Builds, wholly at compile time, the constant data that colour gradients read, and answers
// lookups in it. Each gradient is one flat block of palette indices holding its tables end to end;
// kLengths alone says where one table stops and the next begins. Spread fills a block from a
// picture table, MakeBlocks swaps in the two written-out blocks, and Split cuts every block into
// the spans that the presets point to. Nothing is allocated or changed at run time, so the
// returned spans and pointers stay valid for as long as the program runs.
constexpr std::size_t kTableCount = 38;
// Spread and Split both walk a block by these lengths, so changing one moves the start of every
// later table, and the written-out blocks must then be re-cut by hand. The first length must stay
// 17, the size of a picture table. The others must be at least 4, because Spread divides by the
// length less 3.
constexpr std::array<std::uint16_t, kTableCount> kLengths = {
    17, 4,  5,  9, 21, 4,  5,  6, 7, 8,  9,  10, 11, 5,  7,  9, 21, 14, 5,
    6,  10, 22, 6, 8,  11, 23, 6, 8, 11, 23, 6,  7,  11, 23, 6, 7,  11, 23,
};

// Runs only over kLengths, so the block size follows by itself when a length is changed.
constexpr std::size_t TotalLength() {
    std::size_t total = 0;
    for (const auto length : kLengths)
        total += length;
    return total;
}
// The lengths add up to 405. A written-out block with more values than this does not compile, but
// one with fewer is quietly filled up with zeros at its end, so the count of a hand-edited block
// needs checking.
constexpr std::size_t kTotal = TotalLength();

using PictureTable = std::array<std::uint16_t, 17>;
using TableBlock = std::array<std::uint16_t, kTotal>; // the 38 tables one after the other

// Each text-effect table starts with two 0 entries (the regions the effects leave to the
// caller's colours); its other keys take the picture table's coloured levels 1 to 15 spread
// evenly from the first key to the last, as the written-out "Rainbow" does.
constexpr TableBlock Spread(const PictureTable& picture) {
    // Every entry is written below: 17 from the picture, then 2 + (n - 2) for each later table,
    // which ends exactly at kTotal.
    TableBlock block{};
    std::size_t at = 0;
    for (const auto value : picture)
        block[at++] = value;
    // Starts at 1 because table 0 is the picture table itself, copied unchanged above.
    for (std::size_t t = 1; t < kTableCount; ++t) {
        const std::size_t n = kLengths[t];
        block[at++] = 0;
        block[at++] = 0;
        // This is the number of steps between the first key and the last. A length of 4 gives 1
        // step; a length of 3 would give 0 and stop the compile with a division by zero.
        const std::size_t spread = n - 3; // keys 2 to n - 1 cover levels 1 to 15
        // Adding half the divisor rounds to the nearest level. With n = 5 there are 2 steps, and
        // keys 2, 3 and 4 give 1/2 = 0, 15/2 = 7 and 29/2 = 14, hence levels 1, 8 and 15. The last
        // key comes out at 14 for every length, so levels 0 and 16 are not used here. Tables with
        // more than 15 such keys repeat levels: n = 23 begins with levels 1, 2, 2.
        for (std::size_t k = 2; k < n; ++k)
            block[at++] = picture[1 + ((k - 2) * 14 + spread / 2) / spread];
    }
    return block;
}

// Written out because its tables differ from what Spread gives: table 1 is 0, 0, 1, 17 here, where
// Spread would make 0, 0, 1, 1. The rows of the listing do not line up with the tables. Add up
// kLengths to find one: table 1 starts at entry 17, table 2 at 21 and table 3 at 26.
constexpr TableBlock kWhite = {
    1,  1,  1,  1,  1,  1,  1, 1,  1,  1,  1,  1,  1,  1, 1,  1,  17, 0,  0,  1,  17, 0, 0,  1,
    4,  17, 0,  0,  5,  4,  3, 2,  3,  4,  0,  0,  0,  6, 6,  5,  5,  4,  4,  3,  3,  2, 2,  3,
    3,  4,  4,  5,  5,  6,  6, 0,  0,  0,  1,  17, 0,  0, 1,  4,  17, 0,  0,  1,  17, 1, 9,  0,
    0,  1,  17, 1,  9,  17, 0, 0,  1,  17, 5,  4,  3,  2, 0,  0,  1,  17, 5,  4,  3,  2, 3,  0,
    0,  1,  17, 5,  4,  3,  2, 3,  4,  0,  0,  1,  17, 5, 4,  3,  2,  3,  4,  17, 0,  0, 1,  9,
    17, 0,  0,  5,  4,  3,  2, 0,  0,  0,  5,  4,  3,  2, 3,  4,  0,  0,  0,  6,  6,  5, 5,  4,
    4,  3,  3,  2,  2,  3,  3, 4,  4,  5,  5,  6,  6,  0, 0,  0,  1,  17, 5,  4,  3,  2, 3,  4,
    0,  13, 1,  0,  0,  0,  1, 17, 1,  0,  0,  1,  17, 1, 9,  0,  0,  1,  17, 5,  4,  3, 2,  3,
    4,  0,  0,  1,  17, 6,  6, 5,  5,  4,  4,  3,  3,  2, 2,  3,  3,  4,  4,  5,  5,  6, 6,  0,
    0,  1,  17, 1,  17, 0,  0, 1,  17, 1,  17, 1,  17, 0, 0,  1,  17, 5,  4,  3,  2,  3, 4,  0,
    0,  0,  1,  17, 6,  6,  5, 5,  4,  4,  3,  3,  2,  2, 3,  3,  4,  4,  5,  5,  6,  6, 0,  0,
    0,  1,  17, 1,  17, 0,  0, 1,  17, 1,  17, 1,  17, 0, 0,  1,  17, 5,  4,  3,  2,  3, 4,  17,
    0,  0,  1,  17, 6,  6,  5, 5,  4,  4,  3,  3,  2,  2, 3,  3,  4,  4,  5,  5,  6,  6, 17, 0,
    0,  1,  17, 1,  17, 0,  0, 1,  17, 1,  9,  17, 0,  0, 1,  17, 5,  4,  3,  2,  3,  4, 0,  0,
    0,  1,  17, 6,  6,  5,  5, 4,  4,  3,  3,  2,  2,  3, 3,  4,  4,  5,  5,  6,  6,  0, 0,  0,
    1,  17, 1,  17, 0,  0,  1, 17, 1,  9,  17, 0,  0,  1, 17, 5,  4,  3,  2,  3,  4,  0, 0,  0,
    1,  17, 6,  6,  5,  5,  4, 4,  3,  3,  2,  2,  3,  3, 4,  4,  5,  5,  6,  6,  0,
};

// Cut by the same lengths as kWhite. Its table 1 is 0, 0, 208, 217, and 217 does not occur in the
// gradient's picture table, so Spread could not produce these tables.
constexpr TableBlock kRainbow = {
    1,   104, 212, 211, 210, 209, 208, 207, 206, 226, 225, 224, 223, 222, 221, 220, 17,  0,   0,
    208, 217, 0,   0,   223, 140, 17,  0,   0,   224, 220, 217, 213, 210, 206, 0,   0,   0,   223,
    222, 221, 220, 219, 218, 217, 216, 215, 214, 213, 212, 211, 210, 209, 208, 207, 206, 0,   0,
    0,   208, 217, 0,   0,   223, 140, 217, 0,   0,   223, 140, 216, 209, 0,   0,   223, 140, 216,
    209, 68,  0,   0,   17,  17,  224, 220, 217, 213, 0,   0,   17,  17,  224, 220, 217, 213, 210,
    0,   0,   17,  17,  224, 220, 217, 213, 210, 206, 0,   0,   17,  17,  224, 220, 217, 213, 210,
    206, 17,  0,   0,   223, 140, 17,  0,   0,   224, 220, 217, 213, 0,   0,   0,   224, 220, 217,
    213, 210, 206, 0,   0,   0,   223, 222, 221, 220, 219, 218, 217, 216, 215, 214, 213, 212, 211,
    210, 209, 208, 207, 206, 0,   0,   0,   17,  0,   224, 220, 217, 213, 210, 206, 0,   17,  1,
    17,  0,   0,   223, 140, 216, 0,   0,   223, 140, 216, 209, 0,   0,   17,  0,   224, 220, 217,
    213, 210, 206, 0,   0,   17,  0,   223, 222, 221, 220, 219, 218, 217, 216, 215, 214, 213, 212,
    211, 210, 209, 208, 207, 206, 0,   0,   223, 140, 216, 104, 0,   0,   223, 140, 216, 104, 209,
    68,  0,   0,   17,  0,   224, 220, 217, 213, 210, 206, 0,   0,   0,   17,  0,   223, 222, 221,
    220, 219, 218, 217, 216, 215, 214, 213, 212, 211, 210, 209, 208, 207, 206, 0,   0,   0,   223,
    140, 216, 17,  0,   0,   223, 140, 216, 104, 209, 68,  0,   0,   17,  0,   224, 220, 217, 213,
    210, 206, 17,  0,   0,   17,  0,   223, 222, 221, 220, 219, 218, 217, 216, 215, 214, 213, 212,
    211, 210, 209, 208, 207, 206, 17,  0,   0,   223, 140, 216, 104, 0,   0,   223, 140, 216, 209,
    68,  0,   0,   17,  0,   224, 220, 217, 213, 210, 206, 0,   0,   0,   17,  0,   223, 222, 221,
    220, 219, 218, 217, 216, 215, 214, 213, 212, 211, 210, 209, 208, 207, 206, 0,   0,   0,   223,
    140, 216, 104, 0,   0,   223, 140, 216, 209, 68,  0,   0,   17,  0,   224, 220, 217, 213, 210,
    206, 0,   0,   0,   17,  0,   223, 222, 221, 220, 219, 218, 217, 216, 215, 214, 213, 212, 211,
    210, 209, 208, 207, 206, 0,
};

// The picture tables of the gradients, in list order.
constexpr std::array<PictureTable, 37> kPictures = {{
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 17},
    {1, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 17},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
    {1, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 16, 17},
    {1, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17},
    {1, 17, 17, 17, 1, 1, 1, 17, 17, 17, 1, 1, 1, 17, 17, 17, 17},
    {1, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 17},
    {1, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 17},
    {1, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 17},
    {1, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 17},
    {1, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 17},
    {1, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 17},
    {1, 132, 134, 136, 138, 140, 143, 144, 145, 146, 147, 148, 149, 50, 51, 52, 17},
    {1, 60, 62, 64, 66, 68, 156, 155, 154, 153, 152, 151, 150, 50, 51, 52, 17},
    {1, 60, 62, 64, 66, 68, 157, 158, 159, 160, 161, 162, 163, 86, 87, 88, 17},
    {1, 96, 98, 100, 102, 104, 170, 169, 168, 167, 166, 165, 164, 86, 87, 88, 17},
    {1, 96, 98, 100, 102, 104, 171, 172, 173, 174, 175, 176, 177, 122, 123, 124, 17},
    {1, 114, 116, 118, 120, 122, 178, 179, 180, 181, 182, 183, 184, 140, 141, 142, 17},
    {1, 230, 230, 230, 243, 243, 243, 237, 237, 237, 253, 253, 253, 249, 249, 249, 17},
    {1, 249, 249, 253, 237, 237, 253, 253, 249, 253, 237, 237, 253, 249, 249, 253, 17},
    {1, 195, 194, 193, 192, 86, 191, 190, 189, 188, 187, 186, 185, 50, 51, 52, 17},
    {1, 175, 176, 177, 122, 198, 197, 196, 195, 194, 193, 192, 86, 191, 190, 189, 17},
    {1, 195, 196, 197, 198, 122, 199, 200, 201, 202, 203, 204, 205, 50, 51, 52, 17},
    {1, 98, 100, 102, 104, 212, 211, 210, 209, 208, 207, 206, 68, 156, 155, 154, 17},
    {1, 98, 100, 102, 104, 213, 214, 215, 216, 217, 218, 219, 140, 143, 144, 145, 17},
    {1, 217, 218, 219, 140, 220, 221, 222, 223, 224, 225, 226, 68, 156, 155, 154, 17},
    {1, 167, 166, 165, 164, 163, 162, 161, 160, 159, 158, 157, 156, 155, 154, 153, 17},
    {1, 173, 174, 175, 176, 177, 178, 179, 181, 183, 184, 143, 143, 144, 145, 146, 17},
    {1, 173, 172, 171, 170, 169, 168, 167, 166, 165, 164, 163, 162, 161, 160, 159, 17},
    {1, 179, 181, 183, 184, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 17},
    {1, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 17},
    {1, 162, 161, 160, 159, 158, 157, 156, 155, 154, 153, 152, 151, 150, 149, 148, 17},
    {1, 122, 198, 197, 196, 195, 194, 193, 192, 191, 190, 189, 188, 187, 186, 185, 17},
    {1, 104, 212, 211, 210, 209, 208, 207, 206, 226, 225, 224, 223, 222, 221, 220, 17},
    {1, 140, 140, 140, 122, 122, 122, 104, 104, 104, 86, 86, 86, 68, 68, 68, 17},
    {1, 157, 160, 163, 165, 168, 104, 173, 176, 178, 181, 184, 144, 147, 50, 152, 17},
    {1, 104, 122, 140, 50, 68, 86, 104, 122, 140, 50, 68, 86, 104, 122, 140, 17},
}};

// Compares the 17 picture entries only; the block is longer, so the comparison stays inside it.
constexpr bool StartsWithPicture(const TableBlock& block, const PictureTable& picture) {
    return std::equal(picture.begin(), picture.end(), block.begin());
}
// The picture values of the two written-out gradients are listed twice, in the block and in
// kPictures. As the block replaces the spread result, a change made in kPictures alone would have
// no effect; this check turns it into a compile error.
static_assert(StartsWithPicture(kWhite, kPictures[0]));
// The 33 here, in MakeBlocks and in the "Rainbow" preset must be the same position, so inserting a
// gradient before it means changing all three.
static_assert(StartsWithPicture(kRainbow, kPictures[33]));

// Spreads all 37 picture tables first, including the two whose result is then thrown away, which
// keeps the block index equal to the index in kPictures.
constexpr std::array<TableBlock, 37> MakeBlocks() {
    std::array<TableBlock, 37> blocks{};
    for (std::size_t i = 0; i < kPictures.size(); ++i)
        blocks[i] = Spread(kPictures[i]);
    // Has to come after the loop, which would otherwise overwrite both written-out blocks.
    blocks[0] = kWhite;
    blocks[33] = kRainbow;
    return blocks;
}
// Holds the values that the spans in kTables point into, so it must remain a static constant and
// be defined before them.
constexpr std::array<TableBlock, 37> kBlocks = MakeBlocks();

// Copies no values: the spans refer to the block passed in, which must therefore outlive the
// tables. A temporary block would leave them dangling.
constexpr eff_GradientTables Split(const TableBlock& block) {
    eff_GradientTables tables{};
    std::size_t at = 0;
    for (std::size_t t = 0; t < kTableCount; ++t) {
        // The offset is the sum of the lengths before this table, so table 1 covers entries 17 to
        // 20 and table 2 entries 21 to 25.
        tables[t] = std::span<const std::uint16_t>(block.data() + at, kLengths[t]);
        at += kLengths[t];
    }
    return tables;
}

// Passes the elements of kBlocks themselves, not copies, because the spans keep their addresses.
constexpr std::array<eff_GradientTables, 37> MakeTables() {
    std::array<eff_GradientTables, 37> tables{};
    for (std::size_t i = 0; i < kBlocks.size(); ++i)
        tables[i] = Split(kBlocks[i]);
    return tables;
}
// Has the same order as kPictures: the tables of gradient i are at index i.
constexpr std::array<eff_GradientTables, 37> kTables = MakeTables();

// With two presets ahead of the gradients, gradient i stands at position i + 2. All 39 places must
// be filled, since an entry left out would have a null id, which the lookup dereferences. Only
// gradients have tables, so check the kind or the pointer before using them.
constexpr std::array<eff_ColorPreset, 39> kPresets = {{
    {&guid_ColorPresetPlain, "Plain", eff_PresetKind::Plain, nullptr},
    {&guid_ColorEffect, "Custom", eff_PresetKind::Custom, nullptr},
    {&guid_ColorPresetWhite, "White", eff_PresetKind::Gradient, &kTables[0]},
    {&guid_ColorPresetGrayWhiteRange, "GrayWhiteRange", eff_PresetKind::Gradient, &kTables[1]},
    {&guid_ColorPresetGrayMid, "GrayMid", eff_PresetKind::Gradient, &kTables[2]},
    {&guid_ColorPresetGrayBlack, "GrayBlack", eff_PresetKind::Gradient, &kTables[3]},
    {&guid_ColorPresetBlack, "Black", eff_PresetKind::Gradient, &kTables[4]},
    {&guid_ColorPresetBlackAndWhite, "BlackAndWhite", eff_PresetKind::Gradient, &kTables[5]},
    {&guid_ColorPresetPurple, "Purple", eff_PresetKind::Gradient, &kTables[6]},
    {&guid_ColorPresetCyan, "Cyan", eff_PresetKind::Gradient, &kTables[7]},
    {&guid_ColorPresetGreen, "Green", eff_PresetKind::Gradient, &kTables[8]},
    {&guid_ColorPresetYellow, "Yellow", eff_PresetKind::Gradient, &kTables[9]},
    {&guid_ColorPresetOrange, "Orange", eff_PresetKind::Gradient, &kTables[10]},
    {&guid_ColorPresetMagenta, "Magenta", eff_PresetKind::Gradient, &kTables[11]},
    {&guid_ColorPresetViolet, "Violet", eff_PresetKind::Gradient, &kTables[12]},
    {&guid_ColorPresetBlue, "Blue", eff_PresetKind::Gradient, &kTables[13]},
    {&guid_ColorPresetAqua, "Aqua", eff_PresetKind::Gradient, &kTables[14]},
    {&guid_ColorPresetLime, "Lime", eff_PresetKind::Gradient, &kTables[15]},
    {&guid_ColorPresetAmber, "Amber", eff_PresetKind::Gradient, &kTables[16]},
    {&guid_ColorPresetRed, "Red", eff_PresetKind::Gradient, &kTables[17]},
    {&guid_ColorPresetPrimary, "Primary", eff_PresetKind::Gradient, &kTables[18]},
    {&guid_ColorPresetSpectrum, "Spectrum", eff_PresetKind::Gradient, &kTables[19]},
    {&guid_ColorPresetMineral, "Mineral", eff_PresetKind::Gradient, &kTables[20]},
    {&guid_ColorPresetCitrus, "Citrus", eff_PresetKind::Gradient, &kTables[21]},
    {&guid_ColorPresetTropical, "Tropical", eff_PresetKind::Gradient, &kTables[22]},
    {&guid_ColorPresetMidday, "Midday", eff_PresetKind::Gradient, &kTables[23]},
    {&guid_ColorPresetSunset, "Sunset", eff_PresetKind::Gradient, &kTables[24]},
    {&guid_ColorPresetTwilight, "Twilight", eff_PresetKind::Gradient, &kTables[25]},
    {&guid_ColorPresetCool, "Cool", eff_PresetKind::Gradient, &kTables[26]},
    {&guid_ColorPresetWarm, "Warm", eff_PresetKind::Gradient, &kTables[27]},
    {&guid_ColorPresetLemonLime, "LemonLime", eff_PresetKind::Gradient, &kTables[28]},
    {&guid_ColorPresetGrape, "Grape", eff_PresetKind::Gradient, &kTables[29]},
    {&guid_ColorPresetLand, "Land", eff_PresetKind::Gradient, &kTables[30]},
    {&guid_ColorPresetSea, "Sea", eff_PresetKind::Gradient, &kTables[31]},
    {&guid_ColorPresetEarth, "Earth", eff_PresetKind::Gradient, &kTables[32]},
    {&guid_ColorPresetRainbow, "Rainbow", eff_PresetKind::Gradient, &kTables[33]},
    {&guid_ColorPresetRainbowDiscrete, "RainbowDiscrete", eff_PresetKind::Gradient, &kTables[34]},
    {&guid_ColorPresetRainbowBlended, "RainbowBlended", eff_PresetKind::Gradient, &kTables[35]},
    {&guid_ColorPresetRainbowRepeating, "RainbowRepeating", eff_PresetKind::Gradient, &kTables[36]},
}};

} // namespace

// Gives a view of the constant array, not a copy, so pointers to its entries may be kept.
std::span<const eff_ColorPreset> eff_GetColorPresets() {
    return kPresets;
}

// Searches in list order and compares the GUID values, not their addresses, so a GUID parsed from
// text finds its preset too. The result points into the constant array and is not to be freed.
const eff_ColorPreset* eff_FindColorPreset(const typ_GUID& id) {
    const auto found =
        std::ranges::find_if(kPresets, [&](const eff_ColorPreset& p) { return *p.id == id; });
    return found == kPresets.end() ? nullptr : &*found;
}

// The same lengths hold for every gradient, so a table's size can be known without choosing a
// preset.
std::span<const std::uint16_t> eff_GradientTableLengths() {
    return kLengths;
}

// The level table is the render target's re-index table without its last entry.
int eff_PaletteLevel(std::int32_t paletteIndex) {
    // The range is tested before the cast, as a negative index would turn into a huge unsigned
    // one. Index 254 is the last one looked up; 255 and above give 16.
    constexpr std::int32_t kLevelEntries = 255;
    if (paletteIndex < 0 || paletteIndex >= kLevelEntries)
        return 16;
    // The table's entries count from 1 and levels from 0, so an entry of 1 means level 0.
    return rta_ReindexTable[static_cast<std::size_t>(paletteIndex)] - 1;
}
