// The print preview's rules: the largest percent a printer takes, scrolling through the pages,
// and the page-setup and option panels writing the print settings.
#include "app/app/printpreview.h"

#include "core/reg/profiles.h"
#include "document/doc/printsettings.h"
#include "platform/print/printerdevice.h"
#include "view/print/pagerenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Control ids of the panel's edits and their spins. The row edit 177 goes with spin 175 and the
// column edit 176 with spin 174. Check boxes and radio buttons appear below as plain numbers.
constexpr std::uint32_t kWidth = 168, kHeight = 169, kPercent = 170, kPercentSpin = 190;
constexpr std::uint32_t kRow = 177, kColumn = 176, kRowSpin = 175, kColumnSpin = 174;

// A letter page on a letter printer at 300 dpi, the panel in the given unit.
struct Panel {
    // The sizes are set before the panel is built on them. The device figures agree with a letter
    // page: 8.5 in at 300 dpi is 2550 pixels and 11 in is 3300.
    explicit Panel(std::int32_t unit = uip_OptionsProfile::kInches, double width = 8.5,
                   double height = 11.0) {
        settings.pageWidth = width;
        settings.pageHeight = height;
        settings.SetPrintSize(width, height);
        renderer.SetPrinterDC({300, 300, 2550, 3300, 75, 75, 2400, 3150});
        panel = std::make_unique<app_PPPageSetupDialog>(settings, renderer, unit);
    }
    // The text is committed when the focus leaves. SetTyped alone leaves it pending, which the
    // spin tests use on purpose.
    void Type(std::uint32_t id, const std::string& text) {
        panel->OnFocusIn(id);
        panel->SetTyped(id, text);
        panel->OnFocusOut(id);
    }
    const std::string& Text(std::uint32_t id) const { return panel->Controls().Text(id); }

    // The panel works on these settings directly: tests change them and Refresh picks that up.
    // Settings and renderer come first so that they outlive the panel.
    doc_PrintSettings settings;
    app_PageRenderer renderer{nullptr, settings};
    std::unique_ptr<app_PPPageSetupDialog> panel;
};

TEST(AppPrintPreview, MaximumPercentKeepsThePageWithinTheDevice) {
    struct Case {
        const char* name;
        int width, height;
        double percent;
        std::int64_t largest;
        double maximum;
    };
    // The longer side at 100 % decides, in whole percents rounded down and capped at 400. 32766 /
    // 30000 is 1.092, so 109; 60000 pixels measured at 200 % are 30000 at 100 % and give 109 as
    // well. A letter page would allow 992 and gets 400. A zero width or percent gives 400 instead
    // of a division by zero.
    constexpr Case kCases[] = {
        {"letter at 300 dpi", 2550, 3300, 100, 32766, 400},
        {"100 in page at 300 dpi", 30000, 30000, 100, 32766, 109},
        {"measured at 200 %", 60000, 30000, 200, 32766, 109},
        {"taller than wide", 3000, 30000, 100, 32766, 109},
        {"large device", 30000, 30000, 100, 2147483647, 400},
        {"page without width", 0, 3300, 100, 32766, 400},
        {"percent 0", 2550, 3300, 0, 32766, 400},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app_GetMaxPrintPercent(c.width, c.height, c.percent, c.largest), c.maximum);
    }
}

TEST(AppPrintPreview, ScrollingKeepsTheIndexAmongThePages) {
    using enum app_PreviewScroll;
    struct Case {
        app_PreviewScroll code;
        int index, count, thumb, expected;
    };
    // The index counts from 0 but the thumb from 1, so thumb 7 gives 6, while 0 and 40 are held to
    // the first and last page. A page step moves by two, from 5 to 7. With no pages the result
    // stays 0 and never becomes -1.
    constexpr Case kCases[] = {
        {LineDown, 0, 0, 0, 0},    {LineUp, 0, 0, 0, 0},   {Bottom, 0, 0, 0, 0},
        {Thumb, 0, 0, 0, 0},       {LineDown, 0, 1, 0, 0}, {LineUp, 0, 1, 0, 0},
        {Thumb, 0, 1, 0, 0},       {Bottom, 0, 1, 0, 0},   {PageDown, 0, 1, 0, 0},
        {LineDown, 11, 12, 0, 11}, {LineUp, 5, 12, 0, 4},  {PageDown, 5, 12, 0, 7},
        {PageDown, 11, 12, 0, 11}, {PageUp, 1, 12, 0, 0},  {Thumb, 3, 12, 0, 0},
        {Thumb, 3, 12, 7, 6},      {Thumb, 3, 12, 40, 11}, {Top, 7, 12, 0, 0},
        {Bottom, 0, 12, 0, 11},    {Other, 4, 12, 0, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " index " << c.index
                                        << " count " << c.count << " thumb " << c.thumb);
        EXPECT_EQ(app_ScrollPreviewIndex(c.code, c.index, c.count, c.thumb), c.expected);
    }
}

TEST(AppPrintPreview, RefreshLowersThePercentToThePrintersMaximum) {
    Panel p(uip_OptionsProfile::kInches, 100.0, 100.0); // 30000 pixels at 100 %
    p.settings.percentZoom = 200;
    p.settings.fitToPage = true;
    p.panel->SetLargestCoordinate(32766);
    p.panel->Refresh();
    EXPECT_EQ(p.panel->GetMaximum(), 109);
    EXPECT_EQ(p.settings.percentZoom, 109);
    // 100 in at 109 % is 109 in: the print size follows the lowered percent, and fit-to-page is
    // switched off with it.
    EXPECT_DOUBLE_EQ(p.settings.printWidth, 109);
    EXPECT_DOUBLE_EQ(p.settings.printHeight, 109);
    EXPECT_FALSE(p.settings.fitToPage);
    EXPECT_EQ(p.Text(kPercent), "109.00");
    // Below the maximum the spin stops at it, and typing above it is refused.
    p.settings.SetPercentZoom(105);
    p.panel->Refresh();
    // A negative delta raises the percent. From 105 the next ten would be 110, so the step ends at
    // the maximum of 109.
    p.panel->OnSpin(kPercentSpin, -1);
    EXPECT_EQ(p.settings.percentZoom, 109);
    p.Type(kPercent, "120");
    EXPECT_EQ(p.settings.percentZoom, 109);
    EXPECT_EQ(p.Text(kPercent), "109.00");
}

TEST(AppPrintPreview, TypedPercentIsCheckedAndTheSizeFollows) {
    struct Case {
        const char* typed;
        double percent, width;
        const char* shown;
    };
    // Accepted values lie above 10 and go up to 400; 10 itself is refused here. A refused text
    // leaves 100 and is replaced by the current value. For 10.5 the width becomes 8.5 * 0.105 =
    // 0.8925.
    constexpr Case kCases[] = {
        {"10", 100, 8.5, "100.00"},    {"9", 100, 8.5, "100.00"},       {"abc", 100, 8.5, "100.00"},
        {"400.5", 100, 8.5, "100.00"}, {"10.5", 10.5, 0.8925, "10.50"}, {"50", 50, 4.25, "50.00"},
        {"400", 400, 34, "400.00"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        Panel p;
        p.panel->Refresh();
        p.Type(kPercent, c.typed);
        EXPECT_DOUBLE_EQ(p.settings.percentZoom, c.percent);
        EXPECT_DOUBLE_EQ(p.settings.printWidth, c.width);
        EXPECT_EQ(p.Text(kPercent), c.shown);
    }
}

TEST(AppPrintPreview, PercentSpinStepsToTheNextMultipleOfTen) {
    struct Case {
        double from;
        int delta;
        double to;
    };
    // Delta 1 goes down and -1 goes up. A value between tens moves to the nearest ten in that
    // direction, 37.5 up to 40, and one already on a ten moves a full step. The ends 10 and 400
    // hold.
    constexpr Case kCases[] = {
        {15, 1, 10}, {10, 1, 10},    {37.5, -1, 40}, {40, -1, 50},   {70, 1, 60},
        {75, 1, 70}, {395, -1, 400}, {400, -1, 400}, {100, -1, 110},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.from << " delta " << c.delta);
        Panel p;
        p.settings.SetPercentZoom(c.from);
        // The print size is set to match the percent before Refresh, so the panel starts from
        // settings that agree.
        p.settings.SetPrintSize(8.5 * c.from / 100, 11 * c.from / 100);
        p.panel->Refresh();
        p.panel->OnSpin(kPercentSpin, c.delta);
        EXPECT_DOUBLE_EQ(p.settings.percentZoom, c.to);
        EXPECT_DOUBLE_EQ(p.settings.printWidth, 8.5 * c.to / 100);
        EXPECT_LE(p.settings.percentZoom, p.panel->GetMaximum());
    }
}

TEST(AppPrintPreview, SpinOfATypedPercentCommitsTheTextInstead) {
    Panel p;
    p.panel->Refresh();
    p.panel->SetTyped(kPercent, "55");
    // The pending 55 is taken as it stands; the spin does not also step it to 60.
    p.panel->OnSpin(kPercentSpin, -1);
    EXPECT_EQ(p.settings.percentZoom, 55);
}

TEST(AppPrintPreview, SizesShowInTheUsersUnitAndTypedSizesSetThePercent) {
    Panel p(uip_OptionsProfile::kCentimeters);
    p.panel->Refresh();
    EXPECT_EQ(p.Text(kWidth), "21.590");
    EXPECT_EQ(p.Text(kHeight), "27.940");
    EXPECT_EQ(p.Text(179), "centimeters");
    // Settings stay in inches whatever the unit: 10.795 cm is 4.25 in, half of 8.5, so the percent
    // becomes 50 and the height follows to 5.5 in, shown as 13.970.
    p.Type(kWidth, "10.795");
    EXPECT_DOUBLE_EQ(p.settings.printWidth, 4.25);
    EXPECT_DOUBLE_EQ(p.settings.printHeight, 5.5);
    EXPECT_DOUBLE_EQ(p.settings.percentZoom, 50);
    EXPECT_EQ(p.Text(kHeight), "13.970");
    EXPECT_EQ(p.Text(kPercent), "50.00");

    Panel mm(uip_OptionsProfile::kMillimeters);
    mm.panel->Refresh();
    mm.Type(kHeight, "139.7"); // 5.5 in
    EXPECT_DOUBLE_EQ(mm.settings.percentZoom, 50);
    EXPECT_EQ(mm.Text(kWidth), "107.950");
    // A width that would give a percent outside the limits is refused; the settings stay.
    mm.Type(kWidth, "5");
    // 5 mm is about 0.197 in, some 2.3 % of the page width and so below the lower limit.
    EXPECT_DOUBLE_EQ(mm.settings.percentZoom, 50);
    EXPECT_DOUBLE_EQ(mm.settings.printWidth, 4.25);
}

TEST(AppPrintPreview, FitToPageAndMultiPanelDisableTheSizes) {
    Panel p;
    p.panel->Refresh();
    EXPECT_TRUE(p.panel->Controls().IsEnabled(kWidth));
    p.panel->OnClicked(182, true);
    EXPECT_TRUE(p.settings.fitToPage);
    EXPECT_FALSE(p.panel->Controls().IsEnabled(kWidth));
    EXPECT_FALSE(p.panel->Controls().IsEnabled(kPercentSpin));
    // The fit-to-page box itself stays enabled, or it could not be cleared again. Only a
    // multi-panel project disables it too.
    EXPECT_TRUE(p.panel->Controls().IsEnabled(182));
    p.settings.multiFaceTraversal = true;
    p.panel->Refresh();
    EXPECT_FALSE(p.panel->Controls().IsEnabled(182));
    // This box works in reverse: clearing it sets noOverlap.
    p.panel->OnClicked(186, false);
    EXPECT_TRUE(p.settings.noOverlap);
    p.panel->OnClicked(172, true);
    EXPECT_TRUE(p.settings.landscape);
    // 171 and 172 act as a pair on one flag: 172 sets landscape and 171 clears it.
    p.panel->OnClicked(171, true);
    EXPECT_FALSE(p.settings.landscape);
}

TEST(AppPrintPreview, StartingRowAndColumnOnlyForMultiPanelProjects) {
    Panel single;
    single.panel->Refresh();
    for (const std::uint32_t id : {kRow, kColumn, kRowSpin, kColumnSpin}) {
        EXPECT_FALSE(single.panel->Controls().IsEnabled(id)) << id;
        // The edits are blank as well as disabled, so no row or column appears to apply.
        EXPECT_EQ(single.Text(id), "") << id;
    }

    struct Case {
        const char* name;
        std::uint32_t edit;
        const char* typed;
        int spin; // 0: the edit loses the focus
        int row, column;
    };
    // Rows run from 1 to 4 and columns from 1 to 3. Leaving the edit clamps, so 9 becomes 4, but a
    // spin on the same 9 starts over at 1. Within the range a spin steps from the typed number, 2
    // up to 3, unlike the percent spin, which only commits the text.
    constexpr Case kCases[] = {
        {"typed above faces down", kRow, "9", 0, 4, 1},
        {"typed 0", kRow, "0", 0, 1, 1},
        {"typed column above faces across", kColumn, "7", 0, 1, 3},
        {"spin of an over-large row", kRow, "9", -1, 1, 1},
        {"spin up", kRow, "2", -1, 3, 1},
        {"spin up at faces down", kRow, "4", -1, 4, 1},
        {"spin down at 1", kRow, "1", 1, 1, 1},
        {"spin below 1", kColumn, "-3", 1, 1, 1},
        {"column spin up", kColumn, "2", -1, 1, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Panel p;
        p.settings.multiFaceTraversal = true;
        p.settings.facesAcross = 3;
        p.settings.facesDown = 4;
        p.panel->Refresh();
        EXPECT_TRUE(p.panel->Controls().IsEnabled(c.edit));
        EXPECT_EQ(p.Text(c.edit), "1");
        if (c.spin == 0) {
            p.Type(c.edit, c.typed);
        } else {
            // No focus change here, so the spin meets text that is not yet committed.
            p.panel->SetTyped(c.edit, c.typed);
            p.panel->OnSpin(c.edit == kRow ? kRowSpin : kColumnSpin, c.spin);
        }
        EXPECT_EQ(p.settings.startingRow, c.row);
        EXPECT_EQ(p.settings.startingColumn, c.column);
        EXPECT_EQ(p.Text(kRow), std::to_string(c.row));
        EXPECT_EQ(p.Text(kColumn), std::to_string(c.column));
    }
}

TEST(AppPrintPreview, OptionPanelWritesItsChecksAndOffersTileForRegularFaces) {
    doc_PrintSettings settings;
    app_PPOptionDialog irregular(settings, false);
    EXPECT_FALSE(irregular.Controls().IsEnabled(180));
    app_PPOptionDialog options(settings, true);
    EXPECT_TRUE(options.Controls().IsEnabled(180));
    options.ShowChecks();
    EXPECT_TRUE(options.Controls().IsChecked(184));
    // Showing the checks only reads the settings; pending is raised by the clicks that follow.
    EXPECT_FALSE(settings.pending);
    options.OnClicked(167, true);
    options.OnClicked(178, true);
    options.OnClicked(180, true);
    // Crop marks start out on, so clearing the box is what shows that a click writes the setting.
    options.OnClicked(184, false);
    EXPECT_TRUE(settings.coloringBook);
    EXPECT_TRUE(settings.mirrorImage);
    EXPECT_TRUE(settings.tile);
    EXPECT_FALSE(settings.cropMarks);
    EXPECT_TRUE(settings.pending);
}

} // namespace
