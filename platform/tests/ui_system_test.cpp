// System metrics and colours: the pinned table, the toolkit's answers, the display's sizes.
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/display.h>

namespace {

// Pins the table for one test and unpins it after.
struct Pinned {
    // The pin outlasts any one test unless undone, so the destructor releases it even when a
    // failed ASSERT leaves the test early; otherwise the unpinned test would read the table.
    Pinned() { ui_PinSystemSettings(true); }
    ~Pinned() { ui_PinSystemSettings(false); }
};

} // namespace

TEST(UiSystem, PinnedTableAnswersTheClassicValues) {
    const Pinned pinned;
    struct MetricCase {
        ui_Metric metric;
        int value;
    };
    for (const MetricCase c :
         {MetricCase{ui_Metric::CxVScroll, 17}, MetricCase{ui_Metric::CyHScroll, 17},
          MetricCase{ui_Metric::CxBorder, 1}, MetricCase{ui_Metric::CyDlgFrame, 3},
          MetricCase{ui_Metric::CxEdge, 2}, MetricCase{ui_Metric::CyFrame, 4},
          MetricCase{ui_Metric::CxIcon, 32}, MetricCase{ui_Metric::CyMenu, 19}}) {
        // A failed EXPECT does not stop the loop, so the trace carries the enum's number to tell
        // which row failed.
        SCOPED_TRACE(int(c.metric));
        EXPECT_EQ(ui_GetSystemMetric(c.metric), c.value);
    }
    struct ColourCase {
        ui_SysColour colour;
        wxColour value;
    };
    for (const ColourCase& c : {ColourCase{ui_SysColour::BtnFace, wxColour(192, 192, 192)},
                                ColourCase{ui_SysColour::BtnShadow, wxColour(128, 128, 128)},
                                ColourCase{ui_SysColour::BtnHighlight, wxColour(255, 255, 255)},
                                ColourCase{ui_SysColour::Highlight, wxColour(0, 0, 128)},
                                ColourCase{ui_SysColour::WindowText, wxColour(0, 0, 0)}}) {
        SCOPED_TRACE(int(c.colour));
        EXPECT_EQ(ui_GetSystemColour(c.colour), c.value);
    }
}

TEST(UiSystem, UnpinnedAnswersComeFromTheToolkitAndAreUsable) {
    // The toolkit's values vary with the desktop's theme, so only a size above zero can be asked
    // for; wx answers -1 for a metric it does not know.
    for (const ui_Metric metric : {ui_Metric::CxVScroll, ui_Metric::CyHScroll, ui_Metric::CxBorder,
                                   ui_Metric::CxIcon, ui_Metric::CyMenu})
        EXPECT_GT(ui_GetSystemMetric(metric), 0) << int(metric);
    EXPECT_TRUE(ui_GetSystemColour(ui_SysColour::BtnFace).IsOk());
}

TEST(UiSystem, ScreenSizesAreTheDisplaysEvenWhenPinned) {
    const Pinned pinned;
    // The expected size is read from the display at run time, so the test holds on any screen.
    const wxRect screen = wxDisplay().GetGeometry();
    EXPECT_EQ(ui_GetSystemMetric(ui_Metric::CxScreen), screen.width);
    EXPECT_EQ(ui_GetSystemMetric(ui_Metric::CyScreen), screen.height);
    // The full-screen sizes are held only to bounds, not to an exact value.
    EXPECT_GT(ui_GetSystemMetric(ui_Metric::CxFullScreen), 0);
    EXPECT_LE(ui_GetSystemMetric(ui_Metric::CyFullScreen), screen.height);
}

TEST(UiSystem, ScreenSizeSetForTestsIsAnsweredUntilReset) {
    const Pinned pinned;
    // Read before the override, to compare with after the reset.
    const wxRect screen = wxDisplay().GetGeometry();
    // The set size answers for both pairs: screen and full-screen sizes are each 1024 x 768.
    ui_SetScreenSizeForTests(wxSize(1024, 768));
    EXPECT_EQ(ui_GetSystemMetric(ui_Metric::CxScreen), 1024);
    EXPECT_EQ(ui_GetSystemMetric(ui_Metric::CyScreen), 768);
    EXPECT_EQ(ui_GetSystemMetric(ui_Metric::CxFullScreen), 1024);
    EXPECT_EQ(ui_GetSystemMetric(ui_Metric::CyFullScreen), 768);
    EXPECT_EQ(ui_GetSystemMetric(ui_Metric::CxBorder), 1); // other metrics are untouched
    // wxDefaultSize ends the override. Pinned does not do this, and the checks above are EXPECTs
    // so that a failure still reaches this line.
    ui_SetScreenSizeForTests(wxDefaultSize);
    EXPECT_EQ(ui_GetSystemMetric(ui_Metric::CxScreen), screen.width);
    EXPECT_EQ(ui_GetSystemMetric(ui_Metric::CyScreen), screen.height);
}
