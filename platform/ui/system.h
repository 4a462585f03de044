// The system metrics and colours the shell's drawing asks for, answered from the toolkit's
// settings, or from a fixed classic table when pinned (tests pin it so that pixels do not follow
// the desktop theme).
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

enum class ui_Metric {
    CxBorder,
    CyBorder,
    CxDlgFrame,
    CyDlgFrame,
    CxEdge,
    CyEdge,
    CxFrame,
    CyFrame,
    CxHScroll,
    CyHScroll,
    CxVScroll,
    CyVScroll,
    CxIcon,
    CyIcon,
    CyMenu,
    CxScreen,
    CyScreen,
    CxFullScreen, // the client area of a maximised window
    CyFullScreen,
};

enum class ui_SysColour {
    BtnFace,
    BtnShadow,
    BtnHighlight,
    BtnText,
    Light3d,
    DkShadow3d,
    Highlight,
    HighlightText,
    Window,
    WindowText,
    WindowFrame,
    InactiveCaptionText,
};

// Pixels. The screen sizes are those of the display, or the size tests have set.
int ui_GetSystemMetric(ui_Metric metric);
wxColour ui_GetSystemColour(ui_SysColour colour);

// Answers from the fixed table while pinned; unpinned by default.
void ui_PinSystemSettings(bool pinned);

// Makes the four screen metrics answer this size (the full-screen ones too) until reset with
// wxDefaultSize.
void ui_SetScreenSizeForTests(wxSize size);
