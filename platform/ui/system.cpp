/*
 * Answers metric and colour queries from two tables that pair each value with a toolkit setting
 * and a fixed fallback. A query finds its row, asks the toolkit unless pinned, and falls back to
 * the fixed value when the toolkit has no usable answer. Screen sizes take a separate path: the
 * test size if set, else the display. Both overrides are process-wide and affect later queries
 * only, so a caller that has already drawn must redraw.
 */
#include "platform/ui/system.h"

#include <wx/display.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>

#include <iterator>

namespace {

bool g_pinned = false;
wxSize g_testScreen = wxDefaultSize; // the screen size tests set; wxDefaultSize when none

// Two metrics may share one toolkit setting: CxDlgFrame and CxFrame both ask for
// wxSYS_FRAMESIZE_X, so they differ (3 and 4) only when the fixed values are used.
struct MetricRow {
    ui_Metric metric;
    wxSystemMetric wx;
    int pinned;
};

// The classic sizes at 96 dpi.
constexpr MetricRow kMetrics[] = {
    {ui_Metric::CxBorder, wxSYS_BORDER_X, 1},
    {ui_Metric::CyBorder, wxSYS_BORDER_Y, 1},
    {ui_Metric::CxDlgFrame, wxSYS_FRAMESIZE_X, 3},
    {ui_Metric::CyDlgFrame, wxSYS_FRAMESIZE_Y, 3},
    {ui_Metric::CxEdge, wxSYS_EDGE_X, 2},
    {ui_Metric::CyEdge, wxSYS_EDGE_Y, 2},
    {ui_Metric::CxFrame, wxSYS_FRAMESIZE_X, 4},
    {ui_Metric::CyFrame, wxSYS_FRAMESIZE_Y, 4},
    {ui_Metric::CxHScroll, wxSYS_HSCROLL_ARROW_X, 17},
    {ui_Metric::CyHScroll, wxSYS_HSCROLL_Y, 17},
    {ui_Metric::CxVScroll, wxSYS_VSCROLL_X, 17},
    {ui_Metric::CyVScroll, wxSYS_VSCROLL_ARROW_Y, 17},
    {ui_Metric::CxIcon, wxSYS_ICON_X, 32},
    {ui_Metric::CyIcon, wxSYS_ICON_Y, 32},
    {ui_Metric::CyMenu, wxSYS_MENU_Y, 19},
};

struct ColourRow {
    ui_SysColour colour;
    wxSystemColour wx;
    unsigned char r, g, b;
};

constexpr ColourRow kColours[] = {
    {ui_SysColour::BtnFace, wxSYS_COLOUR_BTNFACE, 192, 192, 192},
    {ui_SysColour::BtnShadow, wxSYS_COLOUR_BTNSHADOW, 128, 128, 128},
    {ui_SysColour::BtnHighlight, wxSYS_COLOUR_BTNHIGHLIGHT, 255, 255, 255},
    {ui_SysColour::BtnText, wxSYS_COLOUR_BTNTEXT, 0, 0, 0},
    {ui_SysColour::Light3d, wxSYS_COLOUR_3DLIGHT, 223, 223, 223},
    {ui_SysColour::DkShadow3d, wxSYS_COLOUR_3DDKSHADOW, 0, 0, 0},
    {ui_SysColour::Highlight, wxSYS_COLOUR_HIGHLIGHT, 0, 0, 128},
    {ui_SysColour::HighlightText, wxSYS_COLOUR_HIGHLIGHTTEXT, 255, 255, 255},
    {ui_SysColour::Window, wxSYS_COLOUR_WINDOW, 255, 255, 255},
    {ui_SysColour::WindowText, wxSYS_COLOUR_WINDOWTEXT, 0, 0, 0},
    {ui_SysColour::WindowFrame, wxSYS_COLOUR_WINDOWFRAME, 0, 0, 0},
    {ui_SysColour::InactiveCaptionText, wxSYS_COLOUR_INACTIVECAPTIONTEXT, 192, 192, 192},
};

} // namespace

int ui_GetSystemMetric(ui_Metric metric) {
    // Checked before the display and regardless of pinning. With 800x600 set, CxScreen and
    // CxFullScreen both give 800, with nothing taken off for panels; other metrics go on to the
    // table.
    if (g_testScreen != wxDefaultSize) {
        if (metric == ui_Metric::CxScreen || metric == ui_Metric::CxFullScreen)
            return g_testScreen.x;
        if (metric == ui_Metric::CyScreen || metric == ui_Metric::CyFullScreen)
            return g_testScreen.y;
    }
    // These four have no table row, so pinning alone leaves them following the real display.
    switch (metric) {
    case ui_Metric::CxScreen:
        return wxDisplay().GetGeometry().width;
    case ui_Metric::CyScreen:
        return wxDisplay().GetGeometry().height;
    case ui_Metric::CxFullScreen:
        return wxDisplay().GetClientArea().width;
    case ui_Metric::CyFullScreen:
        return wxDisplay().GetClientArea().height;
    default:
        break;
    }
    for (const MetricRow& row : kMetrics)
        if (row.metric == metric) {
            if (g_pinned)
                return row.pinned;
            // The toolkit answers -1 for what the theme does not say.
            const int value = wxSystemSettings::GetMetric(row.wx);
            // Zero counts as no answer too: a theme border of 0 comes back as 1.
            return value > 0 ? value : row.pinned;
        }
    // Reached only by a value without a row; a new metric needs one or it answers 0.
    return 0;
}

wxColour ui_GetSystemColour(ui_SysColour colour) {
    for (const ColourRow& row : kColours)
        if (row.colour == colour) {
            if (!g_pinned) {
                const wxColour themed = wxSystemSettings::GetColour(row.wx);
                if (themed.IsOk())
                    return themed;
            }
            return wxColour(row.r, row.g, row.b);
        }
    // As with metrics, a colour without a row ends here, as black.
    return *wxBLACK;
}

void ui_PinSystemSettings(bool pinned) {
    g_pinned = pinned;
}

void ui_SetScreenSizeForTests(wxSize size) {
    g_testScreen = size;
}
