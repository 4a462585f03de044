// Resizable dialogs and pages: controls that follow a share of the window's growth, a minimum
// size, a background colour under the window and its statics, and a size grip in the corner.
#pragma once

#include "editors/cui/anchors.h"
#include "platform/ui/sizegrip.h"

#include <cstdint>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/window.h>

class ui_Canvas;

// The kinds of window a background is asked for, in the values of the control-colour messages.
enum class cui_CtlColorKind : int {
    MessageBox = 0,
    Edit = 1,
    ListBox = 2,
    Button = 3,
    Dialog = 4,
    ScrollBar = 5,
    Static = 6,
};

// The size grip in the bottom-right corner: its icon, or grip lines drawn on the canvas when it
// has none. Dragging it sizes the owner's top-level window.
class cui_ResizeGrip : public ui_SizeGrip {
public:
    static constexpr std::uint32_t kId = 5938;

    // The icon may be empty. Size: the icon's, or the scroll bar's width and height.
    cui_ResizeGrip(wxWindow* owner, const wxImage& icon);

    // The grip's picture on the background colour.
    void Draw(ui_Canvas& canvas, const wxColour& background) const;

private:
    void OnPaint(wxPaintEvent& event);

    wxImage m_icon;
};

// Made by its owner once the owner's controls exist, kept until the owner is destroyed (the
// grip is the owner's child and goes with it). Follows the owner's size events itself.
class cui_ResizeLayout {
public:
    // gripIcon 0: the drawn grip. background: a colour reference (0x00bbggrr) or -1 for the
    // button face.
    cui_ResizeLayout(wxWindow& owner, std::uint32_t gripIcon, std::int32_t background);
    ~cui_ResizeLayout();
    cui_ResizeLayout(const cui_ResizeLayout&) = delete;
    cui_ResizeLayout& operator=(const cui_ResizeLayout&) = delete;

    // Records the control's present rectangle; false when the owner has no such control. With a
    // related control the control keeps its size and moves as that control's top left moves.
    bool AddControl(std::uint32_t id, int top, int bottom, int left, int right,
                    std::uint32_t related = 0);
    bool AddControlByType(std::uint32_t id, int preset, std::uint32_t related = 0);
    // Places every recorded control for that client size, then redraws the owner once.
    void Resize(int width, int height);
    // Raises the minimum tracking size to the initial client size plus the frame allowance.
    void GetMinMaxInfo(wxSize& minimumTrackSize) const;
    void AdjustFrameAllowance(int dx, int dy);
    void SetBackgroundColor(std::int32_t color);
    // The background for the owner (Dialog) and its statics (Static, drawn transparent);
    // wxNullColour for other kinds, which keep their own.
    wxColour CtlColor(cui_CtlColorKind kind) const;

    wxSize GetInitialClientSize() const { return m_initial; }
    wxSize GetFrameAllowance() const { return m_allowance; }
    cui_ResizeGrip* GetGrip() const { return m_grip; }

private:
    struct Record {
        std::uint32_t id;
        cui_Anchors anchors;
        std::uint32_t related;
        gfx_Rect initial; // in the owner's client coordinates
    };

    wxWindow* FindControl(std::uint32_t id) const;
    const Record* FindRecord(std::uint32_t id) const;
    void ApplyBackground();
    void OnSize(wxSizeEvent& event);

    wxWindow& m_owner;
    wxSize m_initial;
    wxSize m_allowance;
    wxColour m_background;
    cui_ResizeGrip* m_grip = nullptr; // a child of the owner, destroyed with the layout
    std::vector<Record> m_records;
};
