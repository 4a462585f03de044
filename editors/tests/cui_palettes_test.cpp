// The built-in palettes: sizes, colours and the strings that name them.
#include "editors/cui/palettes.h"
#include "platform/res/module.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct EntryCase {
    cui_Palette palette;
    std::size_t index;
    const char* name;
    typ_RGBA colour;
};

// Samples from the four tables, including the last entry of Regular, Earth and Misc (197, 27 and
// 15), so a missing or extra row before them shows up as a shifted name. Names are compared
// exactly, down to the two spaces in "Gray  1".
constexpr EntryCase kEntries[] = {
    {cui_Palette::Regular, 0, "Transparent", {255, 255, 255, 0}},
    {cui_Palette::Regular, 2, "Gray  1", {0xF0, 0xF0, 0xF0, 255}},
    {cui_Palette::Regular, 125, "Magenta 18", {0xBF, 0x00, 0x60, 255}},
    {cui_Palette::Regular, 131, "Violet 6", {0x70, 0x00, 0x68, 255}},
    {cui_Palette::Regular, 132, "Blue 1", {0x1B, 0x0F, 0x67, 255}},
    {cui_Palette::Regular, 150, "Amber 1", {0xFF, 0xE3, 0x00, 255}},
    {cui_Palette::Regular, 197, "Twilight 6", {0x40, 0x62, 0xDF, 255}},
    {cui_Palette::Pastel, 10, "Amber", {0xEF, 0xB8, 0x70, 255}},
    {cui_Palette::Earth, 27, "Earth 4", {0x46, 0x00, 0x00, 255}},
    {cui_Palette::Misc, 0, "Dark Lavendar", {0x40, 0x00, 0x40, 255}},
    {cui_Palette::Misc, 15, "Pumpkin", {0xCD, 0x52, 0x00, 255}},
};

TEST(CuiPalettes, HoldTheirEntriesWithTheirNames) {
    EXPECT_EQ(cui_GetPalette(cui_Palette::Regular).size(), 198u);
    EXPECT_EQ(cui_GetPalette(cui_Palette::Pastel).size(), 18u);
    EXPECT_EQ(cui_GetPalette(cui_Palette::Earth).size(), 28u);
    EXPECT_EQ(cui_GetPalette(cui_Palette::Misc).size(), 16u);
    for (const EntryCase& row : kEntries) {
        SCOPED_TRACE(row.name);
        const cui_PaletteEntry& entry = cui_GetPalette(row.palette)[row.index];
        EXPECT_EQ(cui_GetColorName(entry), row.name);
        EXPECT_EQ(entry.colour, row.colour);
    }
}

TEST(CuiPalettes, RegularNamesSkipEachFamilysSeventhString) {
    std::set<std::uint32_t> used;
    for (const cui_PaletteEntry& entry : cui_GetPalette(cui_Palette::Regular)) {
        EXPECT_FALSE(cui_GetColorName(entry).empty()) << entry.nameId;
        used.insert(entry.nameId);
    }
    // As many different ids as entries means that no two regular entries share a name string.
    EXPECT_EQ(used.size(), 198u);
    // Goes through 12 ids, 4372 to 4449 in steps of 7. Each string exists and ends in '7', yet no
    // entry uses it, so ids cannot be derived by counting on from one family to the next.
    for (std::uint32_t unused = 4372; unused <= 4449; unused += 7) {
        SCOPED_TRACE(unused);
        EXPECT_FALSE(used.contains(unused));
        std::string name;
        // A string that is not found ends the test here, before back() is called on an empty name.
        ASSERT_TRUE(res_FindString(unused, name));
        EXPECT_EQ(name.back(), '7');
    }
    // Only the first regular entry stands for no colour.
    for (const cui_Palette palette :
         {cui_Palette::Regular, cui_Palette::Pastel, cui_Palette::Earth, cui_Palette::Misc})
        for (const cui_PaletteEntry& entry : cui_GetPalette(palette))
            EXPECT_EQ(entry.colour.alpha == 0, &entry == &cui_GetPalette(cui_Palette::Regular)[0]);
}

} // namespace
