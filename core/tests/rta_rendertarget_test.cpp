/*
 * Checks how a path given as points and type codes is replayed as single drawing calls, and how a
 * colour index becomes a colour under each colour mode. The replay tests read the calls back from
 * a recording target. The colour tests first call the lookup functions directly, then go through a
 * target to show that its index setters use the same table and mode. Most expected colours name
 * the table entry they came from, because entry i has the value i in its three colour channels.
 */
#include "core/rta/rendertarget.h"

#include "core/rta/recordingtarget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ::testing::ElementsAreArray;

namespace {

using Calls = std::vector<std::string>;

// The calls of a replay, without the PolyDraw call itself.
Calls Replay(std::vector<Point2<float>> points, std::vector<std::uint8_t> types) {
    rta_RecordingTarget target;
    target.PolyDraw(points, types);
    Calls calls = target.GetCalls();
    // PolyDraw logs itself before the calls it makes, so there is an entry to erase even when the
    // input is empty.
    calls.erase(calls.begin());
    return calls;
}

// A table whose entry i is (i, i, i, 255): 20 entries, the last 17 of them the grey ramp.
std::vector<typ_RGBA> NumberedTable(int size) {
    // The 17-entry ramp starts at size - 17, which is entry 3 for a table of 20. A table of 10 is
    // too small to hold one.
    std::vector<typ_RGBA> table;
    for (int i = 0; i < size; ++i)
        table.emplace_back(i, i, i, 255);
    return table;
}

} // namespace

TEST(RtaPolyDraw, ClosesEveryFigureWithALineToItsStart) {
    // In types, 6 starts a figure, 2 is a line, 4 is a curve point, and adding 1 to a line or
    // curve code closes the figure.
    struct ReplayCase {
        const char* name;
        std::vector<Point2<float>> points;
        std::vector<std::uint8_t> types;
        Calls calls;
    };
    // A figure is closed by a line to its start whether or not the closing bit is set, so {6, 2}
    // and {6, 3} give the same calls. Once closed, a figure is over: in ClosingBezier the later
    // line to 5,5 is drawn without another line back to 0,0. For a curve, the bit on its last
    // point is enough. An incomplete curve is dropped, but the open figure before it is still
    // closed. Lines with no preceding move have no start to return to.
    const ReplayCase cases[] = {
        {"OpenFigureGetsThreeLines",
         {{0, 0}, {1, 0}, {1, 1}},
         {6, 2, 2},
         {"MoveTo 0,0", "LineTo 1,0", "LineTo 1,1", "LineTo 0,0"}},
        {"ClosingLineGetsTwoLines",
         {{0, 0}, {1, 0}},
         {6, 3},
         {"MoveTo 0,0", "LineTo 1,0", "LineTo 0,0"}},
        {"Bezier",
         {{0, 0}, {1, 1}, {2, 1}, {3, 0}},
         {6, 4, 4, 4},
         {"MoveTo 0,0", "BezierTo 1,1 2,1 3,0", "LineTo 0,0"}},
        {"ClosingBezier",
         {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {5, 5}},
         {6, 5, 5, 5, 2},
         {"MoveTo 0,0", "BezierTo 1,1 2,1 3,0", "LineTo 0,0", "LineTo 5,5"}},
        {"BezierClosedAtItsEnd",
         {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {5, 5}},
         {6, 4, 4, 5, 2},
         {"MoveTo 0,0", "BezierTo 1,1 2,1 3,0", "LineTo 0,0", "LineTo 5,5"}},
        {"NextMoveClosesTheFigure",
         {{0, 0}, {1, 0}, {5, 5}, {6, 5}},
         {6, 2, 6, 2},
         {"MoveTo 0,0", "LineTo 1,0", "LineTo 0,0", "MoveTo 5,5", "LineTo 6,5", "LineTo 5,5"}},
        {"UnknownTypeIsPassedOver",
         {{0, 0}, {9, 9}, {1, 0}},
         {6, 0x80, 2},
         {"MoveTo 0,0", "LineTo 1,0", "LineTo 0,0"}},
        {"IncompleteBezierEndsTheReplay",
         {{0, 0}, {1, 1}, {2, 1}},
         {6, 4, 4},
         {"MoveTo 0,0", "LineTo 0,0"}},
        {"LinesWithoutAFigure", {{1, 0}, {2, 0}}, {2, 3}, {"LineTo 1,0", "LineTo 2,0"}},
        {"ShorterTypesLimitTheCount",
         {{0, 0}, {1, 0}, {2, 0}},
         {6, 2},
         {"MoveTo 0,0", "LineTo 1,0", "LineTo 0,0"}},
        {"Empty", {}, {}, {}},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(Replay(c.points, c.types), ElementsAreArray(c.calls));
    }
}

TEST(RtaTableColor, ResolvesIndicesUnderEachColourMode) {
    const std::vector<typ_RGBA> table = NumberedTable(20);
    std::vector<typ_RGBA> withClear = table;
    // Alpha 0 gives this entry grey level 0, whatever its colour.
    withClear[5] = {200, 10, 10, 0};
    const std::vector<typ_RGBA> small = NumberedTable(10);
    // Two entries cannot hold the grey ramp. White is level 1, which would land on 2 - 17 + 1 =
    // -14, so this table shows what happens on a miss.
    const std::vector<typ_RGBA> white = {{255, 255, 255, 255}, {0, 0, 0, 255}};
    constexpr typ_RGBA black = rta_OpaqueBlack;
    const auto entry = [](int i) { return typ_RGBA(i, i, i, 255); };

    struct LookupCase {
        const char* name;
        const std::vector<typ_RGBA>* table;
        rta_ColorMode mode;
        std::int32_t index;
        typ_RGBA black;       // greyMiss Black
        typ_RGBA sourceColor; // greyMiss SourceColor
    };
    // Reindexed looks up a value that is one more than the entry: index 18 gives 17 and so entry
    // 16, and a value of 0 means black. Grey picks entry size - 17 + level, so in a table of 20,
    // level 16 is entry 19 and level 0 is entry 3. An index outside the table is black in either
    // miss mode, since there is no source colour to fall back on.
    const LookupCase cases[] = {
        {"NoTable", nullptr, rta_ColorMode::Normal, 0, black, black},
        {"Normal", &table, rta_ColorMode::Normal, 7, entry(7), entry(7)},
        {"NormalOutside", &table, rta_ColorMode::Normal, 20, black, black},
        {"NegativeIndex", &table, rta_ColorMode::Normal, -1, black, black},
        {"OtherModeIsNormal", &table, static_cast<rta_ColorMode>(3), 7, entry(7), entry(7)},
        {"OutlineIsNormal", &table, rta_ColorMode::Outline, 7, entry(7), entry(7)},
        {"Reindexed", &table, rta_ColorMode::Reindexed, 0, entry(0), entry(0)},
        {"ReindexedToLastOfSeventeen", &table, rta_ColorMode::Reindexed, 18, entry(16), entry(16)},
        {"Reindexed255IsBlack", &table, rta_ColorMode::Reindexed, 255, black, black},
        {"Reindexed256IsBlack", &table, rta_ColorMode::Reindexed, 256, black, black},
        {"ReindexedSmallTable", &small, rta_ColorMode::Reindexed, 17, black, black},
        // Entry 0 of the numbered table is opaque black: level 16, the table's last entry.
        {"GreyOfBlack", &table, rta_ColorMode::Grey, 0, entry(19), entry(19)},
        // Entry 19 is (19, 19, 19): s = 11 + 2 + 5 = 18, level 15.
        {"GreyOfDark", &table, rta_ColorMode::Grey, 19, entry(18), entry(18)},
        {"GreyOfTransparent", &withClear, rta_ColorMode::Grey, 5, entry(3), entry(3)},
        {"GreySourceOutside", &table, rta_ColorMode::Grey, 20, black, black},
        {"GreyOfWhiteInTwo", &white, rta_ColorMode::Grey, 0, black, white[0]},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs under both miss modes. Their results differ only in GreyOfWhiteInTwo,
        // where the ramp entry is missing but the source colour exists.
        EXPECT_EQ(rta_LookupTableColor(c.table, c.mode, c.index, rta_GreyMiss::Black), c.black);
        EXPECT_EQ(rta_LookupTableColor(c.table, c.mode, c.index, rta_GreyMiss::SourceColor),
                  c.sourceColor);
    }
}

// The values fit 16 - s / 16 in whole numbers, where s is the weighted brightness: 149 / 16 is 9,
// which gives level 7.
TEST(RtaTableColor, GreyLevelsRunFromWhiteToBlack) {
    EXPECT_EQ(rta_GreyLevel({255, 255, 255, 255}), 1);
    EXPECT_EQ(rta_GreyLevel({0, 0, 0, 255}), 16);
    EXPECT_EQ(rta_GreyLevel({128, 128, 128, 255}), 9);
    EXPECT_EQ(rta_GreyLevel({0, 255, 0, 255}), 7); // green weighs most: s = 149
    // One step below full alpha already gives level 0, so the levels from 1 to 16 are for opaque
    // colours.
    EXPECT_EQ(rta_GreyLevel({255, 255, 255, 254}), 0);
}

TEST(RtaTableColor, ReindexTableMapsOntoTheFirstSeventeenEntries) {
    EXPECT_EQ(rta_ReindexTable[255], 0);
    // Values are one-based, from 1 to 17. The last slot is left out because its 0 stands for black
    // rather than an entry.
    EXPECT_TRUE(std::all_of(rta_ReindexTable.begin(), rta_ReindexTable.end() - 1,
                            [](std::uint8_t v) { return v >= 1 && v <= 17; }));
    EXPECT_EQ(rta_ReindexTable[0], 1);
    EXPECT_EQ(rta_ReindexTable[17], 17);
    EXPECT_EQ(rta_ReindexTable[35], 2);
    EXPECT_EQ(rta_ReindexTable[254], 16);
}

TEST(RtaTableColor, TargetTakesIndexedColoursFromItsTable) {
    rta_RecordingTarget target;
    // Starts with a colour the lookup cannot return here, so the check on out proves that it was
    // written as well as returned.
    typ_RGBA out{1, 2, 3, 4};
    EXPECT_EQ(target.GetTableColor(out, 0), rta_OpaqueBlack); // no table
    EXPECT_EQ(out, rta_OpaqueBlack);

    const std::vector<typ_RGBA> table = NumberedTable(20);
    target.SetColorTable(&table);
    target.SetColorMode(rta_ColorMode::Reindexed);
    // The index is resolved during the call, so table and mode must be set first. Both the index
    // and the resulting colour are logged: 18 leads to entry 16, and 3 below leads to entry 2.
    target.SetPenColorIndex(18);
    target.SetFillColorIndex(3);
    EXPECT_THAT(target.GetCalls(),
                ElementsAreArray({"SetColorTable table1", "SetColorMode 2", "SetPenColorIndex 18",
                                  "SetPenColor 16,16,16,255", "SetFillColorIndex 3",
                                  "SetFillColor 2,2,2,255"}));
}
