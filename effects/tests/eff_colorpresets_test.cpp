// The colour presets' tables: the written-out and the generated ones, the palette levels, and a
// sheet of every gradient's picture table for a person to look at.
#include "effects/eff/colorpresets.h"

#include "effects/tests/eff_testworld.h"

#include "core/rta/rendertarget.h"
#include "platform/gfx/cairodevice.h"

#include <algorithm>
#include <string>

namespace {

// Checks the colour presets' index tables and palette levels, then paints each gradient's picture
// table as a row of swatches. The tests walk the preset list or look up one preset through
// TablesOf, and compare table contents as vectors made here, since spans have no equality
// operator. The palette itself comes from a colour effect and is needed only for the swatches.
std::vector<std::uint16_t> Values(std::span<const std::uint16_t> table) {
    return {table.begin(), table.end()};
}

// The id must be that of a gradient preset, since the others have a null tables pointer, which is
// dereferenced here.
const eff_GradientTables& TablesOf(const typ_GUID& id) {
    const auto* preset = eff_FindColorPreset(id);
    EXPECT_NE(preset, nullptr);
    return *preset->tables;
}

TEST(EffColorPresets, EveryGradientTableHasItsLengthAndHoldsPaletteIndices) {
    const auto lengths = eff_GradientTableLengths();
    int gradients = 0;
    for (const auto& preset : eff_GetColorPresets()) {
        if (preset.kind != eff_PresetKind::Gradient) {
            EXPECT_EQ(preset.tables, nullptr);
            continue;
        }
        ++gradients;
        SCOPED_TRACE(preset.name);
        const auto& tables = *preset.tables;
        // Table 0 is the picture table, with one entry for each of the levels 0 to 16; its two
        // ends are the same in every gradient.
        EXPECT_EQ(tables[0].front(), 1);
        EXPECT_EQ(tables[0][16], 17);
        for (std::size_t t = 0; t < tables.size(); ++t) {
            SCOPED_TRACE(t + 1);
            ASSERT_EQ(tables[t].size(), lengths[t]);
            // The palette has 255 colours, so 254 is the highest index a table may hold.
            EXPECT_TRUE(std::ranges::all_of(tables[t], [](auto index) { return index < 255; }));
            if (t > 0) {
                EXPECT_EQ(tables[t][0], 0);
                EXPECT_EQ(tables[t][1], 0);
            }
        }
    }
    EXPECT_EQ(gradients, 37);
}

TEST(EffColorPresets, WhiteAndRainbowKeepTheirOwnTables) {
    const auto& white = TablesOf(guid_ColorPresetWhite);
    EXPECT_EQ(Values(white[1]), (std::vector<std::uint16_t>{0, 0, 1, 17}));
    EXPECT_EQ(Values(white[17]),
              (std::vector<std::uint16_t>{0, 0, 1, 17, 5, 4, 3, 2, 3, 4, 0, 13, 1, 0}));
    const auto& rainbow = TablesOf(guid_ColorPresetRainbow);
    EXPECT_EQ(Values(rainbow[2]), (std::vector<std::uint16_t>{0, 0, 223, 140, 17}));
    EXPECT_EQ(Values(rainbow[37]).back(), 0);
    EXPECT_EQ(rainbow[36][10], 0);
    // The generated tables follow the picture table's colours.
    const auto& discrete = TablesOf(guid_ColorPresetRainbowDiscrete);
    // Between the fixed ends each of five colours covers three levels: 1 + 5 * 3 + 1 = 17 entries.
    // The four-region table below takes the first and the last of the five, 140 and 68.
    EXPECT_EQ(Values(discrete[0]),
              (std::vector<std::uint16_t>{1, 140, 140, 140, 122, 122, 122, 104, 104, 104, 86, 86,
                                          86, 68, 68, 68, 17}));
    EXPECT_EQ(Values(discrete[1]), (std::vector<std::uint16_t>{0, 0, 140, 68}));
}

TEST(EffColorPresets, PaletteLevelsComeFromTheReindexTable) {
    struct Case {
        std::int32_t index;
        int level;
    };
    // Indices outside the 255 palette entries, below or above, count as level 16.
    constexpr Case kCases[] = {{0, 0},  {1, 0},    {2, 1},    {16, 15}, {17, 16},   {33, 16},
                               {35, 1}, {254, 15}, {255, 16}, {-1, 16}, {60000, 16}};
    for (const auto& c : kCases)
        EXPECT_EQ(eff_PaletteLevel(c.index), c.level) << c.index;
    // The reindex table counts from 1, so its value is one more than the level.
    for (std::int32_t i = 0; i < 255; ++i)
        EXPECT_EQ(eff_PaletteLevel(i) + 1, rta_ReindexTable[static_cast<std::size_t>(i)]);
}

class EffGradientSheet : public eff_test::World {};

TEST_F(EffGradientSheet, WritesEveryPictureTableAsSwatches) {
    constexpr int kCell = 16;
    const auto presets = eff_GetColorPresets();
    // One column per level and one row per gradient, 272 by 592 pixels. The 37 must match the
    // number of gradients.
    auto device = gfx_CairoDevice::CreateImage(17 * kCell, 37 * kCell);
    const auto& palette = ColorEffect(guid_ColorPresetWhite).GetPalette();
    int row = 0;
    for (const auto& preset : presets) {
        // Presets of other kinds have no tables to read, and skipping them before row advances
        // leaves no blank row.
        if (preset.kind != eff_PresetKind::Gradient)
            continue;
        for (int level = 0; level < 17; ++level) {
            const auto color = palette.at((*preset.tables)[0][static_cast<std::size_t>(level)]);
            // Colours are packed with the first channel in the lowest byte.
            const gfx_Color c{static_cast<std::uint8_t>(color),
                              static_cast<std::uint8_t>(color >> 8),
                              static_cast<std::uint8_t>(color >> 16)};
            device->SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, c});
            device->SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, c});
            // Each rectangle reaches one pixel into the next cell, so neighbours overlap.
            device->Rectangle(
                {level * kCell, row * kCell, (level + 1) * kCell + 1, (row + 1) * kCell + 1});
        }
        ++row;
    }
    EXPECT_TRUE(device->WritePng(std::string(QN_EFFECTS_TEST_OUTPUT) + "/gradients.png"));
}

} // namespace
