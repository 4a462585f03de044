// The page renderer's print geometry: tiling a large page over overlapping sheets, fitting to the
// sheet and the device, turns for landscape, rotation and the backs of double-sided sheets,
// repeats, multi-panel slots and crop marks.
#include "view/print/pagerenderer.h"

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/rta/recordingtarget.h"
#include "document/doc/printsettings.h"
#include "platform/print/printerdevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace {

// Runs sheet corners and other known points through the matrices the renderer returns and compares
// where they land, in inches on a sheet or in device pixels. The sheet, printable area and
// resolution come from a shared Letter fixture, which a test adjusts through its settings before
// asking for a transform, a tiling or a slot count. Page transforms feed the tiling, and the
// tiling in turn feeds the fit, sheet and repeat transforms. Map works on its own copy of the
// point, because Apply overwrites the span it is given.
Point2<float> Map(const mat_Matrix2d& m, Point2<float> p) {
    m.Apply(std::span<Point2<float>>(&p, 1));
    return p;
}

// Letter paper with 1/4 in margins, at 300 dpi.
struct Letter {
    Letter() {
        settings.percentZoom = 100;
        settings.landscape = settings.rotation = settings.fitToPage = settings.noOverlap = false;
        settings.tile = false;
        renderer.SetSheetSize(8.5, 11);
        renderer.SetPrintableRect(0.25f, 0.25f, 8.25f, 10.75f);
        renderer.SetDpi(300, 300);
    }
    // Measures the page after its transform by mapping two opposite corners. The absolute
    // differences matter because a turn can put the mapped right or bottom edge before the left or
    // top one. The last argument is the printable size: 8.25 - 0.25 = 8 wide and 10.75 - 0.25 =
    // 10.5 high.
    app_Tiling Tile(float width, float height) {
        mat_Matrix2d page;
        renderer.GetPageTransform(page, {0, 0, width, height});
        const doc_RectF r{Map(page, {0, 0}).x, Map(page, {0, 0}).y, Map(page, {width, height}).x,
                          Map(page, {width, height}).y};
        return renderer.ComputeTiling({std::fabs(r.right - r.left), std::fabs(r.bottom - r.top)},
                                      {8.5f, 11.0f}, {8.0f, 10.5f});
    }

    // Must stay declared before renderer: members are built in declaration order, and the
    // renderer's constructor takes the settings. Tests change them after construction and expect
    // the renderer to follow.
    doc_PrintSettings settings;
    app_PageRenderer renderer{nullptr, settings};
};

TEST(AppPageRenderer, TakesTheSheetAndPrintableAreaFromThePrinter) {
    doc_PrintSettings settings;
    app_PageRenderer renderer(nullptr, settings);
    renderer.SetPrinterDC({0, 0, 2550, 3300, 75, 75, 2400, 3150}); // no resolution: ignored
    EXPECT_EQ(renderer.GetSheetWidth(), 0.0);
    // Dots divided by resolution give inches: 2550 / 300 = 8.5 for the sheet and 75 / 300 = 0.25
    // for the left edge. The right edge is offset plus extent, (75 + 2400) / 300 = 8.25.
    renderer.SetPrinterDC({300, 300, 2550, 3300, 75, 75, 2400, 3150});
    EXPECT_DOUBLE_EQ(renderer.GetSheetWidth(), 8.5);
    EXPECT_DOUBLE_EQ(renderer.GetSheetHeight(), 11.0);
    const doc_RectF& printable = renderer.GetPrintableRect();
    EXPECT_FLOAT_EQ(printable.left, 0.25f);
    EXPECT_FLOAT_EQ(printable.top, 0.25f);
    EXPECT_FLOAT_EQ(printable.right, 8.25f);
    EXPECT_FLOAT_EQ(printable.bottom, 10.75f);
}

TEST(AppPageRenderer, TilesALargePageOverOverlappingSheets) {
    struct Case {
        const char* name;
        float width;
        bool noOverlap;
        bool fit;
        int columns;
        float covered;
    };
    // Without overlap a second sheet adds its printable width, 8.5 + 8 = 16.5. With overlap it
    // adds an eighth of an inch less, 16.375. An excess of 0.004 in does not cost another sheet,
    // and fitting keeps even a 30 in page on one.
    const Case cases[] = {
        {"10 in with overlap", 10.0f, false, false, 2, 16.375f},
        {"10 in without overlap", 10.0f, true, false, 2, 16.5f},
        {"a hair wider than the sheet", 8.504f, false, false, 1, 8.5f},
        {"fit to page", 30.0f, false, true, 1, 8.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Letter letter;
        letter.settings.noOverlap = c.noOverlap;
        letter.settings.fitToPage = c.fit;
        const app_Tiling tiling = letter.Tile(c.width, 10.0f);
        EXPECT_EQ(tiling.columns, c.columns);
        EXPECT_NEAR(tiling.width, c.covered, 1e-4);
        EXPECT_EQ(tiling.rows, 1);
        EXPECT_NEAR(tiling.height, 11.0f, 1e-4);
    }
}

TEST(AppPageRenderer, FitsAPageCentredIntoThePrintableArea) {
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned);
        Letter letter;
        letter.settings.fitToPage = true;
        letter.settings.landscape = letter.settings.rotation = turned;
        mat_Matrix2d page;
        letter.renderer.GetPageTransform(page, {0, 0, 10, 10});
        doc_RectF r{Map(page, {0, 0}).x, Map(page, {0, 0}).y, Map(page, {10, 10}).x,
                    Map(page, {10, 10}).y};
        const app_Tiling tiling = letter.renderer.ComputeTiling({10, 10}, {8.5f, 11}, {8, 10.5f});
        mat_Matrix2d fit;
        letter.renderer.FitToSheet(fit, tiling, letter.renderer.GetPrintableRect(), r);
        // The right-hand matrix acts first, so points go through the page transform and then the
        // fit.
        const mat_Matrix2d placed = fit * page;
        const auto a = Map(placed, {0, 0});
        const auto b = Map(placed, {10, 10});
        // 8 in square (scaled by 0.8) centred on the sheet.
        EXPECT_NEAR(std::fabs(b.x - a.x), 8.0f, 1e-4);
        // The margins are equal on opposite sides, so the printable area's centre is also the
        // sheet's, 8.5 / 2 and 11 / 2.
        EXPECT_NEAR((a.x + b.x) / 2, 4.25f, 1e-4);
        EXPECT_NEAR((a.y + b.y) / 2, 5.5f, 1e-4);
        // Landscape with rotation turns the page half a turn.
        EXPECT_EQ(a.x > b.x, turned);
    }
}

TEST(AppPageRenderer, TurnsTheBackOfADoubleSidedSheetAndMirrorsItsRepeats) {
    struct Case {
        bool landscape;
        bool rotation;
        bool turned;
        Point2<float> backRepeat; // where repeat (1, 0) of 2 x 3 in lies on the back
    };
    // The back is turned when exactly one of landscape and rotation is set. Unturned, the columns
    // mirror across the sheet: a repeat covering x 2 to 4 on the front starts at 8.5 - 4 = 4.5 on
    // the back. Turned, x stays at 2 and the rows mirror instead, 11 - 3 = 8.
    const Case cases[] = {{false, false, false, {4.5f, 0.0f}},
                          {true, false, true, {2.0f, 8.0f}},
                          {false, true, true, {2.0f, 8.0f}},
                          {true, true, false, {-12.5f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.landscape) + std::to_string(c.rotation));
        Letter letter;
        letter.settings.landscape = c.landscape;
        letter.settings.rotation = c.rotation;
        letter.renderer.SetDoubleSided(true);
        letter.renderer.SetPrinting(true);
        const app_Tiling tiling{8.5f, 11.0f, 1, 1};
        for (const int sheet : {0, 1}) {
            letter.renderer.SetCurrentIndex(sheet);
            mat_Matrix2d device;
            letter.renderer.GetSheetTransform(device, tiling, {});
            // The sheet's top-left corner at the printable area's origin, or turned to the far
            // corner on the back.
            const auto corner = Map(device, {0, 0});
            const bool back = sheet == 1 && c.turned;
            // Device coordinates start at the printable area, so the sheet's own corner lies a
            // margin outside it: 0.25 in at 300 dpi is 75 pixels. On a turned back it lands at
            // 2550 - 75 = 2475.
            EXPECT_NEAR(corner.x, back ? 2550 - 75 : -75, 0.5);
            EXPECT_NEAR(corner.y, back ? 3300 - 75 : -75, 0.5);
        }
        const app_Repeats repeats{2.0f, 3.0f, 4, 3};
        mat_Matrix2d front;
        mat_Matrix2d back;
        letter.renderer.GetRepeatOffset(front, 0, 1, 0, repeats, tiling);
        letter.renderer.GetRepeatOffset(back, 1, 1, 0, repeats, tiling);
        EXPECT_EQ(Map(front, {0, 0}).x, 2.0f);
        EXPECT_EQ(Map(front, {0, 0}).y, 0.0f);
        EXPECT_FLOAT_EQ(Map(back, {0, 0}).x, c.backRepeat.x);
        EXPECT_FLOAT_EQ(Map(back, {0, 0}).y, c.backRepeat.y);
    }
}

TEST(AppPageRenderer, TurnsALandscapePreviewAQuarterBack) {
    Letter letter;
    letter.settings.landscape = true;
    mat_Matrix2d device;
    letter.renderer.GetSheetTransform(device, {8.5f, 11.0f, 1, 1}, {0, 0, 1000, 800});
    const auto a = Map(device, {0, 0});
    const auto b = Map(device, {1, 0});
    EXPECT_NEAR(b.x - a.x, 0.0f, 1e-3);
    EXPECT_LT(b.y, a.y); // x along the sheet runs up the window
    // The turned sheet, 11 wide and 8.5 high, fitted into 95 % of the window's width.
    const auto far = Map(device, {8.5f, 11.0f});
    // Width is the tighter limit: 950 / 11 is about 86.4 pixels to the inch, which makes the sheet
    // about 734 high, within 95 % of 800.
    EXPECT_NEAR(std::fabs(far.x - a.x), 950.0f, 0.5f);
}

TEST(AppPageRenderer, FillsTheSlotsOfAMultiPanelSheet) {
    Letter letter;
    letter.settings.multiFaceTraversal = true;
    letter.settings.facesPerCanvas = 12;
    // Row and column count from 1, while the slot base counts from 0: row 2, column 3 on a sheet 3
    // across is (2 - 1) * 3 + (3 - 1) = 5.
    letter.renderer.SetStartingSlot(2, 3);
    const app_Slots slots = letter.renderer.GetSlotsOnSheet(4, 4, 3, 0, false, 3);
    EXPECT_EQ(slots.count, 4);
    EXPECT_EQ(slots.base, 5); // slots 5 to 8
    EXPECT_EQ(letter.renderer.GetMultiPanelPageCount(4, 3, 4), 1);
    // Filling uses up the sheet whatever the item count: 12 slots less the 5 skipped leaves 7.
    EXPECT_EQ(letter.renderer.GetSlotsOnSheet(4, 4, 3, 0, true, 3).count, 7);
    // No printable item: nothing to render or count, also when filling.
    EXPECT_EQ(letter.renderer.GetSlotsOnSheet(4, 4, 3, 0, true, -1).count, 0);
    // A grid with no slots across gives no sheets.
    EXPECT_EQ(letter.renderer.GetMultiPanelPageCount(4, 0, 4), 0);

    // Sheets of 3 across and 4 down; the starting slot takes the slots before it.
    struct Case {
        int row, column, items, sheets;
    };
    // Each pair straddles a full sheet of 12. Starting at row 1, column 2 skips one slot, so 11
    // items fill the sheet and a twelfth needs a second. Row 2, column 1 skips three, which moves
    // the limit to 9.
    constexpr Case kCounts[] = {{1, 2, 11, 1}, {1, 2, 12, 2}, {2, 1, 9, 1}, {2, 1, 10, 2}};
    for (const Case& c : kCounts) {
        // Packs the case into one number for failure messages: row 1, column 2 and 11 items read
        // 1211.
        SCOPED_TRACE(c.row * 1000 + c.column * 100 + c.items);
        letter.renderer.SetStartingSlot(c.row, c.column);
        EXPECT_EQ(letter.renderer.GetMultiPanelPageCount(c.items, 3, 4), c.sheets);
    }
}

TEST(AppPageRenderer, AnObjectThatCannotBeReadPrintsNothingAndIsLogged) {
    Letter letter;
    dia_DiagnosticLogger::Instance().Reset();
    // The logger takes ownership of the sink, so this plain pointer is only for reading the lines
    // back before the final reset.
    auto* log = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    EXPECT_FALSE(letter.renderer.HasPrintableObjects(prs_ObjectProxy()));
    EXPECT_EQ(log->GetLines().size(), 1u);
    // The logger is a shared instance, so the test puts it back. Failed EXPECT checks do not leave
    // the test, so this still runs after one.
    dia_DiagnosticLogger::Instance().Reset();
}

TEST(AppPageRenderer, GivesIdentityFitsForEmptySizes) {
    Letter letter;
    mat_Matrix2d fit;
    letter.renderer.FitToDevice(fit, {0, 0, 100, 100}, {0, 0, 0, 0});
    // Unequal, non-zero coordinates would show up a shift, a scale or a swap of axes.
    const auto p = Map(fit, {3, 4});
    EXPECT_EQ(p.x, 3.0f);
    EXPECT_EQ(p.y, 4.0f);
    const app_Tiling tiling = letter.renderer.ComputeTiling({0, 0}, {0, 0}, {0, 0});
    EXPECT_EQ(tiling.columns, 1);
    EXPECT_EQ(tiling.rows, 1);
}

TEST(AppPageRenderer, DrawsQuarterInchCropMarksInDarkBlue) {
    rta_RecordingTarget target;
    app_PageRenderer::DrawCropMarks(target, {1, 1, 3, 2});
    const auto& calls = target.GetCalls();
    // One three-hundredth of an inch. Checking by index also fixes the order: the pen is set
    // before a line is drawn.
    EXPECT_EQ(calls[0], "SetPenWidth 0.0033333334");
    EXPECT_EQ(calls[1], "SetPenColor 0,0,128,255");
    EXPECT_EQ(
        std::ranges::count_if(calls, [](const std::string& c) { return c.starts_with("LineTo"); }),
        8);
    // The marks run along the rectangle's edges from its corners: 1 + 0.25 from the top left, and
    // 2 - 0.25 up from the bottom right. Two at each of four corners make the eight lines.
    EXPECT_NE(std::ranges::find(calls, "LineTo 1.25,1"), calls.end());
    EXPECT_NE(std::ranges::find(calls, "LineTo 3,1.75"), calls.end());
}

} // namespace
